#include "stream/WrittenViews.h"

#include "platform/cdb/inst.h"
#include "platform/host/messages.h"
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
    return master ? map.streamName(standInFor(*master)) : map.streamNameOfMaster(instance);
}

void WrittenViews::checkHierarchy(const std::vector<std::string>& viewList,
                                  const std::function<bool(const cdb::cellView&)>& belongsInFile) const
{
    std::unordered_set<const cdb::cell*> seen;
    std::unordered_set<const cdb::cellView*> open;
    db::MessageCap errors;
    const auto enter = [&](const cdb::cellView* cv) {
        return belongsInFile(*cv) && seen.insert(cv->getCell()).second && open.insert(cv).second;
    };
    const auto masters = [&](const cdb::cellView* parent) {
        std::vector<const cdb::cellView*> below;
        for (const cdb::cellView* master : parent->masters()) {
            const cdb::cellView* chosen = find(master->getCell());
            if (open.contains(chosen))
                errors.error("Recursive placement of cell %s in cell %s, as its view %s is written for its view %s!\n",
                             master->cellName().c_str(), parent->cellName().c_str(), chosen->viewName().c_str(),
                             master->viewName().c_str());
            else if (chosen)
                below.push_back(chosen);
            else if (!firstListedView(*master->getCell(), viewList) && belongsInFile(*master) &&
                     seen.insert(master->getCell()).second)
                errors.error("Cell %s is placed in %s but left out: it has the view %s, and none of viewlist '%s'\n",
                             master->cellName().c_str(), parent->cellName().c_str(), master->viewName().c_str(),
                             joinNameList(viewList, ' ').c_str());
        }
        return below;
    };
    for (const cdb::cellView* cv : m_inOrder)
        cppDepthFirst(cv, enter, masters, [&](const cdb::cellView* done) { open.erase(done); });
}
