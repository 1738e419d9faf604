/*
 * Tests the polygon engine, both on whole layers and cut into tiles, by comparing it with an
 * independent point-in-polygon oracle, with exact areas and with small results worked out by hand.
 * Layouts are lists of rings; layerOf and tilesOf turn them into engine input, plain and tiled run
 * an operation, and a Collector receives the reported rings. Its keyholed form turns holes into
 * cuts, so that the oracle can judge output in the same way as input. Random layouts come from
 * fixed seeds, so a failing round can be repeated. Later tests cover partitioning, selection,
 * loose edges, exceptions, thread counts and the making of keyholes in the database.
 */
#include "platform/geom/geom_Tiles.h"
#include "platform/utility/cppException.h"
#include "support/Fixture.h"

#include <sched.h>

#include <climits>
#include <cmath>
#include <filesystem>
#include <random>

using cdb::Point;
using cdb::Rect;
using Op = tiled_operation_type;
using Ring = std::vector<Point>;
using Rings = std::vector<Ring>;

namespace {

// Right allows horizontal and vertical edges, Diagonal adds 45 degree ones and Any puts no limit
// on the slope. The first two keep crossings on whole units, so their results can be compared
// exactly.
enum class Angles { Right, Diagonal, Any };

geom_EdgeLayer layerOf(const Rings& rings)
{
    geom_EdgeLayer layer;
    for (const Ring& ring : rings) layer.AddPolygon(ring);
    return layer;
}

// Counter-clockwise when left < right and bottom < top, which gives the positive area of an outer
// ring.
Ring box(int left, int bottom, int right, int top)
{
    return {{left, bottom}, {right, bottom}, {right, top}, {left, top}};
}

// Rings of either winding that overlap one another and cross themselves.
Rings randomRings(std::mt19937& random, Angles angles, int count)
{
    // Gives 0 to limit - 1.
    const auto pick = [&](int limit) { return static_cast<int>(random() % limit); };
    Rings rings(count);
    for (Ring& ring : rings) {
        const Point origin(pick(40) * 20 - 500, pick(40) * 20 - 500);
        // About half of the rings are right-angled whatever was asked for, so slanted edges also
        // meet straight ones.
        const Angles kind = pick(2) == 0 ? Angles::Right : angles;
        // Two to four corners. With Any, two corners stay as they are and make a ring without
        // area, which the engine has to accept.
        for (int i = 2 + pick(3); i > 0; --i) {
            const int step = kind == Angles::Any ? 1 : 20;
            ring.emplace_back(origin.x + pick(300 / step) * step, origin.y + pick(300 / step) * step);
        }
        if (kind == Angles::Any) continue;
        Ring stairs;
        for (size_t i = 0; i < ring.size(); ++i) {
            const Point from = ring[i];
            const Point to = ring[(i + 1) % ring.size()];
            stairs.push_back(from);
            // One corner is put between each pair so that the last stretch to the next point is
            // vertical. From (0, 0) to (40, 100) it is (40, 0) for Right and (40, 40) for
            // Diagonal.
            stairs.emplace_back(to.x, kind == Angles::Right ? from.y : from.y + to.x - from.x);
        }
        ring = stairs;
    }
    return rings;
}

// The oracle, which shares nothing with the engine.
bool covers(const Rings& rings, double x, double y)
{
    // Each ring is judged alone and one hit is enough, so overlapping rings of opposite winding do
    // not cancel each other.
    return std::any_of(rings.begin(), rings.end(), [&](const Ring& ring) {
        int winding = 0;
        Point a = ring.back();
        for (const Point b : ring) {
            // Counts edges that cross the level y to the right of the point. Taking one end as
            // inclusive and the other as exclusive counts a shared corner once, and it skips
            // horizontal edges before the division by b.y - a.y.
            if ((a.y <= y) != (b.y <= y) && x < a.x + (y - a.y) / (b.y - a.y) * (b.x - a.x))
                winding += b.y > a.y ? 1 : -1;
            a = b;
        }
        return winding != 0;
    });
}

// The truth table for one point; an operation other than And, Or and Not is judged as Xor.
bool holds(Op op, bool inA, bool inB)
{
    return op == Op::And ? inA && inB : op == Op::Or ? inA || inB : op == Op::Not ? inA && !inB : inA != inB;
}

// True within 2 units of a slanted edge. The cross product divided by the edge's length is the
// distance to its infinite line, and the grown box limits that to the neighbourhood of the edge
// itself. Horizontal and vertical edges are passed over, because they do not move by rounding.
bool isNearSlantedEdge(const Rings& rings, double x, double y)
{
    for (const Ring& ring : rings) {
        Point a = ring.back();
        for (const Point b : ring) {
            if (a.x != b.x && a.y != b.y && Rect(a, b).grown(3).contains({static_cast<int>(x), static_cast<int>(y)}) &&
                std::abs((x - a.x) * (b.y - a.y) - (y - a.y) * (b.x - a.x)) < 2 * std::hypot(b.x - a.x, b.y - a.y))
                return true;
            a = b;
        }
    }
    return false;
}

// Checks the order and winding of what is reported, and cuts the holes as a caller would.
class Collector : public geom_PartitionReporter {
public:
    // Relies on the order of the calls: an outer ring starts a new polygon and each hole belongs
    // to the outer ring reported last, so a hole may not come first. Holes have negative area and
    // thereby subtract themselves from the sum.
    void operator()(std::span<const Point> ring, bool isHole) override
    {
        EXPECT_EQ(cdb::doubleArea(ring) < 0, isHole);
        area += static_cast<double>(cdb::doubleArea(ring)) / 2;
        if (!isHole) polygons.emplace_back();
        ASSERT_FALSE(polygons.empty());
        polygons.back().emplace_back(ring.begin(), ring.end());
    }

