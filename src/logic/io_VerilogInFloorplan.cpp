// A first floorplan for a placer to start from: a boundary, pins along it, and the cells parked beside it.

#include "logic/io_VerilogIn.h"
#include "platform/cdb/cdb.h"
#include "platform/cdb/techFile.h"
#include "platform/host/messages.h"
#include "platform/utility/cppException.h"
#include "platform/utility/cppNumber.h"

#include <cmath>

using cdb::cellView;
using cdb::Rect;

namespace {

// Turns the total area of the cells into a boundary of the wanted shape, spreads the pins along
// its four sides and parks the cells to its right as unplaced. The boundary has to be drawn first,
// because the pin and parking steps read it back from the cellView. Sizes are worked out in double
// or 64 bits and checked before they are narrowed to the int coordinates of the database.
// Placement rows are made separately, from a site and an area that the caller gives.
bool anyLibraryHasSite()
{
    for (const cdb::library* lib : db::m_libs) {
        for (const cdb::cell* cell : lib->cells()) {
            const cellView* site = cell->dbFindCellViewByView("site");
            if (site && site->dbGetBoolProp("site")) return true;
        }
    }
    return false;
}

double cellArea(const cellView* cv)
{
    double area = 0;
    db::MessageCap unbound;
    for (const cdb::inst* instance : cv->instances()) {
        if (!instance->masterBound()) unbound.error("Inst master unbound for inst %s!\n", instance->name().c_str());
        const Rect box = instance->masterBound() ? instance->getMaster()->getBoundary() : Rect();
        // Multiplied as doubles, since the product of two large sides may not fit an integer.
        area += static_cast<double>(box.width()) * static_cast<double>(box.height());
    }
    return area;
}

enum class Side { Bottom, Right, Top, Left };

// The square of pin `index` out of the `count` on a side, which it touches from within.
Rect pinSquare(const Rect& boundary, Side side, int64_t index, int64_t count, int halfWidth)
{
    const auto spread = [&](int64_t low, int64_t high) {
        // The side is cut into count + 1 equal steps: 4 pins on 0 to 1000 with a half width of 5
        // have steps of 200 and centres at 205, 405, 605 and 805. The limit below matters when a
        // step is shorter than a pin is wide: with a half width of 150 the last centre would be
        // 950, and is held at 850.
        const int64_t even = low + halfWidth + (index + 1) * ((high - low) / (count + 1));
        return std::min(even, high - halfWidth);
    };
    const int64_t x = side == Side::Left    ? int64_t{boundary.left} + halfWidth
                      : side == Side::Right ? int64_t{boundary.right} - halfWidth
                                            : spread(boundary.left, boundary.right);
    const int64_t y = side == Side::Bottom ? int64_t{boundary.bottom} + halfWidth
                      : side == Side::Top  ? int64_t{boundary.top} - halfWidth
                                           : spread(boundary.bottom, boundary.top);
    return Rect(0, 0, 0, 0).moved(x, y).grown(std::abs(halfWidth));
}

} // namespace

void io_VerilogIn::positionCells(cellView* cv) const
{
    if (!anyLibraryHasSite()) db::warn("A valid site cannot be found!\n");
    if (cv->instances().empty()) return db::error("No instances found in the design!\n");
    const double aspectRatio = m_options.aspectRatio;
    // Written as a negation so that a NaN, which fails every comparison, is refused too.
    if (!(aspectRatio > 0 && m_options.utilisation > 0))
        return db::error("The aspect ratio and the utilisation must be positive, no floorplan is made.\n");

    const double area = cellArea(cv) / m_options.utilisation;
    // Width times height gives the area, and height over width the ratio: cells of 7,000 at a
    // utilisation of 0.7 need 10,000, which at a ratio of 4 is 50 wide and 200 high.
    const double width = std::sqrt(area / aspectRatio);
    const double height = std::sqrt(area * aspectRatio);
    // Must come before the casts below, which are undefined for a double outside the range of int.
    if (!cppFitsInt(width) || !cppFitsInt(height))
        return db::error("A boundary of %g by %g database units is too large, no floorplan is made.\n", width, height);

    cv->dbCreateRect({0, 0, static_cast<int>(width), static_cast<int>(height)}, cdb::kBoundaryLayer);
    createPins(cv);
    unplaceComps(cv);
    cv->update();
}

