#include "verify/PolygonReporter.h"

#include "platform/utility/cppException.h"
#include "platform/utility/cppNumber.h"

#include <cmath>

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

// The side towards which a component of an outward normal points; the material lies to the left of each edge.
int outwards(double component)
{
    return component > 0 ? 1 : component < 0 ? -1 : 0;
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

// Each edge moves outwards with both its ends, as far as the grid makes it. Where the two edges of a corner disagree,
// the corner goes round the grid point that lies outwards of the vertex itself, between their two choices.
void cmpPolygonReporter::scale(std::span<const cdb::Point> ring)
{
    m_scaled.clear();
    const size_t n = ring.size();
    const auto add = [&](cdb::Point p, int xSide, int ySide) {
        const cdb::Point q(scaledTowards(p.x, m_units, xSide), scaledTowards(p.y, m_units, ySide));
        if (m_scaled.empty() || m_scaled.back() != q) m_scaled.push_back(q);
    };
    for (size_t i = 0; i < n; ++i) {
        const cdb::Point before = ring[(i + n - 1) % n];
        const cdb::Point p = ring[i];
        const cdb::Point after = ring[(i + 1) % n];
        // The outward normal of an edge from a to b is (b.y - a.y, a.x - b.x).
        const cdb::PointF in{static_cast<double>(p.y) - before.y, static_cast<double>(before.x) - p.x};
        const cdb::PointF out{static_cast<double>(after.y) - p.y, static_cast<double>(p.x) - after.x};
        const double inLength = std::max(std::hypot(in.x, in.y), 1.0);
        const double outLength = std::max(std::hypot(out.x, out.y), 1.0);
        const int inX = outwards(in.x);
        const int inY = outwards(in.y);
        const int outX = outwards(out.x);
        const int outY = outwards(out.y);
        add(p, inX != 0 ? inX : outX, inY != 0 ? inY : outY);
        add(p, outwards(in.x / inLength + out.x / outLength), outwards(in.y / inLength + out.y / outLength));
        add(p, outX != 0 ? outX : inX, outY != 0 ? outY : inY);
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
