// Placements, texts and shapes.

#include "platform/oasis/oaParser.h"

#include <algorithm>
#include <cmath>
#include <utility>

using namespace oa::element;
using oa::Delta;

namespace {

// An array counts as one object for each square of this many rows and columns that it begins.
constexpr uint64_t kArrayTileSide = 65535;
// What an instance needs beyond a shape.
constexpr size_t kPlacementBytes = 128;
// The start's scheme stands in the bits above the end's, and here both are at their largest.
constexpr unsigned kLastExtensionScheme = oa::kExtensionMask << oa::kExtensionBits | oa::kExtensionMask;

// A listed repetition has no fixed steps, and deliverArray narrows the steps to 32 bits, so a step
// that doesn't fit an int sends the placement through deliverCopies instead.
bool isArray(const oaRepetition& repetition)
{
    const auto fits = [](Delta step) { return cppFitsInt(step.x) && cppFitsInt(step.y); };
    return repetition.listed.empty() && fits(repetition.columnStep) && fits(repetition.rowStep);
}

} // namespace

// Calls deliver(x, y) for each copy of the element just read, whose points or text take `dataSize` bytes.
template <class Deliver>
void oaParser::deliverCopies(const Place& at, size_t dataSize, Deliver deliver)
{
    // Without a repetition, the properties that follow stay unread here and are left to
    // deliverProperty.
    if (!at.repetition) {
        charge(1, weightOf(dataSize));
        if (m_pass == Pass::Deliver) deliver(at.x, at.y);
        return;
    }

    const oaRepetition& copies = *at.repetition;
    // repetitionCount keeps columns and rows within UINT_MAX, so their product fits 64 bits.
    const uint64_t count = copies.listed.empty() ? copies.columns * copies.rows : copies.listed.size();
    // holdProperties reads on over the property records, so it must run in passes that deliver
    // nothing too, and only after the element's own fields have been read. The weight is per copy,
    // since each copy gets the properties.
    charge(count, weightOf(dataSize) + holdProperties());
    if (m_pass != Pass::Deliver) return;
    // Grid copies go row by row: with 3 columns, index 7 is column 1 of row 2, so one column step
    // and two row steps from the element.
    const auto offsetOf = [&copies](uint64_t index) {
        if (!copies.listed.empty()) return copies.listed[index];
        return copies.columnStep * static_cast<int64_t>(index % copies.columns) +
               copies.rowStep * static_cast<int64_t>(index / copies.columns);
    };
    for (uint64_t index = 0; index < count && !m_client.oaIsDone(); ++index) {
        const Delta offset = offsetOf(index);
        deliver(shifted(at.x, offset.x), shifted(at.y, offset.y));
        for (const Property& held : m_heldProperties)
            m_client.oaProperty(held.name.c_str(), &held.values, held.isStandard);
        tick();
    }
}

// Makes room in m_xs and m_ys for the copies of a point list, and finds the list's box. The copies differ only in
// where they stand, so all points of a copy fit when the corners of the box do.
oaParser::Box oaParser::beginCopies(const std::vector<Delta>& points)
{
    m_xs.resize(points.size());
    m_ys.resize(points.size());
    Box box;
    for (const Delta point : points) {
        box.low = {std::min(box.low.x, point.x), std::min(box.low.y, point.y)};
        box.high = {std::max(box.high.x, point.x), std::max(box.high.y, point.y)};
    }
    return box;
}

// Fills m_xs and m_ys anew for each copy, since a client may change them.
void oaParser::placePoints(const std::vector<Delta>& points, const Box& box, int x, int y)
{
    // The results are dropped; the calls are made for the range check in shifted. With the corners
    // checked, the narrowing in the loop loses nothing.
    shifted(x, box.low.x);
    shifted(x, box.high.x);
    shifted(y, box.low.y);
    shifted(y, box.high.y);
    for (size_t i = 0; i < points.size(); ++i) {
        m_xs[i] = static_cast<int>(x + points[i].x);
        m_ys[i] = static_cast<int>(y + points[i].y);
    }
}

