// Who places whom, and the boxes that depend on it. Nothing here recurses: a hierarchy may be 100,000 cells deep.

#include "platform/cdb/cellView.h"
#include "platform/utility/cppDepthFirst.h"

#include <unordered_set>

namespace cdb {

std::vector<cellView*> cellView::masters() const
{
    std::vector<cellView*> ordered;
    std::unordered_set<const cellView*> seen;
    for (const inst* instance : instances()) {
        // m_masters has one entry per distinct bound master, so the walk can stop once that many
        // are found: with 3 masters, at the first instance of the third. The map itself has no
        // useful order.
        if (ordered.size() == m_masters.size()) break;
        if (instance->getMaster() && seen.insert(instance->getMaster()).second)
            ordered.push_back(instance->getMaster());
    }
    return ordered;
}

bool cellView::wouldRecurse(const cellView* master) const
{
    if (master == this) return true;
    // Without parents nothing above can be reached from the master, and without masters it leads
    // nowhere. A master already placed here closes no cycle, as the bound hierarchy has none.
    if (m_parents.empty() || master->m_masters.empty() || m_masters.contains(const_cast<cellView*>(master)))
        return false;

    // Search down from the master and up from here in turn, and stop with the side that ends first: a file's cells
    // come top-down or bottom-up, which leaves one side short.
    struct Search {
        UseCounts cellView::*edges;
        std::vector<const cellView*> pending;
        std::unordered_set<const cellView*> seen;
    };
    Search searches[] = {{&cellView::m_masters, {master}, {master}}, {&cellView::m_parents, {this}, {this}}};
    // The sides take turns, one cellView at a time. A side that runs out has seen whatever it can
    // reach, the other's start included if there were a path, so the answer is no.
    for (int side = 0; !searches[0].pending.empty() && !searches[1].pending.empty(); side = 1 - side) {
        Search& search = searches[side];
        const cellView* current = search.pending.back();
        search.pending.pop_back();
        for (const auto& [next, count] : current->*search.edges) {
            // With A placed in B, B in C, and C to be placed in A: the search down from C sees B,
            // then the one up from A meets B, which means a cycle.
            if (searches[1 - side].seen.contains(next)) return true;
            if (search.seen.insert(next).second) search.pending.push_back(next);
        }
    }
    return false;
}

void cellView::addUse(cellView* master)
{
    // Both maps hold the same count for a pair of cellViews. The reference stays good, and the
    // count here is raised last, when nothing can fail any more; a new entry still at 0 is taken
    // out again.
    size_t& uses = m_masters[master];
    try {
        ++master->m_parents[this];
    } catch (...) {
        if (uses == 0) m_masters.erase(master);
        throw;
    }
    ++uses;
}

void cellView::dropUse(cellView* master)
{
    --master->m_parents[this];
    // Entries must go at 0, as isPlaced() and wouldRecurse() judge by whether the maps are empty.
    // With two instances the first drop leaves 1 and keeps both entries.
    if (--m_masters[master] != 0) return;
    m_masters.erase(master);
    master->m_parents.erase(this);
}

void cellView::dropAllUses()
{
    for (const auto& [master, count] : m_masters) master->m_parents.erase(this);
    m_masters.clear();
}

void cellView::unbindInstancesOf(const std::unordered_set<const cellView*>& doomed)
{
    for (inst* instance : instances()) {
        if (doomed.contains(instance->getMaster())) instance->setMaster(nullptr);
    }
}

void cellView::layerChanged(short layer)
{
    lpp* pair = findLpp(layer);
    if (!pair) return;
    pair->forgetBoxes();
    figuresChanged();
}

void cellView::instanceChanged(const inst* instance)
{
    findLpp(kInstanceLayer)->forgetBoxOf(instance);
    figuresChanged();
}

void cellView::figuresChanged()
{
    setOutOfDate(true);
    // If the box is stale, so are those above, so a batch of new shapes walks up the hierarchy
    // once.
    if (!m_boxStale) markBoxStale();
}

void cellView::markBoxStale()
{
    if (m_parents.empty()) {
        m_boxStale = true;
        return;
    }
    // A cellView is marked once it is listed, so that a failure to list one can unmark them all: a stale box must
    // never stand below one that is taken as right.
    const bool wasStale = m_boxStale;
    std::vector<cellView*> marked{this};
    m_boxStale = true;
    try {
        // Goes by index because the list grows, and may move, during the walk.
        for (size_t i = 0; i < marked.size(); ++i) {
            for (const auto& [parent, count] : marked[i]->m_parents) {
                // Done even for a parent already stale, since its instance boxes may still rest on
                // the old box of this master.
                parent->findLpp(kInstanceLayer)->forgetBoxes();
                if (parent->m_boxStale) continue;
                marked.push_back(parent);
                parent->m_boxStale = true;
            }
        }
    } catch (...) {
        for (cellView* cv : marked) cv->m_boxStale = false;
        // This cellView may have been stale on entry, unlike the others listed, so its own mark is
        // restored.
        m_boxStale = wasStale;
        throw;
    }
}

void cellView::refreshBox() const
{
    const auto isStale = [](const cellView* cv) { return cv->m_boxStale; };
    const auto staleMasters = [](const cellView* cv) {
        std::vector<const cellView*> stale;
        for (const auto& [master, count] : cv->m_masters) {
            if (master->m_boxStale) stale.push_back(master);
        }
        return stale;
    };
    // Masters are worked out before the cellViews that place them, because the box of the instance
    // layer rests on theirs. Starting from m_extension keeps what bBox(box) added: an extension
    // from 0 to 10 and figures from 5 to 20 give 0 to 20.
    cppDepthFirst(this, isStale, staleMasters, [](const cellView* cv) {
        cv->m_box = cv->m_extension;
        for (const std::unique_ptr<lpp>& pair : cv->m_lpps) cv->m_box.extend(pair->bBox());
        cv->m_boxStale = false;
    });
}

Rect cellView::bBox() const
{
    if (m_boxStale) refreshBox();
    return m_box;
}

void cellView::bBox(const Rect& box)
{
    m_extension.extend(box);
    markBoxStale();
}

Rect cellView::getBoundary() const
{
    const lpp* boundary = getLpp(kBoundaryLayer);
    const Rect box = boundary ? boundary->bBox() : bBox();
    return box.isEmpty() ? Rect(0, 0, 0, 0) : box;
}

void cellView::updateBbox()
{
    // Marking must come before refreshBox(), which would otherwise take the old box as right.
    if (std::exchange(m_extension, {}) != Rect()) markBoxStale();
    refreshBox();
}

void cellView::update()
{
    refreshBox();
    // Cleared last, so the flag stays set if working out the box fails.
    setOutOfDate(false);
}

void cellView::optimiseTrees(std::span<cellView* const> cellViews)
{
    for (cellView* cv : cellViews) cv->update();
}

} // namespace cdb
