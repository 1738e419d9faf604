#include "verify/PolygonReporter.h"

#include "platform/utility/cppException.h"
#include "platform/utility/cppNumber.h"

namespace verify {

void PolygonReporter::operator()(std::span<const cdb::Point> ring, bool isHole)
{
    if (isHole) {
        m_holes.emplace_back(ring.begin(), ring.end());
        return;
    }
    finish();
    m_last = m_cv->dbCreatePolygon(ring, m_layer);
    if (!m_last) CPP_UNREACHABLE(cppFormat("Unable to create a polygon on layer %d", m_layer));
}

void PolygonReporter::finish()
{
    if (!m_holes.empty() && !m_cv->dbCreateHoles(m_holes, m_last)) CPP_UNREACHABLE("Unable to cut a hole");
    m_holes.clear();
}

namespace {

// The sign of the outward normal of an edge along x or y, the material lying to the edge's left.
int outwards(int64_t step)
{
    return step > 0 ? 1 : step < 0 ? -1 : 0;
}

// Rounds value × ratio up for a positive side, down for a negative one, and to the nearest for none.
int scaledTowards(int value, cmpPolygonReporter::Units units, int side)
{
    const int64_t product = int64_t{value} * units.marked;
    const int64_t divisor = units.compared;
    const int64_t lower = product / divisor - (product % divisor < 0 ? 1 : 0);
    const int64_t remainder = product - lower * divisor;
    if (remainder == 0) return cppClampToInt(lower);
    const bool up = side > 0 || (side == 0 && 2 * remainder >= divisor);
    return cppClampToInt(up ? lower + 1 : lower);
}

} // namespace

// Each edge moves outwards with both its ends, as far as the grid makes it; where the two edges of a corner disagree,
// the corner becomes a short edge between their two choices.
void cmpPolygonReporter::scale(std::span<const cdb::Point> ring)
{
    m_scaled.clear();
    const size_t n = ring.size();
    for (size_t i = 0; i < n; ++i) {
        const cdb::Point before = ring[(i + n - 1) % n];
        const cdb::Point p = ring[i];
        const cdb::Point after = ring[(i + 1) % n];
        // The outward normal of an edge from a to b is (b.y - a.y, a.x - b.x).
        const int inX = outwards(int64_t{p.y} - before.y);
        const int inY = outwards(int64_t{before.x} - p.x);
        const int outX = outwards(int64_t{after.y} - p.y);
        const int outY = outwards(int64_t{p.x} - after.x);
        for (const auto& [x, y] : {std::pair(inX != 0 ? inX : outX, inY != 0 ? inY : outY),
                                   std::pair(outX != 0 ? outX : inX, outY != 0 ? outY : inY)}) {
            const cdb::Point q(scaledTowards(p.x, m_units, x), scaledTowards(p.y, m_units, y));
            if (m_scaled.empty() || m_scaled.back() != q) m_scaled.push_back(q);
        }
    }
    while (m_scaled.size() > 1 && m_scaled.back() == m_scaled.front()) m_scaled.pop_back();
}

void cmpPolygonReporter::operator()(std::span<const cdb::Point> ring, bool isHole)
{
    if (!target() || !isHole) ++m_count;
    if (!target()) return;
    const bool isScaled = m_units.compared != m_units.marked;
    if (isScaled)
        scale(ring);
    else
        m_scaled.assign(ring.begin(), ring.end());
    // Rounded outwards, a hole may close.
    if ((isHole || isScaled) && cdb::doubleArea(m_scaled) == 0) {
        if (!isHole) {
            m_warnings.warn("The marker of the difference at (%d %d) has no area in the units of the cellView that "
                            "gets it, and is left out\n",
                            ring.front().x, ring.front().y);
        }
        return;
    }
    PolygonReporter::operator()(m_scaled, isHole);
    if (!isHole) lastPolygon()->dbAddProp("drcWhy", std::string("Unmatched shape"));
}

} // namespace verify
