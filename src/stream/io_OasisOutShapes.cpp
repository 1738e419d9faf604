// The contents of a cell, and the records of shapes and labels.

#include "platform/cdb/techFile.h"
#include "platform/host/messages.h"
#include "platform/utility/cppNumber.h"
#include "stream/io_OasisOut.h"
#include "stream/streamGeometry.h"

#include <numeric>

using namespace oa::element;
using cdb::StreamPair;

namespace {

// The bits that all shapes and texts share; the modal variables take the new values.
uint8_t elementInfo(oaModalLayer& layer, oaModalPosition& position, StreamPair pair, cdb::Point at, bool repeated)
{
    // The parts are joined with a bitwise or, which has no short cut, so all four modal updates
    // run whatever the earlier ones return. A bit is set just where the update reports true; the
    // repetition bit depends on the caller alone.
    return (layer.number.update(pair.layer) ? kLayer : 0) | (layer.type.update(pair.datatype) ? kDatatype : 0) |
           (position.x.update(at.x) ? kX : 0) | (position.y.update(at.y) ? kY : 0) | (repeated ? kRepetition : 0);
}

unsigned vertexCount(const cdb::ellipse& ellipse)
{
    // Zero segments means that the ellipse has no count of its own. The check in isWritable and
    // the outline in record both ask here, so they work with the same number.
    return ellipse.numSegments() == 0 ? cdb::ellipse::kDefaultSegments : ellipse.numSegments();
}

// Adds the points between `from` and `to` that keep each step within the 32 bits that a strict reader takes. The
// points lie on the segment, so the outline stays as it is. False when the segment has too few such points.
bool addStops(cdb::Point from, cdb::Point to, std::vector<int>& xs, std::vector<int>& ys)
{
    // The difference is taken in 64 bits because two valid coordinates can lie further apart than
    // an int holds: from -2,000,000,000 to 2,000,000,000 is 4,000,000,000.
    const int64_t dx = int64_t{to.x} - from.x;
    const int64_t dy = int64_t{to.y} - from.y;
    if (cppFitsInt(dx) && cppFitsInt(dy)) return true;
    // At least one difference is beyond 32 bits here, so the divisor is not zero. It is the number
    // of equal steps between grid points on the segment: dx = 4,000,000,000 with dy = 0 gives that
    // many steps of (1, 0).
    const int64_t steps = std::gcd(dx, dy);
    const int64_t stepX = dx / steps;
    const int64_t stepY = dy / steps;
    const int64_t longest = std::max(std::abs(stepX), std::abs(stepY));
    // When even the smallest step is too long, no grid point on the segment can help. With dx =
    // 4,294,967,295 and dy = 1 the divisor is 1, so there is no point in between.
    if (longest > INT32_MAX) return false;
    const int64_t stride = INT32_MAX / longest;
    // Takes as many small steps at once as 32 bits allow. For the 4,000,000,000 steps of (1, 0)
    // above, one stop is added at k = 2,147,483,647, and 1,852,516,353 remain. The end itself is
    // left out, since the caller adds it where it is wanted.
    for (int64_t k = stride; k < steps; k += stride) {
        // The stop lies between two points that fit in an int, so the cast loses nothing.
        xs.push_back(static_cast<int>(from.x + k * stepX));
        ys.push_back(static_cast<int>(from.y + k * stepY));
    }
    return true;
}

} // namespace

// The objects of one layer that wait to be grouped.
struct io_OasisOut::Collections {
    Objects<cdb::rectangle> rectangles;
    Objects<cdb::polygon> polygons;
    Objects<cdb::path> paths;
    Objects<cdb::label> labels;
    Objects<cdb::inst> instances;
    // Both directions have the same type but a repetition setting each, so they are collected and
    // grouped apart.
    Objects<cdb::wireSeg> hSegs;
    Objects<cdb::wireSeg> vSegs;
    Objects<cdb::ellipse> ellipses;
};

