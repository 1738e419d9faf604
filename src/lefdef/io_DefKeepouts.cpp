/*
 * Gathers the boxes that cells should stay out of, in one list that three passes fill and two
 * later passes rework. The constructor picks the routing layers that count and their largest
 * pitch; if there are none, the result is empty. After that come bands at the die's edges, the
 * grown outlines of fixed blocks, and grown special wires and vias. Each box is then widened to
 * the rows that it overlaps, and boxes held by others are dropped. Widening has to come before
 * dropping, as it can bring one box inside another. Handing out the list empties it, so a second
 * call starts anew.
 */
#include "lefdef/io_DefKeepouts.h"

#include "platform/cdb/techFile.h"
#include "platform/utility/cppNumber.h"

using cdb::ObjType;
using cdb::Rect;

namespace {

enum Edge { Left, Right, Bottom, Top };

// A pin shape's extent along an edge of the die, and how far it reaches into the die.
struct Span {
    int64_t lo;
    int64_t hi;
    int64_t depth;
};

// Joins spans less than `gap` apart; a distance equal to the gap keeps them apart. With a gap of
// 100, [0, 50] and [120, 160] become [0, 160], and [300, 320] stays alone. A joined span takes the
// greatest depth of its parts.
std::vector<Span> merged(std::vector<Span> spans, int64_t gap)
{
    std::sort(spans.begin(), spans.end(), [](const Span& a, const Span& b) { return a.lo < b.lo; });
    std::vector<Span> result;
    for (const Span& span : spans) {
        if (result.empty() || span.lo - result.back().hi >= gap) result.push_back(span);
        result.back().hi = std::max(result.back().hi, span.hi);
        result.back().depth = std::max(result.back().depth, span.depth);
    }
    return result;
}

Rect band(const Rect& die, int edge, const Span& span)
{
    const auto box = [](int64_t x0, int64_t y0, int64_t x1, int64_t y1) {
        return Rect(cdb::moved({}, x0, y0), cdb::moved({}, x1, y1));
    };
    switch (edge) {
    case Left: return box(die.left, span.lo, die.left + span.depth, span.hi);
    case Right: return box(die.right - span.depth, span.lo, die.right, span.hi);
    case Bottom: return box(span.lo, die.bottom, span.hi, die.bottom + span.depth);
    default: return box(span.lo, die.top - span.depth, span.hi, die.top);
    }
}

// Boxes that only share an edge or a corner don't overlap here.
bool overlapStrictly(const Rect& a, const Rect& b)
{
    return a.left < b.right && b.left < a.right && a.bottom < b.top && b.bottom < a.top;
}

// Finds the boxes of a list that lie near an area.
class BoxIndex {
public:
    // Keeps a reference to the list, and the tree's ids are positions in it, so the list must
    // outlive the index and stay unchanged.
    explicit BoxIndex(const std::vector<Rect>& boxes) : m_boxes(boxes)
    {
        std::vector<cdb::kdtree::Item> items(boxes.size());
        for (uint32_t id = 0; id < items.size(); ++id) items[id] = {boxes[id], id};
        m_tree.build(std::move(items));
    }

    template <class Test>
    bool anyNear(const Rect& area, Test test)
    {
        m_ids.clear();
        if (!m_boxes.empty()) m_tree.query(area, m_ids);
        return std::any_of(m_ids.begin(), m_ids.end(), [&](uint32_t id) { return test(m_boxes[id]); });
    }

private:
    const std::vector<Rect>& m_boxes;
    cdb::kdtree m_tree;
    std::vector<uint32_t> m_ids;
};

// The straight pieces of a wire or rectangle.
std::vector<Rect> boxesOf(const cdb::shape& shape)
{
    const ObjType type = shape.objType();
    if (type == ObjType::Rectangle || type == ObjType::HSeg || type == ObjType::VSeg) return {shape.bBox()};
    std::vector<Rect> boxes;
    // A path of n points gives n - 1 boxes; other types, vias among them, give none. Writing i + 1
    // keeps the unsigned comparison right for a path without points.
    for (unsigned i = 0; type == ObjType::Path && i + 1 < shape.nPoints(); ++i)
        boxes.push_back(static_cast<const cdb::path&>(shape).segmentBox(i).normalised());
    return boxes;
}

} // namespace

io_DefKeepouts::io_DefKeepouts(const cdb::cellView& design) : m_design(design)
{
    const cdb::techFile& tech = *design.tech();
    for (short layer = 0; layer < tech.numUserLayers() && m_spacings.size() < 2; ++layer) {
        const cdb::Layer& rules = tech.layerTable(layer);
        if (cppText(tech.getLayerPurpose(layer)) != "net" || rules.type != cdb::lyrType::Routing) continue;
        if (rules.direction == cdb::db_RouteDir::None || rules.pitch <= 0) continue;
        // Keyed by layer name, so that shapes on the same layer under another purpose find the
        // spacing too.
        m_spacings[tech.getLayerName(layer)] = rules.spacing;
        m_pitch = std::max<int64_t>(m_pitch, rules.pitch);
    }
}

std::vector<Rect> io_DefKeepouts::placementKeepouts()
{
    if (m_spacings.empty()) return {};
    if (const cdb::lpp* boundary = m_design.getLpp(cdb::kBoundaryLayer)) addPinAccess(boundary->bBox());
    addBlocks();
    addSpecialWiring();
    for (Rect& keepout : m_keepouts) snapToRows(keepout);
    dropContained();
    return std::exchange(m_keepouts, {});
}

std::optional<int> io_DefKeepouts::spacingOn(short layer) const
{
    const auto found = m_spacings.find(std::string_view(cppText(m_design.tech()->getLayerName(layer))));
    return found == m_spacings.end() ? std::nullopt : std::optional(found->second);
}

