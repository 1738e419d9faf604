// The elements written for shapes: one, or one set of pieces, for each stream pair of the shape's layer.

#include "platform/cdb/techFile.h"
#include "platform/geom/geom_Boolean.h"
#include "platform/utility/cppException.h"
#include "platform/utility/cppNumber.h"
#include "stream/io_GdsOut.h"
#include "stream/streamGeometry.h"

#include <cmath>

using cdb::db_PathStyle;
using cdb::Point;
using gds::Record;

namespace {

// Older tools take no more vertices than these.
constexpr size_t kPolygonWarningLimit = 600;
// Passing this limit only brings a warning. writeArc also depends on it at compile time.
constexpr size_t kPathWarningLimit = 200;

// Whether a half-width stroke has extensions of its own, which PATHTYPE 2 can't carry.
bool needsVariableEnds(const cdb::stroke& pen)
{
    // With a width of 100, extensions of 0 and 50 are what the style already means, while 30 is
    // one of its own. The half is rounded down, so a width of 101 also gives 50.
    const auto isOwn = [&pen](int extension) { return extension != 0 && extension != pen.width / 2; };
    return pen.style == db_PathStyle::HalfWidth && (isOwn(pen.beginExt) || isOwn(pen.endExt));
}

} // namespace

// Sends a shape to the writer for its type. Those writers take the layer and its stream pairs from
// m_layer and m_pairs, so useLayer has to succeed first.
void io_GdsOut::gdsWriteShapes(const cdb::shape& shape)
{
    const cdb::ObjType type = shape.objType();
    // This type comes before the layer test because its parts lie on layers of their own, which
    // writeMpp takes one by one.
    if (type == cdb::ObjType::Mpp) return writeMpp(static_cast<const cdb::mpp&>(shape));
    // The reserved layers are sorted out first, so their shapes do not enter the counts of
    // unmapped layers.
    if (!isWritableLayer(shape.layer()) || !useLayer(shape.layer())) return;

    switch (type) {
    case cdb::ObjType::Rectangle: return writeBox(&shape, shape.bBox());
    case cdb::ObjType::Label: return writeLabel(static_cast<const cdb::label&>(shape));
    case cdb::ObjType::Path: return writePath(static_cast<const cdb::path&>(shape));
    // The points may lie in the shared buffer m_points, so the span is good only until the next
    // shape fills it.
    case cdb::ObjType::Polygon: return writePolygon(shape, static_cast<const cdb::polygon&>(shape).points(m_points));
    case cdb::ObjType::Line: return writeLine(static_cast<const cdb::line&>(shape));
    case cdb::ObjType::HSeg:
    case cdb::ObjType::VSeg: return writeSegment(static_cast<const cdb::wireSeg&>(shape));
    case cdb::ObjType::Ellipse: return writeEllipse(static_cast<const cdb::ellipse&>(shape));
    case cdb::ObjType::Arc: return writeArc(static_cast<const cdb::arc&>(shape));
    default: m_messages.error("Unsupported object %s encountered!\n", shape.objName());
    }
}

// False, with a warning, for the layers that the database keeps for itself.
bool io_GdsOut::isWritableLayer(short layer)
{
    if (layer <= cdb::kFirstReservedLayer || layer == cdb::kBoundaryLayer || layer == cdb::kMarkerLayer) return true;
    // A process may call a mask "pin", "device", "wire" or "instance", and then gives it a stream pair.
    const bool mayBeMask = layer == cdb::kPinFigureLayer || layer == cdb::kSymbolLayer || layer == cdb::kWireLayer ||
                           layer == cdb::kInstanceTextLayer;
    // Without a stream pair these layers are treated like the other reserved ones and reported
    // below.
    if (mayBeMask && !m_tech->getLayerGDSPair(layer).empty()) return true;
    if (isFirstReport(layer))
        m_layerWarnings.warn("Skipping shape on layer %s\n", cppText(m_tech->getLayerName(layer)).data());
    return false;
}

