#include "verify/PolygonReporter.h"

#include "platform/utility/cppException.h"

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

void cmpPolygonReporter::operator()(std::span<const cdb::Point> ring, bool isHole)
{
    if (!target() || !isHole) ++m_count;
    if (!target()) return;
    m_scaled.clear();
    for (const cdb::Point p : ring) m_scaled.emplace_back(dbRound(p.x * m_scale), dbRound(p.y * m_scale));
    // Coarser units may leave nothing of a hole.
    if (isHole && cdb::doubleArea(m_scaled) == 0) return;
    PolygonReporter::operator()(m_scaled, isHole);
    if (!isHole) lastPolygon()->dbAddProp("drcWhy", std::string("Unmatched shape"));
}

} // namespace verify
