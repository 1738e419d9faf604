/*
 * Stores reported rings in a layer as they arrive, or marks the polygons reported as selected and
 * later copies them out of their operand.
 */
#include "platform/geom/geom_Reporters.h"

#include "platform/geom/kernels.h"

#include <utility>

void geom_PolygonReporter::operator()(std::span<const cdb::Point> ring, bool isHole)
{
    m_collected.addRing(ring, isHole ? geom::RingKind::Hole : geom::RingKind::Outer);
}

std::unique_ptr<geom_EdgeLayer> geom_PolygonReporter::getBaseLayer()
{
    return std::make_unique<geom_EdgeLayer>(std::exchange(m_collected, {}));
}

// The operand is held by reference, so it must still exist and be unchanged here.
std::unique_ptr<geom_EdgeLayer> geom_SelectionPolygonReporter::getBaseLayer() const
{
    auto selection = std::make_unique<geom_EdgeLayer>();
    for (const geom::Polygon& polygon : geom::polygonsOf(m_second)) {
        if (m_selected[polygon.first]) polygon.copyTo(*selection);
    }
    return selection;
}