// Each layer and purpose pair is finished before the next one starts: objects whose kind is not
// grouped are written during the walk, and the collected ones follow, kind by kind.
void io_OasisOut::writeCellData(const cdb::cellView& cv)
{
    // OASIS forgets its modal variables at the start of a cell. The copy here must do the same, or
    // a record could leave out a value that the reader no longer has.
    m_modal = {};
    // reportOutOfRange takes the cell name from this pointer and writeMPP the database units, so
    // it must be set before any object is handled.
    m_currentCellView = &cv;
    for (const cdb::lpp* pair : cv.lpps()) {
        const short layer = pair->layer();
        if (layer == cdb::kRowLayer || !writeLayer(pair)) continue;
        // New for each pair, so a group never mixes objects of two layers or purposes.
        Collections collected;
        for (const cdb::figure* object : pair->objects()) {
            // A collected object is still to be written, so only those that were written, dropped
            // or ignored advance the progress here.
            if (!collectOrWrite(object, collected)) m_progress->advance();
        }
        writeRepRects(layer, collected.rectangles);
        writeRepPolys(layer, collected.polygons);
        writeRepPaths(layer, collected.paths);
        writeRepTexts(layer, collected.labels);
        writeRepSegments(layer, collected.hSegs);
        writeRepSegments(layer, collected.vSegs);
        writeRepEllipses(layer, collected.ellipses);
        writeRepInsts(collected.instances);
    }
}

// True when the object was collected.
bool io_OasisOut::collectOrWrite(const cdb::figure* object, Collections& collected)
{
    // The collection and the member function share the type Object, so the compiler keeps them in
    // step. The cast from figure is unchecked, though, so each case of the switch must name the
    // list that fits its object type.
    const auto take = [&]<class Object>(RepetitionKind kind, Objects<Object>& collection,
                                        void (io_OasisOut::*writeOne)(const Object*)) {
        const auto* typed = static_cast<const Object*>(object);
        if (!repetitionKinds[kind]) {
            (this->*writeOne)(typed);
            return false;
        }
        // writePath and writeEllipse do this check themselves, but a collected object does not
        // pass through them here. Without the check, a path of one point would end up in a group.
        if constexpr (std::is_same_v<Object, cdb::path> || std::is_same_v<Object, cdb::ellipse> ||
                      std::is_same_v<Object, cdb::inst>) {
            if (!isWritable(*typed)) return false;
        }
        collection.push_back(typed);
        return true;
    };

    using enum cdb::ObjType;
    switch (object->objType()) {
    case Rectangle: return take(kRectangles, collected.rectangles, &io_OasisOut::writeRectangle);
    case Polygon: return take(kPolygons, collected.polygons, &io_OasisOut::writePolygon);
    case Path: return take(kPaths, collected.paths, &io_OasisOut::writePath);
    case Label: return take(kLabels, collected.labels, &io_OasisOut::writeText);
    case Inst: return take(kInstances, collected.instances, &io_OasisOut::writeInst);
    case HSeg: return take(kHSegs, collected.hSegs, &io_OasisOut::writeSegment);
    case VSeg: return take(kVSegs, collected.vSegs, &io_OasisOut::writeSegment);
    case Ellipse: return take(kEllipses, collected.ellipses, &io_OasisOut::writeEllipse);
    // Arrays, via instances and multipart paths are written at once, whatever the repetition
    // settings are.
    case Array: writeInst(static_cast<const cdb::inst*>(object)); break;
    case ViaInst: writeViaInst(static_cast<const cdb::viaInst*>(object)); break;
    case Mpp: writeMPP(static_cast<const cdb::mpp*>(object)); break;
    default: break;
    }
    return false;
}

const char* io_OasisOut::layerName(short layer) const
{
    return cppText(library->tech()->getLayerName(layer)).data();
}

const char* io_OasisOut::purposeName(short layer) const
{
    return cppText(library->tech()->getLayerPurpose(layer)).data();
}

// The pairs to write a layer's shapes with. For an unmapped layer the list is empty, so a loop
// over it writes nothing, and the shapes are added to the count that reportUnmappedLayers prints.
const std::vector<StreamPair>& io_OasisOut::streamPairs(short layer, size_t shapes)
{
    const std::vector<StreamPair>& pairs = library->tech()->getLayerGDSPair(layer);
    if (!pairs.empty()) [[likely]]
        return pairs;
    // The size before the append is the index that the new entry will have: the third unmapped
    // layer gets 2. For a layer met before, try_emplace keeps the old index. The list thus stays
    // in the order in which the layers were first met.
    const auto [entry, isNew] = m_unmappedIndex.try_emplace(layer, m_unmappedShapes.size());
    if (isNew) m_unmappedShapes.emplace_back(layer, 0);
    m_unmappedShapes[entry->second].second += shapes;
    return pairs;
}

