// Outlines that were drawn as loose lines and arcs, as polygons.

#include "drawing/io_DxfIn.h"
#include "platform/geom/geom_Boolean.h"
#include "platform/utility/cppException.h"

#include <cmath>
#include <set>

namespace {

class dxfReporter final : public geom_PartitionReporter {
public:
    dxfReporter(cdb::cellView* cv, short layer) : m_cellView(cv), m_layer(layer) {}

    unsigned count() const { return m_count; }

    // The ring ends with its first point, so three points enclose nothing.
    void operator()(std::span<const cdb::Point> ring, bool isHole) override
    {
        ++m_count;
        if (isHole)
            m_holes.error("hole encountered!\n");
        else if (ring.size() > 3)
            m_cellView->dbCreatePolygon(ring.first(ring.size() - 1), m_layer);
        else
            m_cellView->dbCreateLine(ring, m_layer);
    }

private:
    cdb::cellView* m_cellView;
    short m_layer;
    unsigned m_count = 0;
    db::MessageCap m_holes;
};

// The end that an arc's end is meant to meet, or that end itself, which later arcs may then meet. The arc's centre, its
// radius and the point were each rounded, so the ends of two arcs that meet in the drawing may be three units apart.
cdb::Point meet(std::set<cdb::Point>& ends, cdb::Point end)
{
    constexpr int kReach = 3;
    std::optional<cdb::Point> nearest;
    const auto distance = [&](cdb::Point p) { return std::hypot(p.x - end.x, p.y - end.y); };
    for (int dx = -kReach; dx <= kReach; ++dx) {
        const auto last = ends.upper_bound(cdb::moved(end, dx, kReach));
        for (auto other = ends.lower_bound(cdb::moved(end, dx, -kReach)); other != last; ++other) {
            if (!nearest || distance(*other) < distance(*nearest)) nearest = *other;
        }
    }
    return *ends.insert(nearest.value_or(end)).first;
}

geom_SegLayer looseEdges(const cdb::lpp& pair)
{
    geom_SegLayer edges;
    const auto addChain = [&](std::span<const cdb::Point> chain) {
        for (size_t i = 1; i < chain.size(); ++i) edges.AddEdge(chain[i - 1].x, chain[i - 1].y, chain[i].x, chain[i].y);
    };
    std::vector<const cdb::arc*> arcs;
    for (const cdb::figure* object : pair.objects()) {
        if (object->objType() == cdb::ObjType::Line) addChain(static_cast<const cdb::line*>(object)->points());
        if (object->objType() == cdb::ObjType::Arc) arcs.push_back(static_cast<const cdb::arc*>(object));
    }
    if (arcs.empty()) return edges;

    std::set<cdb::Point> ends;
    for (const auto& [from, to] : edges.edges()) ends.insert({from, to});
    std::vector<cdb::Point> chain;
    for (const cdb::arc* arc : arcs) {
        arc->createPolygon(chain);
        chain.front() = meet(ends, chain.front());
        chain.back() = meet(ends, chain.back());
        addChain(chain);
    }
    return edges;
}

} // namespace

void io_DxfIn::mergeLayers(cdb::cellView* cv)
{
    CPP_CHECK_NULL(cv);
    const geom_Boolean engine;
    for (const cdb::lpp* pair : cv->lpps()) {
        db::info("Pre merge shape count in cell %s= %d\n", cv->cellName().c_str(), static_cast<int>(pair->size()));
        dxfReporter reporter(cv, pair->layer());
        engine.MergeEdges(looseEdges(*pair), reporter);
        db::info("Post merge shape count = %d\n", static_cast<int>(reporter.count()));
    }
}