void io_VerilogIn::createPins(cellView* cv) const
{
    const auto total = static_cast<int64_t>(cv->pins().size());
    // Shares the pins out by the length of the sides. With 20 pins and a ratio of 2, 5 are
    // horizontal and 15 vertical: 2 at the bottom, 7 right, 3 on top, 8 left. A ratio under 0.5
    // would ask for more than there are, hence the limit.
    const int64_t horizontal = std::min<int64_t>(total, cppClampToInt(total / m_options.aspectRatio * 0.5));
    const int64_t vertical = total - horizontal;
    const std::tuple<Side, int64_t, short> sides[] = {{Side::Bottom, horizontal / 2, m_options.pinLayerB},
                                                      {Side::Right, vertical / 2, m_options.pinLayerA},
                                                      {Side::Top, horizontal - horizontal / 2, m_options.pinLayerB},
                                                      {Side::Left, vertical - vertical / 2, m_options.pinLayerA}};
    const Rect boundary = cv->getBoundary();
    // One iterator runs through all four sides. It stays within the pins because the four counts
    // add up to the total, the odd pin of each pair going to the top or the left.
    auto pin = cv->pins().begin();
    for (const auto& [side, count, layer] : sides) {
        const int halfWidth = cv->tech()->getLayerWidth(layer) / 2;
        for (int64_t index = 0; index < count; ++index)
            cv->dbCreatePort(*pin++, cv->dbCreateRect(pinSquare(boundary, side, index, count, halfWidth), layer));
    }
}

void io_VerilogIn::unplaceComps(cellView* cv)
{
    const Rect boundary = cv->getBoundary();
    // Leaves a gap of a tenth of the boundary's width.
    const int64_t rowStart = boundary.right + boundary.width() / 10;
    int64_t x = rowStart;
    int64_t y = boundary.bottom;
    for (cdb::inst* instance : cv->instances()) {
        if (!instance->masterBound()) continue;
        // Checked before the casts. Cells parked so far keep their places, and the rest are left
        // as they were.
        if (!cppFitsInt(x) || !cppFitsInt(y))
            return db::error("There is no room beside the boundary to park inst %s\n", instance->name().c_str());
        instance->origin({static_cast<int>(x), static_cast<int>(y)});
        instance->placementStatus(cdb::PlacementStatus::Unplaced);

        const Rect box = instance->getMaster()->bBox();
        x += box.width();
        // A row ends once it is as long as the boundary is wide, so its last cell may stick out.
        // Beside a boundary from 0 to 1000, cells 300 wide start at 1100, 1400, 1700 and 2000, and
        // the next begins a new row.
        if (x >= rowStart + boundary.width()) {
            x = rowStart;
            y += box.height();
        }
    }
}

void io_VerilogIn::createRows(cellView* cv, const cellView* site, const Rect& area)
{
    CPP_CHECK_NULL(cv);
    CPP_CHECK_NULL(site);
    const int siteWidth = cppClampToInt(site->bBox().width());
    const int siteHeight = cppClampToInt(site->bBox().height());
    // Both are divisors below.
    if (siteWidth == 0 || siteHeight == 0)
        return db::error("Site %s has no size, no rows are made.\n", site->cellName().c_str());
    if (!cppFitsInt(area.width()) || !cppFitsInt(area.height()))
        return db::error("The area is too large, no rows are made.\n");

    // What is left over gets no row or site: an area of 1005 by 950 with a site of 10 by 100 gives
    // 9 rows of 100 sites. The products below thus stay within the area, and within int.
    const int rowCount = static_cast<int>(area.height()) / siteHeight;
    const int siteCount = static_cast<int>(area.width()) / siteWidth;
    for (int index = 0; index < rowCount; ++index) {
        const Rect box(0, index * siteHeight, siteCount * siteWidth, (index + 1) * siteHeight);
        cdb::rectangle* row = cv->dbCreateRect(box, cdb::kRowLayer);
        row->dbAddProp("orientation", static_cast<int>(index % 2 == 0 ? cdb::orient_t::R0 : cdb::orient_t::MX));
        row->dbAddProp("rowname", "ROW_" + std::to_string(index));
        row->dbAddProp("sitename", site->cellName());
        row->dbAddProp("sitewidth", siteWidth);
        row->dbAddProp("numsites", siteCount);
        row->dbAddProp("type", std::string("horizontal"));
    }
    if (!cv->isLeftOutOfFinishing()) cv->update();
}

bool sortRowsByYLo(cdb::dbObj* a, cdb::dbObj* b)
{
    // Strictly less, as std::sort requires; rows at the same height count as equal.
    return a->bottom() < b->bottom();
}
