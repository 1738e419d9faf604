/*
 * Checks how an OASIS stream becomes cells, shapes, instances and messages in a library. Some
 * tests write records in hex to a file and have it read whole; others call the reader's handlers
 * directly in the order of a parser: start, begin a cell, then objects, and sometimes the end. The
 * outcome is taken from the library and from the collected message texts, which are cleared where
 * a test needs to tell its cases apart.
 */
#include "platform/cdb/dbVisit.h"
#include "platform/cdb/techFile.h"
#include "platform/host/StatusProgress.h"
#include "platform/host/application.h"
#include "stream/io_OasisIn.h"
#include "support/Fixture.h"
#include "support/oasisBytes.h"

#include <QApplication>
#include <QMainWindow>
#include <QProgressBar>
#include <QToolButton>

#include <climits>
#include <cmath>

namespace {

using cdb::db_PathStyle;
using cdb::orient_t;
using cdb::Point;
using cdb::Rect;
using test::countOf;
using testing::ElementsAre;
using testing::HasSubstr;

class OasisIn : public test::Fixture {
protected:
    OasisIn() { aim(in); }

    void aim(io_OasisIn& reader)
    {
        reader.library = lib;
        reader.techFile = lib->tech();
        reader.viewName = "layout";
    }
    // The records are given in hex with quoted strings. oasisFile puts a start and an end around
    // them, so the first record stands at byte 22.
    bool read(const std::string& records) { return in.oaReadFile(writeFile("in.oas", test::oasisFile(records))); }
    // For tests that play the parser's part.
    void begin(const char* name = "TOP")
    {
        in.oaStart();
        in.oaBeginCell(name);
    }
    void drawPath(std::vector<int> xs, std::vector<int> ys, int startExt, int endExt, unsigned halfWidth = 5)
    {
        in.oaPath(1, 0, halfWidth, startExt, endExt, xs.size(), xs.data(), ys.data());
    }
    cdb::cellView* cell(const char* name = "TOP") const { return lib->dbFindCellViewByName(name, "layout"); }
    template <class Object = cdb::figure>
    const Object& last(short layer = 0) const
    {
        const std::vector<cdb::figure*> objects = cell()->objectsOn(layer).toVector();
        return cdb::dbCast<const Object>(*objects.at(objects.size() - 1));
    }
    std::vector<Point> lastRing() const
    {
        std::vector<Point> buffer;
        const std::span<const Point> ring = last<cdb::polygon>().points(buffer);
        return {ring.begin(), ring.end()};
    }