// Makes it the layer of the elements that follow. False, with a warning, when it has no stream pair.
bool io_GdsOut::useLayer(short layer)
{
    m_layer = layer;
    // Points into the tech file's own table, so nothing is copied for each shape.
    m_pairs = &m_tech->getLayerGDSPair(layer);
    if (!m_pairs->empty()) [[likely]]
        return true;
    const std::pair key{m_tech, layer};
    // The index given to a new layer is the place it takes in m_unmappedShapes on the next line;
    // the third such layer gets 2. The two must grow together.
    const auto [entry, isNew] = m_unmappedIndex.try_emplace(key, m_unmappedShapes.size());
    if (isNew) m_unmappedShapes.emplace_back(key, 0);
    ++m_unmappedShapes[entry->second].second;
    return false;
}

// Once the shapes are counted, a line for each layer that lost some.
void io_GdsOut::reportUnmappedLayers()
{
    for (const auto& [key, shapes] : m_unmappedShapes) {
        const auto [tech, layer] = key;
        m_noMapWarnings.warn("No GDS mapping for layer %s %s, so %ld %s left out\n",
                             cppText(tech->getLayerName(layer)).data(), cppText(tech->getLayerPurpose(layer)).data(),
                             shapes, shapes == 1 ? "shape is" : "shapes are");
    }
}

// A layer is named once, or its shapes would use up the messages and hide that another layer is lost too.
bool io_GdsOut::isFirstReport(short layer)
{
    // The tech file is part of the key because cells of several libraries may be written, and a
    // layer number can mean something else in each.
    return m_reportedLayers.insert({m_tech, layer}).second;
}

const char* io_GdsOut::layerName() const
{
    return cppText(m_tech->getLayerName(m_layer)).data();
}

// Begins an element for one stream pair. GDSII wants the layer and type before the geometry, and a
// text carries TEXTTYPE in place of DATATYPE.
void io_GdsOut::startElement(Record type, cdb::StreamPair pair)
{
    m_writer->writeEmpty(type);
    m_writer->writeInt16(Record::Layer, pair.layer);
    m_writer->writeInt16(type == Record::Text ? Record::TextType : Record::DataType, pair.datatype);
}

// Properties must stand after the geometry and before ENDEL, so they are written here. A null
// shape gets none. When a shape becomes several elements, each of them repeats its names.
void io_GdsOut::endElement(const cdb::shape* named)
{
    if (named && m_options.writeNetNames) gdsWriteNetName(*named);
    if (named && m_options.writeDevNames) gdsWriteDevName(*named);
    m_writer->writeEmpty(Record::EndEl);
}

void io_GdsOut::gdsWriteNetName(const cdb::shape& shape)
{
    if (shape.getNet()) writeNameProperty(m_options.netNameAttr, "net", shape.getNet()->name());
}

void io_GdsOut::gdsWriteDevName(const cdb::shape& shape)
{
    if (const char* name = shape.dbGetStringProp("devName")) writeNameProperty(m_options.devNameAttr, "device", name);
}

// ---- Boundaries.

void io_GdsOut::writeBox(const cdb::shape* named, const cdb::Rect& box)
{
    // A layer with two stream pairs yields two boundaries with the same box.
    for (const cdb::StreamPair pair : *m_pairs) {
        startElement(Record::Boundary, pair);
        m_writer->gdsWriteRecord(Record::XY, gds::Data::Int32, box);
        endElement(named);
    }
}

void io_GdsOut::writeBoundary(const cdb::shape& shape, cdb::StreamPair pair, Points ring)
{
    startElement(Record::Boundary, pair);
    // The ring is closed by the writer, so the points come without a repeat of the first.
    m_writer->gdsWriteRecord(Record::XY, gds::Data::Int32, ring, GdsRecordWriter::Chain::Closed);
    endElement(&shape);
}

void io_GdsOut::writeRing(const cdb::shape& shape, Points ring)
{
    for (const cdb::StreamPair pair : *m_pairs) writeBoundary(shape, pair, ring);
}

