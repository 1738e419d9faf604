/*
 * Selects layers for the stream writers and works out array points, path rectangles and ellipse
 * outlines. Positions are summed in 64 bits, and those that pass through checkedPoint come back as
 * nothing when they leave the 32-bit range. withVariableEnds and ellipseOutline clamp instead, so
 * ask ellipseFits before drawing an ellipse that must not be distorted.
 */
#include "stream/streamGeometry.h"

#include "platform/cdb/cellView.h"
#include "platform/cdb/techFile.h"
#include "platform/utility/cppNumber.h"
#include "stream/streamOptions.h"

#include <cmath>

namespace {

std::optional<cdb::Point> checkedPoint(int64_t x, int64_t y)
{
    if (!cppFitsInt(x) || !cppFitsInt(y)) return std::nullopt;
    return cdb::Point(static_cast<int>(x), static_cast<int>(y));
}

} // namespace

bool isLayerSelected(short selection, const cdb::techFile& tech, short layer)
{
    // The layer table is read only for kVisibleLayers, after the plain comparisons have failed.
    return selection == kAllLayers || selection == layer ||
           (selection == kVisibleLayers && tech.layerTable(layer).visible);
}

bool isOrthogonalArray(const cdb::inst& instance)
{
    // A skewed step doesn't matter on an axis without a count: a rowXSpacing of 5 with numRows of
    // 0 still passes.
    return (instance.rowXSpacing() == 0 || instance.numRows() == 0) &&
           (instance.colYSpacing() == 0 || instance.numCols() == 0);
}

std::optional<cdb::Point> arrayPoint(const cdb::inst& instance, int row, int column)
{
    const cdb::Point origin = instance.origin();
    // The index is widened before the product, as 50,000 x 50,000 is already too much for an int.
    return checkedPoint(origin.x + int64_t{row} * instance.rowXSpacing() + int64_t{column} * instance.colXSpacing(),
                        origin.y + int64_t{row} * instance.rowYSpacing() + int64_t{column} * instance.colYSpacing());
}

std::optional<cdb::Rect> pathRectangle(cdb::Point from, cdb::Point to, int64_t halfWidth, int64_t beginExt,
                                       int64_t endExt)
{
    // The extensions change places with the points. From (100, 0) to (0, 0) with 5 and 20, the
    // metal runs from x = -20 to 105.
    if (to < from) {
        std::swap(from, to);
        std::swap(beginExt, endExt);
    }
    // Ends that are cut back past one another leave no metal.
    beginExt = std::max(beginExt, -endExt - (int64_t{to.x} - from.x + to.y - from.y));
    const bool vertical = from.x == to.x;
    const auto low =
        checkedPoint(from.x - (vertical ? halfWidth : beginExt), from.y - (vertical ? beginExt : halfWidth));
    // With a length of 10 and ends of -8 and -6, the begin has become -4, so both edges lie 4 from
    // the start and never cross.
    const auto high = checkedPoint(to.x + (vertical ? halfWidth : endExt), to.y + (vertical ? endExt : halfWidth));
    if (!low || !high) return std::nullopt;
    return cdb::Rect(low->x, low->y, high->x, high->y);
}

bool hasExtensions(const cdb::stroke& pen)
{
    return pen.style == cdb::db_PathStyle::HalfWidth || pen.style == cdb::db_PathStyle::Variable;
}

cdb::stroke withVariableEnds(const cdb::stroke& pen)
{
    return {pen.width, cdb::db_PathStyle::Variable, cppClampToInt(pen.reach(pen.beginExt)),
            cppClampToInt(pen.reach(pen.endExt))};
}

bool ellipseFits(cdb::Point centre, int xRadius, int yRadius)
{
    // These two corners bound the whole ellipse, so no other point needs a test.
    return checkedPoint(int64_t{centre.x} - xRadius, int64_t{centre.y} - yRadius) &&
           checkedPoint(int64_t{centre.x} + xRadius, int64_t{centre.y} + yRadius);
}

void ellipseOutline(const cdb::ellipse& ellipse, unsigned count, std::vector<cdb::Point>& ring)
{
    // The points are cut, not rounded, so a fuller pi would move some of those in files already written.
    constexpr double kPi = 3.1415926535;
    const cdb::Point start = cdb::moved(ellipse.centre(), ellipse.xRadius(), 0);
    ring.assign(1, start);
    for (unsigned i = 1; i < count; ++i) {
        // Half angles give r - 2r sin² for the cosine term and 2r sin cos for the sine. With a
        // count of 4, point 1 lies at the top, to within the cut.
        const double halfAngle = i * kPi / count;
        const double sine = std::sin(halfAngle);
        ring.emplace_back(cppClampToInt(start.x - 2.0 * ellipse.xRadius() * sine * sine),
                          cppClampToInt(start.y + 2.0 * ellipse.yRadius() * sine * std::cos(halfAngle)));
    }
}
