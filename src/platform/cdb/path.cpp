#include "platform/cdb/path.h"

#include "platform/utility/cppException.h"

namespace cdb {

path::path(std::span<const Point> centreLine, short layer, const stroke& pen)
    : shape(ObjType::Path, layer), m_points(centreLine, pointList::Storage::Plain), m_width(pen.width),
      m_beginExt(pen.beginExt), m_endExt(pen.endExt)
{
    flag<Style>(pen.style);
}

Rect path::segmentBox(unsigned index) const
{
    CPP_CHECK_RANGE(size_t{index} + 1 < nPoints());
    const auto reach = [&](bool isEnd, int stored) {
        return dbRound(isEnd ? getStroke().reach(stored) : m_width / 2.0);
    };
    const stroke piece{m_width, db_PathStyle::Variable, reach(index == 0, m_beginExt),
                       reach(index + 2 == nPoints(), m_endExt)};
    return piece.bBox(points().subspan(index, 2));
}

void path::compressPoints()
{
    std::vector<Point> centreLine(points().begin(), points().end());
    compressPathPoints(centreLine);
    m_points = pointList(centreLine, pointList::Storage::Plain);
}

} // namespace cdb
