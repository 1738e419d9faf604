/*
 * Walks the placement graph depth first with two sets: `open` holds the path from the root to the
 * current cellView, `seen` whatever was entered before. An instance closes a cycle when what it
 * places is still open. With A placing B and B placing A, the root A marks the instance in B,
 * while the root B would mark the one in A.
 */
#include "platform/host/placementCycles.h"

#include "platform/cdb/inst.h"
#include "platform/host/messages.h"
#include "platform/utility/cppDepthFirst.h"

std::unordered_set<const cdb::inst*> placementsInCycles(std::span<const cdb::cellView* const> roots,
                                                        const PlacedBy& placedBy, ReportCycle report)
{
    // Declared outside the branch because the default report refers to it until the walk is over.
    db::MessageCap errors;
    if (!report) {
        report = [&errors](const cdb::inst& instance, const cdb::cellView& placed) {
            errors.error("Recursive placement of cell %s in cell %s is left out (instance %s)!\n",
                         placed.cellName().c_str(), instance.owner()->cellName().c_str(), instance.name().c_str());
        };
    }

    std::unordered_set<const cdb::inst*> closing;
    std::unordered_set<const cdb::cellView*> seen;
    // The cellViews on the way down to the one being entered.
    std::unordered_set<const cdb::cellView*> open;
    // The order matters: for a cellView seen before, && stops early and `open` stays as it is.
    const auto enter = [&](const cdb::cellView* cv) { return seen.insert(cv).second && open.insert(cv).second; };
    const auto below = [&](const cdb::cellView* parent) {
        std::vector<const cdb::cellView*> children;
        // The instances of one master mostly come one after another.
        const cdb::cellView* previous = nullptr;
        // Holds for a whole run of equal placements, since `open` doesn't change during this loop.
        bool closesCycle = false;
        for (const cdb::inst* instance : parent->instances()) {
            const cdb::cellView* placed = placedBy(*instance);
            if (!placed) continue;
            if (placed != previous) {
                previous = placed;
                closesCycle = open.contains(placed);
                // Instances placing A, B, A push A twice; enter() refuses the second.
                if (!closesCycle && !seen.contains(placed)) children.push_back(placed);
            }
            if (closesCycle) {
                closing.insert(instance);
                report(*instance, *placed);
            }
        }
        return children;
    };
    for (const cdb::cellView* root : roots)
        cppDepthFirst(root, enter, below, [&](const cdb::cellView* done) { open.erase(done); });
    return closing;
}
