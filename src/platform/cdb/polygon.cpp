/*
 * Rebuilds a polygon's point list from a new ring or from its own, thinned out.
 */
#include "platform/cdb/polygon.h"

#include "platform/cdb/cellView.h"

namespace cdb {

void polygon::setPoints(cellView* owner, std::span<const Point> ring)
{
    m_points = pointList(ring, pointList::Storage::CompressIfManhattan);
    owner->layerChanged(layer());
}

void polygon::compressPoints()
{
    std::vector<Point> buffer;
    const std::span<const Point> vertices = points(buffer);
    // The vertices come as a read-only view, so the thinning needs a copy.
    std::vector<Point> ring(vertices.begin(), vertices.end());
    cdb::compressPoints(ring);
    if (ring.size() >= 3) m_points = pointList(ring, pointList::Storage::CompressIfManhattan);
}

} // namespace cdb
