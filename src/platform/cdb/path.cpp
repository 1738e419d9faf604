/*
 * Builds paths and keeps their end extensions in one table for the whole process, keyed by the
 * path's address and guarded by a mutex. The class entry flag ties the two together: the
 * constructor sets it after adding an entry, extensions() reads the table only when it is set, and
 * the destructor then removes the entry.
 */
#include "platform/cdb/path.h"

#include "platform/cdb/sideTable.h"
#include "platform/utility/cppException.h"

#include <mutex>

namespace cdb {

namespace {

struct Extensions {
    std::mutex mutex;
    SideTable<std::pair<int, int>> entries;
};

Extensions& extensionTable()
{
    // Never destroyed: objects with static lifetime may go at any point of the exit.
    static auto* const instance = new Extensions;
    return *instance;
}

} // namespace

path::path(std::span<const Point> centreLine, short layer, const stroke& pen)
    : shape(ObjType::Path, layer), m_points(centreLine, pointList::Storage::Plain), m_width(pen.width)
{
    flag<Style>(pen.style);
    if (pen.beginExt == 0 && pen.endExt == 0) return;
    Extensions& table = extensionTable();
    const std::scoped_lock lock(table.mutex);
    table.entries.emplace(this, std::pair{pen.beginExt, pen.endExt});
    classEntry(true);
}

path::~path()
{
    if (!hasClassEntry()) return;
    Extensions& table = extensionTable();
    const std::scoped_lock lock(table.mutex);
    // The address may be used again, and a later path there must not meet this entry.
    table.entries.erase(this);
}

std::pair<int, int> path::givenExtensions() const
{
    Extensions& table = extensionTable();
    const std::scoped_lock lock(table.mutex);
    return table.entries.at(this);
}

Rect path::segmentBox(unsigned index) const
{
    // The last valid index is nPoints() - 2, as a segment needs a point after it.
    CPP_CHECK_RANGE(size_t{index} + 1 < nPoints());
    // At an end of the path the stroke decides how far the metal reaches; at a bend it is half the
    // width. With three points and width 6, segment 0 reaches 3 past the middle point.
    const auto reach = [&](bool isEnd, int stored) {
        return dbRound(isEnd ? getStroke().reach(stored) : m_width / 2.0);
    };
    const auto [beginExt, endExt] = extensions();
    const stroke piece{m_width, db_PathStyle::Variable, reach(index == 0, beginExt),
                       reach(index + 2 == nPoints(), endExt)};
    return piece.bBox(points().subspan(index, 2));
}

void path::compressPoints()
{
    std::vector<Point> centreLine(points().begin(), points().end());
    compressPathPoints(centreLine);
    // Width, style and extensions stay, since only the point list is replaced.
    m_points = pointList(centreLine, pointList::Storage::Plain);
}

} // namespace cdb
