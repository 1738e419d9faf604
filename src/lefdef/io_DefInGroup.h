#pragma once

#include "lefdef/io_DefIn.h"

// Gives the members of a group, and the rectangles of its region, the property "group". A member may be a pattern
// of component names.
class io_DefInGroup {
public:
    explicit io_DefInGroup(io_DefIn& reader);

    void parse(const LefDefParser::defiGroup& group);

private:
    // The instance of that name, or all that a pattern matches.
    void addMember(const std::string& pattern, const std::string& groupName);

    cdb::cellView& m_cellView;
    cppStringMap<std::vector<cdb::figure*>> m_regions;
    db::MessageCap m_missing{db::MessageCap::AtCap::Replaced};
    db::MessageCap m_unmatched{db::MessageCap::AtCap::Replaced};
};
