#include "platform/cdb/stroke.h"

#include "platform/utility/cppNumber.h"

#include <cmath>
#include <numbers>

namespace cdb {

namespace {

constexpr int kRoundEndSteps = 16;
constexpr double kRightAngleTolerance = 1e-9;

PointF leftOf(PointF direction)
{
    return {-direction.y, direction.x};
}

// One straight piece of the centre line.
struct Leg {
    PointF from;
    PointF direction;
    double length;

    PointF to() const { return from + direction * length; }
    Leg reversed() const { return {to(), direction * -1, length}; }
};

void makeLegs(std::span<const Point> centreLine, std::vector<Leg>& legs)
{
    legs.clear();
    for (size_t i = 1; i < centreLine.size(); ++i) {
        const PointF from = toPointF(centreLine[i - 1]);
        const PointF step = toPointF(centreLine[i]) + from * -1;
        const double length = std::sqrt(step.x * step.x + step.y * step.y);
        if (length > 0) legs.push_back({from, {step.x / length, step.y / length}, length});
    }
    if (legs.empty()) legs.push_back({toPointF(centreLine[0]), {1, 0}, 0});
}

void extend(std::vector<Leg>& legs, double atBegin, double atEnd)
{
    Leg& first = legs.front();
    Leg& last = legs.back();
    first.from = first.from + first.direction * -atBegin;
    first.length += atBegin;
    last.length += atEnd;

    // A leg cut back by more than its length would turn inside out, adding metal and cancelling that of the next.
    if (first.length < 0) first = {first.to(), first.direction, 0};
    last.length = std::max(last.length, 0.0);
}

void reverse(std::vector<Leg>& legs)
{
    std::reverse(legs.begin(), legs.end());
    for (Leg& leg : legs) leg = leg.reversed();
}

// Traces the right-hand side of a line and the cap at its end. Run forwards and backwards, that closes the ring.
class SideTracer {
public:
    SideTracer(const stroke& pen, std::vector<Point>& ring) : m_pen(pen), m_half(pen.width / 2.0), m_ring(ring) {}

    void trace(const std::vector<Leg>& legs, double sideOffset)
    {
        for (size_t i = 1; i < legs.size(); ++i) join(legs[i - 1], legs[i], sideOffset - m_half);
        cap(legs.back().to() + leftOf(legs.back().direction) * sideOffset, legs.back().direction);
    }

private:
    void add(PointF p)
    {
        // Halves all go the same way, which keeps an odd width exact; the nudge absorbs the noise of slanted legs.
        constexpr double kHalf = 0.5 + 1e-6;
        const Point rounded(cppClampToInt(std::floor(p.x + kHalf)), cppClampToInt(std::floor(p.y + kHalf)));
        if (m_ring.empty() || m_ring.back() != rounded) m_ring.push_back(rounded);
    }

    // `shift` is the side's distance to the left of the centre line.
    void join(const Leg& in, const Leg& out, double shift)
    {
        const double sine = in.direction.x * out.direction.y - in.direction.y * out.direction.x;
        const double cosine = in.direction.x * out.direction.x + in.direction.y * out.direction.y;
        const double distance = std::abs(shift);
        const PointF arrival = in.to() + leftOf(in.direction) * shift;
        const PointF departure = in.to() + leftOf(out.direction) * shift;
        const bool reverses = cosine < -1 + kRightAngleTolerance;
        // How far from `arrival` the two edges meet; positive on the outside of the bend.
        const double mitre = reverses ? distance : -shift * sine / (1 + cosine);

        if (mitre >= 0 && cosine < -kRightAngleTolerance) {
            add(arrival + in.direction * distance);
            add(departure + out.direction * -distance);
        } else if (mitre >= 0 || std::max(-mitre, distance * std::abs(sine)) <= std::min(in.length, out.length)) {
            add(arrival + in.direction * mitre);
        } else {
            // The edges would meet beyond a short leg. The way through the bend itself loses no metal.
            add(arrival);
            add(in.to());
            add(departure);
        }
    }

    void cap(PointF end, PointF direction)
    {
        const auto addLocal = [&](double ahead, double left) {
            add(end + direction * ahead + leftOf(direction) * left);
        };
        if (m_pen.style == db_PathStyle::Round) {
            for (int step = 0; step <= kRoundEndSteps; ++step) {
                const double angle = std::numbers::pi * step / kRoundEndSteps;
                addLocal(m_half * std::sin(angle), -m_half * std::cos(angle));
            }
            return;
        }
        const double chamfer = m_pen.style == db_PathStyle::Octagon ? std::round(m_half * (2 - std::sqrt(2.0))) : 0;
        addLocal(-chamfer, -m_half);
        if (chamfer != 0) {
            addLocal(0, chamfer - m_half);
            addLocal(0, m_half - chamfer);
        }
        addLocal(-chamfer, m_half);
    }

    const stroke& m_pen;
    double m_half;
    std::vector<Point>& m_ring;
};

// The box of the commonest wire, without its outline: one of even width and square ends that turns only at right
// angles and is cut back at neither end. Nothing for any other.
std::optional<Rect> manhattanBox(const stroke& pen, std::span<const Point> centreLine)
{
    const bool squareEnds = pen.style != db_PathStyle::Round && pen.style != db_PathStyle::Octagon;
    if (!squareEnds || centreLine.size() < 2 || pen.width % 2 != 0 ||
        std::min({pen.width, pen.beginExt, pen.endExt}) < 0)
        return std::nullopt;

    const int half = pen.width / 2;
    Rect box;
    for (size_t i = 1; i < centreLine.size(); ++i) {
        const Point from = centreLine[i - 1];
        const Point to = centreLine[i];
        const bool horizontal = from.y == to.y;
        if (horizontal == (from.x == to.x) || (i > 1 && horizontal == (centreLine[i - 2].y == from.y)))
            return std::nullopt;
        const int ahead = from < to ? 1 : -1;
        const auto addCorner = [&](Point end, int64_t along, int64_t across) {
            box.extend(horizontal ? moved(end, along, across) : moved(end, across, along));
        };
        addCorner(from, i == 1 ? -ahead * static_cast<int64_t>(pen.reach(pen.beginExt)) : 0, -half);
        addCorner(to, i + 1 == centreLine.size() ? ahead * static_cast<int64_t>(pen.reach(pen.endExt)) : 0, half);
    }
    return box;
}

} // namespace

double stroke::reach(int storedExtension) const
{
    if (style == db_PathStyle::Flush) return 0;
    if (style == db_PathStyle::Round) return width / 2.0;
    return style == db_PathStyle::Variable || storedExtension != 0 ? storedExtension : width / 2.0;
}

void stroke::outline(std::span<const Point> centreLine, std::vector<Point>& ring, double sideOffset) const
{
    ring.clear();
    if (centreLine.empty()) return;

    thread_local std::vector<Leg> legs;
    makeLegs(centreLine, legs);
    if (style != db_PathStyle::Round) extend(legs, reach(beginExt), reach(endExt));

    SideTracer tracer(*this, ring);
    tracer.trace(legs, sideOffset);
    reverse(legs);
    tracer.trace(legs, -sideOffset);
    if (ring.size() > 1 && ring.back() == ring.front()) ring.pop_back();
}

Rect stroke::bBox(std::span<const Point> centreLine) const
{
    if (const std::optional<Rect> box = manhattanBox(*this, centreLine)) return *box;
    thread_local std::vector<Point> ring;
    outline(centreLine, ring);
    return boundingBox(ring);
}

} // namespace cdb
