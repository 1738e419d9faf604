/*
 * Turns calls into the byte stream of an OASIS file, through the one oaOutput that oaOpen() makes
 * and oaWriteEndRecord() closes. Records start with begin(), which writes the record's code, and
 * then append their fields in the order that the format fixes, leaving out those whose info bit is
 * clear. The calls must come in file order too: open, header, START, names and cells, END, with
 * each repetition directly after the record that announces it. Polygons and paths share one view
 * of their points, from which the list type and the deltas are derived.
 */
#include "platform/oasis/oaWrite.h"

#include "platform/oasis/oaOutput.h"
#include "platform/utility/cppException.h"
#include "platform/utility/cppNumber.h"

using namespace oa::element;
using oa::Delta;
using oa::Record;

namespace {

// The edges between points; a ring has one more, back to its start.
struct Edges {
    unsigned pointCount;
    const int* xs;
    const int* ys;
    bool isRing;

    // An open list needs at least one point, or the unsigned difference would wrap.
    unsigned size() const { return isRing ? pointCount : pointCount - 1; }
    Delta operator[](unsigned from) const
    {
        // Only a ring gets to the wrap back to 0: the last edge of an open list starts one point
        // earlier.
        const unsigned to = from + 1 == pointCount ? 0 : from + 1;
        // The way between two ints can need 33 bits, so it is taken in 64: from -2000000000 to
        // 2000000000 is 4000000000.
        return {int64_t{xs[to]} - xs[from], int64_t{ys[to]} - ys[from]};
    }
};

// Tries the narrow types in a single pass over the edges. A rectangle (0,0) (4,0) (4,3) (0,3) has
// the edges (4,0) (0,3) (-4,0) (0,-3), which alternate from a horizontal one, so it gets
// HorizontalFirst.
oa::PointListType shortestListType(const Edges& edges)
{
    using enum oa::PointListType;
    const bool horizontalFirst = edges[0].y == 0;
    // In a ring with an odd number of edges the last and the first would have the same direction,
    // so the corner that a reader infers would be wrong.
    bool alternating = !edges.isRing || edges.size() % 2 == 0;
    bool manhattan = true;
    for (unsigned i = 0; i < edges.size(); ++i) {
        const Delta edge = edges[i];
        if (!oaOutput::isOctangular(edge)) return AnyAngle;
        manhattan = manhattan && oaOutput::isManhattan(edge);
        const bool horizontal = horizontalFirst == (i % 2 == 0);
        // An edge without length fails both for a horizontal and for a vertical turn, so a
        // repeated point rules the alternating types out. So does a diagonal first edge, which is
        // taken for a vertical one but has an x.
        alternating = alternating && (edge.x != 0) == horizontal && (edge.y == 0) == horizontal;
    }
    if (alternating) return horizontalFirst ? HorizontalFirst : VerticalFirst;
    return manhattan ? Manhattan : Octangular;
}

// A strict reader refuses a whole file for one displacement beyond 32 bits; the callers keep within them.
oa::Delta checkedDelta(oa::Delta delta)
{
    CPP_ASSERT(cppFitsInt(delta.x) && cppFitsInt(delta.y));
    return delta;
}

// Writes the type, the number of deltas and the deltas, each from the point before. The rectangle
// of width 4 and height 3 above needs just two values, 4 and 3.
void writePointList(oaOutput& out, const Edges& edges)
{
    using enum oa::PointListType;
    const oa::PointListType type = shortestListType(edges);
    // A ring closes by itself, and with alternating edges it also finds its last corner.
    const unsigned count = edges.pointCount - (edges.isRing && type <= VerticalFirst ? 2 : 1);
    out.code(type);
    out.unsignedInt(count);
    for (unsigned i = 0; i < count; ++i) {
        const Delta edge = checkedDelta(edges[i]);
        switch (type) {
        case HorizontalFirst:
        // One of the two is 0 here, so the sum is the signed length of the edge; the type already
        // tells its direction.
        case VerticalFirst: out.signedInt(edge.x + edge.y); break;
        case Manhattan: out.directedDelta(edge, 2); break;
        case Octangular: out.directedDelta(edge, 3); break;
        default: out.gDelta(edge);
        }
    }
}

void writePosition(oaOutput& out, uint8_t info, int x, int y)
{
    if (info & kX) out.signedInt(x);
    if (info & kY) out.signedInt(y);
}

// Serves shapes and texts alike: a text's textlayer and texttype stand under the same info bits.
void writeLayer(oaOutput& out, uint8_t info, unsigned layer, unsigned datatype)
{
    if (info & kLayer) out.unsignedInt(layer);
    if (info & kDatatype) out.unsignedInt(datatype);
}

// Packs a scheme for each end into one number, the start in the higher bits, and writes a length
// only where its scheme is Explicit. With a half-width of 50, a start of 50 and an end of 20, only
// the 20 follows.
void writeExtensions(oaOutput& out, unsigned halfWidth, int start, int end)
{
    using enum oa::Extension;
    // The length is 64 bits wide so that its comparison with the unsigned half-width is a signed
    // one; a negative int would turn into a large unsigned number.
    const auto schemeOf = [&](int64_t length) {
        return length == 0 ? Flush : length == halfWidth ? HalfWidth : Explicit;
    };
    out.unsignedInt(static_cast<unsigned>(schemeOf(start)) << oa::kExtensionBits |
                    static_cast<unsigned>(schemeOf(end)));
    if (schemeOf(start) == Explicit) out.signedInt(start);
    if (schemeOf(end) == Explicit) out.signedInt(end);
}

void writePlacedCell(oaOutput& out, uint8_t info, unsigned cellRef, cppText name)
{
    out.byte(info);
    if (!(info & oa::placement::kCell)) return;
    if (info & oa::placement::kCellByNumber) return out.unsignedInt(cellRef);
    out.string(name);
}

// Placements lay out their info byte in their own way, so writePosition(), which tests the bits of
// the other elements, can't serve them.
void writePlacedPosition(oaOutput& out, uint8_t info, int x, int y)
{
    if (info & oa::placement::kX) out.signedInt(x);
    if (info & oa::placement::kY) out.signedInt(y);
}

} // namespace