void io_GdsOut::writePolygon(const cdb::shape& shape, Points ring)
{
    // Larger rings leave here, so the warning below concerns those from 601 vertices up to
    // m_maxVertices.
    if (ring.size() > m_maxVertices) return splitPolygon(shape, ring);
    if (ring.size() < 3)
        return m_messages.warn("Polygon with %zu vertices skipped on layer %s.\n", ring.size(), layerName());
    if (ring.size() > kPolygonWarningLimit)
        m_messages.warn("Polygon with %zu vertices written on layer %s!\n", ring.size(), layerName());
    writeRing(shape, ring);
}

// Cuts the ring into pieces of at most m_maxVertices vertices, and writes them all for each stream
// pair.
void io_GdsOut::splitPolygon(const cdb::shape& shape, Points ring)
{
    m_messages.warn("Splitting polygon with %zu vertices on layer %s\n", ring.size(), layerName());
    geom_EdgeLayer edges;
    edges.AddPolygon(ring);
    // The cuts run between vertices, so that no piece has a point of its own that would have to be rounded.
    geom_PolygonReporter reporter;
    // A result other than 0 means that cuts met points between the vertices. This is only
    // reported, and the pieces are written all the same.
    if (geom_Boolean().Partition(edges, m_maxVertices, reporter) != 0)
        m_roundedPolygons.warn("Polygon with %zu vertices on layer %s crosses itself, so its pieces are rounded "
                               "where they are cut\n",
                               ring.size(), layerName());
    // The caller owns the pieces. They are made once, outside the loop, because the cutting does
    // not depend on the stream pair.
    const std::unique_ptr<geom_EdgeLayer> pieces = reporter.getBaseLayer();

    for (const cdb::StreamPair pair : *m_pairs) {
        for (uint32_t i = 0; i < pieces->numRings(); ++i) writeBoundary(shape, pair, pieces->ring(i));
    }
}

void io_GdsOut::writeEllipse(const cdb::ellipse& ellipse)
{
    if (ellipse.xRadius() == 0 || ellipse.yRadius() == 0)
        return m_messages.warn("Ellipse or Circle with zero radius skipped on layer %s.\n", layerName());
    // Fewer than 3 segments can't enclose an area, so the default number is used instead.
    const unsigned wanted = ellipse.numSegments() < 3 ? cdb::ellipse::kDefaultSegments : ellipse.numSegments();
    // The count is held to what one record can take, not to m_maxVertices, so an ellipse is never
    // split.
    const unsigned count = std::min<unsigned>(wanted, GdsRecordWriter::kMaxRingPoints);
    if (count > kPathWarningLimit)
        m_messages.warn("Ellipse with %u vertices written on layer %s.\n", count, layerName());

    ellipseOutline(ellipse, count, m_points);
    for (size_t i = 1; i < m_points.size(); ++i) m_points[i] = snapped(m_points[i]);
    writeRing(ellipse, m_points);
}

// Moves a point to the nearest multiple of arcGrid. With a grid of 5, (12, 13) becomes (10, 15).
// Halves go away from zero, and a result beyond the range of int is clamped.
Point io_GdsOut::snapped(Point p) const
{
    // Held as a double so that the divisions below keep their fractions; integer division would
    // cut them off before rounding.
    const double grid = m_options.arcGrid;
    if (grid == 0) return p;
    return {cppClampToInt(grid * std::round(p.x / grid)), cppClampToInt(grid * std::round(p.y / grid))};
}

void io_GdsOut::writeMpp(const cdb::mpp& path)
{
    const int grid = m_tech->gridInDbu(m_cellView->dbuPerUU());
    // Each part has its own layer, so m_layer and m_pairs change from part to part. Names in the
    // properties still come from the whole path.
    for (const cdb::mpp::Part& part : path.createPolygons(grid, grid)) {
        if (useLayer(part.layer) && isLayerSelected(m_options.layerSel, *m_tech, part.layer))
            writePolygon(path, part.points);
    }
}

