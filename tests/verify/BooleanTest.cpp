/*
 * Draws small layouts, runs the Boolean engine over them plain and in tiles, and checks the area,
 * bounding box, rings and message text that come back. Operands mostly go into top and results
 * into out. run() and runTiled() empty out before they start, so a check sees one result, while
 * the shapes in top and the collected messages pile up until a test resets them. Sizes and tile
 * sides are given in microns at 1000 units each, so 0.01 means 10 units.
 */
#include "Layouts.h"
#include "verify/io_Boolean.h"

#include <climits>

using namespace cdb;
using namespace test;
using testing::HasSubstr;
using Op = io_Boolean::Op;

namespace {

class Boolean : public Fixture {
protected:
    cellView* cell(const char* name) { return lib->dbOpenCellView(name, "layout", 'w'); }

    // Passes on the tool's return value: 1 when the operation ran, even if it left no shapes, and
    // 0 when it failed or an operand was empty. A 0 alone doesn't tell these two apart.
    int run(Op op, const io_Boolean::Options& options = {})
    {
        out->clear();
        return io_Boolean(top, nullptr, out).run(a, b, result, op, options);
    }

    // The return value is dropped, so tiled runs are judged by out and the messages. A side of
    // 0.07 makes tiles of 70 units, whose borders cut through the larger shapes; a strip lost or
    // counted twice there would change the area.
    void runTiled(Op op, short layer2, const io_Boolean::Options& options = {}, double side = 0.07)
    {
        out->clear();
        io_Boolean(top, nullptr, out).tiledBoolean(a, layer2, result, op, options, {{false, side, side}, true, 3});
    }