oaWrite::oaWrite() = default;

// Defined where oaOutput is a complete type, which the unique_ptr needs to delete it.
oaWrite::~oaWrite() = default;

void oaWrite::oaOpen(cppText fileName)
{
    // Comes first, so that a failed open leaves the name and the offsets as they were.
    m_output = std::make_unique<oaOutput>(fileName);
    m_fileName = fileName;
    // Offsets of an earlier file would be wrong in this one. strictMode is left as the caller set
    // it.
    tableOffsets = {};
}

// Every write comes through here, so a call before oaOpen() or after oaWriteEndRecord() raises
// instead of following a null pointer.
oaOutput& oaWrite::output() const
{
    if (!m_output) cppRaise("No OASIS file is open for write\n");
    return *m_output;
}

uint64_t oaWrite::oaGetOffset() const
{
    return output().position();
}

oaOutput& oaWrite::begin(Record record)
{
    oaOutput& out = output();
    out.code(record);
    return out;
}

void oaWrite::oaWriteHeader()
{
    output().bytes(oa::kMagic);
}

void oaWrite::oaWriteStartRecord(double unit)
{
    // Tells readers to look for the table offsets in END rather than here, which is why
    // tableOffsets may be filled in while the file is being written.
    constexpr unsigned kOffsetsAtEnd = 1;
    oaOutput& out = begin(Record::Start);
    out.string(oa::kVersion);
    out.real(unit);
    out.unsignedInt(kOffsetsAtEnd);
}

void oaWrite::oaWriteEndRecord()
{
    // OASIS fixes the size of END at 256 bytes, counted from its code, so its end is worked out
    // before begin() moves the position. Without any table, the code and six pairs of zeros take
    // 13 bytes, and 240 bytes of padding remain. That is above 127, hence the two bytes for its
    // length.
    const uint64_t end = oaGetOffset() + oa::kEndRecordSize;
    oaOutput& out = begin(Record::End);
    for (const uint64_t offset : tableOffsets) {
        out.unsignedInt(strictMode ? 1 : 0);
        out.unsignedInt(offset);
    }
    // The padding's length takes two bytes, the validation scheme one.
    out.string(std::string(end - out.position() - 3, '\0'));
    out.code(oa::Validation::None);
    // Closed before the reset, so that a failure raises from here and not out of a destructor.
    out.close();
    m_output.reset();
}

void oaWrite::oaStartCBlock()
{
    output().startCBlock();
}

void oaWrite::oaEndCBlock()
{
    output().endCBlock();
}

// The name comes before its number in all four tables that use this.
void oaWrite::numberedName(Record record, cppText name, unsigned ref)
{
    oaOutput& out = begin(record);
    out.string(name);
    out.unsignedInt(ref);
}

