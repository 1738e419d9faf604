/*
 * Compares the layouts of two libraries and checks the number of differences returned, the
 * messages and the marker shapes. A return of 0 means alike, a positive number counts differences,
 * and -1 says that no verdict was possible. The fixture opens a cell named top in both libraries,
 * each with its own technology, so one layer number may stand for different names. compareCells
 * pairs layers by number and compareCells2 by name, while compareCells3 puts its markers into a
 * third cell view. One tool serves a whole test and carries state from call to call.
 */
#include "Layouts.h"
#include "verify/geom_ShapeDedup.h"
#include "verify/io_Compare.h"

#include <climits>

using namespace cdb;
using namespace test;
using testing::HasSubstr;
using testing::Not;

namespace {

const io_Compare::CellViewName kOld{"work", "top", "layout"};
const io_Compare::CellViewName kNew{"new", "top", "layout"};

// A side of 0 sets the first flag, so that the zero sizes are not taken for an invalid tile size.
// Other sides go through as given, even -1, which a test uses to provoke that error. Markers go to
// the first cell view unless the caller changes outCellView.
io_Compare::Options tiledBy(double side)
{
    io_Compare::Options options;
    static_cast<verify::Tiling&>(options) = {side == 0, side, side};
    options.numThreads = 3;
    options.outCellView = 1;
    return options;
}

class Compare : public Fixture {
protected:
    // Gives both technologies m1 as layer 0 and m2 as layer 1, numbers that the tests use
    // directly. Layers that a test adds follow from 2.
    Compare()
    {
        for (library* each : {lib, other}) {
            for (const char* name : {"m1", "m2"}) each->tech()->createLayer(name, "drawing");
        }
    }

    // Puts a rectangle three levels down.
    static void bury(cellView* top, const Rect& box, short layer)
    {
        cellView* leaf = top->lib()->dbOpenCellView("leaf", "layout", 'w');
        cellView* middle = top->lib()->dbOpenCellView("middle", "layout", 'w');
        leaf->dbCreateRect(box, layer);
        // This MX and the one of the placement in top cancel out, so the box ends up at the
        // coordinates given. A count of 0 in the array still places the cell once.
        middle->dbCreateArray(top->libName(), "leaf", "layout", {}, orient_t::MX, 1, {1, 0, {}, {}});
        top->dbCreateInst(middle, {}, orient_t::MX);
    }

    int compare(const io_Compare::Options& options)
    {
        messages = {};
        // Markers of an earlier run would otherwise stay in the first cell view and mix with the
        // new ones.
        one->deleteLpp(kMarkerLayer);
        return tool.compareCells2(kOld, kNew, options);
    }

