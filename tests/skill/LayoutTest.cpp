/*
 * Runs SKILL database calls on a cell view and checks the objects, coordinates and messages they
 * leave. The constructor defines one layer and opens the cell view; scripts reach it through their
 * variable cv and C++ through the member cv, so what a script makes can be checked from either
 * side. Scripts give lengths in user units, and the checks expect 1000 database units for each.
 * The last two tests pass unusable arguments and check that nothing is added to the cell.
 */
#include "SkillFixture.h"

namespace {

using namespace cdb;
using testing::ElementsAre;

class Layout : public test::SkillFixture {
protected:
    Layout()
    {
        run(R"(techLayers((metal 7)) cv = dbOpenCellViewByType("work" "top" "layout" "maskLayout" "w"))");
        // The script must run first, as it opens the cell view that this lookup expects to find.
        cv = lib->dbFindCellViewByName("top", "layout");
    }

    // Runs a script whose last value must be a database object. The handle yields a void pointer,
    // so the cast is not checked and the caller must name the class the script really makes. A
    // handle that holds nothing throws, with the captured messages as the reason.
    template <class Object>
    const Object& made(const std::string& script)
    {
        run(script);
        void* object = skill_dbid_value(skill_result(interp));
        if (!object) throw std::runtime_error(script + " made nothing: " + messages.all);
        return *static_cast<Object*>(object);
    }