// ---- Paths.

void io_GdsOut::writeChain(const cdb::shape& shape, Points points, const cdb::stroke& pen)
{
    // Writes one open path for each stream pair with the pen as given. Callers have already chosen
    // a style that GDSII can express and a number of points that fits.
    for (const cdb::StreamPair pair : *m_pairs) {
        startElement(Record::Path, pair);
        m_writer->writeInt16(Record::PathType, static_cast<int>(pen.style));
        m_writer->writeInt32(Record::Width, pen.width);
        // BGNEXTN and ENDEXTN go with PATHTYPE 4, and the format wants them after the width and
        // before the points.
        if (hasExtensions(pen)) {
            m_writer->writeInt32(Record::BgnExtn, pen.beginExt);
            m_writer->writeInt32(Record::EndExtn, pen.endExt);
        }
        m_writer->gdsWriteRecord(Record::XY, gds::Data::Int32, points, GdsRecordWriter::Chain::Open);
        endElement(&shape);
    }
}

// Cuts a long chain into overlapping paths of at most maxPoints points. maxPoints must be 3 or
// more for the loop to advance; the least that callers pass is 4.
void io_GdsOut::splitChain(const cdb::shape& shape, Points points, const cdb::stroke& pen, size_t maxPoints)
{
    m_messages.warn("Splitting path with %zu vertices on layer %s\n", points.size(), layerName());

    // Neighbouring pieces share a whole segment, so a cut at a bend keeps its corner. That segment needs a length.
    std::vector<Point> distinct;
    // Repeated neighbours are dropped, or the shared segment could have no length and so no
    // direction.
    std::unique_copy(points.begin(), points.end(), std::back_inserter(distinct));
    // If all the points coincide, one is left, and a path needs two.
    if (distinct.size() == 1) distinct.push_back(points.front());

    // Pieces need different extensions at their two ends, which only the variable style can carry.
    const cdb::stroke whole = hasExtensions(pen) ? withVariableEnds(pen) : pen;
    // Each piece starts two points before the end of the last. With 7 points and maxPoints 4, the
    // pieces are points 0 to 3, 2 to 5 and 4 to 6. As the loop stops once the end is reached, a
    // later piece has at least 3 points.
    for (size_t first = 0, end = 0; end < distinct.size(); first = end - 2) {
        end = std::min(first + maxPoints, distinct.size());
        // Only the outer ends of the chain keep their extensions. At a cut the extension is 0,
        // since the overlap already covers the joint.
        const cdb::stroke piece{whole.width, whole.style, first == 0 ? whole.beginExt : 0,
                                end == distinct.size() ? whole.endExt : 0};
        writeChain(shape, Points(distinct).subspan(first, end - first), piece);
    }
}

// Judges by the number of points, not by distance, so two points at one place pass. An empty list
// is reported at a default point.
bool io_GdsOut::hasLength(const char* kind, Points points) const
{
    if (points.size() >= 2) return true;
    const Point at = points.empty() ? Point() : points.front();
    m_messages.error("Zero length %s skipped at (%d %d) on layer %s.\n", kind, at.x, at.y, layerName());
    return false;
}

void io_GdsOut::writePath(const cdb::path& path)
{
    const Points points = path.points();
    const cdb::stroke pen = path.getStroke();
    if (!hasLength("path", points)) return;
    // GDSII has no path type for octagonal ends, so the outline is written as a polygon, with the
    // limits and splitting that apply to one.
    if (pen.style == db_PathStyle::Octagon) {
        path.createPolygon(m_points);
        return writePolygon(path, m_points);
    }

    if (points.size() > m_maxVertices) return splitChain(path, points, pen, m_maxVertices);
    if (points.size() > kPathWarningLimit)
        m_messages.warn("Path with %zu vertices written on layer %s.\n", points.size(), layerName());
    // With a width of 100 and a beginning extension of 30, PATHTYPE 2 would draw 50, so such a pen
    // is turned into one with variable ends.
    writeChain(path, points, needsVariableEnds(pen) ? withVariableEnds(pen) : pen);
}

