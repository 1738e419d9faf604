// The elements of a GDSII structure, each of which becomes a shape or an instance.

#include "platform/cdb/cdb.h"
#include "platform/cdb/openLibraries.h"
#include "platform/cdb/techFile.h"
#include "platform/cdb/transform.h"
#include "platform/utility/cppNumber.h"
#include "stream/io_GdsIn.h"
#include "stream/streamGeometry.h"

#include <cfloat>
#include <span>

using cdb::Point;

namespace {

using enum gds::Record;

// A set of record types, one bit each, with those that every element may hold.
constexpr uint64_t withCommonRecords(std::initializer_list<gds::Record> own)
{
    // The type's number is the position of its bit, so every type listed in the table must be
    // below 64.
    const auto bit = [](gds::Record type) { return uint64_t{1} << static_cast<int>(type); };
    uint64_t records = bit(XY) | bit(PropAttr) | bit(PropValue) | bit(ElFlags) | bit(Plex);
    for (const gds::Record type : own) records |= bit(type);
    return records;
}

// The name serves the dump and the messages. The bits go to readElementRecords as the records that
// this kind of element may hold.
struct ElementSyntax {
    const char* name;
    uint64_t records;
};

// In the order of ElementKind.
constexpr ElementSyntax kElements[] = {
    {"UNKNOWN", 0},
    {"BOUNDARY", withCommonRecords({Layer, DataType})},
    {"PATH", withCommonRecords({Layer, DataType, Width, PathType, BgnExtn, EndExtn})},
    {"BOX", withCommonRecords({Layer, BoxType})},
    {"SREF", withCommonRecords({Sname, Strans, Mag, Angle})},
    {"AREF", withCommonRecords({Sname, ColRow, Strans, Mag, Angle})},
    {"TEXT", withCommonRecords({Layer, Width, TextType, Presentation, PathType, String, Strans, Mag, Angle})},
    {"NODE", withCommonRecords({Layer, NodeType})},
};

const char* verticesWord(size_t count)
{
    return count == 1 ? "vertex" : "vertices";
}

// Five points, the last the first again, each of the four edges along an axis, and turning at every corner.
bool isClosedRectangle(std::span<const Point> points)
{
    if (points.size() != 5 || points[4] != points[0]) return false;
    for (size_t i = 0; i < 4; ++i) {
        const Point from = points[i];
        const Point to = points[i + 1];
        // The index wraps at 4 because the fifth point repeats the first: for the last edge, from
        // point 3 to point 4, the next point is point 1.
        const Point next = points[(i + 2) % 4];
        const bool alongX = from.y == to.y && from.x != to.x;
        const bool alongY = from.x == to.x && from.y != to.y;
        // An edge of no length is along neither axis and fails. So does a run that goes straight
        // on or turns back, such as (0,0), (10,0), (5,0), where the next point keeps the same y.
        if (!(alongX || alongY) || (alongX ? to.y == next.y : to.x == next.x)) return false;
    }
    return true;
}

// Repeated points and spikes count as colinear too: (0,0), (10,0), (4,0) gives true although the
// path turns back at 10. compressPath needs a further test for that reason.
bool isColinear(Point a, Point b, Point c)
{
    // Most edges run along an axis, and then no product is needed.
    if (a.x == b.x) return a.y == b.y || b.x == c.x;
    if (a.y == b.y) return b.y == c.y;
    return cdb::crossProduct(a, b, c) == 0;
}

} // namespace

// Collects an element's records and then builds it, since they may come in parts that make sense
// only together. The offset is taken first, because reading on replaces the current record.
// m_element isn't cleared here, as a property read before the element may already have given it a
// name.
void io_GdsIn::readElement(ElementKind kind)
{
    const ElementSyntax& syntax = kElements[static_cast<int>(kind)];
    m_element.kind = kind;
    m_element.offset = recordOffset();
    m_isAstray = false;
    if (m_dump) *m_dump << '\t' << syntax.name << '\n';
    readElementRecords(syntax.records);
    gdsEndElem();
    m_isAstray = false;
}

