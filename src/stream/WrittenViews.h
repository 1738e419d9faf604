#pragma once

#include "platform/cdb/library.h"
#include "stream/StreamCellMap.h"

#include <functional>

// The first of the views that the cell has; null when it has none of them.
cdb::cellView* firstListedView(const cdb::cell& cell, const std::vector<std::string>& viewList);

// The one cellView that a writer has chosen of each cell. A stream file knows no views, so it stands for all of them:
// a design that places abstracts is written over the cells' layouts.
class WrittenViews {
public:
    // False, and nothing changes, when the cell has one already.
    bool add(const cdb::cellView& cv);
    const cdb::cellView* find(const cdb::cell* cell) const;
    // In the order they were added.
    const std::vector<const cdb::cellView*>& all() const { return m_inOrder; }

    // What the file places for a master: the chosen view of its cell, else the master itself.
    const cdb::cellView& standInFor(const cdb::cellView& master) const;
    const char* nameOfMaster(const cdb::inst& instance, const StreamCellMap& map) const;

    // Gives an error for each placed cell that `belongsInFile` but has no listed view.
    void checkHierarchy(const std::vector<std::string>& viewList,
                        const std::function<bool(const cdb::cellView&)>& belongsInFile) const;

    // The file's structures, in its order, each by the name it is written under.
    using Structures = std::vector<std::pair<std::string_view, const cdb::cellView*>>;
    // The placements that would put a structure of the file inside itself, directly or further down, once their masters
    // are named as the file names them. Each gets an error, and is for the writer to leave out.
    std::unordered_set<const cdb::inst*> placementsInCycles(const Structures& structures,
                                                            const StreamCellMap& map) const;

private:
    std::unordered_map<const cdb::cell*, const cdb::cellView*> m_byCell;
    std::vector<const cdb::cellView*> m_inOrder;
};