// A line for each layer without a stream pair, once its shapes are counted. The database's own layers, such as a
// design's boundary, are no masks and need none.
void io_OasisOut::reportUnmappedLayers()
{
    for (const auto& [layer, shapes] : m_unmappedShapes) {
        const char* format = "No OASIS mapping for layer %s %s, so %zu %s left out\n";
        const char* counted = shapes == 1 ? "shape is" : "shapes are";
        if (layer < cdb::kFirstReservedLayer)
            m_messages.error(format, layerName(layer), purposeName(layer), shapes, counted);
        else
            m_messages.warn(format, layerName(layer), purposeName(layer), shapes, counted);
    }
    // The index holds positions in the list, so the two must be emptied together.
    m_unmappedIndex.clear();
    m_unmappedShapes.clear();
}

bool io_OasisOut::isWritable(const cdb::path& path) const
{
    const std::span<const cdb::Point> points = path.points();
    const short layer = path.layer();
    // This test comes first because the lines below read points[0] and points[1].
    if (points.size() < 2) {
        m_messages.warn("Path with %d points on layer %s %s dropped\n", path.nPoints(), layerName(layer),
                        purposeName(layer));
        return false;
    }
    // Only a path of exactly two points is tested for zero length; a longer one passes even if all
    // its points coincide.
    if (points.size() > 2 || points[0] != points[1]) return true;
    m_messages.warn("Zero length path on layer %s %s at (%d, %d) dropped\n", layerName(layer), purposeName(layer),
                    points[0].x, points[0].y);
    return false;
}

bool io_OasisOut::isWritable(const cdb::ellipse& ellipse) const
{
    // The count is the one that will be drawn, after the default has replaced a zero. An ellipse
    // set to 1 or 2 segments is dropped with the polygon warning.
    if (!hasVertices(vertexCount(ellipse), ellipse.layer())) return false;
    if (ellipseFits(ellipse.centre(), ellipse.xRadius(), ellipse.yRadius())) return true;
    reportOutOfRange(ellipse.centre());
    return false;
}

bool io_OasisOut::hasVertices(size_t count, short layer) const
{
    if (count >= 3) return true;
    m_messages.warn("Polygon with %d vertices skipped on layer %s.\n", static_cast<int>(count), layerName(layer));
    return false;
}

void io_OasisOut::reportOutOfRange(cdb::Point at) const
{
    m_messages.error("Coordinate beyond 32 bits, object at (%d, %d) in cell %s dropped\n", at.x, at.y,
                     m_currentCellView->cellName().c_str());
}

void io_OasisOut::writeRectangle(const cdb::rectangle* rect)
{
    writeOnEachPair(*rect);
}

void io_OasisOut::writeSquare(const cdb::rectangle* rect)
{
    // Raises on unequal sides. Nothing else sets a square apart here, as rectangleRecord picks the
    // square record by comparing the sides.
    if (rect->bBox().width() != rect->bBox().height()) cppRaise("w == h\n");
    writeRectangle(rect);
}

void io_OasisOut::writePolygon(const cdb::polygon* polygon)
{
    writeOnEachPair(*polygon);
}

void io_OasisOut::writePath(const cdb::path* path)
{
    if (isWritable(*path)) writeOnEachPair(*path);
}

void io_OasisOut::writeSegment(const cdb::wireSeg* segment)
{
    writeOnEachPair(*segment);
}

void io_OasisOut::writeEllipse(const cdb::ellipse* ellipse)
{
    if (isWritable(*ellipse)) writeOnEachPair(*ellipse);
}

void io_OasisOut::writeText(const cdb::label* label)
{
    writeOnEachPair(*label);
}

