/*
 * Stores points inside the object or, when there are too many, in an allocated block whose address
 * takes their place. A ring whose edges alternate between horizontal and vertical can be kept as
 * every second point, and vertices() works out the others again. The constructor picks the form
 * and records it as flags in m_word, beside the number of vertices.
 */
#include "platform/cdb/pointList.h"

#include "foundation/cppObjectAlloc.h"
#include "platform/utility/cppException.h"

#include <utility>

namespace cdb {

namespace {

Point cornerBetween(Point from, Point to, bool horizontalFirst)
{
    return horizontalFirst ? Point(to.x, from.y) : Point(from.x, to.y);
}

// Checks that each odd vertex is the corner between its neighbours, with the last one wrapping
// round to ring[0]. The ring (0,0), (4,0), (4,3), (0,3) passes with horizontalFirst and can be
// kept as (0,0), (4,3).
bool alternates(std::span<const Point> ring, bool horizontalFirst)
{
    const size_t count = ring.size();
    if (count == 0 || count % 2 != 0) return false;
    for (size_t i = 1; i + 1 < count; i += 2) {
        if (ring[i] != cornerBetween(ring[i - 1], ring[i + 1], horizontalFirst)) return false;
    }
    return ring[count - 1] == cornerBetween(ring[count - 2], ring[0], horizontalFirst);
}

} // namespace

pointList::pointList(std::span<const Point> vertices, Storage storage) : m_word(static_cast<uint32_t>(vertices.size()))
{
    // The flags share m_word with the count, which must therefore stay within kMaxPoints.
    CPP_CHECK_RANGE(vertices.size() <= kMaxPoints);
    if (storage == Storage::CompressIfManhattan) {
        if (alternates(vertices, true))
            m_word |= kCompressed | kFirstEdgeHorizontal;
        else if (alternates(vertices, false))
            m_word |= kCompressed;
    }
    const size_t step = isCompressed() ? 2 : 1;
    const size_t count = isCompressed() ? vertices.size() / 2 : vertices.size();
    if (count > kInlineCount) {
        Point* const block = static_cast<Point*>(cppOAAllocQuantized(count * sizeof(Point)));
        std::memcpy(static_cast<void*>(m_inside), &block, sizeof block);
    }
    Point* const kept = storedData();
    for (size_t i = 0; i < count; ++i) kept[i] = vertices[i * step];
}

pointList& pointList::operator=(pointList&& other) noexcept
{
    // Nothing is freed here: the old block passes to `other` and goes with it.
    std::swap(m_inside, other.m_inside);
    std::swap(m_word, other.m_word);
    return *this;
}

pointList::~pointList()
{
    // The size must equal the one allocated, so it comes from the kept points and not from size().
    if (stored().size() > kInlineCount) cppOAFreeQuantized(outside(), stored().size_bytes());
}

std::span<const Point> pointList::vertices(std::vector<Point>& buffer) const
{
    const std::span<const Point> kept = stored();
    // A plain list answers with a view of its own storage and leaves the buffer alone; otherwise
    // the view is into the buffer, which must outlive it.
    if (!isCompressed()) return kept;
    buffer.resize(size());
    for (size_t k = 0; k < kept.size(); ++k) {
        const Point next = k + 1 < kept.size() ? kept[k + 1] : kept[0];
        buffer[2 * k] = kept[k];
        buffer[2 * k + 1] = cornerBetween(kept[k], next, (m_word & kFirstEdgeHorizontal) != 0);
    }
    return buffer;
}

const Point* pointList::points()
{
    // A plain pointer needs all vertices in a row, so a compressed list is unpacked for good, and
    // earlier views of its stored points end here.
    if (isCompressed()) {
        std::vector<Point> buffer;
        *this = pointList(vertices(buffer), Storage::Plain);
    }
    return stored().data();
}

void pointList::translate(Point offset)
{
    // Moving the kept points is enough, since the left-out corners are derived from them.
    for (Point& p : std::span(storedData(), stored().size())) p = moved(p, offset.x, offset.y);
}

} // namespace cdb