// Elements of a skipped structure are read and cleared like the others, but build nothing. The
// early returns of buildElement all lead back here, so cleanup always follows them and the next
// element starts with empty buffers.
void io_GdsIn::gdsEndElem()
{
    if (m_dump) *m_dump << "\tEnd of Element\n";
    if (!m_skipStruct) buildElement();
    if (m_record.remaining() != 0)
        m_messages.error("readGds : %d bytes remaining in record %d\n", m_record.remaining(), static_cast<int>(EndEl));
    cleanup();
}

// Gives an offset instead of a pointer, because the buffer may move as it grows. Offset 0 is taken
// by the byte that cleanup leaves, so it can mean no text. After cleanup, "AB" is kept at 1 as two
// length bytes, two characters and a NUL, and the next text starts at 6.
io_GdsIn::TextRef io_GdsIn::keepText(std::string_view text)
{
    // The reader keeps no text longer than its 2-byte length can say.
    const auto kept = static_cast<TextRef>(m_elementTexts.size());
    // The high byte comes first, as viewOf expects: a length of 300 is stored as 1 and 44, and
    // read back as 1 * 256 + 44.
    m_elementTexts += static_cast<char>(text.size() >> 8);
    m_elementTexts += static_cast<char>(text.size());
    m_elementTexts += text;
    m_elementTexts += '\0';
    return kept;
}

cppText io_GdsIn::viewOf(TextRef text) const
{
    if (text == 0) return "";
    // Read as unsigned bytes, since a plain char may be signed and would turn a length byte above
    // 127 negative.
    const auto* length = reinterpret_cast<const uint8_t*>(m_elementTexts.data() + text);
    return std::string_view(m_elementTexts.data() + text + 2, size_t{length[0]} << 8 | length[1]);
}
void io_GdsIn::buildElement()
{
    const ElementKind kind = m_element.kind;
    // Everything below, including the warnings of the builders, uses m_cellView without a further
    // test.
    if (!m_cellView)
        return m_messages.error("Failed to create element %d as no current cell!\n", static_cast<int>(kind));
    if (kind == ElementKind::Node) return;
    // Placements have no layer, so they branch off before mapLayer would report one as lost.
    if (kind == ElementKind::Sref || kind == ElementKind::Aref) return buildPlacement();

    m_layer = mapLayer();
    // mapLayer has already reported what is a fault; a pair that the options leave out is dropped
    // without a word.
    if (m_layer < 0) return;
    // A path without points goes on to buildPath, which has its own warning for it. The other
    // builders take the first point unasked.
    if (m_points.empty() && kind != ElementKind::Path) return skipElement("no XY");

    cdb::shape* created = kind == ElementKind::Path   ? buildPath()
                          : kind == ElementKind::Text ? buildLabel()
                          : kind == ElementKind::Box  ? buildBox()
                                                      : buildPolygon();
    // A builder returns null for an element it leaves out, and then there is nothing to carry the
    // net or the device name.
    if (!created) return;
    if (m_element.netName != 0) created->setNet(m_cellView->dbCreateNet(viewOf(m_element.netName)));
    if (m_element.devName != 0) created->dbAddProp("devName", std::string(viewOf(m_element.devName)));
}

void io_GdsIn::skipElement(const char* reason)
{
    m_skipWarnings.warn("Skipping %s with %s in cell %s\n", kElements[static_cast<int>(m_element.kind)].name, reason,
                        m_cellView->cellName().c_str());
}

