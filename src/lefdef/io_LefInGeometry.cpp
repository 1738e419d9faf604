/*
 * Walks the items of a PORT or an OBS in file order and turns them into shapes of a cellView.
 * LAYER and WIDTH items only change the state that later shapes use; the others go through
 * parseShapes, which repeats an item over its array, and createShape, which makes one copy.
 * Derived classes choose the layer in openLayer and may act on each new shape in shapeMade.
 */
#include "lefdef/io_LefInGeometry.h"

#include "platform/cdb/techFile.h"

#include <cmath>

using LefDefParser::lefiGeometry;
using Kind = lefiGeometry::Kind;

void io_LefInGeometry::parseGeometry(cdb::cellView& cv, const LefDefParser::lefiGeometries& items)
{
    for (const lefiGeometry& item : items) {
        if (item.kind == Kind::Class) continue;
        if (item.kind == Kind::Layer) {
            m_layer = openLayer(item.name);
            // A WIDTH lasts only until the next LAYER. The default comes from the "net" purpose,
            // whichever purpose openLayer chose for the shapes.
            m_pathWidth.reset();
            m_defaultWidth = m_reader.tech().getLayerWidth(m_reader.tech().getLayerNum(item.name, "net"));
        } else if (item.kind == Kind::Width) {
            m_pathWidth = item.width;
        } else if (m_layer == cdb::kNoLayer && item.kind != Kind::Via) {
            // A via is let through, since it is placed by name and doesn't use m_layer.
            m_shapesWithoutLayer.error("A shape of macro %s has no LAYER - ignored\n", cv.cellName().c_str());
        } else if (item.kind == Kind::Via && !m_reader.lib().getViaByName(item.name)) {
            m_reader.omissions().report("Undefined vias are left out of macros", "via", item.name);
        } else {
            m_reader.ifInRange("A shape of macro", cv.cellName(), [&] { parseShapes(cv, item); });
        }
    }
}

void io_LefInGeometry::parseShapes(cdb::cellView& cv, const lefiGeometry& item)
{
    const double columns = std::trunc(item.count.x);
    const double rows = std::trunc(item.count.y);
    if (columns < 1 || rows < 1) return;
    // A long outline counts as several shapes.
    const double weight = std::ceil(static_cast<double>(item.points.size()) / 16);
    // The product is a double, so huge counts can't overflow it. A 1000 by 1000 array of
    // rectangles just reaches the limit; with an outline of 17 points the weight is 2, and the
    // whole item is refused before a copy is made.
    if (columns * rows * weight > io_LefDefBase::kMaxCopies) throw io_LefDefBase::OutOfRange();

    for (int i = 0; i < columns; ++i) {
        for (int j = 0; j < rows; ++j) {
            if (cdb::shape* shape = createShape(cv, item, {i * item.step.x, j * item.step.y})) shapeMade(*shape);
        }
    }
}

cdb::shape* io_LefInGeometry::createShape(cdb::cellView& cv, const lefiGeometry& item, LefDefParser::Point shift)
{
    // This is the reader's shared buffer, already scaled and shifted. compressPoints may change it
    // in place, because the next copy fills it anew.
    std::vector<cdb::Point>& points = m_reader.toPoints(item.points, shift);
    switch (item.kind) {
    case Kind::Rect: return cv.dbCreateRect({points[0], points[1]}, m_layer);
    case Kind::Via: return cv.dbCreateViaInst(item.name, points[0], cdb::orient_t::R0);
    case Kind::Polygon: cdb::compressPoints(points); return cv.dbCreatePolygon(points, m_layer);
    default:
        // Without a WIDTH the layer's default applies, already in database units. A default of 0
        // is reported but the path is still made, and an explicit width of 0 isn't reported.
        const int width = m_pathWidth ? m_reader.micronsToDBU(std::abs(*m_pathWidth)) : m_defaultWidth;
        if (!m_pathWidth && width == 0)
            m_reader.omissions().report("Paths on a layer without a WIDTH have no area", "macro", cv.cellName());
        return cv.dbCreatePath(points, m_layer, width, cdb::db_PathStyle::HalfWidth, width / 2, width / 2);
    }
}
