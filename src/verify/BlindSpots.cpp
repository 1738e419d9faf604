/*
 * Messages about what a comparison leaves out are gathered first and printed together by `report`.
 * Most of the work is for missing masters: every placement of one is brought into the coordinates
 * of its top cell, and the two sides are then compared as maps keyed by name and place. Masters
 * that one layout takes from the library of the other are looked for separately. Inexact shapes
 * are only counted, and reported as one total.
 */
#include "verify/BlindSpots.h"

#include "platform/cdb/techFile.h"
#include "platform/host/messages.h"
#include "verify/Hierarchy.h"

namespace verify {

namespace {

// The name of a missing master and where it stands in the top cell, in user units.
// An array is told by its counts and by three of its elements.
using UnboundPlacement = std::pair<std::string, std::vector<double>>;

// With the name of an instance for each.
std::map<UnboundPlacement, std::string> unboundPlacements(cdb::cellView& top)
{
    // The cellViews that hold a missing master, directly or at some depth below. Masters come
    // before their owners in `bottomUp`, so one pass carries the mark up to the top.
    std::unordered_set<const cdb::cellView*> incomplete;
    for (const cdb::cellView* cv : bottomUp(&top)) {
        for (const cdb::inst* instance : cv->instances()) {
            if (!instance->masterBound() || incomplete.contains(instance->getMaster())) incomplete.insert(cv);
        }
    }
    std::map<UnboundPlacement, std::string> names;
    const auto enter = [&](const cdb::inst& instance, const cdb::transform& toTop) {
        // A bound master is entered only if something is missing below it, which spares the walk
        // through complete parts of the hierarchy.
        if (instance.masterBound()) return incomplete.contains(instance.getMaster());
        std::vector<double> place{static_cast<double>(instance.numRows()), static_cast<double>(instance.numCols())};
        // The first element and its neighbours in the next row and the next column fix the origin
        // and both steps of an array, so its other elements need no entries.
        for (const cdb::transform& element :
             {instance.placement(), instance.placement(1, 0), instance.placement(0, 1)}) {
            const cdb::transform map = toTop * element;
            // Dividing by the units makes layouts of different resolution comparable: 500 at 1000
            // per user unit and 1000 at 2000 both give 0.5.
            place.insert(place.end(), {map.a, map.b, map.c, map.d, map.tx / top.dbuPerUU(), map.ty / top.dbuPerUU()});
        }
        // Placements that coincide share one entry, under the name of the first instance met.
        names.try_emplace({instance.cellName(), std::move(place)}, instance.name());
        return false;
    };
    // All the collecting happens in `enter`, so there is nothing left to do for a visited master.
    if (!incomplete.empty()) forEachPlacement(top, enter, [](const cdb::cellView&, const cdb::transform&) {});
    return names;
}

} // namespace

void BlindSpots::addLayer(const LayerRef& layer)
{
    m_messages.push_back(cppFormat("Layer %d (%s %s) of library %s could not be compared", layer.number, layer.name,
                                   layer.purpose, layer.tech->lib()->libName().c_str()));
}

void BlindSpots::addMarkerLayer(const LayerRef& layer)
{
    m_messages.push_back(cppFormat("Layer %d (%s %s) of library %s gets the markers, so its shapes were not compared",
                                   layer.number, layer.name, layer.purpose, layer.tech->lib()->libName().c_str()));
}

void BlindSpots::addUnscaledUnits(const cdb::cellView& cv1, const cdb::cellView& cv2)
{
    if (cv1.dbuPerUU() != cv2.dbuPerUU() || cv1.userUnits() != cv2.userUnits())
        m_messages.emplace_back("The cellViews have different units, so their true sizes were not compared");
}

void BlindSpots::addMasters(cdb::cellView& cv1, cdb::cellView& cv2)
{
    const std::map<UnboundPlacement, std::string> sides[] = {unboundPlacements(cv1), unboundPlacements(cv2)};
    std::map<std::string, bool> placedAlike;
    for (const int side : {0, 1}) {
        for (const auto& [placement, instance] : sides[side]) {
            const std::string& cell = placement.first;
            bool& alike = placedAlike.try_emplace(cell, true).first->second;
            // One message per cell is enough. Once a placement without a counterpart has cleared
            // `alike`, the other placements of that cell are passed over, on the second side too.
            if (!alike || sides[1 - side].contains(placement)) continue;
            alike = false;
            m_messages.push_back(
                cppFormat("Cell %s is missing and was not compared; its instance %s is in cellView %d only",
                          cell.c_str(), instance.c_str(), side + 1));
        }
    }
    for (const auto& [cell, alike] : placedAlike) {
        if (alike)
            m_messages.push_back("Cell " + cell +
                                 " is missing on both sides: placed alike, but its shapes were not compared");
    }
    // With one library for both, neither side can borrow from the other.
    if (cv1.lib() == cv2.lib()) return;
    addBorrowedMasters(cv1, 1, *cv2.lib());
    addBorrowedMasters(cv2, 2, *cv1.lib());
}

// A reader looks in the other open libraries for a cell that its file lacks, which would make up for the lack.
void BlindSpots::addBorrowedMasters(cdb::cellView& top, int side, const cdb::library& lender)
{
    for (const cdb::cellView* master : bottomUp(&top)) {
        if (master->lib() != &lender) continue;
        m_messages.push_back(cppFormat("CellView %d takes cell %s from the other's library %s: it has none to compare",
                                       side, master->cellName().c_str(), lender.libName().c_str()));
    }
}

bool BlindSpots::report() const
{
    if (m_numInexact > 0)
        db::error("%zu shapes were skipped or rounded, and so not compared as they are\n", m_numInexact);
    db::MessageCap cap;
    for (const std::string& message : m_messages) cap.error("%s\n", message.c_str());
    // The result rests on what was collected, not on what was printed.
    return m_numInexact > 0 || !m_messages.empty();
}

} // namespace verify