// Gives the technology's layer for the element's pair of numbers, or a negative number when the
// element is to be left out. Which record holds the second number depends on the kind of element.
// A missing number is an error, as no pair can be formed without it.
short io_GdsIn::mapLayer()
{
    const ElementKind kind = m_element.kind;
    const std::optional<uint16_t> type = kind == ElementKind::Text  ? m_element.textType
                                         : kind == ElementKind::Box ? m_element.boxType
                                                                    : m_element.datatype;
    if (!m_element.layer || !type) {
        const char* lost = !m_element.layer            ? "LAYER"
                           : kind == ElementKind::Text ? "TEXTTYPE"
                           : kind == ElementKind::Box  ? "BOXTYPE"
                                                       : "DATATYPE";
        m_damageErrors.error("%s at byte %lld in cell %s has no %s record, and is left out\n",
                             kElements[static_cast<int>(kind)].name, static_cast<long long>(m_element.offset),
                             m_cellView->cellName().c_str(), lost);
        return cdb::kNoLayer;
    }
    const cdb::StreamPair pair{*m_element.layer, *type};
    if (m_options.layerInput == gdsLayerInput::Single &&
        pair != cdb::StreamPair{m_options.gdsLayer, m_options.gdsDatatype})
        return cdb::kNoLayer;

    // With Mapped, a pair that the technology doesn't know is simply not wanted. In the other
    // modes a layer is made for it, so a negative result means that none could be made, and that
    // is worth a warning.
    const bool create = m_options.layerInput != gdsLayerInput::Mapped;
    const short layer = m_cellView->tech()->getLayerNum(pair, create);
    if (layer < 0 && create) skipElement(cppFormat("no layer left for %d/%d", pair.layer, pair.datatype).c_str());
    return layer;
}

const char* io_GdsIn::layerName() const
{
    return cppText(m_cellView->tech()->getLayerName(m_layer)).data();
}

// Looks for coordinates at either end of the 32-bit range; one such coordinate condemns the whole
// element. The loop doesn't stop at the first find, so that each bad vertex gets its own warning.
bool io_GdsIn::hasBadVertex() const
{
    const auto isLimit = [](int value) { return value == INT32_MAX || value == INT32_MIN; };
    const bool isPath = m_element.kind == ElementKind::Path;
    bool found = false;
    for (const Point p : m_points) {
        if (!isLimit(p.x) && !isLimit(p.y)) continue;
        found = true;
        m_messages.warn("Skipping %s with %zu %s with bad vertex (%d %d) on layer %s in cell %s\n",
                        isPath ? "path" : "boundary", m_points.size(),
                        isPath ? verticesWord(m_points.size()) : "vertices", p.x, p.y, layerName(),
                        m_cellView->cellName().c_str());
    }
    return found;
}

// ---- BOUNDARY and BOX.

// A BOX is the closed ring of a rectangle's corners. Any other points stand for the box around them, as they would
// for a reader that takes only their extent.
cdb::shape* io_GdsIn::buildBox()
{
    // Four corners without the closing point also fail this test. (0,0), (10,0), (10,5), (0,5) is
    // reported and then becomes the same rectangle.
    if (!isClosedRectangle(m_points)) {
        cdb::Rect extent;
        for (const Point p : m_points) extent.extend(p);
        m_messages.warn("BOX at byte %lld in cell %s has %zu points that are not the corners of a rectangle, and "
                        "becomes the box around them\n",
                        static_cast<long long>(m_element.offset), m_cellView->cellName().c_str(), m_points.size());
        // The ring is written closed, in the form a proper BOX has, because buildPolygon takes it
        // from here.
        m_points.assign({extent.lowerLeft(),
                         {extent.right, extent.bottom},
                         extent.upperRight(),
                         {extent.left, extent.top},
                         extent.lowerLeft()});
    }
    return buildPolygon();
}

cdb::shape* io_GdsIn::buildPolygon()
{
    const bool isBox = m_element.kind == ElementKind::Box;
    // Copied now, since compressPoly may drop this vertex or move it, and the warning below is to
    // show the point as the file gives it.
    const Point first = m_points.front();
    // compressPoly closes the ring by itself and would take the repeated point for a surplus
    // vertex. Removing it before the check also keeps a bad first vertex from being reported
    // twice. A ring of one point becomes empty here.
    if (m_points.back() == first) m_points.pop_back();
    if (m_options.checkMode && !isBox && hasBadVertex()) return nullptr;

    compressPoly();
    const size_t count = m_points.size();
    // Check mode reports a ring of fewer than three vertices and leaves it out. Otherwise
    // dbCreatePolygon gets whatever remains, and buildElement accepts a null from it.
    if (count > 2 || !m_options.checkMode) return m_cellView->dbCreatePolygon(m_points, m_layer);

    const char* cell = m_cellView->cellName().c_str();
    if (isBox) {
        m_messages.warn("Skipping box with %zu %s on layer %d in cell %s\n", count, verticesWord(count), m_layer, cell);
    } else {
        m_messages.warn("Skipping boundary with %zu vertices on layer %s in cell %s\n", count, layerName(), cell);
        m_messages.warn("1st vertex is at (%d %d)\n", first.x, first.y);
    }
    return nullptr;
}