void oaWrite::oaWriteCellRefRecord(cppText name, unsigned ref)
{
    numberedName(Record::CellNameNumbered, name, ref);
}

void oaWrite::oaWriteImplicitCellRefRecord(cppText name)
{
    begin(Record::CellName).string(name);
}

void oaWrite::oaWriteTextRefRecord(cppText text, unsigned ref)
{
    numberedName(Record::TextStringNumbered, text, ref);
}

void oaWrite::oaWriteImplicitTextRefRecord(cppText text)
{
    begin(Record::TextString).string(text);
}

void oaWrite::oaWritePropRefRecord(cppText name, unsigned ref)
{
    numberedName(Record::PropNameNumbered, name, ref);
}

void oaWrite::oaWriteImplicitPropRefRecord(cppText name)
{
    begin(Record::PropName).string(name);
}

void oaWrite::oaWritePropStringRefRecord(cppText text, unsigned ref)
{
    numberedName(Record::PropStringNumbered, text, ref);
}

void oaWrite::oaWriteImplicitPropStringRefRecord(cppText text)
{
    begin(Record::PropString).string(text);
}

void oaWrite::oaWriteLayer(cppText name, unsigned layer, unsigned datatype)
{
    oaOutput& out = begin(Record::LayerName);
    out.string(name);
    // The format names ranges of layers and datatypes; here each range is a single number, so
    // layer 7 with datatype 0 becomes Single 7, Single 0.
    for (const unsigned number : {layer, datatype}) {
        out.code(oa::IntervalType::Single);
        out.unsignedInt(number);
    }
}

// The info byte must also carry the number of values, one or five for the two callers, since none
// is written separately.
oaOutput& oaWrite::beginProperty(uint8_t info, unsigned propRef)
{
    oaOutput& out = begin(Record::Property);
    out.byte(info);
    if (info & oa::property::kName) out.unsignedInt(propRef);
    return out;
}

void oaWrite::oaWritePropertyRecord(uint8_t info, unsigned propRef, uint64_t value)
{
    oaOutput& out = beginProperty(info, propRef);
    out.code(oa::ValueType::Unsigned);
    out.unsignedInt(value);
}

void oaWrite::oaWritePropertyRecord(uint8_t info, unsigned propRef, const std::array<int64_t, 5>& box)
{
    oaOutput& out = beginProperty(info, propRef);
    for (size_t i = 0; i < box.size(); ++i) {
        // Flags, width and height must not be negative, as their encoding has no sign.
        const bool isSigned = i == 1 || i == 2;
        out.code(isSigned ? oa::ValueType::Signed : oa::ValueType::Unsigned);
        isSigned ? out.signedInt(box[i]) : out.unsignedInt(box[i]);
    }
}

void oaWrite::oaWriteCellRecord(unsigned ref)
{
    begin(Record::CellByNumber).unsignedInt(ref);
}

void oaWrite::oaWritePlacementRecord(uint8_t info, unsigned cellRef, int x, int y, cppText name)
{
    oaOutput& out = begin(Record::Placement);
    writePlacedCell(out, info, cellRef, name);
    writePlacedPosition(out, info, x, y);
}

void oaWrite::oaWritePlacementRecord(uint8_t info, unsigned cellRef, int x, int y, double angle, double magnification,
                                     cppText name)
{
    oaOutput& out = begin(Record::PlacementMagnified);
    writePlacedCell(out, info, cellRef, name);
    // Magnification precedes the angle in the record, the reverse of the parameters. A reader
    // takes an absent one as 1 and 0.
    if (info & oa::placement::kMagnification) out.real(magnification);
    if (info & oa::placement::kAngle) out.real(angle);
    writePlacedPosition(out, info, x, y);
}

void oaWrite::oaWriteTextRecord(uint8_t info, unsigned textRef, unsigned textlayer, unsigned texttype, int x, int y)
{
    oaOutput& out = begin(Record::Text);
    out.byte(info);
    // The text goes out only as a number, so an info byte that has kText must also mark it as a
    // reference.
    if (info & kText) out.unsignedInt(textRef);
    writeLayer(out, info, textlayer, texttype);
    writePosition(out, info, x, y);
}

oaOutput& oaWrite::beginShape(Record record, uint8_t info, unsigned layer, unsigned datatype)
{
    oaOutput& out = begin(record);
    out.byte(info);
    writeLayer(out, info, layer, datatype);
    return out;
}