    short a = lib->tech()->createLayer("a", "drawing");
    short b = lib->tech()->createLayer("b", "drawing");
    short result = lib->tech()->createLayer("result", "drawing");
    cellView* top = cell("top");
    cellView* out = cell("out");
};

TEST_F(Boolean, EveryOperationGivesItsAreaPlainAndTiled)
{
    // The two boxes on a cover 10000 and 9000 units, with a gap of 10 between them. On b, a box of
    // 400 lies inside a, one of 300 only shares the edge x = 200, and one of 500 lies apart. So Or
    // gives 19000 + 300 + 500 = 19800, and Xor 18600 + 800 = 19400.
    top->dbCreateRect({0, 0, 100, 100}, a);
    top->dbCreateRect({110, 0, 200, 100}, a);
    top->dbCreateRect({20, 20, 40, 40}, b);
    top->dbCreateRect({200, 0, 230, 10}, b);
    top->dbCreateRect({0, 150, 10, 200}, b);
    struct Case {
        Op op;
        double size;
        int64_t area;
    };
    // Invert fills the extent of both layers, 230 x 200, not that of a alone. Growing by 10 units
    // closes the gap and gives one box of 220 x 120, while 0.0004 microns round to no units.
    // Shrinking by 47 and growing back loses the box that is 90 wide and restores the other, hence
    // 10000. The select operations return shapes of b, not of a.
    const Case cases[] = {
        {Op::And, 1, 400},
        {Op::Or, 1, 19800},
        {Op::Merge, 1, 19000},
        {Op::Not, 1, 18600},
        {Op::Invert, 1, 230 * 200 - 19000},
        {Op::Xor, 1, 19400},
        {Op::Size, 0.01, 220 * 120},
        {Op::Size, -0.01, 80 * 150},
        {Op::Size, 0.0004, 19000},
        {Op::OverUnderSize, 0.01, 20000},
        {Op::OverUnderSize, -0.047, 10000},
        {Op::SelectTouch, 1, 700},
        {Op::SelectOverlap, 1, 400},
        {Op::SelectAbut, 1, 300},
    };
    for (const Case& c : cases) {
        for (const bool trapezoids : {false, true}) {
            SCOPED_TRACE(static_cast<int>(c.op));
            EXPECT_EQ(run(c.op, {true, trapezoids, false, c.size}), 1);
            EXPECT_EQ(areaOn(out, result), c.area);
            // Relies on the order of the enumeration: operations above Size run plain only.
            if (c.op > Op::Size) continue;
            // Operations on one layer get a in both places, since a tiled Merge also looks into
            // the layer passed second and complains if it is empty.
            runTiled(c.op, c.op == Op::Merge || c.op == Op::Invert || c.op == Op::Size ? a : b,
                     {true, trapezoids, true, c.size});
            EXPECT_EQ(areaOn(out, result), c.area);
        }
    }
    run(Op::And, {.sizeResult = true, .size = 0.005});
    EXPECT_EQ(boxOn(out, result), Rect(15, 15, 45, 45));
    EXPECT_EQ(messages.errors + messages.warnings, "");
}

TEST_F(Boolean, HolesGoIntoTheNewPolygonOnly)
{
    // With no cell view given for the result, the tool writes into top, beside the older ring on
    // the same layer. That ring surrounds both holes, so it would change if they were cut into
    // whatever lies there. The new ring keeps 10000 - 2 * 400 = 9200 units.
    top->dbCreateRect({0, 0, 100, 100}, a);
    top->dbCreateRect({20, 20, 40, 40}, b);
    top->dbCreateRect({20, 60, 40, 80}, b);
    const Ring older = {{-5, -5}, {105, -5}, {105, 105}, {-5, 105}};
    top->dbCreatePolygon(older, result);
    EXPECT_EQ(io_Boolean(top).run(a, b, result, Op::Not, {}), 1);
    EXPECT_THAT(ringsOn(top, result), testing::ElementsAre(older, testing::_));
    EXPECT_EQ(areaOn(top, result), 110 * 110 + 9200);
    EXPECT_FALSE(top->isOutOfDate());
}

TEST_F(Boolean, GathersEveryKindOfShapeThroughTheHierarchy)
{
    via definition("v");
    definition.addViaLayer(a, {0, 0, 30, 10});
    lib->addVia(definition, false);
    lib->addMPPLayer("rule", {.width = 10, .layer = a});
    const Ring corner = {{0, 0}, {100, 0}, {100, 50}};
    struct Case {
        std::function<void(cellView*)> draw;
        Rect box;
        int64_t area;
    };
    // Overlaps count once: the legs of the second path run 4 units apart at a width of 10, so they
    // cover 105 x 14 = 1470 units. An ellipse of 4 points is a diamond of 2 * 20 * 10 = 400.
    const Case cases[] = {
        {[&](cellView* cv) { cv->dbCreatePolygon(corner, a); }, {0, 0, 100, 50}, 2500},
        {[&](cellView* cv) { cv->dbCreatePath(corner, a, 10); }, {0, -5, 105, 50}, 1500},
        {[&](cellView* cv) {
             cv->dbCreatePath(Ring{{0, 0}, {100, 0}, {100, 4}, {0, 4}}, a, 10);
         },
         {0, -5, 105, 9},
         1470},
        {[&](cellView* cv) { cv->dbCreateMPP("rule", corner); }, {0, -5, 105, 50}, 1500},
        {[&](cellView* cv) {
             cv->dbCreateHSeg({0, 0}, {50, 0}, a, nullptr, 10, db_PathStyle::Flush);
         },
         {0, -5, 50, 5},
         500},
        {[&](cellView* cv) {
             cv->dbCreateViaInst("v", {50, 0}, orient_t::R90);
         },
         {40, 0, 50, 30},
         300},
        {[&](cellView* cv) {
             cv->dbCreateEllipse({0, 0}, 20, 10, a, 4);
         },
         {-20, -10, 20, 10},
         400},
    };
    cellView* leaf = cell("leaf");
    // Two by three copies at twice the size give 6 * 4 = 24 times the area, but only while the
    // copies stay apart. A new case has to fit into the steps of 300 and 200 units.
    cell("middle")->dbCreateArray("work", "leaf", "layout", {0, 0}, orient_t::MX, 1, {2, 3, {0, 200}, {300, 0}});
    top->dbCreateInst("work", "middle", "layout", {1000, 0}, orient_t::R90, 2);
    for (const Case& c : cases) {
        leaf->clear();
        c.draw(leaf);
        // MX turns y into -y, and the array reaches 600 to the right and 200 up. R90 at twice the
        // size then takes (x, y) to (1000 - 2y, 2x), so the triangle's box of 100 x 50 lands at
        // (600, 0, 1100, 1400).
        const Rect placed(1000 - 2 * (200 - c.box.bottom), 2 * c.box.left, 1000 + 2 * c.box.top,
                          2 * (600 + c.box.right));
        run(Op::Merge);
        EXPECT_EQ(boxOn(out, result), placed);
        EXPECT_EQ(areaOn(out, result), 24 * c.area);
        runTiled(Op::Merge, a, {}, 0.4);
        EXPECT_EQ(boxOn(out, result), placed);
    }
    EXPECT_EQ(run(Op::Merge, {.hierarchical = false}), 0);
}

TEST_F(Boolean, UselessShapesAndInstancesAreReportedAndPassedOver)
{
    cellView* leaf = cell("leaf");
    leaf->dbCreateInst("work", "absent", "layout", {}, orient_t::R0, 1, "lost");
    top->dbCreateInst(leaf, {}, orient_t::R0);
    leaf->dbCreateInst(top, {}, orient_t::R0);
    cellView* far = cell("far");
    far->dbCreateRect({0, 0, 100, 10}, a);
    top->dbCreateInst(far, {INT_MAX - 50, 0}, orient_t::R0);
    top->dbCreateRect({0, 0, 10, 10}, a);
    top->dbCreateRect({5, 6, 5, 6}, a);
    top->dbCreatePolygon(Ring{{1, 2}, {5, 2}, {9, 2}}, a);
    top->dbCreateEllipse({3, 4}, 0, 5, a, 8);
    // The plain run passes over the line and the path of zero width without a word, which the full
    // comparison of its warnings below confirms.
    top->dbCreateLine(Ring{{0, 0}, {50, 50}}, a);
    top->dbCreatePath(Ring{{0, 0}, {50, 50}}, a, 0);
    const std::string skipped =
        "Skipping polygon with 2 vertices at (1 2)\nSkipping ellipse with zero radius at (3 4)\n";
    const std::string outOfRange = "Skipping polygon with 4 vertices with bad vertex (100 0)\n";

    EXPECT_EQ(run(Op::Merge), 1);
    EXPECT_EQ(areaOn(out, result), 100);
    EXPECT_EQ(messages.warnings, "Skipping shape with zero area with bbox (5 6) (5 6)!\n" + skipped + outOfRange);
    EXPECT_EQ(messages.errors, "Instance lost has no master absent!\nRecursive placement involving cell top!\n");
    messages = {};
    runTiled(Op::Merge, a, {}, 1e6);
    EXPECT_THAT(messages.warnings, testing::StartsWith("Skipping tile shape with zero area at (5 6)!\n" + skipped +
                                                       "Ignoring shape type"));
}

TEST_F(Boolean, FailuresWriteNothing)
{
    top->dbCreateRect({0, 0, 10, 10}, a);
    EXPECT_EQ(run(Op::Or), 0);
    EXPECT_EQ(run(static_cast<Op>(11)), 0);
    EXPECT_EQ(messages.all, "");
    EXPECT_EQ(io_Boolean(top).run(a, a, kInstanceLayer, Op::Merge, {}), 0);
    EXPECT_THAT(messages.errors, HasSubstr("Hit unreachable code! "));

    messages = {};
    // These calls fail for different reasons, and nothing resets the messages in between, so the
    // expected text follows the order of the calls.
    runTiled(Op::Or, b);
    runTiled(Op::Merge, b);
    runTiled(Op::SelectAbut, a);
    runTiled(Op::Merge, a, {}, 0);
    runTiled(Op::Merge, a, {}, 1e-9);
    EXPECT_THAT(messages.errors,
                testing::StartsWith(
                    "No shapes on layer b purpose drawing in 2nd layer\nNo shapes on layer b purpose drawing in 1st "
                    "layer\nOperation 10 not supported!\nInvalid tile size 0.000000 x 0.000000\nToo many tiles: "));
    EXPECT_EQ(out->getNumShapes(), 0);
}

TEST_F(Boolean, TilesReachOverAllTheGeometry)
{
    // The grid rounds the tiles down to 50 units, which leaves them far short of the layout.
    lib->tech()->manufacturingGrid = 0.05;
    top->dbCreateRect({0, 0, 10, 10}, a);
    top->dbCreateRect({20000, 0, 20010, 10}, a);
    runTiled(Op::Size, a, {.size = 1.5}, 0.074);
    EXPECT_EQ(areaOn(out, result), 2 * 3010 * 3010);
    // With the default tiling, going past 10000 in the last argument splits the same box in two.
    // An empty box still gets one tile.
    EXPECT_EQ(verify::TileGrid::plan({0, 0, 9, 9}, {}, 1000, 10000)->nx(), 1);
    EXPECT_EQ(verify::TileGrid::plan({0, 0, 9, 9}, {}, 1000, 10001)->nx(), 2);
    EXPECT_EQ(verify::TileGrid::plan({}, {false, 0.1, 0.1}, 1000, 0)->nx(), 1);
}

TEST_F(Boolean, SizingSaysWhereItStopsAtTheEdgeOfTheCoordinateRange)
{
    // Grown by a micron, the box and the triangle reach past the range; the box below ends on its edge.
    top->dbCreateRect({2147482000, 0, 2147483000, 1000}, a);
    top->dbCreateRect({2147481000, 5000, 2147482647, 6000}, a);
    top->dbCreatePolygon(Ring{{-2147483000, 0}, {-2147482000, 0}, {-2147483000, 1000}}, a);
    top->dbCreateRect({0, 0, 10, 10}, a);
    const std::string warning = "Sizing takes 2 shapes past the 32-bit coordinate range: on layer result purpose "
                                "drawing they end at its edge\n";

    EXPECT_EQ(run(Op::Size, {.size = 1}), 1);
    EXPECT_EQ(messages.warnings, warning);
    EXPECT_EQ(messages.errors, "");
    EXPECT_EQ(boxOn(out, result), Rect(INT_MIN, -1000, INT_MAX, 7000));
    messages = {};
    runTiled(Op::Size, a, {.size = 1}, 1e6);
    EXPECT_EQ(messages.warnings, warning);
    messages = {};
    EXPECT_EQ(run(Op::Merge, {.sizeResult = true, .size = 1}), 1);
    EXPECT_EQ(messages.warnings, warning);

    // Shrunk back, what was held at the edge would end short of where it was.
    messages = {};
    EXPECT_EQ(run(Op::OverUnderSize, {.size = 1}), 0);
    EXPECT_EQ(messages.errors, "Over-under sizing takes 2 shapes of layer a purpose drawing past the 32-bit coordinate "
                               "range, where they would come back cut short: no result is written\n");
    EXPECT_EQ(out->getNumShapes(), 0);

    messages = {};
    // No shape here is higher than 1000 units, so taking 1000 off each side leaves nothing, yet
    // the operation ran and returns 1. Growing by 200 stays in range, as 2147483000 + 200 is below
    // INT_MAX.
    EXPECT_EQ(run(Op::Size, {.size = -1}), 1);
    EXPECT_EQ(run(Op::OverUnderSize, {.size = 0.2}), 1);
    EXPECT_EQ(messages.all, "");
}

TEST_F(Boolean, TooManyTilesAreCountedAgainstTheirLimit)
{
    top->dbCreateRect({-2147483000, -2147483000, 2147483000, 2147483000}, a);
    runTiled(Op::Merge, a, {}, 1);
    // The box measures 4294966 microns a side and gets 4294968 tiles each way; their product needs
    // a 64-bit count.
    EXPECT_EQ(messages.errors,
              "Too many tiles: 18446750121024 of 1 x 1 microns cover the layout, and at most 4194304 can\n");
    EXPECT_EQ(out->getNumShapes(), 0);
    messages = {};
    runTiled(Op::Merge, a, {}, 1e6);
    EXPECT_EQ(messages.errors, "");
    // Five tiles each way cover the box, and the result stays cut at their borders.
    EXPECT_EQ(out->getNumShapes(), 25);
}

TEST_F(Boolean, CopesWithDeepAndWithExplosiveHierarchies)
{
    cellView* below = cell("0");
    below->dbCreateRect({0, 0, 10, 10}, a);
    // Each level shifts the box by one unit, so it starts at x = 50000 in the end. A walk that
    // calls itself for each level could exhaust the stack here.
    for (int depth = 1; depth <= 50000; ++depth) {
        cellView* above = cell(std::to_string(depth).c_str());
        above->dbCreateInst(below, {1, 0}, orient_t::R0);
        below = above;
    }
    top->dbCreateInst(below, {}, orient_t::R0);
    run(Op::Merge);
    EXPECT_EQ(boxOn(out, result), Rect(50000, 0, 50010, 10));
    // Places 65535 * 65535 = 4294836225 copies, which the tool has to turn down.
    top->dbCreateArray("work", "0", "layout", {}, orient_t::R0, 1, {65535, 65535, {0, 20}, {20, 0}});
    EXPECT_EQ(run(Op::Merge), 0);
    EXPECT_EQ(messages.errors, "Too many shapes on layer a\n");
}

} // namespace