// Reads the fields in the order of the record: cell, magnification, angle, position, repetition. A
// regular grid then goes out as one array, a list of offsets copy by copy.
void oaParser::placementRecord(bool magnified)
{
    namespace bit = oa::placement;
    const uint8_t info = m_in.byte();
    if (info & bit::kCell) name(oa::kCellNames, info & bit::kCellByNumber, m_modal.placementCell.define());
    const std::string& cell = need(m_modal.placementCell, "placement-cell");
    const bool flip = info & bit::kFlip;
    const double mag = magnified && (info & bit::kMagnification) ? m_in.real() : 1.0;
    // The division turns the masked bits into a count, so 3 gives 270 degrees. Only a plain
    // placement uses it; a magnified one stores its angle as a real, or has 0 without one.
    const int quarterTurns = (info & bit::kQuarterTurns) / bit::kQuarterTurn;
    const double angle = !magnified ? 90.0 * quarterTurns : (info & bit::kAngle) ? m_in.real() : 0.0;
    // Written as a negation so that a NaN is refused along with zero and negative values.
    if (!(mag > 0) || std::isinf(mag)) m_in.fail("magnification %g", mag);

    const Place at = place(m_modal.placement, info & bit::kX, info & bit::kY, info & bit::kRepetition);
    if (at.repetition && isArray(*at.repetition)) return deliverArray(cell, at, flip, angle, mag);
    deliverCopies(at, kPlacementBytes + cell.size(),
                  [&](int x, int y) { m_client.oaPlaceCell(cell.c_str(), x, y, flip, angle, mag); });
}

void oaParser::deliverArray(const std::string& cell, const Place& at, bool flip, double angle, double mag)
{
    const auto columns = static_cast<unsigned>(at.repetition->columns);
    const auto rows = static_cast<unsigned>(at.repetition->rows);
    const Delta column = at.repetition->columnStep;
    const Delta row = at.repetition->rowStep;
    // Rounds up: 65535 columns are one tile and 65536 are two, which with 10 rows makes 2 objects
    // to charge. The 64-bit parameter keeps the addition from wrapping near UINT_MAX.
    const auto tiles = [](uint64_t count) { return (count + kArrayTileSide - 1) / kArrayTileSide; };
    charge(tiles(columns) * tiles(rows), weightOf(kPlacementBytes + cell.size()));
    if (m_pass != Pass::Deliver) return;

    // isArray has checked that the steps fit an int, so the cast keeps their value in two's
    // complement: -5 becomes 4294967291.
    const auto word = [](int64_t step) { return static_cast<unsigned>(step); };
    // The shorter call has room for two unsigned spacings only, so a skewed grid or one with a
    // negative step takes the call with four steps.
    if (column.y == 0 && row.x == 0 && column.x >= 0 && row.y >= 0) {
        m_client.oaPlaceArray(cell.c_str(), at.x, at.y, columns, rows, word(column.x), word(row.y), flip, angle, mag);
    } else {
        m_client.oaPlaceArray(cell.c_str(), at.x, at.y, columns, rows, word(column.x), word(row.y), word(row.x),
                              word(column.y), flip, angle, mag);
    }
}

void oaParser::textRecord()
{
    const uint8_t info = m_in.byte();
    if (info & kText) name(oa::kTextStrings, info & kTextByNumber, m_modal.textString.define());
    const std::string& text = need(m_modal.textString, "text-string");
    const Layer on = layer(info, m_modal.textLayer);
    deliverCopies(elementPlace(info, m_modal.text), text.size(),
                  [&](int x, int y) { m_client.oaText(text.c_str(), on.number, on.type, x, y); });
}

void oaParser::rectangleRecord()
{
    const uint8_t info = m_in.byte();
    if ((info & kSquare) && (info & kHeight)) m_in.fail("square with a height");
    const Layer on = layer(info, m_modal.layer);
    const unsigned w = field(info & kWidth, m_modal.geometryW, "geometry-w");
    // The height becomes modal before field looks for it, so a square of width 40 also leaves 40
    // as the height for later records.
    if (info & kSquare) m_modal.geometryH.define() = w;
    const unsigned h = field(info & kHeight, m_modal.geometryH, "geometry-h");
    deliverCopies(elementPlace(info, m_modal.geometry), 0,
                  [&](int x, int y) { m_client.oaRectangle(on.number, on.type, x, y, w, h); });
}

void oaParser::polygonRecord()
{
    const uint8_t info = m_in.byte();
    const Layer on = layer(info, m_modal.layer);
    // The list stays modal for later polygons that store none; `true` lets pointList add the
    // corner that alternating edges leave out.
    if (info & kPoints) pointList(m_modal.polygonPoints.define(), true);
    const std::vector<Delta>& points = need(m_modal.polygonPoints, "polygon-point-list");
    const Box box = beginCopies(points);
    const auto n = static_cast<unsigned>(points.size());
    deliverCopies(elementPlace(info, m_modal.geometry), points.size() * 2 * sizeof(int), [&](int x, int y) {
        placePoints(points, box, x, y);
        m_client.oaPolygon(on.number, on.type, n, m_xs.data(), m_ys.data());
    });
}