    io_OasisIn in;
};

TEST_F(OasisIn, ReadsAHierarchyTopDown)
{
    in.caseMode = CaseMode::Upper;
    in.verboseCells = true;
    lib->dbuPerUU = 5;
    // The property before the first cell names the top cell; the same one inside a cell must not
    // replace it. The placement repeats 3 by 2 at steps of 100 and 50, so the 10 by 20 leaf
    // reaches 2 * 100 + 10 = 210 and 50 + 20 = 70.
    ASSERT_TRUE(read("1c 14 'S_TOP_CELL' 0c 'top'  0e 'top' 11 88 'leaf' 01 01 00 64 32  1c 14 'S_TOP_CELL' 0c 'no'"
                     " 13 43 'vdd' 01 00  0e 'leaf' 14 63 c0 b8 02 03 0a 14"));
    EXPECT_EQ(in.topCellName, "top");
    EXPECT_EQ(lib->dbuPerUU, 1000);
    EXPECT_EQ(lib->metresPerDbu, 1e-9);
    EXPECT_EQ(cell()->bBox(), Rect(0, 0, 210, 70));
    EXPECT_EQ(last<cdb::label>().theLabel(), "VDD");
    // c0 b8 02 is 64 + 56 * 128 + 2 * 16384 = 40000. The text on 1/0 came first and took layer 0.
    EXPECT_THAT(lib->tech()->getLayerGDSPair(1), ElementsAre(cdb::StreamPair{40000, 3}));
    EXPECT_THAT(messages.infos,
                testing::StartsWith("OASIS version 1.0\nReading cell TOP\nReading cell LEAF\nFinished"));
    EXPECT_EQ(messages.warnings + messages.errors, "");
}

TEST_F(OasisIn, WhatPrecedesAFaultIsBound)
{
    // 0d 09 begins a cell by a number that has no name, which ends the read. The placement of A
    // must be resolved all the same, or TOP would have no box.
    EXPECT_FALSE(read("0e 'TOP' 11 80 'A'  0e 'A' 14 63 01 00 0a 14  0d 09"));
    EXPECT_EQ(cell()->bBox(), Rect(0, 0, 10, 20));
    EXPECT_FALSE(in.oaReadFile(path("missing.oas")));
    EXPECT_THAT(messages.errors, HasSubstr("Unable to open file"));
    // The length is given because the bytes hold NULs. They form a GDSII HEADER record of 6 bytes
    // with version 600.
    EXPECT_FALSE(in.oaReadFile(writeFile("c.oas", std::string("\0\6\0\2\2\x58", 6))));
    EXPECT_THAT(messages.errors, HasSubstr("c.oas is a GDSII file; read it with read-gds\n"));

    in.techFile = nullptr;
    EXPECT_THAT(test::raisedBy([&] { read(""); }), HasSubstr("NULL Pointer: techFile"));
}

TEST_F(OasisIn, ABadUnitStopsTheRead)
{
    for (const double unit : {0.4, -5.0, 3e9, std::nan("")}) {
        // A refused unit marks the read as done, so the mark is cleared before the next one is
        // tried.
        in.oaSetDone(false);
        in.oaUnits(unit);
        EXPECT_TRUE(in.oaIsDone()) << unit;
    }
    EXPECT_EQ(lib->dbuPerUU, 1000);
    EXPECT_EQ(countOf(messages.errors, "Invalid OASIS unit"), 4U);
}

TEST_F(OasisIn, LayerNamesApplyToTheCellsBeforeThem)
{
    const short known = lib->tech()->createLayer("M1", "drawing");
    lib->tech()->addLayerGDSPair(known, {1, 0});
    in.createLayers = true;
    // The rectangle on 5/2 is read before M2 gets its name and still ends up on that layer. The
    // interval from 5 to 7 earns a warning, yet 5 is mapped. M1 must not add its pair a second
    // time, and BIG asks for layer 4 * 16384 = 65536, one more than 16 bits can hold.
    read("0e 'TOP' 14 63 05 02 0a 14  0b 'M1' 03 01 03 00  0c 'M2' 04 05 07 03 02  0b 'BIG' 03 80 80 04 03 00");

    EXPECT_EQ(lib->tech()->getLayerGDSPair(known).size(), 1U);
    EXPECT_EQ(cell()->objectsOn(lib->tech()->getLayerNum("M2", "drawing")).size(), 1U);
    EXPECT_EQ(lib->tech()->numUserLayers(), 2);
    EXPECT_EQ(messages.warnings, "Layer name M2 bounda=5 boundb=7\nOnly type 3 layernames supported!\n");
    EXPECT_THAT(messages.errors, HasSubstr("BIG"));
}

TEST_F(OasisIn, AReservedLayerNameCostsNoShapes)
{
    in.createLayers = true;
    read("0b 'instance' 03 01 03 00  0b 'placeRow' 03 02 03 00  0e 'TOP' 14 63 01 00 0a 14  14 01 02");
    EXPECT_EQ(cell()->objectsOn(0).size() + cell()->objectsOn(1).size(), 2U);
    EXPECT_EQ(countOf(messages.warnings, "is reserved"), 2U);
}

TEST_F(OasisIn, ExistingCellsAreOverwrittenKeptOrAddedTo)
{
    const struct {
        ExistingCellMode mode;
        Rect box;
        size_t shapesOnNet;
    } cases[] = {{ExistingCellMode::Overwrite, {1000, 0, 1010, 20}, 0},
                 {ExistingCellMode::Ignore, {-5, -5, 0, 0}, 1},
                 {ExistingCellMode::Merge, {-5, -5, 1010, 20}, 1}};
    // In user units: 1 stands for 1000 database units, so the shape that is read starts at x =
    // 1000.
    in.topCellOffset = {1, 0};
    for (const auto& c : cases) {
        // Mode 'w' empties the TOP of the previous case, whose shapes would otherwise widen the
        // box.
        cdb::cellView* top = lib->dbOpenCellView("TOP", "layout", 'w');
        cdb::net* net = top->dbCreateNet("n");
        top->dbCreateRect({-5, -5, 0, 0}, 0)->setNet(net);
        in.existingCellMode = c.mode;
        read("0e 'TOP' 14 63 01 00 0a 14 11 80 'A'  0e 'A' 14 63 01 00 01 01");
        EXPECT_EQ(top->bBox(), c.box);
        // The net itself outlives an overwrite and just loses its shape.
        EXPECT_EQ(net->shapes().size(), c.shapesOnNet);
        EXPECT_EQ(cell("A")->bBox(), Rect(0, 0, 1, 1));
        lib->dbDeleteCellView("A", "layout");
    }
    EXPECT_EQ(messages.warnings, "Cell TOP view layout already exists in library work, overwriting...\n");
}

TEST_F(OasisIn, ACellDefinedTwiceIsAnErrorAndKeepsItsFirstDefinition)
{
    // At this limit a throttled warning appears twice and then gives way to a notice. The three
    // full warnings below show that the overwrite message is not throttled.
    db::m_MaxErrCount = 3;
    for (const char* name : {"A", "B", "C"}) lib->dbOpenCellView(name, "layout", 'w');
    // The first CELL begins after the 22 bytes of the start, and each that follows 11 bytes later.
    const std::string top = "0e 'TOP' 14 63 01 00 05 05  ";
    EXPECT_TRUE(read("0e 'TOP' 14 63 01 00 0a 14  " + top + top + top + "0e 'A'  0e 'B'  0e 'C'"));
    EXPECT_EQ(cell()->bBox(), Rect(0, 0, 10, 20));
    EXPECT_EQ(cell()->getNumShapes(), 1U);
    EXPECT_EQ(messages.errors,
              "Cell TOP is defined twice in the OASIS file, at byte 22 and at byte 33; the second definition is "
              "skipped\n"
              "Cell TOP is defined twice in the OASIS file, at byte 22 and at byte 44; the second definition is "
              "skipped\n"
              "Cell TOP is defined twice in the OASIS file, at byte 22 and at byte 55; the second definition is "
              "skipped\n");
    EXPECT_EQ(messages.warnings, "Cell A view layout already exists in library work, overwriting...\n"
                                 "Cell B view layout already exists in library work, overwriting...\n"
                                 "Cell C view layout already exists in library work, overwriting...\n");
}

TEST_F(OasisIn, ANulEndsANameWithAWarningAndAnEmptyNameIsAnError)
{
    // CELL "A\0" at byte 22, CELL "A" at 26, CELL "\0" at 29 with a RECTANGLE, CELL "T" at 38, its TEXT "v\0dd" at 41
    // and a PLACEMENT of "\0L" at 50.
    EXPECT_TRUE(read("0e 02 41 00  0e 'A'  0e 01 00 14 63 01 00 0a 14  0e 'T' 13 43 04 76 00 64 64 01 00"
                     "  11 80 02 00 4c"));
    // Once cut, the first name equals that of the second cell, so the clash shows that names are
    // compared after the cut.
    ASSERT_TRUE(cell("T"));
    EXPECT_EQ(cell(""), nullptr);
    EXPECT_EQ(cell("T")->instances().size(), 0U);
    std::vector<std::string> texts;
    for (const cdb::lpp* pair : cell("T")->lpps()) {
        for (const cdb::figure* object : pair->objects())
            texts.push_back(cdb::dbCast<const cdb::label>(*object).theLabel());
    }
    EXPECT_THAT(texts, ElementsAre("v"));
    EXPECT_EQ(messages.warnings,
              "CELL record at byte 22 holds a name with a NUL byte, and keeps only the 1 bytes before it: \"A\"\n"
              "CELL record at byte 29 holds a name with a NUL byte, and keeps only the 0 bytes before it: \"\"\n"
              "TEXT record at byte 41 holds a name with a NUL byte, and keeps only the 1 bytes before it: \"v\"\n"
              "PLACEMENT record at byte 50 holds a name with a NUL byte, and keeps only the 0 bytes before it: "
              "\"\"\n");
    EXPECT_EQ(messages.errors,
              "Cell A is defined twice in the OASIS file, at byte 22 and at byte 26; the second definition is "
              "skipped\n"
              "CELL record at byte 29 has an empty name, and the cell is skipped\n"
              "PLACEMENT of a cell without a name in cell T skipped\n");
}

TEST_F(OasisIn, TheCellMapSendsCellsElsewhere)
{
    cdb::library* other = db::createLib("other");
    // Library, cell, view, and then the name in the stream. The reader gets just the address, so
    // the list has to outlive the read.
    const std::list<gdsReadCellMap> map{{"other", "a", "mask", "A"}, {"gone", "b", "layout", "B"}};
    in.cellMapList = &map;
    read("0e 'A' 11 80 'LEAF'  0e 'LEAF' 14 63 01 00 0a 14  0e 'B'  0e 'TOP' 11 80 'B' 11 88 'B' 02 00 01");

    EXPECT_EQ(other->dbFindCellViewByName("a", "mask")->bBox(), Rect(0, 0, 10, 20));
    // Although its library is missing, B is made under its mapped name, in the library that is
    // read into.
    EXPECT_NE(cell("b"), nullptr);
    EXPECT_EQ(messages.errors, "Failed to find mapping library gone for OASIS cell B\n"
                               "Failed to find mapping library name gone for inst B\n"
                               "Failed to find mapping library name gone for array B\n");
}

TEST_F(OasisIn, UnboundAndRecursivePlacementsAreReported)
{
    db::m_MaxErrCount = 3;
    in.topCellOffset = {1, 1};
    // 11 00 names no cell and reuses the last one, so X is placed four times: two warnings in
    // full, the notice, and a summary of the other two.
    read("0e 'TOP' 11 80 'TOP' 11 80 'X' 11 00 11 00 11 00");
    EXPECT_EQ(messages.errors, "Recursive placement of inst I__0 in cell TOP!\n");
    EXPECT_EQ(messages.warnings, "Instance master X is unbound!\nInstance master X is unbound!\n"
                                 "Further warnings will be suppressed\n"
                                 "Suppressed 2 more warnings like: Instance master X is unbound!\n");
    EXPECT_EQ(last<cdb::inst>(cdb::kInstanceLayer).origin(), Point(0, 0));

    messages = {};
    in.warnUnbound = false;
    read("0e 'NEXT' 11 80 'X'");
    EXPECT_EQ(messages.warnings, "");

    std::string selves;
    for (int i = 0; i < 30; ++i) selves += " 11 80 'SELF'";
    // Now SELF alone places itself. Of its 30 errors 27 are suppressed, so three are spelt out;
    // the notice and the summary make it five lines.
    lib->dbDeleteCellView("TOP", "layout");
    messages = {};
    read("0e 'SELF'" + selves);
    EXPECT_EQ(countOf(messages.errors, "\n"), 5U);
    EXPECT_THAT(messages.errors, HasSubstr("Suppressed 27 more errors"));
}

TEST_F(OasisIn, AnglesFallToQuarterTurns)
{
    // Angles are cut toward zero to a quarter turn, not rounded: 89.9999 and -45 give R0, and 135
    // gives R90. The flip comes before the turn, so 180 with a flip is MY. 9e18 is a whole
    // multiple of 90 and draws a warning all the same.
    const struct {
        double angle;
        bool flip;
        orient_t orient;
        bool warns;
    } cases[] = {
        {270, true, orient_t::MYR90, false},  {-90, false, orient_t::R270, false}, {360, false, orient_t::R0, false},
        {180, true, orient_t::MY, false},     {135, false, orient_t::R90, true},   {-45, false, orient_t::R0, true},
        {89.9999, false, orient_t::R0, true}, {9e18, false, orient_t::R0, true},   {NAN, false, orient_t::R0, true}};
    begin();
    for (const auto& c : cases) {
        messages = {};
        in.oaPlaceCell("A", 0, 0, c.flip, c.angle, 1);
        EXPECT_EQ(last<cdb::inst>(cdb::kInstanceLayer).orient(), c.orient) << c.angle;
        EXPECT_EQ(messages.warnings.starts_with("Unsupported rotation"), c.warns) << c.angle;
    }
}

TEST_F(OasisIn, OffsetComesBeforeScale)
{
    in.coordOffset = {10, 10};
    in.scaleFactor = 0.5;
    begin();
    // Fractions are cut toward zero: (11 + 10) * 0.5 gives 10. Steps are scaled without the offset
    // and taken as signed, so -10U becomes -5. Of the four steps, 20 is the y step from row to row
    // and 7 the y step from column to column.
    in.oaPlaceArray("A", 11, 13, 3, 2, -10U, 20, -4U, 7, false, 0, 2);
    const auto& array = last<cdb::array>(cdb::kInstanceLayer);
    EXPECT_EQ(array.origin(), Point(10, 11));
    EXPECT_THAT((std::array{array.numCols(), array.numRows(), array.colXSpacing(), array.colYSpacing(),
                            array.rowXSpacing(), array.rowYSpacing()}),
                ElementsAre(3, 2, -5, 3, -2, 10));
    EXPECT_EQ(array.mag(), 2);
    EXPECT_EQ(messages.warnings, "Magnification 2.000000 for cell A\n");

    // Width and height are scaled by themselves: the left edge is 5 and 3 * 0.5 gives a width of
    // 1, hence 6, where scaling the right edge would give 7.
    in.oaRectangle(1, 0, 1, -13, 3, 5);
    EXPECT_EQ(last().bBox(), Rect(5, -1, 6, 1));
    in.oaCircle(1, 0, 0, 0, 9);
    EXPECT_EQ(last().bBox(), Rect(1, 1, 9, 9));
    EXPECT_EQ(last<cdb::ellipse>().numSegments(), 128U);
}

TEST_F(OasisIn, ALongRepetitionBecomesSeveralArrays)
{
    begin("A");
    in.oaRectangle(1, 0, 0, 0, 1, 1);
    in.oaBeginCell("TOP");
    // Column and row steps are 2 and 3, so the last copy ends at 69999 * 2 + 1 = 139999 and 139999
    // * 3 + 1 = 419998. The split must neither lose nor double a copy, and the count of 9.8
    // billion needs 64 bits.
    in.oaPlaceArray("A", 0, 0, 70000, 140000, 2, 3, false, 0, 1);
    int64_t count = 0;
    for (const cdb::inst* array : cell()->instances()) count += int64_t{array->numRows()} * array->numCols();
    EXPECT_EQ(count, int64_t{70000} * 140000);
    EXPECT_EQ(cell()->bBox(), Rect(0, 0, 139999, 419998));
}

TEST_F(OasisIn, PathsKeepTheirMetalInEveryMode)
{
    // The half width is 5, so extensions of 5 and 5 need no numbers of their own; unequal or
    // negative ones do.
    const struct {
        int startExt, endExt;
        db_PathStyle style;
    } ends[] = {{0, 0, db_PathStyle::Flush},
                {5, 5, db_PathStyle::HalfWidth},
                {0, 3, db_PathStyle::Variable},
                {-2, 0, db_PathStyle::Variable}};
    begin();
    for (const auto& e : ends) {
        // The wire runs from x = 100 down to 0, so its start extension lies on the right and its
        // end extension on the left.
        const Rect metal(-e.endExt, -5, 100 + e.startExt, 5);
        in.pathMode = gdsPathConv::Rectangle;
        drawPath({100, 0}, {0, 0}, e.startExt, e.endExt);
        EXPECT_EQ(last<cdb::rectangle>().bBox(), metal);
        in.pathMode = gdsPathConv::Segment;
        drawPath({100, 0}, {0, 0}, e.startExt, e.endExt);
        EXPECT_EQ(last<cdb::HSeg>().bBox(), metal);
        EXPECT_EQ(last<cdb::HSeg>().style(), e.style);
        in.pathMode = gdsPathConv::Path;
        // The repeated point and the one in mid-line must go, which leaves the two ends.
        drawPath({100, 50, 50, 0}, {0, 0, 0, 0}, e.startExt, e.endExt);
        EXPECT_EQ(last<cdb::path>().bBox(), metal);
        EXPECT_EQ(last<cdb::path>().nPoints(), 2U);
    }
    in.pathMode = gdsPathConv::Segment;
    drawPath({0, 0}, {0, 9}, 5, 5);
    // The half width style already implies the extension, so the explicit value stays 0.
    EXPECT_EQ(last<cdb::VSeg>().beginExt(), 0);
    // A diagonal fits neither kind of segment and falls back to a path.
    drawPath({0, 9}, {0, 9}, 0, 0);
    EXPECT_EQ(last().objType(), cdb::ObjType::Path);
}

TEST_F(OasisIn, TrapezoidsBecomePolygons)
{
    begin();
    // Positive deltas move the top left corner in by 10, and the bottom right one in by 20 to x =
    // 80.
    in.oaTrapezoid(1, 0, 0, 0, 100, 50, 10, 20, false);
    EXPECT_THAT(lastRing(), ElementsAre(Point(0, 0), Point(80, 0), Point(100, 50), Point(10, 50)));
    // Turned on its side, -10 raises the lower right corner to 10 and -20 lowers the upper left
    // one to 80.
    in.oaTrapezoid(1, 0, 0, 0, 50, 100, -10, -20, true);
    EXPECT_THAT(lastRing(), ElementsAre(Point(0, 0), Point(50, 10), Point(50, 100), Point(0, 80)));
    in.oaCTrapezoid(1, 0, 1, 2, 20, 10, 20);
    EXPECT_THAT(lastRing(), ElementsAre(Point(1, 2), Point(21, 2), Point(11, 12)));
    in.oaCTrapezoid(1, 0, 0, 0, 20, 10, 26);
    EXPECT_EQ(messages.warnings, "Invalid CTrapezoid type 26!\n");
}

TEST_F(OasisIn, DegenerateShapesAreReportedAndKept)
{
    // At a limit of 2 the second rectangle brings the notice and the third is silent. The other
    // kinds of message have counts of their own.
    db::m_MaxErrCount = 2;
    begin();
    for (int i = 0; i < 3; ++i) in.oaRectangle(1, 0, 7, 8, 0, 5);
    in.oaPolygon(1, 0, 0, nullptr, nullptr);
    drawPath({3}, {4}, 0, 0);
    drawPath({3, 3}, {4, 4}, 0, 0);
    in.oaTrapezoid(1, 0, 0, 0, 0, 5, 0, 0, false);
    in.oaCTrapezoid(1, 0, 0, 0, 5, 0, 24);
    EXPECT_EQ(messages.warnings, "Rectangle with zero width/height (0/5) on layer 1 in cell TOP at (7 8)\n"
                                 "Further warnings will be suppressed\n"
                                 "Polygon with 0 points on layer 1 in cell TOP at (0 0)\n"
                                 "Path with 1 points found on layer 1 in TOP at (3 4)\n"
                                 "Path with 2 colinear vertices at (3 4) on layer 1 in cell TOP\n"
                                 "Trapezoid with zero width/height (0/5) on layer 1 in cell TOP\n"
                                 "CTrapezoid with zero width/height (5/0) on layer 1 in cell TOP\n");
    // Eight calls were made, but a polygon without points leaves nothing to keep.
    EXPECT_EQ(cell()->getNumShapes(), 7U);
}

TEST_F(OasisIn, WhatTheDatabaseCannotHoldIsAnError)
{
    // Each result leaves the range of its field. The offset of 1 in y takes INT_MAX one too far, a
    // half width of 2^30 doubles to 2^31, and the last column of the array lies 3 * 2^30 away.
    const std::function<void()> records[] = {
        [&] { in.oaRectangle(65536, 0, 0, 0, 1, 1); },
        [&] { in.oaText("t", UINT_MAX, UINT_MAX, 0, 0); },
        [&] { in.oaRectangle(1, 0, 0, 0, 1U << 31, 1); },
        [&] { in.oaText("t", 1, 0, 0, INT_MAX); },
        [&] {
            drawPath({0, 1}, {0, 0}, 0, 0, 1U << 30);
        },
        [&] { in.oaTrapezoid(1, 0, INT_MAX, 0, 5, 5, 0, 0, false); },
        [&] { in.oaCircle(1, 0, INT_MIN, 0, 1); },
        [&] { in.oaPlaceCell("A", 0, INT_MAX, false, 0, 1); },
        [&] { in.oaPlaceArray("A", 0, 0, 4, 1, 1U << 30, 0, false, 0, 1); },
    };
    in.coordOffset = {0, 1};
    in.oaStart();
    in.oaRectangle(1, 0, 0, 0, 1, 1);
    in.oaPlaceCell("A", 0, 0, false, 0, 1);
    EXPECT_EQ(countOf(messages.errors, "before the first cell"), 2U);
    in.oaBeginCell("TOP");
    for (size_t i = 0; i < std::size(records); ++i) {
        messages = {};
        records[i]();
        EXPECT_THAT(messages.errors, HasSubstr("skipped")) << i;
    }
    EXPECT_TRUE(cell()->lpps().empty());

    // A width above INT_MAX is accepted as long as both corners fit: INT_MIN + UINT_MAX is
    // INT_MAX. That leaves no room to move, so the offset of the top cell is refused as a whole.
    in.oaRectangle(1, 0, INT_MIN, 0, UINT_MAX, 1);
    in.topCellOffset = {1, 0};
    in.oaEnd();
    EXPECT_THAT(messages.errors, HasSubstr("top cell TOP not moved"));
    EXPECT_EQ(cell()->bBox(), Rect(INT_MIN, 1, INT_MAX, 2));
}

TEST_F(OasisIn, GdsPropertiesNameNetsDevicesAndInstances)
{
    in.netNameAttr = 1;
    in.devNameAttr = 2;
    in.instNameAttr = 3;
    // A property belongs to the record before it, so both copies of the repeated rectangle join
    // net n. 1a 80 1a is a trapezoid of an invalid type, which leaves its property without an
    // object. 1d repeats the last property and so asks for the name u1 twice; both instances must
    // exist nevertheless.
    read("07 'S_GDS_PROPERTY'  0e 'TOP' 1c 27 00 08 01 0b 'ofCell'"
         " 14 67 01 00 0a 14 02 00 32  1c 21 08 01 0b 'n'  1c 21 08 02 0b 'M7'"
         " 1a 80 1a  1c 21 08 01 0b 'ofNothing'"
         " 11 80 'A'  1c 21 08 01 0b 'ofInst'  1c 21 08 03 0b 'u1'  11 00  1d");
    ASSERT_EQ(cell()->nets().size(), 1U);
    EXPECT_EQ(cell()->dbFindNetByName("n")->shapes().size(), 2U);
    EXPECT_STREQ(last().dbGetStringProp("devName"), "M7");
    EXPECT_NE(cell()->dbFindInstByName("u1"), nullptr);
    EXPECT_EQ(cell()->instances().size(), 2U);
    // Those of the cell and the one that the instance has no use for; not those of the shape that was skipped.
    EXPECT_THAT(messages.warnings, HasSubstr("\n2 properties were dropped, of the name S_GDS_PROPERTY 1\n"));

    messages = {};
    // Minus one must match no attribute, although the stream has a property with the signed value
    // -1, written 09 03, followed by a name.
    in.netNameAttr = -1;
    in.setVerbose(true);
    read("07 'S_GDS_PROPERTY' 07 'color'  0e 'B' 14 63 01 00 0a 14  1c 17 00 0b 'n'"
         "  1c 31 09 03 02 02 0b 'n'  1c 11 08 02  1c 16 01 0b 'red'");
    EXPECT_TRUE(cell("B")->nets().empty());
    EXPECT_FALSE(cell("B")->objectsOn(0).first()->hasProps());
    EXPECT_THAT(messages.infos, HasSubstr("# Property S_GDS_PROPERTY values ( -1 0.500000 n  ) ignored\n"));
    EXPECT_THAT(
        messages.warnings,
        HasSubstr(
            "4 properties were dropped, of the names S_GDS_PROPERTY, color, S_GDS_PROPERTY -1, S_GDS_PROPERTY 2\n"));
}

TEST_F(OasisIn, TheAbortButtonStopsTheRead)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    int argc = 0;
    const QApplication application(argc, nullptr);
    QMainWindow window;
    setAppWindow(&window);
    {
        // The inner scope ends the reader, and with it the widgets, while the window is still
        // there to be searched.
        io_OasisIn reader;
        aim(reader);
        reader.oaStart();
        ASSERT_NE(window.findChild<QToolButton*>(), nullptr);
        window.findChild<QToolButton*>()->click();
        EXPECT_TRUE(reader.oaIsDone());
        EXPECT_EQ(messages.warnings, "Import OASIS aborted!\n");
    }
    EXPECT_EQ(window.findChild<QProgressBar*>(), nullptr);
    setAppWindow(nullptr);
}

TEST_F(OasisIn, AnAbortThatTheHostAsksForStopsTheReadAsTheButtonDoes)
{
    EXPECT_FALSE(db::requestAbort());
    {
        io_OasisIn reader;
        aim(reader);
        reader.oaStart();
        reader.oaProgress(100);
        EXPECT_FALSE(reader.oaIsDone());
        EXPECT_TRUE(db::requestAbort());
        // The first request is still pending, so a second one is refused. It takes effect at the
        // next oaProgress, not at once.
        EXPECT_FALSE(db::requestAbort());
        reader.oaProgress(100);
        EXPECT_TRUE(reader.oaIsDone());
        EXPECT_EQ(messages.warnings, "Import OASIS aborted!\n");
    }
    EXPECT_FALSE(db::requestAbort());
}

} // namespace