    cellView* cv;
};

TEST_F(Layout, Shapes)
{
    // Corners may be written as x:y or as a list and in either order: -1 and 1.5 become left -1000
    // and right 1500.
    const auto& box = made<rectangle>("dbCreateRect(cv list(7 0) list(1.5:2 list(-1 0)))");
    EXPECT_EQ(box.bBox(), Rect(-1000, 0, 1500, 2000));
    EXPECT_STREQ(tech.getLayerName(box.layer()), "metal");
    EXPECT_EQ(made<polygon>("dbCreatePolygon(cv '(12 0) list(0:0 1:0 0:1))").layer(), 12);
    EXPECT_THAT(made<line>("dbCreateLine(cv '(7 0) list(0:0 1:2))").points(),
                ElementsAre(Point(0, 0), Point(1000, 2000)));
    // Half of the 0.1 width, 50 units, is added on both sides and, through extendExtend, beyond
    // both ends, so x runs from -50 to 1050.
    EXPECT_EQ(made<cdb::path>("dbCreatePath(cv '(7 0) list(0:0 1:0) 0.1 \"extendExtend\")").bBox(),
              Rect(-50, -50, 1050, 50));

    const auto& text = made<label>(R"(l = dbCreateLabel(cv '(7 0) 1:2 "A" "lowerRight" "MXR90" "stick" 0.5))");
    EXPECT_EQ(std::tuple(text.origin(), text.theLabel(), text.align(), text.orient(), text.height()),
              std::tuple(Point(1000, 2000), "A", db_TextAlign::BottomRight, orient_t::MXR90, 0.5));
    run("l~>isOverbar = t");
    EXPECT_TRUE(text.hasOverbar());
    run("l~>isOverbar = nil");
    EXPECT_FALSE(text.hasOverbar());

    // 1.9 is cut to 1 and gives the one expected warning; the other three values add none like it.
    // This stays at the end because the new scale would spoil the coordinates expected above.
    run("cv~>DBUPerUU = 1.9 cv~>DBUPerUU = 0 cv~>DBUPerUU = big cv~>DBUPerUU = 1e10");
    EXPECT_EQ(test::countOf(messages.warnings, "Cell top gets 1 dbuPerUU but its library has 1000"), 1U);
    EXPECT_EQ(made<ellipse>("dbCreateEllipse(cv '(7 0) list(3:2 0:0))").bBox(), Rect(0, 0, 2, 2));
}

TEST_F(Layout, AnArcIsThePartInsideTheSweepBox)
{
    // The full ellipse spans 0:0 to 4:2, so its centre is 2:1. Box 2:1 5:3 covers the upper right
    // quarter, start 0 and sweep 90; 0:0 4:1 covers the lower half, from 180 through another 180.
    const std::tuple<std::string, double, double> cases[] = {
        {"2:1 5:3", 0, 90},   {"0:1 2:2", 90, 90},   {"-1:-1 2:1", 180, 90},
        {"2:0 4:1", -90, 90}, {"0:0 4:1", 180, 180}, {"8:8 9:9", -90, 180},
    };
    for (const auto& [sweepBox, start, sweep] : cases) {
        const auto& curve = made<arc>("dbCreateArc(cv '(7 0) list(0:0 4:2) list(" + sweepBox + "))");
        EXPECT_NEAR(curve.startAngle(), start, 1e-4) << sweepBox;
        EXPECT_NEAR(curve.sweepAngle(), sweep, 1e-4) << sweepBox;
    }
    // Each run clears the messages, so this sees only the last case. The box that misses the curve
    // must stay last in the table.
    EXPECT_EQ(messages.errors, "arc with 0 intersects!\n");
}

TEST_F(Layout, ConnectivityAndProperties)
{
    // The lone i that ends the script makes the instance its value; otherwise made would get the
    // result of dbCreateConnByName.
    const auto& placed = made<inst>(R"(
        n = dbCreateNet(cv "a") dbCreateTerm(n "A" "output") dbCreateTerm(n "B" "switch")
        dbCreatePin(n dbCreateRect(cv '(7 0) list(0:0 1:1)))
        dbCreateProp(cv "f" "float" 2.5) dbCreateProp(cv "i" "int" 2.5) dbCreateProp(cv "s" "string" "x")
        dbCreateProp(cv "k" "int" 1e3)
        i = dbCreateInst(cv dbOpenCellViewByType("parts" "inv" "v" "schematic") "I1" list(1:2) "R90" 3)
        dbCreateConnByName(n i "Y") i)");
    EXPECT_EQ(std::tuple(placed.name(), placed.libName(), placed.origin(), placed.orient(), placed.mag(),
                         placed.masterBound()),
              std::tuple("I1", "parts", Point(1000, 2000), orient_t::R90, 1, true));
    EXPECT_EQ(db::getLibByName("parts")->dbFindViewByName("v")->viewType(), ViewType::Schematic);
    EXPECT_EQ(cv->dbFindNetByName("a")->instPins().size(), 1U);
    // The net has two terminals; the shape is expected on A, the one made first.
    EXPECT_EQ(cv->dbFindPinByName("A")->ports().size(), 1U);
    EXPECT_EQ(std::pair(cv->dbFindPinByName("A")->pinDir(), cv->dbFindPinByName("B")->pinDir()),
              std::pair(db_PinDirection::Output, db_PinDirection::Unknown));
    EXPECT_EQ(std::tuple(cv->dbGetFloatProp("f"), cv->dbGetIntProp("i"), cppText(cv->dbGetStringProp("s")),
                         cv->dbGetIntProp("k")),
              std::tuple(2.5, 2, "x", 1000));
    EXPECT_EQ(made<inst>(R"(dbCreateInst(cv dbOpenCellViewByType("work" "" "v") nil 0:0))").cellName(), "unbound");
}

TEST_F(Layout, UnusableArgumentsCreateNothing)
{
    // none is a net handle that holds nothing, as its name was not a string, and gone is a net of
    // a cell closed afterwards. Variables outlive a run, so the scripts below can use them.
    run(R"(x = 1 n = dbCreateNet(cv "n") p = dbCreateTerm(n "p" "input") none = dbCreateNet(cv x)
           other = dbOpenCellViewByType("work" "other" "layout") foreign = dbCreateRect(other '(7 0) list(0:0 1:1))
           closed = dbOpenCellViewByType("work" "closed" "layout") gone = dbCreateNet(closed "n") dbClose(closed))");
    // A refused creation can still return a handle, shown as its class and null. dbCreatePin
    // returns t even for arguments it cannot use, so the counts at the end have to prove that
    // nothing was made.
    expectValues({
        {"dbCreateRect(x '(7 0) list(0:0 1:1))", ""},
        {"dbOpenCellViewByType(\"work\" \"c\" x)", ""},
        {"dbCreateRect(n '(7 0) list(0:0 1:1))", "rectangle null"},
        {"dbCreateRect(closed '(7 0) list(0:0 1:1))", "rectangle null"},
        {"list(none !none dbCreateTerm(none \"q\") dbCreateTerm(gone \"q\") dbCreateTerm(n x))",
         "(net null t pin null pin null pin null)"},
        {"list(dbCreatePin(n p) dbCreatePin(n foreign) dbCreatePin(none foreign) dbClose(n))", "(t t t t)"},
        {"list(dbCreateConnByName(n p \"Y\") dbCreateProp(n \"a\" \"int\" 1) x~>a = 1)",
         "(instPin null pListItem null nil)"},
    });
    // A coordinate must be written as a number: x:1 is refused although x holds 1. 65543 is 65536
    // + 7, so cut to 16 bits it would hit layer 7, and 1e9 would be 1e12 database units, beyond a
    // 32-bit integer.
    for (const char* script : {
             "dbCreateRect(cv '(7 0) list(0:0 x:1))",
             "dbCreateRect(cv '(7 0) list(0:0 1 + 1:1))",
             "dbCreateRect(cv '(7 0) list(0:0 1e9:1))",
             "dbCreateRect(cv '(7 0) x)",
             "dbCreateRect(cv \"metal\" list(0:0 1:1))",
             "dbCreateRect(cv '(\"metal\" 0) list(0:0 1:1))",
             "dbCreateRect(cv '(65543 0) list(0:0 1:1))",
             "dbCreatePolygon(cv '(7 0) list(0:0 x 1:1 2:0))",
             "dbCreatePath(cv '(7 0) list(0:0 1:1) x)",
             "dbCreatePath(cv '(7 0) list(0:0 1:1) 0.1 x)",
             "dbCreateLabel(cv '(7 0) 0:0 x)",
             "dbCreateInst(cv other \"i\" 0:0 x)",
             "dbCreateInst(cv other \"i\" x:0)",
             "dbCreateInst(cv other \"i\" 0:0 \"R45\")",
             "dbCreateInst(cv n \"i\" 0:0)",
             "dbCreateInst(cv cv \"i\" 0:0)",
         }) {
        EXPECT_THAT(run(script), testing::EndsWith(" null")) << script;
        EXPECT_THAT(messages.warnings, testing::HasSubstr("creates nothing")) << script;
    }
    // An unbound name that gets evaluated fails the whole script, unlike the refused calls above.
    expectFailures({{"dbCreateRect(cv list(y 0) list(0:0 1:1))", "'y' is unbound"},
                    {"dbCreatePin(y n)", "'y' is unbound"},
                    {"y~>a = 1", "'y' is unbound"}});
    EXPECT_EQ(cv->getNumShapes() + cv->instances().size() + cv->dbFindPinByName("p")->ports().size(), 0U);
    EXPECT_EQ(lib->dbFindCellViewByName("closed", "layout")->getNumShapes(), 0U);
}

TEST_F(Layout, ACallThatCreatesNothingSaysWhichArgumentIsWrong)
{
    // bare is a net without a terminal, far and i belong to another cell, and none holds nothing.
    // n, r and sub are usable in their proper places, so a case can have a single wrong argument.
    run(R"(n = dbCreateNet(cv "n") p = dbCreateTerm(n "p" "input") bare = dbCreateNet(cv "bare")
           r = dbCreateRect(cv '(7 0) list(0:0 1:1)) sub = dbOpenCellViewByType("work" "sub" "layout")
           other = dbOpenCellViewByType("work" "other" "layout") far = dbCreateRect(other '(7 0) list(0:0 1:1))
           i = dbCreateInst(other sub "i" 0:0)
           none = dbOpenCellViewByType("work" "" "layout") closed = dbOpenCellViewByType("work" "closed" "layout")
           dbClose(closed))");
    const Case cases[] = {
        {"dbCreateInst(cv nil \"i1\" 0:0 \"R0\")", "dbCreateInst creates nothing: its master is nil"},
        {"dbCreateInst(cv \"sub\" \"i2\" 0:0 \"R0\")",
         "dbCreateInst creates nothing: its master is the string \"sub\""},
        {"dbCreateInst(cv n \"i3\" 0:0)", "dbCreateInst creates nothing: its master is a net"},
        {"dbCreateInst(\"top\" sub \"i4\" 0:0)", "dbCreateInst creates nothing: its cellView is the string \"top\""},
        {"dbCreateInst(closed sub \"i5\" 0:0)", "dbCreateInst creates nothing: its cellView is a closed cellView"},
        {"dbCreateRect(nil '(7 0) list(0:0 1:1))", "dbCreateRect creates nothing: its cellView is nil"},
        {"dbCreateRect(1 '(7 0) list(0:0 1:1))", "dbCreateRect creates nothing: its cellView is the number 1"},
        {"dbCreateRect(cv '(7.5 0) list(0:0 1:1))",
         "dbCreateRect creates nothing: the layer number '7.5' is not a whole number"},
        {"dbCreateRect(none '(7 0) list(0:0 1:1))",
         "dbCreateRect creates nothing: its cellView is a cellView that holds nothing"},
        {"dbCreatePath(n '(7 0) list(0:0 1:1) 0.1)", "dbCreatePath creates nothing: its cellView is a net"},
        {"dbCreateNet(\"top\" \"a\")", "dbCreateNet creates nothing: its cellView is the string \"top\""},
        {"dbCreateNet(n \"a\")", "dbCreateNet creates nothing: its cellView is a net"},
        {"dbCreateNet(cv a)", "dbCreateNet creates nothing: its name must be written as a string"},
        {"dbCreateTerm(nil \"q\" \"input\")", "dbCreateTerm creates nothing: its net is nil"},
        {"dbCreateTerm(cv \"q\" \"input\")", "dbCreateTerm creates nothing: its net is a cellView"},
        {"dbCreateTerm(n 'q \"input\")", "dbCreateTerm creates nothing: its name must be written as a string"},
        {"dbCreatePin(\"n\" r)", "dbCreatePin creates nothing: its net is the string \"n\""},
        {"dbCreatePin(n nil)", "dbCreatePin creates nothing: its shape is nil"},
        {"dbCreatePin(n p)", "dbCreatePin creates nothing: its shape is a pin"},
        {"dbCreatePin(n far)", "dbCreatePin creates nothing: its shape is of another cellView than its net"},
        {"dbCreatePin(bare r)", "dbCreatePin creates nothing: its net has no pin"},
        {"dbCreateConnByName(n nil \"A\")", "dbCreateConnByName creates nothing: its instance is nil"},
        {"dbCreateConnByName(n i \"A\")",
         "dbCreateConnByName creates nothing: its instance is of another cellView than its net"},
        {"dbCreateProp(n \"a\" \"int\" 1)", "dbCreateProp creates nothing: its cellView is a net"},
        {"dbCreateProp(cv \"a\" int 1)", "dbCreateProp creates nothing: its name and type must be written as strings"},
        {"dbCreateProp(cv \"a\" \"int\" list(1))",
         "dbCreateProp creates nothing: its value must be written as a string or a number"},
    };
    // The whole warning text is compared, so a second message from one call fails the test too.
    for (const Case& c : cases) {
        run(c.script);
        EXPECT_EQ(messages.warnings, "Line 1: " + c.expected + "\n") << c.script;
    }
    // p is the first pin of n and would hold the port if a refused dbCreatePin had gone through.
    EXPECT_EQ(cv->instances().size() + cv->dbFindNetByName("n")->pins().front()->ports().size(), 0U);
    EXPECT_FALSE(cv->dbFindNetByName("a"));
    EXPECT_FALSE(cv->dbGetProp("a"));

    // A master that holds nothing, as from an open that failed, gives an instance of a cell that is not there.
    EXPECT_EQ(made<inst>("dbCreateInst(cv none \"u\" 0:0)").cellName(), "unbound");
    // As a master, none is accepted with a warning; as the cell view to draw in, it is refused
    // above.
    EXPECT_EQ(messages.warnings, "Line 1: dbCreateInst places u of the cell unbound: its master holds nothing\n");
}

} // namespace