    library* other = db::createLib("new");
    cellView* one = lib->dbOpenCellView("top", "layout", 'w');
    cellView* two = other->dbOpenCellView("top", "layout", 'w');
    io_Compare tool;
};

TEST_F(Compare, FindsOneUnitDeepInTheHierarchyWhereverTheTilesMeet)
{
    // With the margin, tiles of one micron meet at x = 1000.
    for (int right = 998; right <= 1001; ++right) {
        for (cellView* cv : {one, two}) {
            cv->clear();
            cv->dbCreateRect({0, 0, 2000, 10}, 0);
        }
        bury(one, {500, 500, right, 600}, 1);
        bury(two, {500, 500, right, 600}, 1);
        EXPECT_EQ(compare(tiledBy(1)), 0);
        EXPECT_THAT(messages.infos,
                    testing::EndsWith("CellViews 'work top layout' and 'new top layout' are identical.\n"));
        EXPECT_FALSE(one->isEdited());

        // Makes the second box one unit wider, so the difference is a strip from right to right +
        // 1. At right = 1000 the strip starts where two tiles meet, and it still has to be counted
        // once.
        bury(two, {500, 500, right + 1, 600}, 1);
        for (const double side : {0.0, 1.0}) {
            EXPECT_EQ(compare(tiledBy(side)), 1);
            EXPECT_EQ(messages.errors, "1 differences found on layer m2 drawing.\nA total of 1 differences found "
                                       "between 'work top layout' and 'new top layout'.\n");
            ASSERT_EQ(boxOn(one, kMarkerLayer), Rect(right, 500, right + 1, 600));
            EXPECT_STREQ(one->objectsOn(kMarkerLayer).first()->dbGetStringProp("drcWhy"), "Unmatched shape");
        }
        EXPECT_EQ(tool.compareCells(kOld, kNew, {}), 1);
    }
}

TEST_F(Compare, MatchesLayersByNameAndMarksThoseOfOneSide)
{
    one->dbCreateRect({0, 0, 10, 10}, lib->tech()->createLayer("via", "drawing"));
    // Created before via, this layer takes number 2 in the second library and pushes via to 3,
    // while via is 2 in the first. Only a match by name pairs them. The clockwise polygon has the
    // same outline as the rectangle and must equal it.
    const short extra = other->tech()->createLayer("extra", "drawing");
    two->dbCreatePolygon(Ring{{0, 0}, {0, 10}, {10, 10}, {10, 0}}, other->tech()->createLayer("via", "drawing"));
    EXPECT_EQ(compare(tiledBy(0)), 0);
    EXPECT_THAT(messages.warnings, HasSubstr("No shapes on layer m1 drawing in either cellview - ignoring.\n"));

    bury(two, {50, 50, 60, 60}, extra);
    EXPECT_EQ(compare(tiledBy(0)), 1);
    EXPECT_THAT(messages.warnings, HasSubstr("Layer number for cellView1 is -1, layer number for cellView2 is 2\n"));
    EXPECT_EQ(boxOn(one, kMarkerLayer), Rect(50, 50, 60, 60));
    lib->tech()->createLayer("empty", "drawing");
    // A layer known to one technology only counts as a difference even without shapes: extra gives
    // one, empty the other.
    EXPECT_EQ(compare(tiledBy(0)), 2);

    io_Compare::Options viaOnly;
    // The number is read in the first library, where 2 is via. In the second it would be extra,
    // which differs.
    viaOnly.layer = 2;
    EXPECT_EQ(compare(viaOnly), 0);
}

TEST_F(Compare, BringsUnitsTogetherAndMarkersToTheirCellView)
{
    other->dbuPerUU = 2000;
    one->dbCreateRect({0, 0, 100, 100}, 0);
    two->dbCreateRect({0, 0, 200, 200}, 0);
    for (const double side : {0.0, 0.5}) EXPECT_EQ(compare(tiledBy(side)), 0);
    EXPECT_THAT(messages.warnings, HasSubstr("dbuPerUU for cellView1 is 1000, cellView2 is 2000\n"));

    one->dbCreateRect({300, 0, 310, 10}, 1);
    io_Compare::Options options = tiledBy(0);
    options.outCellView = 2;
    options.outLayer = -1;
    EXPECT_EQ(compare(options), 1);
    // The marker doubles from 300..310 to 600..620, as the second cell view has 2000 units to the
    // micron and the first 1000. An outLayer of -1 puts it on the compared layer itself.
    EXPECT_EQ(boxOn(two, 1), Rect(600, 0, 620, 20));
    EXPECT_TRUE(two->isEdited());
}

TEST_F(Compare, TheMarkerLayerIsNoOperand)
{
    // Numbered apart, as two technologies may be.
    for (const char* name : {"marks", "pad"}) lib->tech()->createLayer(name, "drawing");
    for (const char* name : {"pad", "marks"}) other->tech()->createLayer(name, "drawing");
    // In the first library marks is 2 and pad is 3; in the second it is the other way round. So
    // the second cell's box is on pad by name, but by number it meets the first library's marks.
    // Both ways of pairing give two differences, one per box.
    const auto draw = [&] {
        for (cellView* cv : {one, two}) cv->clear();
        one->dbCreateRect({0, 0, 10, 10}, 0);
        two->dbCreateRect({0, 0, 10, 10}, 2);
    };
    struct Case {
        bool byNumber;
        int side;
        short outLayer;
        // Where the marker of the pad layer lies, and how many rings are there in the end.
        short padMarkerLayer;
        size_t numRings;
    };
    // In the third case the marker joins the box already drawn on pad, which makes two rings. In
    // the others both markers share one layer.
    const Case cases[] = {
        {false, 1, 2, 2, 2},
        {false, 2, 3, 3, 2},
        // On the compared layers, in the second technology's numbers.
        {false, 2, -1, 2, 2},
        {true, 2, 1, 1, 2},
    };
    for (const Case& c : cases) {
        draw();
        io_Compare::Options options;
        options.outCellView = c.side;
        options.outLayer = c.outLayer;
        const int differences =
            c.byNumber ? tool.compareCells(kOld, kNew, options) : tool.compareCells2(kOld, kNew, options);
        EXPECT_EQ(differences, 2) << c.side << ' ' << c.outLayer;
        EXPECT_EQ(ringsOn(c.side == 1 ? one : two, c.padMarkerLayer).size(), c.numRings) << c.side << ' ' << c.outLayer;
    }

    // Shapes on the marker layer are not compared, and the markers don't stand in for them.
    draw();
    messages = {};
    io_Compare::Options options;
    options.outCellView = 1;
    options.outLayer = 2;
    // Layer 2 holds the second cell's box but takes the markers, so only the box on layer 0 is
    // counted.
    EXPECT_EQ(tool.compareCells(kOld, kNew, options), 1);
    EXPECT_THAT(messages.errors, HasSubstr("Layer 2 (marks drawing) of library work gets the markers, so its shapes "
                                           "were not compared\n"));
}

TEST_F(Compare, MarkersKeepTheirAreaInOtherUnits)
{
    for (library* each : {lib, other}) each->dbuPerUU = 10000;
    // A unit square, and a vertex moved by a unit.
    one->dbCreateRect({3, 3, 4, 4}, 0);
    one->dbCreateRect({100, 0, 1100, 1000}, 1);
    // The moved corner leaves a sliver of 1 * 1000 / 2 = 500 square units on m2. With the unit
    // square on m1 and the pointed triangle, that makes three differences.
    two->dbCreatePolygon(Ring{{100, 0}, {1100, 0}, {1101, 1000}, {100, 1000}}, 1);
    const Ring slanted{{1100, 0}, {1101, 1000}, {1100, 1000}};
    // Its corner at (2094, 1) falls between the choices of its two edges.
    const Ring pointed{{2094, 1}, {2085, 99}, {2008, 20}};
    one->dbCreatePolygon(pointed, 1);
    io_Compare::Options options;
    options.outLayer = -1;

    library* fresh = db::createLib("fresh");
    EXPECT_EQ(tool.compareCells3(kOld, kNew, {"fresh", "xor", "layout"}, options), 3);
    const cellView* exact = fresh->dbFindCellViewByName("xor", "layout");
    EXPECT_EQ(exact->dbuPerUU(), 10000);
    EXPECT_THAT(ringsOn(exact, 0), testing::ElementsAre(Ring{{3, 3}, {4, 3}, {4, 4}, {3, 4}}));
    EXPECT_EQ(areaOn(exact, 1), (cdb::doubleArea(slanted) + cdb::doubleArea(pointed)) / 2);

    // Ten times coarser, each marker still covers its difference.
    library* coarse = db::createLib("coarse");
    // A library that already holds a cell view keeps its own 1000 units to the micron, whereas the
    // empty one above took over 10000.
    coarse->dbOpenCellView("precious", "layout", 'w');
    EXPECT_EQ(tool.compareCells3(kOld, kNew, {"coarse", "xor", "layout"}, options), 3);
    const cellView* rounded = coarse->dbFindCellViewByName("xor", "layout");
    EXPECT_EQ(rounded->dbuPerUU(), 1000);
    // The square from 3 to 4 is 0.3 to 0.4 in coarse units and would vanish if rounded to the
    // nearest. The marker spreads outwards to a whole unit instead.
    EXPECT_EQ(boxOn(rounded, coarse->tech()->getLayerNum("m1", "drawing")), Rect(0, 0, 1, 1));
    const std::vector<Ring> markers = ringsOn(rounded, coarse->tech()->getLayerNum("m2", "drawing"));
    ASSERT_EQ(markers.size(), 2U);
    for (const Ring& difference : {slanted, pointed}) {
        for (const Point p : difference) {
            const auto covers = [&](const Ring& marker) {
                Ring refined;
                // Brings the marker back to the finer units, ten to one, so that the corners of
                // the difference can be tested against it.
                for (const Point q : marker) refined.emplace_back(q.x * 10, q.y * 10);
                return cdb::ptInPoly(refined, p, true);
            };
            EXPECT_TRUE(std::ranges::any_of(markers, covers)) << p.x << ' ' << p.y;
        }
    }
    EXPECT_EQ(messages.warnings.find("no area"), std::string::npos);
}

TEST_F(Compare, MarkersInALibraryOfItsOwnKeepTheirStreamNumbers)
{
    const short marks = lib->tech()->getLayerNum(StreamPair{255, 0}, true);
    other->tech()->getLayerNum(StreamPair{255, 0}, true);
    one->dbCreateRect({0, 0, 10, 10}, 0);
    library* kept = db::createLib("kept");
    kept->dbOpenCellView("precious", "layout", 'w');
    // A layer of the library's own keeps its own pair.
    kept->tech()->mapLayer(kept->tech()->createLayer("m1", "drawing"), {1, 0});

    // The marker layer goes by its name in kept: marks is new there and brings its pair 255/0
    // along, while m1 exists and keeps 1/0. In the second round m1 is compared and marked at once,
    // which works because the markers go into another cell view.
    for (const short outLayer : {marks, lib->tech()->getLayerNum("m1", "drawing")}) {
        io_Compare::Options options;
        options.outLayer = outLayer;
        EXPECT_EQ(tool.compareCells3(kOld, kNew, {"kept", "xor", "layout"}, options), 1);
        const short onKept = kept->tech()->getLayerNum(lib->tech()->getLayerName(outLayer), "drawing");
        ASSERT_NE(onKept, kNoLayer);
        EXPECT_EQ(boxOn(kept->dbFindCellViewByName("xor", "layout"), onKept), Rect(0, 0, 10, 10));
        const std::vector<StreamPair> expected{outLayer == marks ? StreamPair{255, 0} : StreamPair{1, 0}};
        EXPECT_EQ(kept->tech()->getLayerGDSPair(onKept), expected) << outLayer;
    }
}

TEST_F(Compare, HolesCountOnlyWithoutMarkers)
{
    one->dbCreateRect({0, 0, 100, 100}, 0);
    two->dbCreateRect({10, 10, 90, 90}, 0);
    // The difference is a frame with an outer ring and a hole. Without markers both rings count;
    // with markers the frame is one shape of 10000 - 6400 = 3600 units.
    EXPECT_EQ(compare({}), 2);
    EXPECT_EQ(compare(tiledBy(0)), 1);
    EXPECT_EQ(areaOn(one, kMarkerLayer), 3600);
}

TEST_F(Compare, ByNumberReachesEveryLayer)
{
    io_Compare::Options options;
    bury(two, {0, 0, 10, 10}, 1);
    EXPECT_EQ(tool.compareCells(kOld, kNew, options), 1);
    EXPECT_EQ(messages.warnings, "0 shapes on layer m2 in 1st cell top, 1 shapes on layer m2 in 2nd cell top\n");
    EXPECT_EQ(messages.errors,
              "Found 1 differences on layer m2 drawing\n'work top layout' has 1 differences with 'new top layout'\n");

    // Three boxes on top of each other cover the same area as the buried one, so the shapes agree.
    // The one difference is the number of layers used in the top cells themselves, 1 against 0,
    // since the second cell has its shape further down. The runs with a layer chosen don't count
    // that.
    for (int i = 0; i < 3; ++i) one->dbCreateRect({0, 0, 10, 10}, 1);
    EXPECT_EQ(tool.compareCells(kOld, kNew, options), 1);
    EXPECT_THAT(messages.errors, HasSubstr("Cell work top layout has 1 layers, cell new top layout has 0 layers\n"));
    for (const short layer : {-2, 1}) {
        options.layer = layer;
        EXPECT_EQ(tool.compareCells(kOld, kNew, options), 0);
        EXPECT_THAT(messages.infos, testing::EndsWith("'work top layout' matches 'new top layout'\n"));
    }
    // Three shapes against one now count as differing, and the shapes of the layer are no longer
    // compared.
    options.checkCounts = true;
    EXPECT_EQ(tool.compareCells(kOld, kNew, options), 2);
    EXPECT_THAT(messages.errors, testing::EndsWith("Skipping comparison for this layer\n"));
}

TEST_F(Compare, AMarkerCellViewHarmsNothing)
{
    bury(one, {0, 0, 10, 10}, 1);
    io_Compare::Options options;
    options.outLayer = -1;
    // Both names belong to the comparison, top as an operand and leaf as a cell below it, so
    // writing markers there would change what is being compared.
    for (const char* compared : {"top", "leaf"})
        EXPECT_EQ(tool.compareCells3(kOld, kNew, {"work", compared, "layout"}, options), -1);
    EXPECT_EQ(messages.errors, "Failed to open cellview work top layout\nFailed to open cellview work leaf layout\n");

    library* fresh = db::createLib("fresh");
    library* used = db::createLib("used");
    used->dbOpenCellView("precious", "layout", 'w')
        ->dbCreateRect({0, 0, 1, 1}, used->tech()->createLayer("poly", "drawing"));
    for (library* target : {fresh, used}) {
        EXPECT_EQ(tool.compareCells3(kOld, kNew, {target->libName(), "xor", "layout"}, options), 1);
        EXPECT_EQ(areaOn(target->dbFindCellViewByName("xor", "layout"), target->tech()->getLayerNum("m2", "drawing")),
                  100);
    }
    // The empty library takes over the first one's technology. The used one keeps its own, where
    // m2 can't have its usual number and is looked up by name.
    EXPECT_EQ(fresh->tech(), lib->tech());
    EXPECT_STREQ(used->tech()->getLayerName(0), "poly");
}

TEST_F(Compare, AFailureGivesNoVerdict)
{
    one->dbCreateRect({0, 0, 10, 10}, 0);
    io_Compare::Options unwritable = tiledBy(0);
    unwritable.outLayer = kInstanceLayer;
    // The messages of these calls add up in this order. The change of user units comes last
    // because it would stop the other comparisons too.
    EXPECT_EQ(tool.compareCells2({"none", "top", "layout"}, kNew, {}), -1);
    EXPECT_EQ(tool.compareCells(kOld, {"new", "none", "layout"}, {}), -1);
    EXPECT_EQ(tool.compareCells2(kOld, kNew, tiledBy(-1)), -1);
    EXPECT_EQ(tool.compareCells2(kOld, kNew, unwritable), -1);
    two->userUnits(UserUnit::Inch);
    EXPECT_EQ(tool.compareCells2(kOld, kNew, {}), -1);
    EXPECT_EQ(messages.errors,
              "Unknown library none\nFailed to open cellview new none layout\nInvalid tile size -1.000000 x -1.000000\n"
              "Hit unreachable code! Unable to create a polygon on layer 4094\n"
              "User units for cellView top layout and cellView top layout are different!\n");
    EXPECT_THAT(messages.infos, Not(HasSubstr("identical")));
}

TEST_F(Compare, NoEntryVouchesForWhatItCouldNotSee)
{
    const auto placeAbsent = [](cellView* cv, int x) {
        cv->dbCreateInst(cv->libName(), "absent", "layout", {x, 0}, orient_t::R0, 1, "i");
    };
    const std::pair<std::function<void()>, const char*> cases[] = {
        {[&] { placeAbsent(two, 0); }, "Cell absent is missing and was not compared; its instance i is in cellView 2"},
        {[&] {
             for (cellView* cv : {one, two}) placeAbsent(cv, 0);
         },
         "Cell absent is missing on both sides: placed alike, but its shapes were not compared\n"},
        {[&] {
             placeAbsent(one, 0);
             placeAbsent(two, 1);
         },
         "its instance i is in cellView 1 only\n"},
        {[&] {
             bury(one, {0, 0, 5, 5}, 0);
             two->dbCreateInst(lib->dbFindCellViewByName("middle", "layout"), {}, orient_t::MX);
         },
         "CellView 2 takes cell leaf from the other's library work"},
        {[&] {
             two->dbCreatePolygon(Ring{{0, 0}, {INT_MAX, 0}, {0, 9}}, 0);
         },
         "1 shapes were skipped or rounded"},
        // Both outlines are cut off at the limit of 32 bits.
        {[&] {
             // The ends reach 5 and 9 units past INT_MAX - 1. Cut off at INT_MAX, both outlines
             // become the same, which would hide the difference.
             one->dbCreatePath(Ring{{0, 0}, {INT_MAX - 1, 0}}, 0, 10, db_PathStyle::Variable, 0, 5);
             two->dbCreatePath(Ring{{0, 0}, {INT_MAX - 1, 0}}, 0, 10, db_PathStyle::Variable, 0, 9);
         },
         "2 shapes were skipped or rounded"},
    };
    io_Compare::Options oneLayer;
    oneLayer.layer = 0;
    // compareLayers names no cell views and works on those that earlier calls gave the tool, so it
    // has to come after one of them.
    const std::function<int()> entries[] = {
        [&] { return tool.compareCells(kOld, kNew, {}); },
        [&] { return tool.compareCells(kOld, kNew, oneLayer); },
        [&] { return tool.compareCells2(kOld, kNew, {}); },
        [&] {
            return tool.compareCells3(kOld, kNew, {"work", "xor", "layout"}, oneLayer);
        },
        [&] { return tool.compareLayers(0, 0, {}); },
    };
    for (const auto& [change, complaint] : cases) {
        // Both cells start out with the same box, so whatever keeps a run from a verdict comes
        // from the change alone.
        for (cellView* cv : {one, two}) {
            cv->clear();
            cv->dbCreateRect({0, 0, 10, 10}, 0);
        }
        change();
        for (const std::function<int()>& entry : entries) {
            messages = {};
            EXPECT_EQ(entry(), -1) << complaint;
            EXPECT_THAT(messages.errors, HasSubstr(complaint));
            EXPECT_THAT(messages.infos, Not(testing::ContainsRegex("identical|matches")));
        }
    }
}

TEST_F(Compare, UnitsAndUnnamedLayersHideNothing)
{
    two->dbuPerUU(4000);
    one->dbCreateRect({0, 0, 10, 10}, 0);
    // 41 units at 4000 to the micron are 10.25 at 1000 and round to 10, so the boxes would pass as
    // equal if the rounding were not reported.
    two->dbCreateRect({0, 0, 41, 40}, 0);
    for (const double side : {0.0, 0.5}) EXPECT_EQ(compare(tiledBy(side)), -1);
    EXPECT_EQ(messages.errors, "1 shapes were skipped or rounded, and so not compared as they are\n"
                               "No difference was found, but not everything could be compared\n");

    two->clear();
    two->dbuPerUU(4000);
    two->dbCreateRect({0, 0, 10, 10}, 0);
    // The coordinates are equal here but stand for different sizes, so the comparison by number
    // gives no verdict.
    EXPECT_EQ(tool.compareCells(kOld, kNew, {}), -1);
    EXPECT_THAT(messages.errors, HasSubstr("different units"));

    two->dbuPerUU(one->dbuPerUU());
    two->dbCreateRect({0, 0, 10, 10}, 77);
    EXPECT_EQ(compare({}), -1);
    EXPECT_THAT(messages.errors, HasSubstr("Layer 77 (? ?) of library new could not be compared\n"));
}

TEST_F(Compare, MastersOfOtherLibrariesGoByTheirLayersNames)
{
    const auto placeGate = [](cellView* top, const char* libName, const std::vector<const char*>& layers) {
        library* cells = db::createLib(libName);
        for (const char* name : layers) cells->tech()->createLayer(name, "drawing");
        cellView* gate = cells->dbOpenCellView("gate", "layout", 'w');
        gate->dbCreateRect({0, 0, 10, 10}, cells->tech()->getLayerNum("m2", "drawing"));
        top->dbCreateInst(gate, {}, orient_t::R0);
        return gate;
    };
    cellView* gate1 = placeGate(one, "cells1", {"m2", "m1", "poly"});
    cellView* gate2 = placeGate(two, "cells2", {"poly", "m1", "m2"});
    // m2 is layer 0 in cells1 and 2 in cells2. The gates agree only if a master's layers are
    // translated by the names in its own library, which the comparison by number has to do as
    // well.
    EXPECT_EQ(compare({}), 0);
    EXPECT_EQ(tool.compareCells(kOld, kNew, {}), 0);

    // Neither top cell's technology has this layer.
    gate1->dbCreateRect({20, 0, 30, 10}, 2);
    gate2->dbCreateRect({20, 0, 30, 10}, 0);
    EXPECT_EQ(compare({}), 0);
    // poly has no number in the top cells' technologies, so the comparison by number can't cover
    // it and returns -1, while the one by name compares it.
    EXPECT_EQ(tool.compareCells(kOld, kNew, {}), -1);
    gate2->dbCreateRect({30, 0, 31, 10}, 0);
    EXPECT_EQ(compare(tiledBy(0)), 1);
    EXPECT_THAT(messages.errors, HasSubstr("1 differences found on layer poly drawing.\n"));
    EXPECT_EQ(boxOn(one, kMarkerLayer), Rect(30, 0, 31, 10));
}

TEST(ShapeDedup, AHashCollisionLosesNoShape)
{
    // Search for two starts whose hashes agree in the upper half; the next x then makes up for the lower.
    constexpr uint64_t kPrime = 0x100000001b3;
    std::unordered_map<uint32_t, std::pair<Point, uint64_t>> starts;
    Ring first;
    Ring second;
    for (uint32_t i = 0; first.empty(); ++i) {
        // The factor of y is odd, so y differs for each i until i wraps around, and two equal hash
        // halves come from two different points.
        const uint32_t x = i * i * 2654435761U;
        const uint32_t y = i * 2246822519U;
        const uint64_t hash = (((0x14650fb0739d0383 ^ x) * kPrime) ^ y) * kPrime;
        const Point p(static_cast<int>(x), static_cast<int>(y));
        const auto [found, isNew] = starts.try_emplace(hash >> 32, p, hash);
        if (isNew) continue;
        first = {found->second.first, {0, 5}, {7, 7}};
        // The upper halves cancel in the xor, so it fits into one coordinate. Mixed in as the next
        // x, it turns the second hash into the first, and with the remaining coordinates equal
        // both rings end on the same hash.
        second = {p, {static_cast<int>(hash ^ found->second.second), 5}, {7, 7}};
    }
    geom_EdgeLayer layer;
    geom_ShapeDedup filter(layer, 2);
    EXPECT_FALSE(filter.seen(first));
    layer.AddPolygon(first);
    // The hashes are equal, so only a comparison of the points themselves can tell the rings
    // apart. A ring goes into the layer after its own check, or it could be found as its own
    // duplicate.
    EXPECT_FALSE(filter.seen(second));
    layer.AddPolygon(second);
    EXPECT_TRUE(filter.seen(first));
}

} // namespace
