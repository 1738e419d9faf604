// The floorplan statements. The DEF writer reads back the very objects and properties that are made here.

#include "lefdef/io_DefIn.h"

#include <cmath>

void io_DefIn::parseDieArea(const std::vector<LefDefParser::Point>& points)
{
    cdb::cellView& design = cellView();
    ifInRange("The DIEAREA of design", design.cellName(), [&] {
        // Converted before the old boundary is deleted, so points that can't be converted leave an
        // update's design with the boundary it had.
        const std::vector<cdb::Point>& corners = toPoints(points);
        if (m_options.updatePlacement) design.deleteLpp(cdb::kBoundaryLayer);
        // Two points are the corners of a rectangle; any other number is taken as the outline of a
        // polygon.
        if (corners.size() == 2)
            design.dbCreateRect({corners[0], corners[1]}, cdb::kBoundaryLayer);
        else
            design.dbCreatePolygon(corners, cdb::kBoundaryLayer);
    });
}

void io_DefIn::parseRows(const LefDefParser::defiRow& row)
{
    if (m_options.updatePlacement) return;
    const cdb::cellView* site = lib().dbFindCellViewByName(row.site, "site");
    if (!site)
        return messages().error("Can't find site %s, row %s will not be created!\n", row.site.c_str(),
                                row.name.c_str());
    ifInRange("Row", row.name, [&] { createRow(row, site->getBoundary()); });
}

void io_DefIn::createRow(const LefDefParser::defiRow& row, const cdb::Rect& site)
{
    const cdb::orient_t orient = toOrient(row.orient);
    // The site is turned first, as a quarter turn swaps its width and height.
    const cdb::Rect placedSite = cdb::transform(orient, {})(site);
    double width = static_cast<double>(placedSite.width());
    double height = static_cast<double>(placedSite.height());

    const int columns = rounded(row.count.x);
    const int rows = rounded(row.count.y);
    // A row of 1 by 1 counts as horizontal. The reference below picks the side that grows: a site
    // of 380 by 2800 with 100 columns, 1 row and a step of 380 gives a box of 38000 by 2800.
    const bool vertical = rows != 1;
    double& length = vertical ? height : width;
    int step = unitsToDBU(std::round(vertical ? row.step.y : row.step.x));
    // Without a usable step the sites abut, each as long as the turned site.
    if (step <= 0) step = rounded(length);
    length = static_cast<double>(vertical ? rows : columns) * step;

    // The origin is cut toward zero while the step above is rounded: 10.7 becomes 10 here but 11
    // there.
    const cdb::Point origin = toPoint({std::trunc(row.origin.x), std::trunc(row.origin.y)});
    const cdb::Point corner(rounded(origin.x + width), rounded(origin.y + height));
    cdb::rectangle* box = cellView().dbCreateRect({origin, corner}, cdb::kRowLayer);
    box->dbAddProp("orientation", static_cast<int>(orient));
    box->dbAddProp("type", std::string(vertical ? "vertical" : "horizontal"));
    box->dbAddProp("rowname", row.name);
    box->dbAddProp("sitename", row.site);
    box->dbAddProp("numsites", std::max(columns, rows));
    // Holds the step along the row, which for a vertical row runs in y.
    box->dbAddProp("sitewidth", step);
}

std::string io_DefIn::gridText(const LefDefParser::defiGrid& grid) const
{
    // Start and step are scaled to database units, the count is not: at a scale of 2, X from 100
    // with 50 tracks every 200 gives "X 200 DO 50 STEP 400".
    return cppFormat("%s %d DO %d STEP %d", grid.axis.c_str(), unitsToDBU(std::round(grid.start)), grid.count,
                     unitsToDBU(std::round(grid.step)));
}

void io_DefIn::parseTracks(const LefDefParser::defiGrid& tracks)
{
    if (m_options.updatePlacement) return;
    ifInRange("TRACKS", tracks.axis, [&] {
        const std::string text = gridText(tracks);
        // The mask follows the layer, where a reader of the grid alone doesn't look.
        std::string mask;
        if (tracks.mask != 0) mask = cppFormat(" MASK %d%s", tracks.mask, tracks.sameMask ? " SAMEMASK" : "");
        // Tracks without a layer belong to all layers.
        if (tracks.layers.empty()) cellView().dbAddProp(cppFormat("TRACK%d", ++m_trackCount), text + mask);
        // Each layer gets a property of its own, and the numbers run on over all statements: a
        // first statement with two layers makes TRACK1 and TRACK2, and the next begins at TRACK3.
        for (const std::string& layer : tracks.layers)
            cellView().dbAddProp(cppFormat("TRACK%d", ++m_trackCount), text + " LAYER " + layer + mask);
    });
}

void io_DefIn::parseGcellGrid(const LefDefParser::defiGrid& grid)
{
    if (m_options.updatePlacement) return;
    ifInRange("GCELLGRID", grid.axis, [&] {
        const std::string text = gridText(grid);
        cellView().dbAddProp(cppFormat("GCELLGRID%d", ++m_gcellGridCount), text);
    });
}

void io_DefIn::parseRegion(const LefDefParser::defiRegion& region)
{
    // countItem comes first so that a repeated region still counts, and it returns false in an
    // update, which keeps the regions it has.
    if (!countItem() || !isFirstDefinition(m_regionLines, region.name, region.line, "REGION", region.name)) return;
    for (const LefDefParser::Box& rect : region.rects) {
        ifInRange("A rectangle of region", region.name, [&] {
            cdb::rectangle* box = cellView().dbCreateRect(toBox(rect.from, rect.to), cdb::kRegionLayer);
            // io_DefInGroup finds the boxes of a region by this property, so all its rectangles
            // carry the same name.
            box->dbAddProp("name", region.name);
            if (!region.type.empty()) box->dbAddProp("type", region.type);
        });
    }
}

// After an update, parks the unplaced instances in rows to the right of the design.
void io_DefIn::processComps()
{
    if (!m_cellView || m_cellView->instances().empty()) return;
    const cdb::Rect die = m_cellView->getBoundary();
    // A gap of a tenth of the die's width parts the rows from the die. For a die from 0 to 1000
    // they start at 1100, and a row ends once x reaches 2100: three instances 400 wide fill it.
    const int64_t left = die.right + die.width() / 10;
    int64_t x = left;
    int64_t y = die.bottom;
    for (cdb::inst* instance : m_cellView->instances()) {
        // Takes in every instance of the cellView, also those that the DEF doesn't name. One
        // without a bound master has no box to measure.
        if (!instance->masterBound() || instance->placementStatus() != cdb::PlacementStatus::Unplaced) continue;
        const cdb::Rect box = instance->getMaster()->bBox();
        instance->origin(cdb::moved({}, x, y));
        x += box.width();
        if (x >= left + die.width()) {
            x = left;
            y += box.height();
        }
    }
    m_cellView->updateBbox();
}