// Drops repeated and colinear vertices and spikes, and makes the ring run counter-clockwise from its least point.
void io_GdsIn::compressPoly()
{
    const size_t count = m_points.size();
    if (count < 3) return;
    // Most rings lose no vertex, which one pass tells along with the area. A vertex that goes lies on a line with its
    // neighbours, so the area is also that of the ring that is kept. Each term of the sum fits in 64 bits.
    __int128 doubleArea = 0;
    bool losesVertex = false;
    // Starting with the last two points makes each vertex the middle one once: the first turn
    // tests the last vertex, the second turn the first vertex, across the closing edge.
    Point before = m_points[count - 2];
    Point here = m_points[count - 1];
    for (const Point next : m_points) {
        // There is no early exit, because the area needs the whole ring.
        losesVertex |= isColinear(before, here, next);
        // Positive for a counter-clockwise ring: (0,0), (10,0), (10,10), (0,10) gives 0 + 0 + 100
        // + 100 = 200, twice its area. The products are taken in 64 bits, as 32 would overflow.
        doubleArea += int64_t{here.x} * next.y - int64_t{next.x} * here.y;
        before = here;
        here = next;
    }
    if (losesVertex) dropColinearVertices();
    // The reversal comes before the rotation, which it would otherwise undo by moving the least
    // point to the end. Both steps leave an empty ring as it is.
    if (doubleArea < 0) std::reverse(m_points.begin(), m_points.end());
    std::rotate(m_points.begin(), std::min_element(m_points.begin(), m_points.end()), m_points.end());
}

// Works within m_points, using the front of the buffer as a stack of the vertices kept so far.
// Writing never overtakes reading, as at most one point is added for each point read. `count` is
// fixed beforehand, so the warnings give the size before any deletion.
void io_GdsIn::dropColinearVertices()
{
    const size_t count = m_points.size();
    const auto report = [&](Point p) {
        if (!m_options.checkMode) return;
        m_vertexWarnings.warn(
            "Colinear vertex deleted at (%d %d) for boundary with %zu vertices on layer %s in cell %s\n", p.x, p.y,
            count, layerName(), m_cellView->cellName().c_str());
    };

    // The kept points are those from `begin` up to `end`.
    auto begin = m_points.begin();
    auto end = begin;
    // One deletion can expose another, so the test repeats. In (0,0), (10,0), (10,5), (10,0),
    // (20,0), the second (10,0) first removes the tip (10,5) and then the earlier (10,0). The last
    // point removes the remaining (10,0), which leaves (0,0) and (20,0).
    for (const Point p : m_points) {
        while (end - begin >= 2 && isColinear(end[-2], end[-1], p)) report(*--end);
        *end++ = p;
    }
    // The pass above doesn't look across the closing edge, so the two vertices beside it are
    // tested here until both are true corners. Dropping the first one only moves `begin`.
    while (end - begin >= 3) {
        if (isColinear(end[-2], end[-1], begin[0]))
            report(*--end);
        else if (isColinear(end[-1], begin[0], begin[1]))
            report(*begin++);
        else
            break;
    }
    // Fewer than three vertices enclose nothing, so the rest goes as well and buildPolygon finds
    // an empty ring.
    if (end - begin < 3) {
        while (begin != end) report(*begin++);
    }
    // The kept points move to the front when some were dropped there. The target lies before the
    // source, so a forward copy is sound although the two overlap.
    if (begin != m_points.begin()) end = std::copy(begin, end, m_points.begin());
    m_points.erase(end, m_points.end());
}

// ---- PATH.

