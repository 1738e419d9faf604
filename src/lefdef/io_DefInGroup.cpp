/*
 * Marks the members of each DEF group, and the boxes of its region, with a "group" property. The
 * boxes are gathered by name at construction, so the regions must have been made before the group
 * section starts.
 */
#include "lefdef/io_DefInGroup.h"

io_DefInGroup::io_DefInGroup(io_DefIn& reader) : m_cellView(reader.cellView())
{
    for (cdb::figure* box : m_cellView.objectsOn(cdb::kRegionLayer)) {
        if (const char* name = box->dbGetStringProp("name")) m_regions[name].push_back(box);
    }
}

void io_DefInGroup::parse(const LefDefParser::defiGroup& group)
{
    for (const std::string& member : group.members) addMember(member, group.name);
    // An unknown or empty region name adds an empty entry to the map, and the loop does nothing.
    for (cdb::figure* box : m_regions[group.region]) box->dbAddProp("group", group.name);
}

void io_DefInGroup::addMember(const std::string& pattern, const std::string& groupName)
{
    // Without a star the name is looked up directly; with one, all instances are compared.
    if (pattern.find('*') == std::string::npos) {
        if (cdb::inst* instance = m_cellView.dbFindInstByName(pattern))
            instance->dbAddProp("group", groupName);
        else
            m_missing.error("Inst %s not found for group %s\n", pattern.c_str(), groupName.c_str());
        return;
    }
    // A pattern that matches nothing is no fault of the file.
    bool found = false;
    for (cdb::inst* instance : m_cellView.instances()) {
        if (!io_matchesPattern(instance->name(), pattern)) continue;
        instance->dbAddProp("group", groupName);
        found = true;
    }
    if (!found) m_unmatched.warn("No component matches %s of group %s\n", pattern.c_str(), groupName.c_str());
}
