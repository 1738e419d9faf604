/*
 * Turns rings into events at the ends of their edges, sorts these from left to right, and sweeps a
 * stack of lines over them to trace where the rule changes its answer. The add methods collect
 * events, and a polygon may first be swept on its own. Then outlines spends the events: Front cuts
 * the boundary into linked pieces, and following the links gives the rings. Points stay exact
 * until then, as vertices refer to fractions in a deque, whose elements don't move when it grows
 * at the end.
 */
#include "platform/geom/ExactSweep.h"

#include <queue>

#include <set>
#include <utility>

namespace geom {

namespace {

using Wide = __int128;

constexpr size_t kNoPiece = SIZE_MAX;

int signOf(Wide value)
{
    return (value > 0) - (value < 0);
}

int64_t runOf(const Edge& edge)
{
    return int64_t{edge.second.x} - edge.first.x;
}

int64_t riseOf(const Edge& edge)
{
    return int64_t{edge.second.y} - edge.first.y;
}

// Positive when `b` is the steeper.
Wide turn(const Edge& a, const Edge& b)
{
    return Wide{runOf(a)} * riseOf(b) - Wide{riseOf(a)} * runOf(b);
}

// The sign of a / b - c / d. The products would not fit, so they are taken in two halves.
int compareRatios(Wide a, Wide b, Wide c, Wide d)
{
    constexpr int kLowBits = 32;
    constexpr Wide kLowMask = UINT32_MAX;
    // Splitting b and d at bit 32 keeps the partial products within 128 bits. The shift rounds a
    // negative low half down, so what remains of it lies from 0 to 2^32 - 1 and decides the sign
    // only when high is 0.
    const Wide low = a * (d & kLowMask) - c * (b & kLowMask);
    const Wide high = a * (d >> kLowBits) - c * (b >> kLowBits) + (low >> kLowBits);
    return signOf(high != 0 ? high : low & kLowMask);
}

// The quotient rounded down, and the remainder.
std::pair<int64_t, Wide> divide(Wide numerator, Wide denominator)
{
    const auto quotient = static_cast<int64_t>(numerator / denominator);
    const Wide remainder = numerator - quotient * denominator;
    // Division in C++ rounds towards zero. For -7 / 3 it gives -2 and remainder -1, which become
    // -3 and 2, so the remainder is never negative. The denominator must be positive.
    return remainder < 0 ? std::pair(quotient - 1, remainder + denominator) : std::pair(quotient, remainder);
}

} // namespace

inline int ExactSweep::Vertex::compare(const Vertex& other) const
{
    if (whole.x != other.whole.x) return whole.x < other.whole.x ? -1 : 1;
    // Vertices that share a fraction, or both have none, differ in their whole parts alone. A
    // crossing found twice has two separate fractions, which the ratios below match by value.
    if (fraction == other.fraction) return signOf(int64_t{whole.y} - other.whole.y);

    static constexpr Fraction kZero{0, 0, 1};
    const Fraction& a = fraction ? *fraction : kZero;
    const Fraction& b = other.fraction ? *other.fraction : kZero;
    if (const int order = compareRatios(a.x, a.denominator, b.x, b.denominator); order != 0) return order;
    if (whole.y != other.whole.y) return whole.y < other.whole.y ? -1 : 1;
    return compareRatios(a.y, a.denominator, b.y, b.denominator);
}

inline int ExactSweep::Vertex::sideOf(const Edge& edge) const
{
    // The fraction adds less than the edge's run and rise together.
    constexpr Wide kDecisive = Wide{1} << 33;
    const Wide side = cdb::crossProduct(edge.first, edge.second, whole);
    // Besides saving work, this keeps the next line within 128 bits: a side of up to 66 bits times
    // a denominator of 65 would not fit.
    if (!fraction || side >= kDecisive || side <= -kDecisive) return signOf(side);
    return signOf(side * fraction->denominator + runOf(edge) * fraction->y - riseOf(edge) * fraction->x);
}

// Halves go up.
Point ExactSweep::Vertex::rounded() const
{
    if (!fraction) return whole;
    return cdb::moved(whole, 2 * fraction->x >= fraction->denominator, 2 * fraction->y >= fraction->denominator);
}

// The lines that the sweep is crossing, from the bottom up, and the boundary that it has left behind.
class ExactSweep::Front {
public:
    Front(const Rule& rule, std::deque<Fraction>& fractions) : m_rule(rule), m_fractions(fractions) {}

