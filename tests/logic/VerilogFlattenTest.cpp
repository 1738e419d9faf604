/*
 * Checks the flattening of a module hierarchy into one view of leaf cells, and the floorplan made
 * along with it. The first group compares the names, joined nets and refusals of a flattened "top"
 * as text. The Floorplan group flattens nine equal cells with chosen pin counts, aspect ratios and
 * utilisations, and checks coordinates worked out from their total area. The last test calls
 * createRows() directly on a view, without any Verilog.
 */
#include "GateFixture.h"
#include "platform/cdb/techFile.h"

using cdb::Rect;
using testing::ElementsAre;
using testing::HasSubstr;

namespace {

using VerilogFlatten = GateFixture;

// Follows the error itself when flattening is refused; a missing top cell is reported without it.
const std::string kRefusal = "Errors found during import, flattening will not be performed.\n";

TEST_F(VerilogFlatten, NamesInstancesAndNetsByTheirPaths)
{
    // The VDD pin is not named by any instance below, so the flat view must tie it to the global
    // supply, shown as "VDD=VDD!".
    createGate(lib, "BUF", {"A", "Z", "VDD"});
    // Expected again as defUnits at the end of the test.
    lib->lefUnits = 2000;
    const cdb::cellView* flat =
        flatten("module top (d, z); input [1:0] d; output z; BUF x (.A(d[0])); mid u1 (.i(d[1]), .o(z)); endmodule\n"
                "module mid (i, o, open, idle); input i, open, idle; output o;\n"
                "low u2 (.a(i), .b(n), .c(open)); INV y (.A(n), .Z(o)); endmodule\n"
                "module low (a, b, c, e); input a, c; output b, e;\n"
                "BUF g (.A(a), .Z(k)); INV h (.A(k), .Z(b)); INV j (.A(c), .Z(e)); endmodule");
    // A net takes the name it has highest up: o of mid is z of top, while n stays inside u1 as
    // u1/n. The ports open and e have nothing connected from above, so they become nets of their
    // own, u1/open and u1/u2/e.
    EXPECT_EQ(wiring(flat), "x(A=d[0] VDD=VDD!) u1/y(A=u1/n Z=z) u1/u2/g(A=d[1] VDD=VDD! Z=u1/u2/k) "
                            "u1/u2/h(A=u1/u2/k Z=u1/n) u1/u2/j(A=u1/open Z=u1/u2/e)");
    EXPECT_EQ(ports(flat), ">z <>VDD <>VSS <d[1] <d[0]");
    // The nine nets are z, VDD, VSS, d[1], d[0], u1/n, u1/open, u1/u2/k and u1/u2/e. The port idle
    // reaches no leaf cell and gets no net.
    EXPECT_THAT(messages.infos, HasSubstr("Flattening cell top\nDescending into cell mid from inst u1\n"
                                          "Descending into cell low from inst u2\n"
                                          "Cell top has 5 instances, 9 nets, 5 pins\n"));
    EXPECT_EQ(messages.warnings + messages.errors, "");
    EXPECT_TRUE(flat->dbFindNetByName("VDD")->isSpecial());
    EXPECT_EQ(flat->viewType(), cdb::ViewType::Design);
    EXPECT_EQ(std::to_string(lib->defUnits) + lib->defDividerChar + lib->defBusBitChars, "2000/[]");
}

TEST_F(VerilogFlatten, JoinsTheNetsThatAModuleFeedsThroughOrTiesOff)
{
    // Inside u, the input i runs through p and q to o, so n and z of top are one net. Its t is
    // tied to 1'b0, which makes k the ground, and v passes k on to low. So a and b both drive z,
    // and b has its input on VSS.
    const cdb::cellView* flat =
        flatten("module pass (i, o, t); assign o = i; assign t = 1'b0; endmodule\n"
                "module twice (i, o, t); pass p (.i(i), .o(n), .t(t)); pass q (.i(n), .o(o)); endmodule\n"
                "module top (z, low); output z, low; INV a (.Z(n)); twice u (.i(n), .o(z), .t(k));\n"
                "pass v (.i(k), .o(low)); INV b (.A(k), .Z(z)); endmodule");
    EXPECT_EQ(wiring(flat), "a(Z=z) b(A=VSS Z=z)");
    EXPECT_EQ(ports(flat), ">z >low=VSS <>VDD <>VSS");
    EXPECT_EQ(namesOf(flat->nets()), "VDD VSS z");
    EXPECT_THAT(messages.warnings, HasSubstr("Module pass contains no instances!\n"));
}

TEST_F(VerilogFlatten, FeedsAModuleFromTheSupplyThatItsInstanceNames)
{
    // Module m lists no supply ports, yet its instance may name VDD. That net replaces the global
    // supply below u, and VSS, which is not named, stays global and special.
    createGate(lib, "BUF", {"VDD", "VSS"});
    EXPECT_EQ(wiring(flatten("module m; BUF g (); endmodule module top; m u (.VDD(switched)); endmodule")),
              "u/g(VDD=switched VSS=VSS!)");
}

TEST_F(VerilogFlatten, KeepsApartWhatOnlySpellsTheSamePath)
{
    const cdb::cellView* flat = flatten("module m; INV g (.A(n)); endmodule\n"
                                        "module top; m u (); INV \\u/g (.A(\\u/n )); endmodule");
    EXPECT_EQ(wiring(flat), "u/g_2(A=u/n_1) u/g(A=u/n)");
    EXPECT_THAT(messages.warnings, HasSubstr("Flattened name u/n is in use, using u/n_1\n"));
}

TEST_F(VerilogFlatten, RefusesWhatItCannotFlatten)
{
    // Two instances a level double the count 60 times, so top would hold 2^60 cells, about
    // 1.15e18. The refusal has to come from a count, as visiting them one by one would not end in
    // practice.
    std::string doubling = "module m0; INV g (); endmodule module top; m60 u (); endmodule\n";
    for (int level = 0; level < 60; ++level)
        doubling += cppFormat("module m%d; m%d a (); m%d b (); endmodule\n", level + 1, level, level);
    const std::pair<std::string, std::string> cases[] = {
        {"module other; endmodule", "Top cell top does not exist!"},
        {"module top; top u (); endmodule", "Recursive placement of inst u in cell top!\n" + kRefusal},
        {"module top; a u (); endmodule module a; b u (); endmodule module b; a u (); endmodule",
         "Recursive placement of inst u in cell a!\n" + kRefusal},
        {doubling, "Cell top is too large to be flattened\n" + kRefusal},
    };
    for (const auto& [text, errors] : cases) {
        // Nothing may be left under the flat view's name when flattening is refused.
        EXPECT_FALSE(flatten(text));
        EXPECT_EQ(messages.errors, errors);
    }

    // The flat view would now overwrite the module it is made from. The wiring check shows that
    // the module is still whole afterwards.
    options.flatViewName = "verilog";
    flatten("module top; INV u (); endmodule");
    EXPECT_EQ(messages.errors, "Flattened cell top view verilog could not be opened for write!");
    EXPECT_EQ(wiring(module("top")), "u()");
}

TEST_F(VerilogFlatten, CopesWithADeepHierarchy)
{
    // The path to g has 30001 steps named u. A descent that calls itself once a level could run
    // out of stack here, and net a has to be followed through all the levels.
    constexpr int kDepth = 30000;
    std::string text = "module top (a); m0 u (.a(a)); endmodule\n";
    for (int level = 0; level < kDepth; ++level)
        text += cppFormat("module m%d (a); m%d u (.a(a)); endmodule\n", level, level + 1);
    const cdb::cellView* flat = flatten(text + cppFormat("module m%d (a); INV g (.A(a)); endmodule\n", kDepth));
    EXPECT_THAT(wiring(flat), testing::EndsWith("u/u/g(A=a)"));
}

class Floorplan : public GateFixture {
protected:
    Floorplan()
    {
        // The two widths differ, so the size of a pin's square tells its layer, and the odd width
        // 5 tests the rounding.
        options.pinLayerA = lib->tech()->createLayer("m1", "drawing");
        options.pinLayerB = lib->tech()->createLayer("m2", "drawing");
        lib->tech()->setLayerWidth(options.pinLayerA, 2);
        lib->tech()->setLayerWidth(options.pinLayerB, 5);
    }

