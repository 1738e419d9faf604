/*
 * Cuts polygons into pieces with vertical left and right ends. Manhattan polygons go into one set,
 * which appends its rectangles after all other pieces, so the output doesn't keep the input's
 * order. Every other polygon gets a sweep of its own: the constructor prepares sides and stops,
 * then run() goes from stop to stop, orders the sides that span the next strip, pairs floors with
 * roofs and writes a piece when its pair changes. A floor carries the state of the open piece
 * above it.
 */
#include "platform/cdb/edgeIndex.h"
#include "platform/geom/kernels.h"

namespace geom {

namespace {

// Sweeps a polygon from left to right. A piece lasts as long as the same two edges face each other.
class TrapezoidSweep {
public:
    TrapezoidSweep(const Polygon& polygon, geom_EdgeLayer& target) : m_target(target)
    {
        polygon.forEachEdge([this](Point from, Point to) {
            // Vertical sides are dropped, as sortAt() would divide by their zero width. Their ends
            // still become stops.
            if (from.x != to.x) m_sides.push_back({std::min(from, to), std::max(from, to), from.x < to.x ? 1 : -1});
            m_stops.push_back(to.x);
        });
        std::stable_sort(m_sides.begin(), m_sides.end(), [](const Side& a, const Side& b) { return a.left < b.left; });
        std::sort(m_stops.begin(), m_stops.end());
        m_stops.erase(std::unique(m_stops.begin(), m_stops.end()), m_stops.end());
    }

    void run()
    {
        // Needs m_sides in order of left.x. From here on m_active and the roofs point into
        // m_sides, so it must not grow or be sorted again.
        auto waiting = m_sides.begin();
        for (size_t i = 0; i < m_stops.size(); ++i) {
            const int x = m_stops[i];
            // A side that ends closes its piece before it leaves. It stays in m_sides, so a floor
            // that had it as roof can still ask its height in pairUp().
            std::erase_if(m_active, [&](Side* side) {
                if (side->right.x == x) face(*side, nullptr, x);
                return side->right.x == x;
            });
            for (; waiting != m_sides.end() && waiting->left.x == x; ++waiting) m_active.push_back(&*waiting);
            if (m_active.empty()) continue;
            // An active side ends at a later stop, so stop i + 1 exists. Halfway through the
            // strip, sides that share a corner at x have come apart.
            sortAt((static_cast<long double>(x) + m_stops[i + 1]) / 2);
            pairUp(x);
        }
    }

private:
    struct Side {
        Point left;
        Point right;
        // What crossing it upwards adds to the winding number.
        int winding;
        long double height = 0;
        // Of the piece that stands on this side.
        const Side* roof = nullptr;
        int since = 0;

        int yAt(int x) const { return cdb::EdgeHeight(left, right, x).rounded(); }
    };

    // Sorting anew in every strip keeps the harm of a crossing, which rounding may have left, within that strip.
    void sortAt(long double x)
    {
        for (Side* side : m_active) {
            const auto rise = static_cast<long double>(int64_t{side->right.y} - side->left.y);
            side->height = side->left.y + rise * (x - side->left.x) / (int64_t{side->right.x} - side->left.x);
        }
        const auto isLower = [](const Side* a, const Side* b) { return a->height < b->height; };
        // New sides stand at the back, so often only a short tail has to be sorted and merged in.
        const auto unsorted = std::is_sorted_until(m_active.begin(), m_active.end(), isLower);
        std::stable_sort(unsorted, m_active.end(), isLower);
        std::inplace_merge(m_active.begin(), unsorted, m_active.end(), isLower);
    }

    // Goes upwards and takes a stretch with a positive winding number as inside. With windings 1,
    // 1, -1, -1 the sums are 1, 2, 1, 0: the first side becomes the floor, the fourth its roof,
    // and the two between carry nothing.
    void pairUp(int x)
    {
        int winding = 0;
        Side* floor = nullptr;
        for (Side* side : m_active) {
            winding += side->winding;
            if (!floor && winding > 0) {
                floor = side;
                continue;
            }
            face(*side, nullptr, x);
            if (floor && winding == 0) {
                face(*floor, side, x);
                floor = nullptr;
            }
        }
    }

    void face(Side& floor, const Side* roof, int x)
    {
        if (floor.roof == roof) return;
        if (floor.roof) {
            const Point lowerLeft(floor.since, floor.yAt(floor.since));
            const Point lowerRight(x, floor.yAt(x));
            // Rounding may put the roof below the floor, so it is raised to it.
            const Point upperRight(x, std::max(lowerRight.y, floor.roof->yAt(x)));
            const Point upperLeft(floor.since, std::max(lowerLeft.y, floor.roof->yAt(floor.since)));
            // A piece that is flat at both ends adds nothing; one that is flat at one end has two
            // equal corners.
            if (upperLeft != lowerLeft || upperRight != lowerRight)
                m_target.addRing(std::array{lowerLeft, lowerRight, upperRight, upperLeft}, RingKind::Outer);
        }
        floor.roof = roof;
        floor.since = x;
    }

    geom_EdgeLayer& m_target;
    std::vector<Side> m_sides;
    std::vector<int> m_stops;
    std::vector<Side*> m_active;
};

} // namespace

geom_EdgeLayer trapezoids(const geom_EdgeLayer& merged, bool keepSlivers)
{
    geom_EdgeLayer pieces;
    ManhattanSet manhattan;
    for (const Polygon& polygon : polygonsOf(merged)) {
        if (polygon.isManhattan()) {
            manhattan.add(polygon);
            continue;
        }
        const uint32_t before = pieces.numRings();
        TrapezoidSweep(polygon, pieces).run();
        // No new ring means that rounding left nothing of the polygon, which is then kept whole.
        if (keepSlivers && pieces.numRings() == before) polygon.copyTo(pieces);
    }
    manhattan.appendRectangles(pieces);
    return pieces;
}

} // namespace geom