void oaParser::pathRecord()
{
    const uint8_t info = m_in.byte();
    const Layer on = layer(info, m_modal.layer);
    // The half-width comes first, since extension may take its value from the modal variable set
    // here.
    const unsigned halfWidth = field(info & kWidth, m_modal.pathHalfWidth, "path-halfwidth");
    const unsigned scheme = info & kExtensions ? m_in.code(kLastExtensionScheme, "path extension") : 0;
    const int startExt = extension(scheme >> oa::kExtensionBits, m_modal.pathStartExtension, "path-start-extension");
    const int endExt = extension(scheme & oa::kExtensionMask, m_modal.pathEndExtension, "path-end-extension");
    if (info & kPoints) pointList(m_modal.pathPoints.define(), false);
    const std::vector<Delta>& points = need(m_modal.pathPoints, "path-point-list");
    const Box box = beginCopies(points);
    const auto n = static_cast<unsigned>(points.size());
    deliverCopies(elementPlace(info, m_modal.geometry), points.size() * 2 * sizeof(int), [&](int x, int y) {
        placePoints(points, box, x, y);
        m_client.oaPath(on.number, on.type, halfWidth, startExt, endExt, n, m_xs.data(), m_ys.data());
    });
}

void oaParser::trapezoidRecord(oa::Record record)
{
    const uint8_t info = m_in.byte();
    const Layer on = layer(info, m_modal.layer);
    const unsigned w = field(info & kWidth, m_modal.geometryW, "geometry-w");
    const unsigned h = field(info & kHeight, m_modal.geometryH, "geometry-h");
    // A record of type A or B stores one delta and the other is 0; the remaining type stores both,
    // A first.
    const int deltaA = record != oa::Record::TrapezoidB ? m_in.signed32() : 0;
    const int deltaB = record != oa::Record::TrapezoidA ? m_in.signed32() : 0;
    deliverCopies(elementPlace(info, m_modal.geometry), 0, [&](int x, int y) {
        m_client.oaTrapezoid(on.number, on.type, x, y, w, h, deltaA, deltaB, info & kVertical);
    });
}

void oaParser::ctrapezoidRecord()
{
    const uint8_t info = m_in.byte();
    const Layer on = layer(info, m_modal.layer);
    const unsigned type = field(info & kCTrapezoidType, m_modal.ctrapezoidType, "ctrapezoid-type");
    // Not read through field, which would demand a value for a missing side even where the type
    // implies it.
    if (info & kWidth) m_modal.geometryW.define() = m_in.unsigned32();
    if (info & kHeight) m_modal.geometryH.define() = m_in.unsigned32();

    // Called only when a side is needed, so type 16 can do without a known height: its width is
    // copied there first.
    const auto width = [this] { return need(m_modal.geometryW, "geometry-w"); };
    const auto height = [this] { return need(m_modal.geometryH, "geometry-h"); };
    const auto twice = [this](unsigned side) { return static_cast<unsigned>(scaled({side, 0}, 2).x); };
    // The triangles and the square have one free side, from which the other follows.
    if ((type >= 16 && type <= 19) || type == 25) m_modal.geometryH.update(width());
    // Type 20 with height 50 gets width 100, and type 22 below with width 50 gets height 100. The
    // doubling goes through scaled for its range check before it is narrowed.
    if (type == 20 || type == 21) m_modal.geometryW.update(twice(height()));
    if (type == 22 || type == 23) m_modal.geometryH.update(twice(width()));
    const unsigned w = width();
    const unsigned h = height();
    deliverCopies(elementPlace(info, m_modal.geometry), 0,
                  [&](int x, int y) { m_client.oaCTrapezoid(on.number, on.type, x, y, w, h, type); });
}

void oaParser::circleRecord()
{
    const uint8_t info = m_in.byte();
    const Layer on = layer(info, m_modal.layer);
    const unsigned radius = field(info & kRadius, m_modal.circleRadius, "circle-radius");
    deliverCopies(elementPlace(info, m_modal.geometry), 0,
                  [&](int x, int y) { m_client.oaCircle(on.number, on.type, x, y, radius); });
}

// Steps over a number and a string to reach what follows, and clears m_ownerDelivered so that
// deliverProperty holds back the properties of this record.
void oaParser::xElementRecord()
{
    m_ownerDelivered = false;
    m_in.unsigned64();
    m_in.string(m_text);
}

// Only its effect on the modal variables is of use.
void oaParser::xGeometryRecord()
{
    m_ownerDelivered = false;
    const uint8_t info = m_in.byte();
    m_in.unsigned64();
    layer(info, m_modal.layer);
    m_in.string(m_text);
    elementPlace(info, m_modal.geometry);
    // The pass is tested first, so an earlier pass doesn't use up the one warning.
    if (m_pass == Pass::Deliver && !std::exchange(m_xGeometryReported, true))
        m_client.oaWarn("XGEOMETRY records of the OASIS file are ignored\n");
}