    std::vector<Piece> run(std::span<const Event> sorted)
    {
        while (!sorted.empty()) {
            // On a tie the event is taken, and the crossings at its vertex are dropped below, so
            // no vertex is passed twice. A crossing that has no event is passed with an empty
            // span.
            const bool isCrossing = !m_crossings.empty() && m_crossings.top().compare(sorted[0].at) < 0;
            const Vertex at = isCrossing ? m_crossings.top() : sorted[0].at;
            while (!m_crossings.empty() && m_crossings.top().compare(at) == 0) m_crossings.pop();
            size_t count = 0;
            while (count < sorted.size() && sorted[count].at.compare(at) == 0) ++count;
            pass(at, sorted.first(count));
            sorted = sorted.subspan(count);
        }
        return std::move(m_pieces);
    }

private:
    // Edges that lie on one another.
    struct Line {
        // The one that reaches furthest.
        Edge edge;
        // Stretches in progress here. Two that run opposite ways add up to a step of 0, yet the
        // line must stay until both have ended.
        int count = 0;
        Winding step{};
        Winding above{};
        size_t piece = kNoPiece;
    };

    // Lines are put in their place by hint, so among themselves they need no order.
    struct IsBelow {
        using is_transparent = void;

        bool operator()(const Line&, const Line&) const { return false; }
        bool operator()(const Line& line, const Vertex& vertex) const { return vertex.sideOf(line.edge) > 0; }
    };

    struct IsLater {
        bool operator()(const Vertex& a, const Vertex& b) const { return a.compare(b) > 0; }
    };

    using Lines = std::multiset<Line, IsBelow>;

    // Replaces the lines that arrive at the vertex with those that leave it.
    void pass(const Vertex& at, std::span<const Event> events)
    {
        auto upper = m_lines.lower_bound(at);
        const Line* lower = upper == m_lines.begin() ? nullptr : &*std::prev(upper);
        m_fan.clear();
        m_arriving.clear();
        for (; upper != m_lines.end() && at.sideOf(upper->edge) == 0; upper = m_lines.erase(upper)) {
            m_fan.push_back(*upper);
            if (upper->piece == kNoPiece) continue;
            m_arriving.push_back(upper->piece);
            m_pieces[upper->piece].last = at;
            // A longer edge may have extended the line since the piece began.
            m_pieces[upper->piece].edge = upper->edge;
        }
        for (const Event& event : events) apply(event);
        // This has to wait for all the events: those of one vertex come in no set order, so a
        // count may touch 0 while another stretch is still to begin.
        std::erase_if(m_fan, [](const Line& line) { return line.count == 0; });
        // All of them leave to the right or straight up, so sorting by slope puts them in order
        // from the bottom up.
        std::sort(m_fan.begin(), m_fan.end(), [](const Line& a, const Line& b) { return turn(a.edge, b.edge) > 0; });
        continueBoundary(at, lower ? lower->above : Winding{});

        // Each copy goes in right before `upper`, so the fan keeps its order. It must follow
        // continueBoundary, which fills in `above` and `piece`.
        for (const Line& line : m_fan) m_lines.insert(upper, line);
        if (!m_fan.empty()) {
            if (lower) expectCrossing(lower->edge, m_fan.front().edge);
            lower = &m_fan.back();
        }
        if (lower && upper != m_lines.end()) expectCrossing(lower->edge, upper->edge);
    }

    void apply(const Event& event)
    {
        const auto found =
            std::find_if(m_fan.begin(), m_fan.end(), [&](const Line& l) { return turn(l.edge, event.edge) == 0; });
        Line& line = found != m_fan.end() ? *found : m_fan.emplace_back(Line{event.edge});
        if (line.edge.second < event.edge.second) line.edge = event.edge;
        line.count += event.countChange;
        line.step[event.input] += event.windingChange;
    }

    void continueBoundary(const Vertex& at, Winding winding)
    {
        const bool startsInside = m_rule(winding);
        bool inside = startsInside;
        m_leaving.clear();
        for (Line& line : m_fan) {
            for (size_t input = 0; input < kNumInputs; ++input) winding[input] += line.step[input];
            line.above = winding;
            if (m_rule(winding) == inside) {
                line.piece = kNoPiece;
                continue;
            }
            inside = !inside;
            m_leaving.push_back(&line);
        }
        // A vertex where the boundary runs straight on would only bend it when it is rounded.
        if (m_arriving.size() == 1 && m_leaving.size() == 1 && m_leaving[0]->piece == m_arriving[0]) return;

        m_around.clear();
        inside = startsInside;
        for (Line* line : m_leaving) {
            inside = !inside;
            line->piece = m_pieces.size();
            m_around.push_back(line->piece);
            // When `inside` has just become true the region is above the line, so the piece runs
            // forwards. Its last vertex is provisional until pass meets the line again.
            m_pieces.push_back({at, at, line->edge, inside, kNoPiece});
        }
        // Leaving pieces go from the bottom up and arriving ones from the top down, which
        // completes the turn. With two leaving pieces and the region below them, `out` is 1 and (1
        // + 1) % 2 is 0, so the lower piece leads into the upper.
        m_around.insert(m_around.end(), m_arriving.rbegin(), m_arriving.rend());
        // Counter-clockwise around the vertex, the region lies between each piece that runs out and the next.
        for (size_t out = startsInside ? 1 : 0; out < m_around.size(); out += 2)
            m_pieces[m_around[(out + 1) % m_around.size()]].next = m_around[out];
    }