void io_GdsOut::writeLine(const cdb::line& line)
{
    // An open chain has no closing point, so a record takes one point more than a ring: 8191
    // against 8190. Lines are split at this limit, not at m_maxVertices.
    constexpr size_t kMaxRecordPoints = GdsRecordWriter::kMaxRingPoints + 1;
    const Points points = line.points();
    if (!hasLength("line", points)) return;
    if (points.size() > kMaxRecordPoints) return splitChain(line, points, {}, kMaxRecordPoints);
    if (points.size() > kPathWarningLimit)
        m_messages.warn("Line with %zu vertices written on layer %s.\n", points.size(), layerName());
    writeChain(line, points, {});
}

void io_GdsOut::writeArc(const cdb::arc& arc)
{
    // The arc has a fixed number of points, so the compiler can prove that the checks made for
    // lines are not needed here.
    static_assert(cdb::arc::kNumPoints <= kPathWarningLimit, "an arc needs neither a warning nor a split");
    arc.createPolygon(m_points);
    for (Point& p : m_points) p = snapped(p);
    // An arc is an open curve, so it becomes a path with a default pen and not a boundary.
    writeChain(arc, m_points, {});
}

void io_GdsOut::writeSegment(const cdb::wireSeg& segment)
{
    const bool horizontal = segment.objType() == cdb::ObjType::HSeg;
    cdb::stroke pen = segment.getStroke();
    if (pen.style == db_PathStyle::Octagon && horizontal) {
        segment.createPolygon(m_points);
        return writeRing(segment, m_points);
    }
    const cdb::Rect box = segment.bBox();
    // The bounding box already includes the width and the extensions, so the boundary covers the
    // whole segment.
    if (!m_options.segsAsPaths) return writeBox(&segment, box);

    if (pen.style == db_PathStyle::Octagon) pen.style = db_PathStyle::Flush;
    // PATHTYPE 2 would put half the width in place of the segment's own extensions.
    if (needsVariableEnds(pen)) pen.style = db_PathStyle::Variable;
    const Point start = segment.start();
    const Point end = segment.end();
    // The extension is how far the box reaches beyond the centre line: a start at x 100 with the
    // box from 50 gives 50. The subtraction is done in 64 bits, as two int coordinates can differ
    // by more than an int holds.
    pen.beginExt = cppClampToInt(horizontal ? int64_t{start.x} - box.left : int64_t{start.y} - box.bottom);
    pen.endExt = cppClampToInt(horizontal ? int64_t{box.right} - end.x : int64_t{box.top} - end.y);
    writeChain(segment, segment.centreLine(), pen);
}

// ---- Texts.

void io_GdsOut::writeLabel(const cdb::label& label)
{
    // The orientation is checked before any record is written, so a bad value can't leave half an
    // element in the file.
    if (static_cast<int>(label.orient()) > kLastOrientCode) cppRaiseCheck("Index out of range: ", "label orientation");
    const int align = static_cast<int>(label.align());
    // Fitted once, ahead of the loop, so all the stream pairs get the same text.
    const cppText text = fittedText(label.theLabel(), "A label");
    for (const cdb::StreamPair pair : *m_pairs) {
        startElement(Record::Text, pair);
        // PRESENTATION keeps the horizontal position in its lowest two bits and the vertical one
        // in the next two. An alignment of 5 gives 1 + 2 * 4 = 9, which is centre and bottom.
        m_writer->gdsWriteRecord(Record::Presentation, gds::Data::Bits,
                                 static_cast<uint16_t>(align / 3 + align % 3 * 4));
        // The height of the label is passed as the magnification, so the text's size travels in
        // the transform.
        writeTransform(label.orient(), label.height());
        m_writer->gdsWriteRecord(Record::XY, gds::Data::Int32, label.origin());
        m_writer->writeText(Record::String, text);
        // No shape is passed, so a label gets neither a net nor a device property.
        endElement(nullptr);
    }
}