cdb::shape* io_GdsIn::buildPath()
{
    const char* cell = m_cellView->cellName().c_str();
    if (m_options.checkMode && hasBadVertex()) return nullptr;
    // Comes before the tests of the size, so that a straight path drawn with more points can be
    // converted too: (0,0), (5,0), (10,0) becomes (0,0), (10,0).
    compressPath();
    if (m_points.empty()) {
        m_messages.warn("Skipping path with 0 vertices on layer %s in cell %s\n", layerName(), cell);
        return nullptr;
    }

    const Point from = m_points.front();
    const Point to = m_points.back();
    if (m_options.checkMode && m_points.size() == 1)
        m_messages.warn("Path with 1 vertex at (%d %d) on layer %s in cell %s\n", from.x, from.y, layerName(), cell);
    if (m_options.checkMode && m_points.size() == 2 && from == to)
        m_messages.warn("Path with 2 colinear vertices at (%d %d) on layer %d in cell %s\n", from.x, from.y, m_layer,
                        cell);

    cdb::stroke pen{m_element.width, pathStyle(), m_element.beginExt, m_element.endExt};
    // For these two styles the width sets both extensions, in place of any that the element's
    // records gave. The half is a whole number, so a width of 5 gives 2.
    if (pen.style == cdb::db_PathStyle::Round || pen.style == cdb::db_PathStyle::HalfWidth)
        pen.beginExt = pen.endExt = pen.width / 2;

    // The comparison relies on the order of the enumerators, with Rectangle the lowest and Path
    // the highest. A value outside that range builds nothing.
    if (m_options.pathConv < gdsPathConv::Rectangle || m_options.pathConv > gdsPathConv::Path) return nullptr;
    // Two equal points pass as well; convertTwoPointPath decides what becomes of them.
    if (m_points.size() == 2 && (from.x == to.x || from.y == to.y)) {
        if (cdb::shape* converted = convertTwoPointPath(pen)) return converted;
    }
    return m_cellView->dbCreatePath(m_points, m_layer, pen.width, pen.style, pen.beginExt, pen.endExt);
}

cdb::db_PathStyle io_GdsIn::pathStyle()
{
    const int type = m_element.pathType;
    // The cast relies on db_PathStyle having the file's own numbers for 0, 1, 2 and 4. Type 3 and
    // those above 4 fall through to the warning.
    if (type <= 2 || type == 4) return static_cast<cdb::db_PathStyle>(type);
    m_skipWarnings.warn("Unsupported path type %d on layer %s in cell %s, using 0\n", type, layerName(),
                        m_cellView->cellName().c_str());
    return cdb::db_PathStyle::Flush;
}

// Null when the path is to stay a path.
cdb::shape* io_GdsIn::convertTwoPointPath(const cdb::stroke& pen)
{
    const Point from = m_points[0];
    const Point to = m_points[1];
    if (m_options.pathConv == gdsPathConv::Segment) {
        // Only the variable style has extensions of its own to hand over. For the others the
        // segment gets its style and zeros.
        const bool isVariable = pen.style == cdb::db_PathStyle::Variable;
        const int beginExt = isVariable ? pen.beginExt : 0;
        const int endExt = isVariable ? pen.endExt : 0;
        // Two equal points have the same x, so they make a vertical segment.
        if (from.x == to.x)
            return m_cellView->dbCreateVSeg(from, to, m_layer, nullptr, pen.width, pen.style, beginExt, endExt);
        return m_cellView->dbCreateHSeg(from, to, m_layer, nullptr, pen.width, pen.style, beginExt, endExt);
    }
    // No rectangle is made of a path without length; the null leaves it to buildPath, which
    // creates a path.
    if (m_options.pathConv != gdsPathConv::Rectangle || from == to) return nullptr;

    const bool isFlush = pen.style == cdb::db_PathStyle::Flush;
    // A flush path ends at its end points, so extensions that its records may have given are
    // ignored.
    const auto box = pathRectangle(from, to, pen.width / 2, isFlush ? 0 : pen.beginExt, isFlush ? 0 : pen.endExt);
    return box ? m_cellView->dbCreateRect(*box, m_layer) : nullptr;
}