    // Draws every polygon in a scratch cell and lets the database join its holes to the outline,
    // so each polygon comes back as one ring. Tests that use this therefore also depend on
    // dbCreateHoles.
    Rings keyholed() const
    {
        cdb::cellView* cv = db::createLib("work")->dbOpenCellView("scratch", "layout", 'w');
        Rings rings;
        Ring buffer;
        for (const Rings& polygon : polygons) {
            auto* made = static_cast<cdb::polygon*>(cv->dbCreatePolygon(polygon[0], 0));
            EXPECT_EQ(cv->dbCreateHoles(std::span(polygon).subspan(1), made), made);
            const std::span<const Point> points = made->points(buffer);
            // Copied out at once, since the next polygon is given the same buffer.
            rings.emplace_back(points.begin(), points.end());
        }
        return rings;
    }

    // Each entry is one polygon, with its outer ring first and its holes after it.
    std::vector<Rings> polygons;
    double area = 0;
};

// Runs one operation on whole layers; distance matters to Size alone, and b is ignored there. An
// operation not listed leaves the result empty.
Collector plain(Op op, const Rings& a, const Rings& b, int distance = 0)
{
    Collector result;
    const geom_Boolean engine;
    if (op == Op::And) engine.Intersect(layerOf(a), layerOf(b), result);
    if (op == Op::Or) engine.Union(layerOf(a), layerOf(b), result);
    if (op == Op::Not) engine.Subtract(layerOf(a), layerOf(b), result);
    if (op == Op::Xor) engine.Xor(layerOf(a), layerOf(b), result);
    if (op == Op::Size) engine.Sizing(layerOf(a), distance, result);
    return result;
}

// The grid ends short of the shapes on every side.
geom_Tiles tilesOf(const Rings& a, const Rings& b, int threads)
{
    geom_Tiles tiles(4, 3, -300, -200, 137, 160);
    tiles.numThreads = threads;
    // The flag tells the operands apart: true for a, false for b. Not depends on it, being the one
    // operation here that is not symmetric.
    for (const Ring& ring : a) tiles.aTileGeom(true, ring);
    for (const Ring& ring : b) tiles.aTileGeom(false, ring);
    return tiles;
}

// The tiled counterpart of plain, on three threads unless told otherwise; for Size the distance
// travels in the options.
Collector tiled(Op op, const Rings& a, const Rings& b, const geom_Tiles::Options& options = {}, int threads = 3)
{
    Collector result;
    tilesOf(a, b, threads).TileBoolean(op, result, options);
    return result;
}

// The pieces that a comparison finds, plain and tiled.
std::pair<size_t, size_t> differences(const Rings& a, const Rings& b)
{
    Collector whole;
    geom_Boolean().Xor(layerOf(a), layerOf(b), whole, geom_Boolean::Slivers::Mark);
    // Both runs mark slivers, so that a difference too thin to survive rounding still counts as a
    // piece. Zero in both numbers means that the regions are equal.
    return {whole.polygons.size(), tiled(Op::Xor, a, b, {true, 0, geom_Boolean::Slivers::Mark}, 1).polygons.size()};
}

using Engine = test::Fixture;

TEST_F(Engine, RandomLayoutsAgreeWithTheOracle)
{
    std::mt19937 random(1);
    for (int round = 0; round < 48; ++round) {
        // The cycles of 3 and 4 have no common factor, so the 48 rounds go through all 12 pairs of
        // angles and operation four times.
        const auto angles = static_cast<Angles>(round % 3);
        const auto op = static_cast<Op>(round % 4);
        const Rings a = randomRings(random, angles, 30);
        const Rings b = randomRings(random, angles, 30);
        const Collector results[] = {plain(op, a, b), tiled(op, a, b), tiled(op, a, b, {true})};
        const Rings outputs[] = {results[0].keyholed(), results[1].keyholed(), results[2].keyholed()};
        // Areas must agree exactly while crossings fall on whole units. With free slopes the
        // crossings are rounded, and tiles may round at other places, hence the tolerance.
        for (const Collector& result : results)
            EXPECT_NEAR(result.area, results[0].area, angles == Angles::Any ? 2500 : 0) << round;
        // Runs with -1, 0 and 1 as the thread count; the polygons and their order must equal those
        // from three threads.
        EXPECT_EQ(tiled(op, a, b, {}, round % 3 - 1).polygons, results[1].polygons);
        for (int sample = 0; sample < 300; ++sample) {
            // Samples run from -549.7 to 649.3. With these fractions neither x, y, x + y nor x - y
            // is ever whole, so no sample lies on a horizontal, vertical or 45 degree edge and the
            // oracle's answer is never in doubt.
            const double x = static_cast<int>(random() % 1200) - 549.7;
            const double y = static_cast<int>(random() % 1200) - 549.4;
            // Rounded crossings may shift a free slope slightly, so points beside such an edge
            // prove nothing.
            if (angles == Angles::Any && (isNearSlantedEdge(a, x, y) || isNearSlantedEdge(b, x, y))) continue;
            for (const Rings& output : outputs)
                ASSERT_EQ(covers(output, x, y), holds(op, covers(a, x, y), covers(b, x, y)))
                    << round << " at " << x << ' ' << y;
        }
    }
}

TEST_F(Engine, EqualRegionsCutDifferentlyHaveNoDifference)
{
    std::mt19937 random(2);
    const auto pick = [&] { return static_cast<int>(random() % 161) - 80; };
    for (int round = 0; round < 150; ++round) {
        Rings whole = randomRings(random, Angles::Any, 6);
        // The same rings in reverse order and with opposite winding, neither of which may change
        // the region.
        Rings cut(whole.rbegin(), whole.rend());
        for (Ring& ring : cut) std::reverse(ring.begin(), ring.end());
        for (int i = 0; i < 5; ++i) {
            // A triangle, and two parts of it that abut or overlap.
            const Point a(4 * pick(), 4 * pick());
            const Point apex(5 * pick(), 5 * pick());
            const Point step(pick(), pick());
            // Whole multiples of step put the dividing points on the grid and exactly on the edge
            // from a to along(7), so cutting there changes nothing.
            const auto along = [&](int n) { return Point(a.x + n * step.x, a.y + n * step.y); };
            whole.push_back({a, along(7), apex});
            // For even i this part ends at 3, where the second begins, and they abut; for odd i it
            // ends at 4 and they overlap between 3 and 4. The second part is wound the other way,
            // so the overlap would vanish if windings were added up.
            cut.push_back({a, along(3 + i % 2), apex});
            cut.push_back({along(3), apex, along(7)});
        }
        EXPECT_EQ(differences(whole, cut), (std::pair<size_t, size_t>(0, 0))) << round;
    }
}

TEST_F(Engine, DifferencesThinnerThanAUnitAreStillReported)
{
    // Each pair differs by very little. In the second pair it is the triangle (0, 0), (999, 1),
    // (1000, 1) of half a square unit. The pairs with INT_MIN and INT_MAX span the whole range of
    // int, so differences between their coordinates do not fit in an int.
    std::vector<std::pair<Rings, Rings>> cases = {
        // What sticks out of the box is a thousandth of a unit high.
        {{box(0, -50, 2000, 0), box(1, 0, 2000, 5)},
         {box(0, -50, 2000, 0), box(1, 0, 2000, 5), {{0, 0}, {1000, 1}, {1000, 0}}}},
        {{{{0, 0}, {1000, 1}, {0, 500}}}, {{{0, 0}, {999, 1}, {1000, 1}, {0, 500}}}},
        {{box(INT_MIN, INT_MIN, INT_MAX, INT_MAX)}, {box(INT_MIN, INT_MIN, INT_MAX - 1, INT_MAX)}},
        {{{{INT_MIN, INT_MIN}, {INT_MAX, INT_MIN}, {0, INT_MAX}}},
         {{{INT_MIN, INT_MIN}, {INT_MAX, INT_MIN}, {1, INT_MAX}}}},
        // Half a square unit beside long edges that cross between the grid's points.
        {{{{-555555540, -388888878},
           {-388888878, -555555540},
           {-444444432, -166666662},
           {-55555554, -55555554},
           {-611111094, -555555540},
           {-166666662, -499999986}}},
         {{{-166666662, -499999986},
           {-611111094, -555555540},
           {-55555554, -55555554},
           {-249999993, -111111108},
           {-444444432, -166666662},
           {-416666655, -361111101},
           {-388888878, -555555540},
           {-555555540, -388888878}},
          {{-388888878, -555555540}, {-388888877, -555555540}, {-388888877, -555555539}}}},
    };
    std::mt19937 random(3);
    while (cases.size() < 200) {
        Ring triangle(3);
        for (Point& p : triangle) p = {static_cast<int>(random() % 900) - 450, static_cast<int>(random() % 900) - 450};
        Ring changed = triangle;
        // Moves the first corner by one unit, in x when the number of cases so far is even and in
        // y when it is odd, so the difference is at most one unit wide.
        ++(cases.size() % 2 == 0 ? changed[0].x : changed[0].y);
        cases.push_back({{triangle}, {changed}});
    }
    for (const auto& [a, b] : cases) {
        const auto [whole, inTiles] = differences(a, b);
        EXPECT_TRUE(whole > 0 && inTiles > 0) << testing::PrintToString(b);
    }
}

TEST_F(Engine, SlantedShapesMergeWithManhattanNeighbours)
{
    // The two boxes form an L and the slanted band closes it, leaving a triangular hole. Every
    // corner falls on whole units, so the result is compared point by point.
    const Collector result =
        plain(Op::Or, {box(0, 0, 100, 10), box(0, 0, 10, 100)}, {{{90, 10}, {100, 10}, {10, 100}, {10, 90}}});
    EXPECT_THAT(result.polygons,
                testing::ElementsAre(testing::ElementsAre(Ring{{0, 0}, {100, 0}, {100, 10}, {10, 100}, {0, 100}},
                                                          Ring{{10, 10}, {10, 90}, {90, 10}})));
    // The crossing at (10, 6.67) goes to the nearest unit.
    EXPECT_THAT(plain(Op::And, {{{0, 0}, {30, 0}, {30, 20}}}, {box(0, 0, 10, 50)}).keyholed(),
                testing::ElementsAre(Ring{{0, 0}, {10, 0}, {10, 7}}));
}

TEST_F(Engine, AHoleThatTouchesAnEdgeAndAnIslandIsKept)
{
    // The hole stands on the lower edge with one corner, and meets an island of its own size with another.
    const Rings around = {
        {{0, 0}, {40, 0}, {30, 10}, {40, 20}, {0, 20}}, box(40, 0, 80, 20), {{40, 20}, {40, 40}, {30, 30}}};
    const Rings output = plain(Op::Or, around, {}).keyholed();
    // At y = 10.5 the hole reaches from x = 30.5 to 40, so 37 is inside it; at y = 30.5 the island
    // has the same extent.
    EXPECT_FALSE(covers(output, 37, 10.5));
    EXPECT_TRUE(covers(output, 37, 30.5));
}

TEST_F(Engine, FewSlantedEdgesAmongManyBoxesAgreeWithTheOracle)
{
    std::mt19937 random(4);
    for (int round = 0; round < 12; ++round) {
        Rings a = randomRings(random, Angles::Right, 25);
        const Rings b = randomRings(random, Angles::Right, 25);
        a.push_back({{-400, -300}, {-300, -400}, {300, -400}, {400, -300}, {400, 400}, {-200, 400}, {-400, 200}});
        // A ring that crosses itself at (100, 500). Its two halves have opposite windings and both
        // count as covered. All slanted edges in this test run at 45 degrees and cross on whole
        // units, so no samples need to be left out.
        a.push_back({{0, 400}, {200, 600}, {200, 400}, {0, 600}});
        const auto op = static_cast<Op>(round % 4);
        const Rings outputs[] = {plain(op, a, b).keyholed(), tiled(op, a, b).keyholed()};
        for (int sample = 0; sample < 300; ++sample) {
            const double x = static_cast<int>(random() % 1200) - 549.7;
            const double y = static_cast<int>(random() % 1200) - 549.4;
            for (const Rings& output : outputs)
                ASSERT_EQ(covers(output, x, y), holds(op, covers(a, x, y), covers(b, x, y))) << round;
        }
    }
}

TEST_F(Engine, SizingKeepsSquareCornersAcrossTiles)
{
    // Four overlapping bars make a square of side 400 around an opening of side 200, with walls
    // 100 thick.
    const Rings frame = {box(-200, -200, 200, -100), box(-200, 100, 200, 200), box(-200, -200, -100, 200),
                         box(100, -200, 200, 200)};
    // A square of side 500 on a 3-4-5 slope: moving an edge by 50 shifts it by (30, 40) or the
    // like, so corners stay on whole units.
    const Rings tilted = {{{0, 0}, {400, 300}, {100, 700}, {-300, 400}}};
    // Growing the frame by 30 gives 460 outside and 140 inside; by 100 the opening closes, and by
    // -50 the walls vanish. The 3-4-5 triangle has an inner radius of 100, so -50 halves its sides
    // and -101 leaves nothing. The last box would grow to 20 by 20 but stops at INT_MAX, hence 15.
    const std::tuple<Rings, int, double> cases[] = {
        {frame, 30, 460 * 460 - 140 * 140},
        {frame, -30, 340 * 340 - 260 * 260},
        {frame, 100, 600 * 600},
        {frame, -50, 0},
        {tilted, 50, 600 * 600},
        {tilted, -50, 400 * 400},
        {{{{0, 0}, {400, 0}, {0, 300}}}, -50, 200 * 150 / 2},
        {{{{0, 0}, {400, 0}, {0, 300}}}, -101, 0},
        {{box(INT_MAX - 10, 0, INT_MAX, 10)}, 5, 15 * 20},
    };
    for (const auto& [rings, distance, area] : cases) {
        EXPECT_EQ(plain(Op::Size, rings, {}, distance).area, area) << distance;
        // The frame must match exactly in tiles as well; for the other shapes rounding at tile
        // borders is allowed for.
        EXPECT_NEAR(tiled(Op::Size, rings, {}, {false, distance}).area, area, rings == frame ? 0 : 800) << distance;
    }
    // Two corners under 60 degrees are squared off; left sharp, they would make it 135000.
    EXPECT_NEAR(plain(Op::Size, {{{0, 0}, {400, 0}, {0, 300}}}, {}, 50).area, 129194, 300);
    // A slanted notch closes and a slanted spur goes, though their edges are shorter than the distance.
    const Ring notched = {{0, 0}, {190, 0}, {200, 10}, {210, 0}, {400, 0}, {400, 400}, {0, 400}};
    const Ring spurred = {{0, 0}, {190, 0}, {200, -10}, {210, 0}, {400, 0}, {400, 400}, {0, 400}};
    // The expected areas are those of the plain 400 square grown or shrunk by 50, as if notch and
    // spur had never been there.
    EXPECT_NEAR(plain(Op::Size, {notched}, {}, 50).area, 500 * 500, 150);
    EXPECT_NEAR(plain(Op::Size, {spurred}, {}, -50).area, 300 * 300, 150);
}

TEST_F(Engine, TrapezoidsHaveVerticalSides)
{
    Collector result;
    // The triangle is divided at x = 10, below its top corner, and the ring of two points gives no
    // piece. Trapezoids keep four corners even where two coincide, as at (0, 0), and they may come
    // in any order.
    geom_Boolean().Traplize(layerOf({{{0, 0}, {10, 20}, {30, 0}}, box(50, 0, 60, 5), {{70, 0}, {80, 0}}}), result);
    EXPECT_THAT(result.polygons,
                testing::UnorderedElementsAre(Rings{{{0, 0}, {10, 0}, {10, 20}, {0, 0}}},
                                              Rings{{{10, 0}, {30, 0}, {30, 0}, {10, 20}}}, Rings{box(50, 0, 60, 5)}));
}

// A star of random radii with holes cut in. Each hole hangs on a vertex of the outline by a cut that runs along the
// ray from the centre, there and back, so the ring touches itself along the cuts alone.
Ring starWithHoles(std::mt19937& random, int count, int holes)
{
    constexpr double kRadius = 1e8;
    // Dividing by 2^32 maps the generator's 32 bits to the range from 0 up to but not including 1.
    const auto uniform = [&](double low, double high) { return low + (high - low) * (random() / 4294967296.0); };
    const auto at = [](double centreX, double centreY, double radius, double angle) {
        return Point(static_cast<int>(std::lround(centreX + radius * std::cos(angle))),
                     static_cast<int>(std::lround(centreY + radius * std::sin(angle))));
    };
    Ring ring;
    for (int k = 0; k < count; ++k) {
        const double angle = 2 * M_PI * k / count;
        ring.push_back(at(0, 0, uniform(0.6, 1) * kRadius, angle));
        // Hooks a hole on every (count / holes)-th vertex. The second test drops the surplus from
        // the integer division: for 10000 and 12 the step is 833, and vertex 9996 would start a
        // thirteenth hole.
        if (k % (count / holes) != 0 || k / (count / holes) >= holes) continue;
        const double centreX = 0.3 * kRadius * std::cos(angle);
        const double centreY = 0.3 * kRadius * std::sin(angle);
        const int points = 50 + static_cast<int>(random() % 150);
        // The hook lies at 0.35 of the radius, inside the outline, which never comes closer than
        // 0.6. With 12 holes the centres are about 0.155 apart and no hole reaches beyond 0.05, so
        // holes do not meet.
        const Point hook = at(centreX, centreY, 0.05 * kRadius, angle);
        ring.push_back(hook);
        // Starts at 1 because the hook is point 0. The angle falls as i grows, so the hole runs
        // clockwise, against the outline, and subtracts from the area.
        for (int i = 1; i < points; ++i)
            ring.push_back(at(centreX, centreY, uniform(0.02, 0.05) * kRadius, angle - 2 * M_PI * i / points));
        ring.push_back(hook);
        // Back to the outline vertex where the cut began: behind it stand the hook, points - 1
        // corners and the hook again, which puts it at size - points - 2.
        ring.push_back(ring[ring.size() - points - 2]);
    }
    return ring;
}

TEST_F(Engine, PartsOfALargePolygonCoverItExactly)
{
    std::mt19937 random(7);
    for (const int count : {10'000, 60'000, 200'000}) {
        const Ring ring = starWithHoles(random, count, 12);
        Collector pieces;
        // 8190 is the most points that one piece may have.
        geom_Boolean().Partition(layerOf({ring}), 8190, pieces);
        __int128 area = 0;
        Rings flat;
        for (const Rings& piece : pieces.polygons) {
            ASSERT_EQ(piece.size(), 1U);
            ASSERT_LE(piece[0].size(), 8190U);
            ASSERT_GT(cdb::doubleArea(piece[0]), 0);
            area += cdb::doubleArea(piece[0]);
            flat.push_back(piece[0]);
        }
        // An exact sum shows that no cut was rounded, but overlaps could still make up for gaps of
        // equal size; the Xor below rules that out.
        EXPECT_TRUE(area == cdb::doubleArea(ring)) << count;
        Collector difference;
        geom_Boolean().Xor(layerOf({ring}), layerOf(flat), difference, geom_Boolean::Slivers::Mark);
        EXPECT_TRUE(difference.polygons.empty()) << count;
    }

    // Where edges cross, the merged polygon is what the pieces must cover: it may touch itself, and hold runs of
    // edges in one line.
    for (int i = 0; i < 300; ++i) {
        const geom_EdgeLayer drawn = layerOf(randomRings(random, i % 2 == 0 ? Angles::Any : Angles::Diagonal, 6));
        Collector merged;
        geom_Boolean().Merge(drawn, merged);
        // The same merge is run twice: the Collector supplies the area, and this reporter keeps
        // the rings as a layer that Xor can take.
        geom_PolygonReporter kept;
        geom_Boolean().Merge(drawn, kept);
        Collector pieces;
        // Limits from 4 to 8 points force many cuts on small polygons.
        geom_Boolean().Partition(drawn, 4 + i % 5, pieces);
        Rings flat;
        for (const Rings& piece : pieces.polygons) {
            ASSERT_LE(piece[0].size(), 4U + i % 5);
            flat.push_back(piece[0]);
        }
        EXPECT_EQ(pieces.area, merged.area) << i;
        Collector difference;
        // Compared with the merged layer and not with the drawn one, because merging has already
        // rounded the crossings.
        geom_Boolean().Xor(*kept.getBaseLayer(), layerOf(flat), difference, geom_Boolean::Slivers::Mark);
        EXPECT_TRUE(difference.polygons.empty()) << i;
    }
}

TEST_F(Engine, APolygonThatRoundingLeavesCrossedIsCountedAsRoundedAtItsCuts)
{
    // The crossings of this star, rounded to whole units, still cross one another.
    const Ring crossed = {{165, 650}, {91, 14},   {614, 571}, {291, 602}, {872, 521},
                          {856, 744}, {615, 256}, {165, 892}, {665, 469}};
    Collector pieces;
    EXPECT_EQ(geom_Boolean().Partition(layerOf({crossed}), 4, pieces), 1U);
    EXPECT_FALSE(pieces.polygons.empty());
    // The box and the convex pentagon have no crossing edges, so none is counted. The pieces are
    // added to those already collected, which are not looked at again.
    EXPECT_EQ(geom_Boolean().Partition(layerOf({box(0, 0, 10, 10), {{0, 20}, {7, 23}, {3, 30}, {-2, 26}, {-4, 22}}}), 4,
                                       pieces),
              0U);
}

TEST_F(Engine, SelectionTellsOverlapFromAbutment)
{
    // Abutting takes a shared stretch of edge; meeting in single points, as the box at (100, 100)
    // and the diamond in the opening do, counts as None.
    enum Contact { None, Abuts, Overlaps };
    const Rings frame = {box(0, 0, 100, 20), box(0, 80, 100, 100), box(0, 0, 20, 100), box(80, 0, 100, 100)};
    const std::pair<Ring, Contact> cases[] = {
        {box(90, 10, 120, 30), Overlaps},
        {box(5, 5, 10, 10), Overlaps},
        {box(-9, -9, 109, 109), Overlaps},
        {box(0, 0, 100, 100), Overlaps},
        {box(100, 10, 120, 30), Abuts},
        {box(20, 20, 80, 80), Abuts},
        {box(100, 100, 120, 120), None},
        {box(30, 30, 70, 70), None},
        {{{50, 20}, {80, 50}, {50, 80}, {20, 50}}, None},
        {{{50, 0}, {60, 20}, {40, 20}}, Overlaps},
    };
    const auto merged = [](const Rings& rings) {
        geom_PolygonReporter collected;
        geom_Boolean().Merge(layerOf(rings), collected);
        return collected.getBaseLayer();
    };
    for (const auto& [ring, contact] : cases) {
        // The extra box lies far from the frame and must never be selected, so a count of 1 can
        // only mean the ring under test.
        const auto second = merged({ring, box(500, 0, 510, 10)});
        // kTouch must select in both situations, overlap and abutment, and the other two masks in
        // one each.
        const std::pair<unsigned, bool> masks[] = {{geom_Boolean::kOverlap, contact == Overlaps},
                                                   {geom_Boolean::kAbut, contact == Abuts},
                                                   {geom_Boolean::kTouch, contact != None}};
        for (const auto& [mask, selected] : masks) {
            geom_SelectionPolygonReporter selection(*second);
            geom_Boolean().SelectAndMark(*merged(frame), *second, selection, mask);
            EXPECT_EQ(selection.getBaseLayer()->numRings(), selected ? 1 : 0) << testing::PrintToString(ring) << mask;
        }
    }
}

TEST_F(Engine, LooseEdgesJoinIntoClosedRings)
{
    geom_SegLayer edges;
    // A square, a clockwise triangle inside it and a small box inside the triangle, so the result
    // is a polygon with a hole and an island of its own.
    for (const Ring& ring : Rings{box(0, 0, 90, 90), {{10, 10}, {10, 80}, {80, 10}}, box(20, 20, 30, 30)}) {
        for (size_t i = 0; i < ring.size(); ++i)
            edges.AddEdge(ring[i].x, ring[i].y, ring[(i + 1) % ring.size()].x, ring[(i + 1) % ring.size()].y);
    }
    // The remaining edges close no ring: a second copy of the lower side in reverse, two strays
    // that meet at the corner (0, 0), and an open chain. None of them may add a polygon or spoil
    // the rings.
    edges.AddEdge(90, 0, 0, 0);
    edges.AddEdge(0, 0, 5, 3);
    edges.AddEdge(-5, -3, 0, 0);
    edges.AddEdge(200, 0, 210, 0);
    edges.AddEdge(210, 0, 210, 10);
    Collector result;
    geom_Boolean().MergeEdges(edges, result);
    ASSERT_EQ(result.polygons.size(), 2);
    // These rings repeat their first point at the end, unlike those in the other tests.
    EXPECT_EQ(result.polygons[0],
              (Rings{{{0, 0}, {90, 0}, {90, 90}, {0, 90}, {0, 0}}, {{10, 10}, {10, 80}, {80, 10}, {10, 10}}}));
    // The square of 90, less the triangle 70 * 70 / 2, plus the island of 10 by 10.
    EXPECT_EQ(result.area, 8100 - 2450 + 100);
}

TEST_F(Engine, AReportersExceptionEndsATiledRun)
{
    struct Refusing : geom_PartitionReporter {
        void operator()(std::span<const Point>, bool) override { cppRaise("full"); }
    } reporter;
    // The exception has to come out of TileBoolean on the calling thread with its text intact,
    // although four threads were asked for.
    EXPECT_EQ(test::raisedBy([&] { tilesOf({box(-500, -500, 500, 500)}, {}, 4).TileBoolean(Op::Merge, reporter, {}); }),
              "full");
}

// Runs `action` with the calling thread, and the threads it starts, allowed on `count` of the processors it may use.
template <class Action>
void onProcessors(int count, Action action)
{
    // The value 0 means the calling thread, and threads started later inherit its mask. That is
    // why narrowing it here also governs the engine's workers, and why it is put back afterwards.
    cpu_set_t allowed;
    ASSERT_EQ(sched_getaffinity(0, sizeof allowed, &allowed), 0);
    cpu_set_t narrowed;
    CPU_ZERO(&narrowed);
    // Takes the lowest numbered allowed processors; a processor outside the current mask is never
    // added.
    for (int cpu = 0; cpu < CPU_SETSIZE && CPU_COUNT(&narrowed) < count; ++cpu) {
        if (CPU_ISSET(cpu, &allowed)) CPU_SET(cpu, &narrowed);
    }
    ASSERT_EQ(sched_setaffinity(0, sizeof narrowed, &narrowed), 0);
    action();
    sched_setaffinity(0, sizeof allowed, &allowed);
}

// Linux lists one directory here for each thread of the process.
size_t threadsOfProcess()
{
    const std::filesystem::directory_iterator tasks("/proc/self/task");
    return static_cast<size_t>(std::distance(begin(tasks), end(tasks)));
}

TEST_F(Engine, TilesGoToOneThreadForEachProcessorThatThisProcessMayUse)
{
    struct Counting : geom_PartitionReporter {
        // Samples the thread count during the run, as the workers may be gone once TileBoolean
        // returns.
        void operator()(std::span<const Point>, bool) override { most = std::max(most, threadsOfProcess()); }
        size_t most = 0;
    };
    // Read before any narrowing, so that counts beyond what this machine offers are skipped.
    const int all = static_cast<int>(geom_Tiles::availableProcessors());
    for (const int count : {1, 2, 3}) {
        if (count > all) continue;
        SCOPED_TRACE(count);
        onProcessors(count, [count] {
            EXPECT_EQ(geom_Tiles::availableProcessors(), static_cast<unsigned>(count));
            const size_t before = threadsOfProcess();
            Counting reporter;
            // A thread count of 0 leaves the choice to the engine.
            tilesOf({box(-500, -500, 500, 500)}, {}, 0).TileBoolean(Op::Merge, reporter, {});
            // One processor must mean no extra thread at all. If nothing were reported, most would
            // stay 0 and the unsigned difference would wrap to a huge value, so the check fails
            // then too.
            EXPECT_LE(reporter.most - before, static_cast<size_t>(count == 1 ? 0 : count));
        });
    }
}

TEST_F(Engine, HolesBecomeKeyholesOfThePolygonAroundThem)
{
    cdb::cellView* cv = lib->dbOpenCellView("top", "layout", 'w');
    auto* square = static_cast<cdb::polygon*>(cv->dbCreatePolygon(box(0, 0, 50, 50), 0));
    auto* slanted = static_cast<cdb::polygon*>(cv->dbCreatePolygon(Ring{{100, 0}, {200, 33}, {100, 100}}, 0));
    Ring buffer;
    // Slanted is passed along, yet the hole goes to the square, which is the polygon around it.
    EXPECT_EQ(cv->dbCreateHole(box(10, 10, 20, 20), 0, slanted), square);
    // The cut goes up from (10, 0) and runs in one line with the hole's left side to (10, 20), so
    // (10, 10) appears only on the way back.
    EXPECT_THAT(square->points(buffer),
                testing::ElementsAreArray(Ring{
                    {0, 0}, {10, 0}, {10, 20}, {20, 20}, {20, 10}, {10, 10}, {10, 0}, {50, 0}, {50, 50}, {0, 50}}));
    EXPECT_EQ(cv->dbCreateHole(box(110, 30, 120, 40), 0), slanted);
    // In doubled areas the triangle is 100 * 100, and the hole of 10 by 10 takes away 200.
    EXPECT_TRUE(cdb::doubleArea(slanted->points(buffer)) == 10000 - 200);
    // No polygon surrounds this box, so there is nothing to attach it to.
    EXPECT_EQ(cv->dbCreateHole(box(60, 10, 70, 20), 0), nullptr);
}

} // namespace