// A multipart path breaks up into polygons that each carry a layer of their own, so the stream
// pairs are looked up for each part and not for the layer being walked.
void io_OasisOut::writeMPP(const cdb::mpp* mpp)
{
    const int grid = library->tech()->gridInDbu(m_currentCellView->dbuPerUU());
    for (const cdb::mpp::Part& part : mpp->createPolygons(grid, grid)) {
        if (!hasVertices(part.points.size(), part.layer)) continue;
        for (const StreamPair pair : streamPairs(part.layer)) {
            // The points are the same for every pair, so one that can't be written for the first
            // pair fails for the others too. Stopping keeps the error to one line for each part.
            if (!polygonRecord(part.points, pair, {})) break;
        }
    }
}

bool io_OasisOut::record(const cdb::rectangle& rect, StreamPair pair, Copies copies)
{
    rectangleRecord(rect.bBox(), pair, copies);
    return true;
}

bool io_OasisOut::record(const cdb::polygon& polygon, StreamPair pair, Copies copies)
{
    return polygonRecord(polygon.points(m_ring), pair, copies);
}

bool io_OasisOut::record(const cdb::ellipse& ellipse, StreamPair pair, Copies copies)
{
    // m_ring is a scratch buffer that the next outline overwrites, so the record has to be written
    // before it is filled again.
    ellipseOutline(ellipse, vertexCount(ellipse), m_ring);
    return polygonRecord(m_ring, pair, copies);
}

bool io_OasisOut::record(const cdb::path& path, StreamPair pair, Copies copies)
{
    // A path record holds half the width as a whole number. A width of 15 would be halved to 7 and
    // come back as 14, so the path is dropped instead.
    if (path.width() % 2 != 0) {
        const cdb::Point first = copies(path.points()[0]);
        m_messages.warn(copies.repeated ? "Path with odd width on layer %s %s at (%d, %d) dropped\n"
                                        : "Path with odd width on layer %s %s at (%d, %d)dropped\n",
                        layerName(path.layer()), purposeName(path.layer()), first.x, first.y);
        return false;
    }
    // Styles with extensions have both ends spelt out as numbers; the others get a stroke made
    // from the width alone. A repeated path with extensions states them even when the modal values
    // already match.
    const bool extended = hasExtensions(path.getStroke());
    const cdb::stroke pen = extended ? withVariableEnds(path.getStroke()) : cdb::stroke{path.width()};
    return pathRecord(path.points(), pen, pair, copies, extended && copies.repeated);
}

bool io_OasisOut::record(const cdb::wireSeg& segment, StreamPair pair, Copies copies)
{
    // As a box, a segment may have any width. The even width is needed only below, where it
    // becomes a path.
    if (!segsAsPaths) {
        rectangleRecord(segment.bBox(), pair, copies);
        return true;
    }
    if (segment.width() % 2 == 0) {
        const cdb::stroke& pen = segment.getStroke();
        return pathRecord(segment.centreLine(), hasExtensions(pen) ? withVariableEnds(pen) : pen, pair, copies, false);
    }

    const char* kind = segment.objType() == cdb::ObjType::HSeg ? "HSeg" : "VSeg";
    const short layer = segment.layer();
    if (copies.repeated) {
        const cdb::Point start = copies(segment.start());
        m_messages.warn("%s with odd width on layer %s %s at (%d, %d) dropped\n", kind, layerName(layer),
                        purposeName(layer), start.x, start.y);
    } else {
        m_messages.error("%s with odd width on layer %s %s dropped\n", kind, layerName(layer), purposeName(layer));
    }
    return false;
}

bool io_OasisOut::record(const cdb::label& label, StreamPair pair, Copies copies)
{
    const std::optional<unsigned> ref = m_textStringTable.find(label.theLabel());
    if (!ref) m_messages.error("Can't find text %s in table\n", label.theLabel().c_str());
    const cdb::Point at = copies(label.origin());
    // Texts have modal variables for layer and position apart from those of the shapes, so a label
    // between two rectangles does not disturb what the second may leave out. The string goes by
    // its number in the table, and is named only when it differs from the last label's.
    const uint8_t info = elementInfo(m_modal.textLayer, m_modal.text, pair, at, copies.repeated) | kTextByNumber |
                         (m_modal.textString.update(label.theLabel()) ? kText : 0);
    oaWriteTextRecord(info, ref.value_or(0), pair.layer, pair.datatype, at.x, at.y);
    return true;
}

