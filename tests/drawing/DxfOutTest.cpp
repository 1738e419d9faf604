/*
 * Builds small layouts in library work, exports cell top as DXF and checks the file in three ways:
 * through a Python script based on ezdxf, by importing it again into library back, and by
 * searching its raw text. The fixture creates top and layer m1 before a test body runs. The body
 * then adds objects, calls write, and after that report or readBack, which both take the file that
 * the last write left. Hierarchies are compared as flat lists of boxes, so a different split into
 * instances doesn't count as a difference.
 */
#include "describe.h"
#include "drawing/io_DxfIn.h"
#include "drawing/io_DxfOut.h"
#include "platform/cdb/techFile.h"
#include "platform/utility/cppScopeExit.h"
#include "support/Fixture.h"

#include <locale>

namespace {

using cdb::orient_t;
using cdb::Point;
using testing::HasSubstr;

// Carries the product of the placements down the hierarchy, so a box goes straight from its own
// cell's coordinates to those of the top. Each instance needs a bound master, as getMaster is
// followed directly.
void collectBoxes(const cdb::cellView* cv, const cdb::transform& placement, std::vector<cdb::Rect>& boxes)
{
    // The number is looked up in the technology of the cell at hand, since a library that was read
    // back may number m1 differently.
    for (const cdb::figure* object : cv->objectsOn(cv->tech()->getLayerNum("m1", "drawing")))
        boxes.push_back(placement(object->bBox()));
    for (const cdb::inst* instance : cv->instances()) {
        // An array counts once per element: a 2 by 3 grid adds the boxes of its master six times,
        // a grid with 0 rows adds none.
        for (int row = 0; row < instance->numRows(); ++row) {
            for (int column = 0; column < instance->numCols(); ++column)
                collectBoxes(instance->getMaster(), placement * instance->placement(row, column), boxes);
        }
    }
}

std::string flatBoxes(const cdb::cellView* cv)
{
    std::vector<cdb::Rect> boxes;
    collectBoxes(cv, {}, boxes);
    // Sorting makes the text independent of the order in which shapes and instances are stored.
    std::sort(boxes.begin(), boxes.end());
    std::string text;
    for (const cdb::Rect& box : boxes) text += cppFormat("%d %d %d %d\n", box.left, box.bottom, box.right, box.top);
    return text;
}

class DxfOut : public test::Fixture {
protected:
    cdb::cellView* newCell(const char* name) { return lib->dbOpenCellView(name, "layout", 'w'); }
    void write(const DxfOutOptions& options = {}) { io_DxfOut().write("work", "top", file.c_str(), options); }

    // As ezdxf sees the file, which must pass its audit.
    std::string report(const char* kind) const
    {
        const test::ProgramResult result =
            runProgram("/usr/bin/python3", {test::sourcePath("tests/drawing/ezdxf_report.py"), file, kind});
        EXPECT_EQ(result.status, 0);
        EXPECT_EQ(result.err, "");
        return result.out;
    }

    // Reads into a library of its own, away from the cells in work. The scale 1000 undoes the one
    // of the writer: 2000 units are written as 2 and come back as 2000. The first cellView created
    // is taken as the top.
    const cdb::cellView* readBack() const
    {
        io_DxfIn reader("back", "top", 1000);
        EXPECT_TRUE(reader.read(file.c_str()));
        return reader.createdCellViews().front();
    }