// Drops repeated vertices and those on a straight run. A reversal stays.
void io_GdsIn::compressPath()
{
    const size_t count = m_points.size();
    // Two equal points therefore stay two, and buildPath can warn of them in check mode. Three
    // equal points are reduced to one.
    if (count < 3) return;
    const auto report = [&](Point p) {
        if (!m_options.checkMode) return;
        m_vertexWarnings.warn(
            "Colinear vertex or path backtrack deleted at (%d %d) for path with %zu vertices on layer %s in cell %s\n",
            p.x, p.y, count, layerName(), m_cellView->cellName().c_str());
    };

    // The kept points fill the front of m_points. `kept` is never ahead of the point being read,
    // so no unread point is overwritten.
    size_t kept = 0;
    for (const Point p : m_points) {
        if (kept >= 1 && p == m_points[kept - 1]) {
            report(p);
            continue;
        }
        // The box test tells a straight run from a reversal. In (0,0), (4,0), (10,0) the middle
        // point lies between its neighbours and goes; in (0,0), (10,0), (4,0) it lies outside them
        // and stays. A single test is enough, as the direction from the point before doesn't
        // change and that corner was tested already.
        if (kept >= 2 && isColinear(m_points[kept - 2], m_points[kept - 1], p) &&
            cdb::Rect(m_points[kept - 2], p).contains(m_points[kept - 1]))
            report(m_points[--kept]);
        m_points[kept++] = p;
    }
    m_points.resize(kept);
}

// ---- TEXT, SREF and AREF.

cdb::orient_t io_GdsIn::gdsAdjustOrient() const
{
    return cdb::makeOrient(m_element.quarterTurns, m_element.reflected);
}

cdb::shape* io_GdsIn::buildLabel()
{
    const Point origin = m_points.front();
    if (m_element.text == 0) {
        m_messages.warn("Skipping TEXT with no STRING at (%d %d) in cell %s\n", origin.x, origin.y,
                        m_cellView->cellName().c_str());
        return nullptr;
    }
    // The cheap test settles the usual case. A label has no master, so the full test takes a box
    // of one unit.
    if (!isPlainMagnification() && !isMagnificationUsable(nullptr)) return nullptr;
    // The size of a text isn't a coordinate, so the scale factor is applied to it here. Placements
    // do without it, because the contents of their master are scaled themselves.
    return m_cellView->dbCreateLabel(origin, viewOf(m_element.text), gdsAdjustOrient(),
                                     m_element.magnification * m_options.scaleFactor, m_element.alignment, m_layer);
}

// Turns an SREF or AREF into an instance or an array that names its master by library, cell and
// view. The master needn't exist yet, as bindMasters looks for it once the whole file is read.
void io_GdsIn::buildPlacement()
{
    const bool isArray = m_element.kind == ElementKind::Aref;
    const cppText sname = viewOf(m_element.sname);
    if (sname.empty()) return skipElement("no SNAME");
    if (m_points.empty()) return skipElement("no XY");
    // colRows needs the origin and the two corners that give the column and row steps.
    if (isArray && m_points.size() < 3) return skipElement("fewer than 3 points");
    // As a lost COLROW leaves it.
    if (isArray && (m_element.numRows == 0 || m_element.numCols == 0))
        return m_damageErrors.error("AREF at byte %lld in cell %s has no rows or columns, and is left out\n",
                                    static_cast<long long>(m_element.offset), m_cellView->cellName().c_str());
    // colRows divides by both counts, so the test for zero above has to come first.
    const cdb::array::Grid grid = isArray ? colRows() : cdb::array::Grid{};

    cppText lib = m_lib->libName();
    cppText cell = sname;
    cppText view = m_options.viewName;
    // An entry in the cell map replaces all three names. If its library can't be found, the error
    // is given and the placement keeps the names it would have without the map.
    if (const gdsReadCellMap* entry = m_cellMap.find(sname)) {
        if (StreamCellMap::libraryOf(*entry, *m_lib)) {
            lib = entry->libName;
            cell = entry->cellName;
            view = entry->viewName;
        } else {
            m_messages.error("Failed to find mapping library name %s for sref %s\n", cppText(entry->libName).data(),
                             textOf(m_element.sname));
        }
    }

    // Only a magnification above 1 can take what it places further than the placement itself goes.
    if (!isPlainMagnification()) [[unlikely]] {
        // Uses the names as mapped above. The master may still be null here, either because its
        // library isn't known or because its structure comes later in the file.
        const cdb::library* home = lib == m_lib->libName() ? m_lib : db::getLibByName(lib);
        if (!isMagnificationUsable(home ? home->dbFindCellViewByName(cell, view) : nullptr)) return;
    }

    // A name that is taken gives way to a generated one, so that the placement isn't lost.
    if (m_cellView->dbFindInstByName(viewOf(m_element.instName))) m_element.instName = {};
    if (isArray)
        m_cellView->dbCreateArray(lib, cell, view, m_points[0], gdsAdjustOrient(), m_element.magnification, grid,
                                  viewOf(m_element.instName));
    else
        m_cellView->dbCreateInst(lib, cell, view, m_points[0], gdsAdjustOrient(), m_element.magnification,
                                 viewOf(m_element.instName));
}

