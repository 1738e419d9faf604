/*
 * Keeps the one cellView chosen for each cell, and answers from that choice what a placement will
 * refer to in the written file. Views are added first, since the lookups, the hierarchy check and
 * the search for cycles all build on them. The two checks walk down from the chosen views or the
 * listed structures, report what will be missing or recursive, and change nothing in the design.
 */
#include "stream/WrittenViews.h"

#include "platform/cdb/inst.h"
#include "platform/host/messages.h"
#include "platform/host/placementCycles.h"
#include "platform/utility/cppDepthFirst.h"

cdb::cellView* firstListedView(const cdb::cell& cell, const std::vector<std::string>& viewList)
{
    for (const std::string& view : viewList) {
        if (cdb::cellView* cv = cell.dbFindCellViewByView(view)) return cv;
    }
    return nullptr;
}

bool WrittenViews::add(const cdb::cellView& cv)
{
    const bool isNew = m_byCell.try_emplace(cv.getCell(), &cv).second;
    if (isNew) m_inOrder.push_back(&cv);
    return isNew;
}

const cdb::cellView* WrittenViews::find(const cdb::cell* cell) const
{
    const auto found = m_byCell.find(cell);
    return found == m_byCell.end() ? nullptr : found->second;
}

const cdb::cellView& WrittenViews::standInFor(const cdb::cellView& master) const
{
    const cdb::cellView* chosen = find(master.getCell());
    return chosen ? *chosen : master;
}

const char* WrittenViews::nameOfMaster(const cdb::inst& instance, const StreamCellMap& map) const
{
    const cdb::cellView* master = instance.getMaster();
    // A bound master is named after the view chosen for its cell, while an unbound instance has
    // only its own data to go by.
    return master ? map.streamName(standInFor(*master)) : map.streamNameOfMaster(instance);
}

void WrittenViews::checkHierarchy(const std::vector<std::string>& viewList,
                                  const std::function<bool(const cdb::cellView&)>& belongsInFile) const
{
    // Shared by all the walks below, so a cell reached from several parents is entered, or
    // reported as left out, once.
    std::unordered_set<const cdb::cell*> seen;
    db::MessageCap errors;
    // The filter comes first, so a cell it refuses isn't marked as seen.
    const auto enter = [&](const cdb::cellView* cv) { return belongsInFile(*cv) && seen.insert(cv->getCell()).second; };
    const auto masters = [&](const cdb::cellView* parent) {
        std::vector<const cdb::cellView*> below;
        for (const cdb::cellView* master : parent->masters()) {
            // The walk goes on through the chosen view even where the design places another one,
            // because the chosen one is what the file holds.
            if (const cdb::cellView* chosen = find(master->getCell()))
                below.push_back(chosen);
            else if (!firstListedView(*master->getCell(), viewList) && belongsInFile(*master) &&
                     seen.insert(master->getCell()).second)
                errors.error("Cell %s is placed in %s but left out: it has the view %s, and none of viewlist '%s'\n",
                             master->cellName().c_str(), parent->cellName().c_str(), master->viewName().c_str(),
                             joinNameList(viewList, ' ').c_str());
        }
        return below;
    };
    for (const cdb::cellView* cv : m_inOrder) cppDepthFirst(cv, enter, masters, [](const cdb::cellView*) {});
}

std::unordered_set<const cdb::inst*> WrittenViews::placementsInCycles(const Structures& structures,
                                                                      const StreamCellMap& map) const
{
    // An unbound instance is placed by its name alone, and that may be the name of a structure above it.
    // Of two structures of one name, the file holds the first.
    std::unordered_map<std::string_view, const cdb::cellView*> byName;
    std::unordered_map<const cdb::cellView*, std::string_view> names;
    std::vector<const cdb::cellView*> roots;
    for (const auto& [name, cv] : structures) {
        // A later structure of a name already taken becomes no root and can't be found by name, so
        // the walk stays among views that `names` knows, as the `at` calls in `report` need.
        if (byName.try_emplace(name, cv).second) {
            names.emplace(cv, name);
            roots.push_back(cv);
        }
    }

    db::MessageCap errors;
    const auto report = [&](const cdb::inst& instance, const cdb::cellView& placed) {
        const std::string master(names.at(&placed));
        const std::string parent(names.at(instance.owner()));
        const cdb::cellView* asked = instance.getMaster();
        // With the layout of A chosen, an abstract of A placed inside that layout turns into the
        // layout inside itself. The design shows no such loop, so this message names both views.
        if (asked && asked->getCell() == placed.getCell() && asked != &placed)
            errors.error("Recursive placement of cell %s in cell %s is left out (instance %s), as its view %s is "
                         "written for its view %s!\n",
                         master.c_str(), parent.c_str(), instance.name().c_str(), placed.viewName().c_str(),
                         asked->viewName().c_str());
        else
            errors.error("Recursive placement of cell %s in cell %s is left out (instance %s)!\n", master.c_str(),
                         parent.c_str(), instance.name().c_str());
    };
    // A bound master is named once, and the instances of one master mostly come one after another.
    std::unordered_map<const cdb::cellView*, const cdb::cellView*> placedForMaster;
    const auto structureNamed = [&](const cdb::inst& instance) -> const cdb::cellView* {
        const auto found = byName.find(cppText(nameOfMaster(instance, map)));
        return found == byName.end() ? nullptr : found->second;
    };
    const auto placedBy = [&](const cdb::inst& instance) {
        const cdb::cellView* master = instance.getMaster();
        if (!master) return structureNamed(instance);
        // The entry starts as null and is filled at the first instance of a master, so a master
        // that no structure stands for is looked up once as well.
        const auto [entry, isNew] = placedForMaster.try_emplace(master);
        if (isNew) entry->second = structureNamed(instance);
        return entry->second;
    };
    return ::placementsInCycles(roots, placedBy, report);
}