    std::string file = path("out.dxf");
    // The order of these members matters: m1 is initialised through tech, and the tests rely on m1
    // and top.
    cdb::techFile& tech = *lib->tech();
    short m1 = tech.createLayer("m1", "drawing");
    cdb::cellView* top = newCell("top");
};

TEST_F(DxfOut, WritesEachKindOfShape)
{
    const Point centreLine[] = {{0, 0}, {1000, 0}};
    // The net name goes to the centre of the box. Half of 1001 is cut to 500, hence the y of 0.5
    // in the report.
    top->dbCreateRect({0, 0, 2000, 1001}, m1)->setNet(top->dbCreateNet("VDD"));
    top->dbCreatePolygon(std::array{Point(0, 0), Point(-1, 0), Point(0, 5)}, m1);
    top->dbCreatePath(centreLine, m1, 0);
    top->dbCreatePath(centreLine, m1, 200);
    top->dbCreateLine(centreLine, m1);
    // HalfWidth lengthens the segment by 100 at both ends, so 0 to 1000 is reported as -0.1 to
    // 1.1.
    top->dbCreateVSeg({0, 0}, {0, 1000}, m1, nullptr, 200, cdb::db_PathStyle::HalfWidth);
    top->dbCreateCircle({1000, 2000}, 500, m1, 0);
    top->dbCreateEllipse({}, 2000, 1000, m1, 0);
    // The major axis must be the longer one, here the vertical: 0,4 with the ratio 1000 / 4000 =
    // 0.25.
    top->dbCreateEllipse({}, 1000, 4000, m1, 0);
    // The second angle is a span, not an end: 350 and 20 give 350 to 370. The negative span below,
    // -60 from 90, is turned round into 30 to 90, because DXF arcs run counterclockwise.
    top->dbCreateArc({}, 1000, 1000, 350, 20, m1);
    top->dbCreateArc({}, 1000, 1000, 90, -60, m1);
    top->dbCreateLabel({1000, 2000}, "two\nlines", orient_t::MXR90, 0.25, cdb::db_TextAlign::TopRight, m1);
    lib->addMPPLayer("guard", {.width = 400, .layer = tech.createLayer("m2", "drawing")});
    top->dbCreateMPP("guard", centreLine);

    write({.writeNetNames = true, .textHeight = 0.5});
    EXPECT_EQ(report("entities"), "m1 LWPOLYLINE closed 0,0 2,0 2,1.001 0,1.001\n"
                                  "m1 TEXT VDD 1,0.5 0.5 0 1 2 courier\n"
                                  "m1 LWPOLYLINE closed 0,0 -0.001,0 0,0.005\n"
                                  "m1 LWPOLYLINE open 0,0 1,0\n"
                                  "m1 LWPOLYLINE closed 1,-0.1 1,0.1 0,0.1 0,-0.1\n"
                                  "m1 LWPOLYLINE open 0,0 1,0\n"
                                  "m1 LWPOLYLINE closed 0.1,1.1 -0.1,1.1 -0.1,-0.1 0.1,-0.1\n"
                                  "m1 CIRCLE 1,2 0.5\n"
                                  "m1 ELLIPSE 0,0 2,0 0.5 6.28318\n"
                                  "m1 ELLIPSE 0,0 0,4 0.25 6.28318\n"
                                  "m1 ARC 0,0 1 350 370\n"
                                  "m1 ARC 0,0 1 30 90\n"
                                  "m1 TEXT two lines 1,2 0.25 90 2 3 courier\n"
                                  "m2 LWPOLYLINE closed 1,-0.2 1,0.2 0,0.2 0,-0.2\n");
    EXPECT_THAT(test::readFile(file), HasSubstr("  9\n$HANDSEED\n  5\n7FFFFFFF\n  9\n$INSUNITS\n 70\n4\n"));
    EXPECT_EQ(messages.all, "");
}

TEST_F(DxfOut, AnArcWithTwoRadiiKeepsItsShape)
{
    top->dbCreateArc({}, 2000, 1000, 0, 90, m1);
    write();
    EXPECT_EQ(readBack()->bBox(), cdb::Rect(0, 0, 2000, 1000));
}

TEST_F(DxfOut, AHierarchyKeepsItsGeometry)
{
    cdb::cellView* leaf = newCell("leaf");
    leaf->dbCreateRect({100, 200, 400, 1000}, m1);
    cdb::cellView* middle = newCell("middle");
    middle->dbCreateInst(leaf, {50, 70}, orient_t::MXR90, 0.5);

    // Along the axes, across them, a single column, skewed, and empty.
    const cdb::array::Grid grids[] = {{2, 3, {0, 5000}, {-3000, 0}},
                                      {2, 3, {5000, 0}, {0, 3000}},
                                      {2, 1, {0, 5000}, {7, 9}},
                                      {2, 2, {10, 5000}, {3000, 20}},
                                      {0, 2, {0, 5000}, {3000, 0}}};
    for (int code = 0; code < 8; ++code) {
        const auto orient = static_cast<orient_t>(code);
        top->dbCreateInst(middle, {code * 100000, -7}, orient, 2);
        for (const cdb::array::Grid& grid : grids)
            top->dbCreateArray("work", "leaf", "layout", {code * 100000, 30000}, orient, 3, grid);
    }

    write();
    EXPECT_EQ(report("flat"), flatBoxes(top));
    const cdb::cellView* back = readBack();
    EXPECT_EQ(flatBoxes(back), flatBoxes(top));
    // Per orientation there are 1 plain instance, 3 arrays that stay whole, and the skewed 2 by 2
    // array, which comes back as 4 single instances. The empty array leaves nothing, so 8 times 8
    // are expected.
    EXPECT_EQ(back->instances().size(), 8U * (1 + 3 + 4));
    EXPECT_EQ(messages.errors, "");
}

TEST_F(DxfOut, TablesNameEachLayerAndBlockOnce)
{
    // DXF names ignore case, so M1 shares the entry of the fixture's m1, which stays at 7 although
    // M1 is red.
    const std::pair<const char*, QColor> layers[] = {
        {"0", Qt::red}, {"M1", Qt::red}, {"red", Qt::red}, {"black", Qt::black}, {"orange", {255, 128, 0}}};
    for (const auto& [name, colour] : layers) tech.color(tech.createLayer(name, "drawing"), colour);
    while (tech.numUserLayers() < 256) tech.createLayer("m1", "p" + std::to_string(tech.numUserLayers()));
    tech.createLayer("high", "drawing");

    cdb::cellView* leaf = newCell("leaf");
    // LEAF equals leaf when case is ignored, and LEAF_1 is taken by the middle cell below, so this
    // master is written as LEAF_2.
    cdb::cellView* foreign = db::createLib("other")->dbOpenCellView("LEAF", "layout", 'w');
    foreign->dbCreateRect({0, 0, 1, 1}, foreign->tech()->createLayer("m9", "drawing"));
    cdb::cellView* middle = newCell("LEAF_1");
    middle->dbCreateInst(leaf, {}, orient_t::R0);
    for (cdb::cellView* master : {middle, foreign, leaf, newCell("*model_space")})
        top->dbCreateInst(master, {}, orient_t::R0);
    // Without a master the instance is reported as an error, but it is still written, with an
    // empty block, and survives the way back.
    top->dbCreateInst("work", "absent", "layout", {}, orient_t::R0, 1, "lost");

    write();
    EXPECT_EQ(messages.errors, "Master cellView for inst lost is unbound!\n");
    EXPECT_EQ(report("tables"), "0:250 m1:7 red:1 black:7 orange:5 high:7\nLEAF_1:1 leaf:0 LEAF_2:1 absent:0\n");
    EXPECT_THAT(test::readFile(file), HasSubstr("LAYER\n  5\n2\n100\nAcDbSymbolTable\n 70\n6\n"));
    EXPECT_EQ(test::describe(readBack()),
              "instance LEAF_1 0,0 R0 x1\ninstance LEAF_2 0,0 R0 x1\ninstance leaf 0,0 R0 x1\n"
              "instance *model_space_3 0,0 R0 x1\ninstance absent 0,0 R0 x1\n");
}

TEST_F(DxfOut, NamesAreLegalAndStayDistinct)
{
    // One substitute for illegal characters would make a/b and a?b the same name. Their
    // hexadecimal codes after a percent sign keep them apart: 2F and 3F. A star is escaped in the
    // layer name, but *U1 keeps it as a block name.
    for (const char* name : {"a/b", "a?b", "*U1"}) {
        cdb::cellView* leaf = newCell(name);
        leaf->dbCreateCircle({}, 1, tech.createLayer(name, "drawing"), 0);
        top->dbCreateInst(leaf, {}, orient_t::R0);
    }
    write();
    EXPECT_EQ(report("tables"), "0:250 m1:7 a%2Fb:1 a%3Fb:2 %2AU1:3\na%2Fb:1 a%3Fb:1\n");
    EXPECT_EQ(test::describe(readBack()),
              "instance a%2Fb 0,0 R0 x1\ninstance a%3Fb 0,0 R0 x1\ninstance *U1 0,0 R0 x1\n");
}

TEST_F(DxfOut, OptionsLeaveOutLabelsAndInvisibleLayers)
{
    const short hidden = tech.createLayer("hidden", "drawing");
    tech.edit(hidden).visible = false;
    tech.edit(cdb::kInstanceLayer).visible = false;
    top->dbCreateCircle({}, 1, hidden, 0);
    top->dbCreateLabel({}, "t", orient_t::R0, 1, cdb::db_TextAlign::Centre, m1);
    top->dbCreateRect({0, 0, 1, 1}, m1)->setNet(top->dbCreateNet("n"));
    top->dbCreateInst(newCell("leaf"), {}, orient_t::R0);

    const auto counts = [&](const DxfOutOptions& options) {
        write(options);
        const std::string text = test::readFile(file);
        return std::array{test::countOf(text, "\nCIRCLE\n"), test::countOf(text, "\nINSERT\n"),
                          test::countOf(text, "\nTEXT\n")};
    };
    EXPECT_THAT(counts({.writeLabels = false}), testing::ElementsAre(1, 1, 0));
    // Instances obey the visibility of kInstanceLayer as the circle obeys that of its own layer.
    // The one TEXT is the label: the net name n adds none unless writeNetNames is set.
    EXPECT_THAT(counts({.allLayers = false}), testing::ElementsAre(0, 0, 1));
}

TEST_F(DxfOut, ReportsFailures)
{
    io_DxfOut writer;
    writer.write("absent", "top", file.c_str());
    writer.write("work", "absent", file.c_str());
    writer.write("work", "top", "/absent/out.dxf");
    // This device opens normally and refuses the data, so the writer has to check the writing as
    // well as the opening.
    writer.write("work", "top", "/dev/full");
    EXPECT_EQ(messages.errors, "Failed to open library absent\nFailed to open cell absent view layout\n"
                               "Failed to open /absent/out.dxf for write\n"
                               "Error writing file /dev/full: No space left on device\n");
    EXPECT_EQ(test::raisedBy([&] { writer.write("work", "top", nullptr); }), "NULL Pointer: fileName\n");
}

TEST_F(DxfOut, NumbersIgnoreTheLocaleBothWays)
{
    // Under this facet a stream prints 2000 as 2.000 and 0.5 as 0,5, which would change the
    // numbers in the file.
    struct Continental : std::numpunct<char> {
        char do_decimal_point() const override { return ','; }
        char do_thousands_sep() const override { return '.'; }
        std::string do_grouping() const override { return "\3"; }
    };
    const std::locale continental(std::locale::classic(), new Continental);
    const std::locale before = std::locale::global(continental);
    const cppScopeExit restore([&] { std::locale::global(before); });

    top->dbCreateArray("work", newCell("leaf")->cellName(), "layout", {1250, -2147483647}, orient_t::R0, 1,
                       {1, 2000, {}, {1, 0}});
    write();
    EXPECT_EQ(test::describe(readBack()), test::describe(top));
    // Neither direction may leave the global locale switched.
    EXPECT_EQ(std::locale(), continental);
}

} // namespace