void oaWrite::oaWriteRectangleRecord(uint8_t info, unsigned layer, unsigned datatype, int x, int y, unsigned w,
                                     unsigned h)
{
    oaOutput& out = beginShape(Record::Rectangle, info, layer, datatype);
    if (info & kWidth) out.unsignedInt(w);
    if (info & kHeight) out.unsignedInt(h);
    writePosition(out, info, x, y);
}

void oaWrite::oaWriteSquareRecord(uint8_t info, unsigned layer, unsigned datatype, int x, int y, unsigned size)
{
    // A square has no height field: with the bit cleared, a size of 40 is written once, as the
    // width.
    oaWriteRectangleRecord((info | kSquare) & ~kHeight, layer, datatype, x, y, size, size);
}

void oaWrite::oaWritePolygonRecord(uint8_t info, unsigned layer, unsigned datatype, unsigned n, const int* xs,
                                   const int* ys)
{
    // Checked before the record begins, so a refused polygon leaves no bytes behind.
    CPP_ASSERT(n >= 3);
    oaOutput& out = beginShape(Record::Polygon, info, layer, datatype);
    if (info & kPoints) writePointList(out, {n, xs, ys, true});
    // The position is that of the first point, to which the first delta is relative.
    writePosition(out, info, xs[0], ys[0]);
}

void oaWrite::oaWritePathRecord(uint8_t info, unsigned layer, unsigned datatype, unsigned halfWidth, int startExtension,
                                int endExtension, unsigned n, const int* xs, const int* ys)
{
    CPP_ASSERT(n >= 2);
    oaOutput& out = beginShape(Record::Path, info, layer, datatype);
    if (info & kWidth) out.unsignedInt(halfWidth);
    // The half-width must be right even if its own bit is clear, because the extensions are
    // compared with it.
    if (info & kExtensions) writeExtensions(out, halfWidth, startExtension, endExtension);
    if (info & kPoints) writePointList(out, {n, xs, ys, false});
    writePosition(out, info, xs[0], ys[0]);
}

// Repetitions have no record code, so this goes to output() and not through begin(). Counts are
// stored less the smallest one allowed: 5 copies are written as 3.
oaOutput& oaWrite::beginRepetition(oa::RepetitionType type, std::initializer_list<unsigned> counts)
{
    oaOutput& out = output();
    out.code(type);
    for (const unsigned count : counts) {
        CPP_ASSERT(count >= oa::kLeastRepetition);
        out.unsignedInt(count - oa::kLeastRepetition);
    }
    return out;
}

// Unsigned spacings only lead right and up; oaWriteRepetition8() takes any two directions.
void oaWrite::oaWriteRepetition1(unsigned nx, unsigned ny, unsigned dx, unsigned dy)
{
    oaOutput& out = beginRepetition(oa::RepetitionType::Matrix, {nx, ny});
    out.unsignedInt(dx);
    out.unsignedInt(dy);
}

void oaWrite::oaWriteRepetition2(unsigned n, unsigned dx)
{
    beginRepetition(oa::RepetitionType::Row, {n}).unsignedInt(dx);
}

void oaWrite::oaWriteRepetition3(unsigned n, unsigned dy)
{
    beginRepetition(oa::RepetitionType::Column, {n}).unsignedInt(dy);
}

void oaWrite::oaWriteRepetition8(unsigned n, unsigned m, int ndx, int ndy, int mdx, int mdy)
{
    oaOutput& out = beginRepetition(oa::RepetitionType::Lattice, {n, m});
    out.gDelta({ndx, ndy});
    out.gDelta({mdx, mdy});
}

void oaWrite::oaWriteRepetition9(unsigned n, int dx, int dy)
{
    beginRepetition(oa::RepetitionType::Line, {n}).gDelta({dx, dy});
}

void oaWrite::oaWriteRepetition11(unsigned n, uint64_t grid, const int64_t* dx, const int64_t* dy)
{
    CPP_ASSERT(grid != 0 && grid <= INT32_MAX);
    oaOutput& out = beginRepetition(oa::RepetitionType::ScatteredOnGrid, {n});
    out.unsignedInt(grid);
    // Signed, because dividing a negative step by the unsigned grid would first turn it into a
    // huge positive number.
    const auto divisor = static_cast<int64_t>(grid);
    for (unsigned i = 1; i < n; ++i) {
        // The check is on the full step, which is what a reader gets after multiplying by the
        // grid. With a grid of 5, a step of (10, -15) is written as (2, -3).
        const Delta step = checkedDelta({dx[i], dy[i]});
        out.gDelta({step.x / divisor, step.y / divisor});
    }
}