    // Where neighbours meet at the end of one of them, there is an event already.
    void expectCrossing(const Edge& lower, const Edge& upper)
    {
        const Wide denominator = turn(upper, lower);
        if (denominator <= 0 || Vertex{lower.second}.sideOf(upper) <= 0 || Vertex{upper.second}.sideOf(lower) >= 0)
            return;
        // For lower (0, 0) to (3, 3) and upper (0, 1) to (2, 0), the denominator is 9 and `along`
        // is 2. Then x is 2 * 3 / 9, kept as 0 and a rest of 6, which is 2/3.
        const Wide along = -cdb::crossProduct(upper.first, upper.second, lower.first);
        const auto [dx, restX] = divide(along * runOf(lower), denominator);
        const auto [dy, restY] = divide(along * riseOf(lower), denominator);
        Vertex crossing{cdb::moved(lower.first, dx, dy)};
        if (restX != 0 || restY != 0)
            crossing.fraction = &m_fractions.emplace_back(Fraction{restX, restY, denominator});
        m_crossings.push(crossing);
    }

    const Rule& m_rule;
    std::deque<Fraction>& m_fractions;
    Lines m_lines;
    std::priority_queue<Vertex, std::vector<Vertex>, IsLater> m_crossings;
    std::vector<Piece> m_pieces;
    // Of the vertex in hand.
    std::vector<Line> m_fan;
    std::vector<size_t> m_arriving;
    std::vector<Line*> m_leaving;
    std::vector<size_t> m_around;
};

void ExactSweep::addStretch(std::vector<Event>& events, const Piece& stretch, uint8_t input, int weight)
{
    const auto change = static_cast<int8_t>(stretch.forwards ? weight : -weight);
    events.push_back({stretch.first, stretch.edge, input, change, 1});
    events.push_back({stretch.last, stretch.edge, input, static_cast<int8_t>(-change), -1});
}

void ExactSweep::addRing(std::vector<Event>& events, std::span<const Point> ring, uint8_t input, int weight)
{
    // The ring must not be empty. Starting from its last vertex brings in the edge that closes it.
    Point from = ring.back();
    for (const Point to : ring) {
        const Edge edge = std::minmax(from, to);
        if (from != to) addStretch(events, {{edge.first}, {edge.second}, edge, from < to, kNoPiece}, input, weight);
        from = to;
    }
}

void ExactSweep::add(std::span<const Point> ring, uint8_t input)
{
    addRing(m_events, ring, input, 1);
}

void ExactSweep::add(const Polygon& polygon, uint8_t input)
{
    if (const int winding = polygon.winding(); winding != 0) {
        for (uint32_t i = polygon.first; i < polygon.end; ++i)
            addRing(m_events, polygon.layer->ring(i), input, winding);
        return;
    }
    // With no single winding to use as a weight, the outline is swept alone first, and a place
    // wound twice or -1 times counts as 1. The pieces keep their fractions, so nothing is rounded
    // in between.
    std::vector<Event> own;
    addRing(own, polygon.outline(), 0, 1);
    for (const Piece& piece : boundary(std::move(own), [](const Winding& winding) { return winding[0] != 0; }))
        addStretch(m_events, piece, input, 1);
}

std::vector<ExactSweep::Piece> ExactSweep::boundary(std::vector<Event> events, const Rule& rule)
{
    std::sort(events.begin(), events.end(), [](const Event& a, const Event& b) { return a.at.compare(b.at) < 0; });
    return Front(rule, m_fractions).run(events);
}

std::vector<ExactSweep::Outline> ExactSweep::outlines(const Rule& rule)
{
    std::vector<Piece> pieces = boundary(std::exchange(m_events, {}), rule);
    std::vector<Outline> found;
    for (size_t start = 0; start < pieces.size(); ++start) {
        if (pieces[start].next == kNoPiece) continue;
        // The first piece of a ring is the lowest at its leftmost vertex.
        Outline& outline = found.emplace_back(Outline{{}, !pieces[start].forwards});
        // Clearing each link on the way marks the piece as used, and ends the walk once it is back
        // at the start. A piece that runs backwards begins at its last vertex.
        for (size_t i = start; pieces[i].next != kNoPiece; i = std::exchange(pieces[i].next, kNoPiece))
            outline.ring.push_back((pieces[i].forwards ? pieces[i].first : pieces[i].last).rounded());
    }
    return found;
}

} // namespace geom