void io_DefKeepouts::addPinAccess(const Rect& die)
{
    const int64_t margin = 2 * m_pitch;
    std::array<std::vector<Span>, 4> spans;
    for (const cdb::pin* pin : m_design.pins()) {
        if (pin->pinUse() == cdb::SigType::Ground || pin->pinUse() == cdb::SigType::Power) continue;
        for (const cdb::shape* port : pin->ports()) {
            if (!spacingOn(port->layer())) continue;
            const Rect box = port->bBox();
            // In the order of Edge, since the position of the smallest distance is used as the
            // edge. On a tie the earlier edge wins.
            const int64_t distances[] = {int64_t{box.left} - die.left, int64_t{die.right} - box.right,
                                         int64_t{box.bottom} - die.bottom, int64_t{die.top} - box.top};
            const ptrdiff_t edge = std::min_element(std::begin(distances), std::end(distances)) - distances;
            if (distances[edge] > margin) continue;
            // The depth runs from the die's edge to the far side of the pin: 10 from the edge and
            // 40 wide gives 50.
            spans[edge].push_back(edge <= Right ? Span{box.bottom, box.top, distances[edge] + box.width()}
                                                : Span{box.left, box.right, distances[edge] + box.height()});
        }
    }
    for (const int edge : {Left, Right, Bottom, Top}) {
        // At a pitch of 200, pins less than 4000 apart share one band, which reaches 400 past them
        // at both ends and inwards.
        for (const Span& span : merged(spans[edge], 20 * m_pitch))
            m_keepouts.push_back(band(die, edge, {span.lo - margin, span.hi + margin, span.depth + margin}));
    }
}

void io_DefKeepouts::addBlocks()
{
    for (const cdb::inst* instance : m_design.instances()) {
        if (!instance->masterBound() || instance->placementStatus() < cdb::PlacementStatus::Fixed) continue;
        const cppText kind = instance->getMaster()->dbGetStringProp("class");
        // A prefix test, so that classes with a subtype, such as BLOCK BLACKBOX, count too.
        if (kind.starts_with("BLOCK") || kind.starts_with("PAD"))
            m_keepouts.push_back(instance->getBoundary().grown(2 * m_pitch).normalised());
    }
}

void io_DefKeepouts::addSpecialWiring()
{
    std::vector<Rect> rails;
    std::vector<std::pair<Rect, int>> vias;
    for (const cdb::net* net : m_design.nets()) {
        if (!net->isSpecial()) continue;
        for (const cdb::shape* shape : net->shapes()) {
            const bool isVia = shape->objType() == ObjType::ViaInst;
            const std::optional<int> spacing =
                spacingOn(isVia ? static_cast<const cdb::viaInst*>(shape)->getVia()->getFirstLayer() : shape->layer());
            if (!shape->isSpecial() || !spacing) continue;
            if (isVia) vias.emplace_back(shape->bBox(), *spacing);
            for (const Rect& box : boxesOf(*shape)) {
                if (shape->wireShape() == cdb::WireShape::FollowPin)
                    rails.push_back(box);
                else
                    m_keepouts.push_back(box.grown(*spacing).normalised());
            }
        }
    }

    // Only now are the rails of all nets known, and a via can come before the rail that it stands
    // on. Such a via needs no keepout.
    BoxIndex railIndex(rails);
    for (const std::pair<Rect, int>& via : vias) {
        if (!railIndex.anyNear(via.first, [&](const Rect& rail) { return overlapStrictly(via.first, rail); }))
            m_keepouts.push_back(via.first.grown(via.second).normalised());
    }
}

// Out to the full height and to the site grid of every horizontal row that it overlaps.
void io_DefKeepouts::snapToRows(Rect& keepout) const
{
    // Rows are tested against the box as it came. Testing the grown box would let one row's growth
    // pull in the next.
    const Rect given = keepout;
    for (const cdb::figure* row : m_design.dbGetOverlaps(given, cdb::kRowLayer)) {
        const Rect box = row->bBox();
        if (!overlapStrictly(box, given) || cppText(row->dbGetStringProp("type")) == "vertical") continue;
        keepout.bottom = std::min(keepout.bottom, box.bottom);
        keepout.top = std::max(keepout.top, box.top);
        const int64_t site = row->dbGetIntProp("sitewidth");
        if (site <= 0) continue;
        // Rounds down to a site edge, for an x not left of the row's start, as % rounds toward
        // zero. With the row at 100 and sites of 200, a left edge of 550 goes to 500, and a right
        // edge of 950, with 199 added first, to 1100.
        const auto gridBelow = [&](int64_t x) { return cppClampToInt(x - (x - box.left) % site); };
        if (box.left < given.left) keepout.left = std::min(keepout.left, gridBelow(given.left));
        keepout.right = std::max(keepout.right, gridBelow(given.right + site - 1));
    }
}

void io_DefKeepouts::dropContained()
{
    std::vector<Rect> all = std::exchange(m_keepouts, {});
    std::sort(all.begin(), all.end());
    // Equal boxes must go first: the test below passes over boxes equal to the one in hand, so
    // twins would both stay.
    all.erase(std::unique(all.begin(), all.end()), all.end());
    BoxIndex index(all);
    for (const Rect& box : all) {
        const auto holdsIt = [&box](const Rect& other) {
            return other != box && other.contains(box.lowerLeft()) && other.contains(box.upperRight());
        };
        // Whatever holds the box also holds its lower left corner, so a query at that point finds
        // every candidate.
        if (!index.anyNear({box.lowerLeft(), box.lowerLeft()}, holdsIt)) m_keepouts.push_back(box);
    }
}