// A magnification must be a positive number that keeps what it places within the coordinate range: the master's box
// where the master is known by now, else a box of one unit. The element is left out otherwise, as other readers refuse
// the file.
bool io_GdsIn::isMagnificationUsable(const cdb::cellView* master) const
{
    const double mag = m_element.magnification;
    // Also false for NaN.
    bool isUsable = mag > 0 && mag <= FLT_MAX;
    if (isUsable) {
        // A known master that is still empty is treated like an unknown one.
        const cdb::Rect masterBox = master ? master->bBox() : cdb::Rect();
        const cdb::Rect box = masterBox.isEmpty() ? cdb::Rect(0, 0, 1, 1) : masterBox;
        // Takes the first point without a test, so callers must have made sure that there is one.
        const cdb::transform placement(gdsAdjustOrient(), m_points[0], mag);
        // The corners bound everything the box can cover, however it is turned. A magnification of
        // 1000000 takes a master's edge at 5000 to 5000000000, past the 32-bit range, while the
        // unit box of an unknown master stays within it.
        isUsable = placement.checked(box.lowerLeft()) && placement.checked(box.upperRight()) &&
                   placement.checked({box.left, box.top}) && placement.checked({box.right, box.bottom});
    }
    if (!isUsable)
        m_messages.warn("%s at byte %lld in cell %s has the magnification %g, and is left out\n",
                        kElements[static_cast<int>(m_element.kind)].name, static_cast<long long>(m_element.offset),
                        m_cellView->cellName().c_str(), mag);
    return isUsable;
}

cdb::array::Grid io_GdsIn::colRows() const
{
    // A corner lies `count` steps from the origin, so the step is the distance divided by the
    // count: 3 columns up to (300,0) from (0,0) give (100,0). The distance is taken in 64 bits
    // because two 32-bit coordinates can lie further apart than 32 bits hold.
    const auto stepTowards = [this](Point corner, int count, const char* direction) {
        const int64_t dx = int64_t{corner.x} - m_points[0].x;
        const int64_t dy = int64_t{corner.y} - m_points[0].y;
        // A slanted step is only reported; both its parts go into the grid.
        if (dx != 0 && dy != 0)
            m_messages.warn("Non-orthogonal %s spacing for array %s in cell %s.\n", direction, textOf(m_element.sname),
                            m_cellView->cellName().c_str());
        // Only the step of a single row or column can pass 32 bits, and that one places nothing.
        return Point(cppClampToInt(dx / count), cppClampToInt(dy / count));
    };
    // The second point belongs to the columns and the third to the rows, although the grid takes
    // rows first. Computing this step beforehand puts the column warning ahead of the row warning.
    const Point columnStep = stepTowards(m_points[1], m_element.numCols, "column");
    return {m_element.numRows, m_element.numCols, stepTowards(m_points[2], m_element.numRows, "row"), columnStep};
}