void io_OasisOut::rectangleRecord(const cdb::Rect& box, StreamPair pair, Copies copies)
{
    const auto w = static_cast<unsigned>(box.width());
    const auto h = static_cast<unsigned>(box.height());
    const cdb::Point at = copies(box.lowerLeft());
    // Both sides are updated before the square is chosen, because a square sets both modal
    // variables in OASIS too. A 20 x 30 box after one of 20 x 10 needs the height bit but not the
    // width bit.
    const uint8_t info = elementInfo(m_modal.layer, m_modal.geometry, pair, at, copies.repeated) |
                         (m_modal.geometryW.update(w) ? kWidth : 0) | (m_modal.geometryH.update(h) ? kHeight : 0);
    if (w == h) return oaWriteSquareRecord(info, pair.layer, pair.datatype, at.x, at.y, w);
    oaWriteRectangleRecord(info, pair.layer, pair.datatype, at.x, at.y, w, h);
}

// Fills the point buffers. False, with an error, when an edge is too long for the file.
bool io_OasisOut::takePoints(std::span<const cdb::Point> points, Copies copies, bool isRing)
{
    // The buffers can end up longer than `points`, because of the stops, so the records take their
    // count from the buffers. After a failure they are only partly filled and must not be written.
    m_pointX.clear();
    m_pointY.clear();
    bool fits = true;
    cdb::Point previous;
    for (size_t i = 0; i < points.size() && fits; ++i) {
        const cdb::Point p = copies(points[i]);
        // The first point has no edge before it. For the others the stops go in ahead of the
        // point, which keeps the outline in order: between x = -2,000,000,000 and 2,000,000,000
        // comes 147,483,647.
        fits = i == 0 || addStops(previous, p, m_pointX, m_pointY);
        m_pointX.push_back(p.x);
        m_pointY.push_back(p.y);
        previous = p;
    }
    // A ring also has an edge from its last point back to the first. It can gain stops as well,
    // but the first point is not repeated.
    if (fits && (!isRing || addStops(previous, copies(points[0]), m_pointX, m_pointY))) return true;
    reportOutOfRange(copies(points[0]));
    return false;
}

bool io_OasisOut::polygonRecord(std::span<const cdb::Point> ring, StreamPair pair, Copies copies)
{
    // This must come before elementInfo. If a polygon failed after the modal variables had
    // changed, the next record would leave out values that were never written to the file.
    if (!takePoints(ring, copies, true)) return false;
    const uint8_t info = elementInfo(m_modal.layer, m_modal.geometry, pair, copies(ring[0]), copies.repeated) | kPoints;
    oaWritePolygonRecord(info, pair.layer, pair.datatype, static_cast<unsigned>(m_pointX.size()), m_pointX.data(),
                         m_pointY.data());
    return true;
}

bool io_OasisOut::pathRecord(std::span<const cdb::Point> centreLine, const cdb::stroke& pen, StreamPair pair,
                             Copies copies, bool alwaysExtensions)
{
    // As for polygons, a path that fails has to leave the modal variables untouched.
    if (!takePoints(centreLine, copies, false)) return false;
    // Exact, since the callers have turned odd widths away.
    const unsigned halfWidth = pen.width / 2;
    // The two updates stand in statements of their own because joining the calls with || would
    // skip the second when the first is true, and the end extension would keep its old value.
    const bool newStart = m_modal.pathStartExtension.update(pen.beginExt);
    const bool newEnd = m_modal.pathEndExtension.update(pen.endExt);
    const uint8_t info = elementInfo(m_modal.layer, m_modal.geometry, pair, copies(centreLine[0]), copies.repeated) |
                         kPoints | (m_modal.pathHalfWidth.update(halfWidth) ? kWidth : 0) |
                         (newStart || newEnd || alwaysExtensions ? kExtensions : 0);
    oaWritePathRecord(info, pair.layer, pair.datatype, halfWidth, pen.beginExt, pen.endExt,
                      static_cast<unsigned>(m_pointX.size()), m_pointX.data(), m_pointY.data());
    return true;
}