    // Nine cells, of area 1800 in all.
    const cdb::cellView* plan(int pins, double aspectRatio, double utilisation)
    {
        options.aspectRatio = aspectRatio;
        options.utilisation = utilisation;
        // The bus starts at 3 because VDD and VSS are pins too: with 7, the bits p[3] to p[7] and
        // the two supplies make seven pins.
        std::string text = cppFormat("module top (p); input [3:%d] p;", pins);
        for (int gate = 0; gate < 9; ++gate) text += cppFormat("INV u%d ();", gate);
        return flatten(text + "endmodule");
    }
};

TEST_F(Floorplan, SizesTheBoundarySpreadsThePinsAndParksTheCells)
{
    // The area is 1800 / 0.5 = 3600, which is 60 by 60 at an aspect ratio of 1.
    const cdb::cellView* flat = plan(7, 1, 0.5);
    EXPECT_EQ(flat->getBoundary(), Rect(0, 0, 60, 60));
    std::vector<Rect> squares;
    std::string layers;
    for (const cdb::pin* pin : flat->pins()) {
        squares.push_back(pin->ports().at(0)->bBox());
        layers += pin->ports()[0]->layer() == options.pinLayerA ? 'A' : 'B';
    }
    // Pins divide a side evenly: two on a side of 60 begin at 20 and 40, a single one at 30. On
    // the left and right they are squares of 2 on layer A, and at the top and bottom squares of 4
    // on layer B, the width 5 rounded down to even.
    EXPECT_THAT(squares,
                ElementsAre(Rect(30, 0, 34, 4), Rect(58, 20, 60, 22), Rect(58, 40, 60, 42), Rect(20, 56, 24, 60),
                            Rect(40, 56, 44, 60), Rect(0, 20, 2, 22), Rect(0, 40, 2, 42)));
    EXPECT_EQ(layers, "BAABBAA");
    // Cells wait to the right of the boundary, six to a row: u5 is at 66 + 5 * 10 = 116, u6 begins
    // the next row at height 20, and u7 follows it at 76.
    EXPECT_EQ(flat->dbFindInstByName("u0")->origin(), cdb::Point(66, 0));
    EXPECT_EQ(flat->dbFindInstByName("u5")->origin(), cdb::Point(116, 0));
    EXPECT_EQ(flat->dbFindInstByName("u7")->bBox(), Rect(76, 20, 86, 40));
    // The aspect ratio is height over width: 1800 at full utilisation and a ratio of 2 gives 30 by
    // 60.
    EXPECT_EQ(plan(7, 2, 1)->getBoundary(), Rect(0, 0, 30, 60));
}

TEST_F(Floorplan, KeepsEveryPinOnTheBoundary)
{
    for (const double aspectRatio : {0.1, 0.4, 1.0, 9.0}) {
        for (const int pins : {3, 8, 9, 100}) {
            const cdb::cellView* flat = plan(pins, aspectRatio, 0.5);
            const Rect edge = flat->getBoundary();
            for (const cdb::pin* pin : flat->pins()) {
                const Rect box = pin->ports().at(0)->bBox();
                // The least distance from the pin to an edge. Zero means that it touches the
                // boundary; a pin that stuck out would give a negative number.
                const int margin = std::min({box.left, box.bottom, edge.right - box.right, edge.top - box.top});
                EXPECT_EQ(margin, 0) << pins << " pins at " << aspectRatio;
            }
        }
    }
}

TEST_F(Floorplan, IsLeftOutWhenItCannotBeMade)
{
    // With a utilisation of 1e-17 the area is 1.8e20 and a side about 1.3e10, more than a 32-bit
    // coordinate holds.
    const std::tuple<double, double, const char*> cases[] = {
        {0, 1, "must be positive"}, {1, 0, "must be positive"}, {1, -1, "must be positive"}, {1, 1e-17, "too large"}};
    for (const auto& [aspectRatio, utilisation, error] : cases) {
        // The flat view is still made when the floorplan fails; it merely has no shapes.
        EXPECT_EQ(plan(4, aspectRatio, utilisation)->getNumShapes(), 0);
        EXPECT_THAT(messages.errors, HasSubstr(error));
    }

    lib->dbDeleteCellView("core", "site");
    flatten("module top; endmodule");
    EXPECT_EQ(messages.warnings, "Top cell top has no instances!\nA valid site cannot be found!\n");
    EXPECT_EQ(messages.errors, "No instances found in the design!\n");
}

TEST_F(Floorplan, RowsFillAnAreaFromTheOrigin)
{
    cdb::cellView* cv = lib->dbOpenCellView("top", "autoLayout", 'w');
    cdb::cellView* site = lib->dbFindCellViewByName("core", "site");
    // The site has no shapes yet, so there is no size to divide the area by.
    io_VerilogIn::createRows(cv, site, {5, 5, 50, 40});
    EXPECT_EQ(messages.errors, "Site core has no size, no rows are made.\n");

    site->dbCreateRect({0, 0, 4, 10}, cdb::kBoundaryLayer);
    // The area is 45 by 35 and the site 4 by 10, which gives 11 whole sites in a row and 3 whole
    // rows. Rows start at (0, 0) and not at the area's corner, so row 1 ends at x = 44.
    io_VerilogIn::createRows(cv, site, {5, 5, 50, 40});
    const std::vector<cdb::figure*> rows = cv->objectsOn(cdb::kRowLayer).toVector();
    ASSERT_EQ(rows.size(), 3);
    EXPECT_EQ(rows[1]->bBox(), Rect(0, 10, 44, 20));
    EXPECT_STREQ(rows[1]->dbGetStringProp("rowname"), "ROW_1");
    EXPECT_STREQ(rows[1]->dbGetStringProp("sitename"), "core");
    EXPECT_EQ(rows[1]->dbGetIntProp("numsites"), 11);
    // Neighbouring rows alternate in orientation, so row 2 is back at 0.
    EXPECT_EQ(rows[1]->dbGetIntProp("orientation"), 4);
    EXPECT_EQ(rows[2]->dbGetIntProp("orientation"), 0);
    EXPECT_TRUE(std::is_sorted(rows.begin(), rows.end(), sortRowsByYLo));
}

} // namespace
