/*
 * Feeds small DXF texts to io_DxfIn and compares the figures and messages that result with exact
 * strings. The texts are written as words separated by blanks; dxfText puts each on a line of its
 * own, so counting words gives the line number that a message must name. Reading goes through the
 * fixture's read or readText into the library "work", and test::describe turns the cell into text.
 * Layers, cells and messages outlast a read, so loops over cases call startAgain first.
 * Coordinates are in microns and, at the default of 100 units, 1 becomes 100.
 */
#include "describe.h"
#include "drawing/io_DxfIn.h"
#include "platform/cdb/dbVisit.h"
#include "platform/cdb/techFile.h"
#include "support/Fixture.h"

#include <dl_dxf.h>

#include <numbers>

namespace {

using testing::HasSubstr;

// What log means depends on the test: check wants it to be all the messages there are, while
// others look for it within or at the end of the errors.
struct Case {
    std::string groups;
    std::string figures;
    // Left out, it is empty, and check then demands that the read says nothing at all.
    std::string log = {};
};

// Codes and values are given as words; "~" is the empty value.
std::string dxfText(const std::string& groups)
{
    std::string text;
    // Splitting at blanks can't yield an empty word or one with a blank in it, hence the "~".
    // Lines end with a carriage return as well, which the reader has to strip from names and
    // numbers.
    for (const std::string_view word : cppSplit(groups)) text.append(word == "~" ? "" : word).append("\r\n");
    return text;
}

const std::string kBlockA = "0 BLOCK 2 a 10 0 20 0 0 LINE 10 0 20 0 11 1 21 2 0 ENDBLK";

class DxfIn : public test::Fixture {
protected:
    bool readText(const std::string& text, const char* cellName = "top", unsigned units = 100)
    {
        // The reader is a temporary and is destroyed before this returns, so work it leaves to its
        // destructor is done when a test looks at the cell.
        return io_DxfIn("work", cellName, units).read(writeFile("in.dxf", text).c_str());
    }
    bool read(const std::string& groups, const char* cellName = "top", unsigned units = 100)
    {
        return readText(dxfText("0 SECTION 2 ENTITIES " + groups + " 0 ENDSEC 0 EOF"), cellName, units);
    }
    cdb::cellView* cell(const char* name) const { return lib->dbFindCellViewByName(name, "layout"); }

    // The new library starts without cells and layers; otherwise a second read into "top" would
    // raise "Cell already exists". The tests reach the library through lib, so it has to be set
    // again.
    void startAgain()
    {
        db::closeLibraries();
        lib = db::createLib("work");
        messages = {};
    }
    // After a block, the groups make nothing but one error, and the circle after them comes through.
    void expectSkippedWithOneError(const std::string& groups, const std::string& error = "")
    {
        startAgain();
        read(kBlockA + " " + groups + " 0 CIRCLE 40 1");
        // A message ends with a line break, so counting the breaks counts the errors.
        EXPECT_EQ(test::countOf(messages.errors, "\n"), 1U) << groups << "\n" << messages.errors;
        // The default error is the empty string, which is part of every string, so then the number
        // of errors alone is checked.
        EXPECT_THAT(messages.errors, HasSubstr(error)) << groups;
        // A figure left over from a half read record would show up here next to the circle.
        EXPECT_EQ(test::describe(cell("top")), "0 ellipse 0,0 r100,100\n") << groups;
    }
    void check(std::initializer_list<Case> cases, const std::string& before = "")
    {
        for (const Case& c : cases) {
            startAgain();
            // The read must succeed even in cases that expect a message: an unsupported or odd
            // entity doesn't make the file a failure.
            EXPECT_TRUE(read(before + " " + c.groups)) << c.groups;
            EXPECT_EQ(test::describe(cell("top")), c.figures) << c.groups;
            EXPECT_EQ(messages.all, c.log) << c.groups;
        }
    }
};

TEST_F(DxfIn, MakesShapes)
{
    // Halves are rounded away from zero: 0.005 and -0.005 become 1 and -1. A decimal comma is
    // accepted, and a depth that is not a number does no harm. The arc from 350 to 10 degrees
    // passes zero and spans 20. A SOLID lists its last two corners crosswise, so the third and
    // fourth are swapped in the polygon, and a fourth corner that is missing or equal to the third
    // gives a triangle.
    check({
        {"0 POINT 10 1 20 1 0 LINE 8 m1 10 0.005 20 -0.005 30 nan 11 1,5 21 2e1", "m1 line 1,-1 150,2000\n"},
        {"0 LINE 8 wire 11 1", "wire_ line 0,0 100,0\n"},
        {"0 ARC 10 1 20 2 40 3 50 350 51 10", "0 arc 100,200 r300 350+20\n"},
        {"0 ARC 40 1 50 720 51 10", "0 arc 0,0 r100 720+10\n"},
        {"0 CIRCLE 8 ~ 10 1 20 2 40 3", "0 ellipse 100,200 r300,300\n"},
        {"0 ELLIPSE 11 0 21 -4 40 0.5", "0 ellipse 0,0 r200,400\n"},
        {"0 ELLIPSE 11 -1 21 0 40 0.29", "0 ellipse 0,0 r100,29\n"},
        {"0 SOLID 10 1 20 1 11 2 21 1 12 1 22 2 13 2 23 2", "0 polygon 100,100 200,100 200,200 100,200\n"},
        {"0 SOLID 10 1 20 1 11 2 21 1 12 1 22 2 13 1 23 2", "0 polygon 100,100 200,100 100,200\n"},
        {"0 SOLID 10 1 20 1 11 2 21 1 12 1 22 2", "0 polygon 100,100 200,100 100,200\n"},
        {"0 SOLID 11 1 12 1 13 1", "0 polygon 0,0 100,0 100,0\n", "Bad solid!\n"},
    });
}

TEST_F(DxfIn, MakesPolylines)
{
    // The second point lies on the straight line between its neighbours, so it must be missing
    // from the results.
    const std::string points = " 10 0 20 0 10 1 20 0 10 2 20 0 10 2 20 2";
    const std::string vertices = " 0 VERTEX 10 0 20 0 0 VERTEX 10 2 20 0 0 SEQEND";
    // Bit 1 of group 70 closes a polyline: without width it becomes a polygon, with width a path
    // whose seam is in the middle of the closing side, here at (100, 100). Two half circles 10
    // microns across and 10 wide have radius 500 and half width 500, so the hole vanishes and an
    // ellipse of radius 1000 remains. Widths of 0.1 and 0.2 put the corners of a tapered segment 5
    // and 10 units from its centre line. Vertices after SEQEND belong to no polyline and make
    // nothing.
    check({
        {"0 LWPOLYLINE 90 4 70 129" + points, "0 polygon 0,0 200,0 200,200\n"},
        {"0 LWPOLYLINE 90 4 70 0" + points, "0 path w0 style 0 ext 0 0,0 200,0 200,200\n"},
        {"0 LWPOLYLINE 90 4 70 1 43 0.11" + points, "0 path w11 style 0 ext 0 100,100 0,0 200,0 200,200 100,100\n"},
        {"0 LWPOLYLINE 90 2 70 1 43 10 10 0 20 0 42 1 10 10 20 0 42 1", "0 ellipse 500,0 r1000,1000\n"},
        {"0 LWPOLYLINE 90 2 43 2 10 0 20 0 42 1 10 10 20 0", "0 path w200 style 0 ext 0 0,0 1000,0\n"},
        {"0 POLYLINE 8 m1 40 0.1 41 0.2" + vertices, "m1 polygon 0,-5 200,-10 200,10 0,5\n"},
        {"0 POLYLINE 40 0.1" + vertices + vertices, "0 polygon 0,-5 200,0 0,5\n"},
        {"0 POLYLINE 70 4 0 VERTEX 70 16 10 9 20 9" + vertices, "0 path w0 style 0 ext 0 0,0 200,0\n"},
        {"0 POLYLINE 0 VERTEX 40 0.3 41 0.3 0 VERTEX 10 1 0 SEQEND", "0 path w30 style 0 ext 0 0,0 100,0\n"},
        // Tapered: each segment is a polygon, and so is the outside of a bend.
        {"0 LWPOLYLINE 90 2 10 0 20 0 40 0.2 41 0 10 1 20 0", "0 polygon 0,-10 100,0 0,10\n"},
        {"0 POLYLINE 40 0.2 41 0.2 0 VERTEX 0 VERTEX 10 1 41 0.4 0 VERTEX 10 1 20 1 0 SEQEND",
         "0 polygon 0,-10 100,-10 100,10 0,10\n0 polygon 110,0 120,100 80,100 90,0\n"
         "0 polygon 100,0 100,-10 109,-10 110,0\n"},
    });
}

TEST_F(DxfIn, EllipsesKeepTheirTiltAndTheirEnds)
{
    const std::string quarter = " 41 0 42 1.5707963267948966";
    // The angles count from the major axis. When it points down, a quarter from 0 starts at 270
    // degrees; when it points left, 270 to 90 becomes 90 with a span of 180. An end just short of
    // a full turn still makes a whole ellipse.
    check({
        {"0 ELLIPSE 11 2 21 0 40 0.5 41 0 42 6.283185307", "0 ellipse 0,0 r200,100\n"},
        {"0 ELLIPSE 10 1 20 0 11 2 21 0 40 0.5" + quarter, "0 arc 100,0 r200,100 0+90\n"},
        {"0 ELLIPSE 11 0 21 -2 40 0.5" + quarter, "0 arc 0,0 r100,200 270+90\n"},
        {"0 ELLIPSE 11 -2 21 0 40 0.5 41 4.71238898038469 42 1.5707963267948966", "0 arc 0,0 r200,100 90+180\n"},
    });

    // Major axis (3, 4) microns, minor axis half of it: the curve runs through (3, 4) and (-2, 1.5).
    for (const bool isWhole : {true, false}) {
        startAgain();
        ASSERT_TRUE(read("0 ELLIPSE 11 3 21 4 40 0.5" + (isWhole ? std::string() : quarter)));
        // A tilt that is no multiple of 90 degrees can't be kept as an ellipse or arc here, so the
        // curve arrives as points: a polygon when whole, an open line otherwise.
        const cdb::figure* shape = cell("top")->objectsOn(0).first();
        ASSERT_NE(shape, nullptr);
        const std::span<const cdb::Point> points(shape->ptlist(), shape->nPoints());
        EXPECT_EQ(points.front(), cdb::Point(300, 400));
        if (isWhole) {
            EXPECT_EQ(shape->objType(), cdb::ObjType::Polygon);
            const double area = cdb::doubleArea(points) / 2.0;
            // The full ellipse has an area of about 392699. The tolerance covers the chords, which
            // cut a little off the curve, and the rounding of the points.
            EXPECT_NEAR(area, std::numbers::pi * 500 * 250, 800);
            // The half width is the root of 300² + 200², about 360.6, and the half height the root
            // of 400² + 150², about 427.2.
            EXPECT_EQ(cdb::boundingBox(points), cdb::Rect(-361, -427, 361, 427));
        } else {
            EXPECT_EQ(shape->objType(), cdb::ObjType::Line);
            // Halfway through the quarter both axes count with 0.7071: (300 - 200) and (400 + 150)
            // times that give 71 and 389.
            EXPECT_EQ(points[points.size() / 2], cdb::Point(71, 389));
            EXPECT_EQ(points.back(), cdb::Point(-200, 150));
        }
    }
}

TEST_F(DxfIn, WidePolylinesEndFlushAndMitreTheirBends)
{
    // A width of 0.2 micron: an L with legs of 1 micron, and a ring around a square of 2.
    const std::pair<std::string, int64_t> cases[] = {
        {"0 LWPOLYLINE 90 3 43 0.2 10 0 20 0 10 1 20 0 10 1 20 1", 110 * 20 + 90 * 20},
        {"0 LWPOLYLINE 90 4 70 1 43 0.2 10 0 20 0 10 2 20 0 10 2 20 2 10 0 20 2", 220 * 220 - 180 * 180},
    };
    // The areas are exact. A leg of 100 grows by half the width at the mitred corner, giving 110
    // by 20, and the other adds 90 by 20. Ends that stuck out, or a corner left open, would change
    // the sum. The ring is a square of 220 less one of 180.
    for (const auto& [groups, area] : cases) {
        startAgain();
        ASSERT_TRUE(read(groups));
        const auto* wire = cdb::dbCast<const cdb::path>(cell("top")->objectsOn(0).first());
        ASSERT_NE(wire, nullptr) << groups;
        std::vector<cdb::Point> outline;
        wire->getStroke().outline(wire->points(), outline);
        // doubleArea gives twice the area, which stays a whole number, so no tolerance is needed.
        EXPECT_EQ(cdb::doubleArea(outline), 2 * area) << groups;
    }
}

TEST_F(DxfIn, ARingOfTwoHalfCirclesKeepsItsHole)
{
    // Half circles between (0, 0) and (2, 0) microns, a quarter of a micron wide.
    ASSERT_TRUE(read("0 LWPOLYLINE 90 2 70 1 43 0.5 10 0 20 0 42 1 10 2 20 0 42 1"));
    // The centre line has radius 100 about (100, 0), and the width of 0.5 gives 50 units, so the
    // ring lies between the radii 75 and 125.
    const cdb::figure* ring = cell("top")->objectsOn(0).first();
    ASSERT_NE(ring, nullptr);
    EXPECT_EQ(ring->objType(), cdb::ObjType::Polygon);
    const std::span<const cdb::Point> points(ring->ptlist(), ring->nPoints());
    EXPECT_EQ(cdb::boundingBox(points), cdb::Rect(-25, -125, 225, 125));
    EXPECT_NEAR(static_cast<double>(cdb::doubleArea(points)) / 2, std::numbers::pi * (125 * 125 - 75 * 75), 160);
    // The centre must stay outside. A polygon that merely followed the outer circle would pass the
    // box check, but fail this one and the area.
    EXPECT_FALSE(cdb::ptInPoly(points, {100, 0}, true));
}

TEST_F(DxfIn, MakesLabels)
{
    // The first point is (1, 2) and the height 2.5; the cases add a second point with groups 11
    // and 21 to show which of the two places the label.
    const std::string text = "0 TEXT 8 m1 1 t 40 2.5 10 1 20 2 ";
    const std::string mtext = "0 MTEXT 1 t 40 2.5 10 1 20 2 ";
    // Angles are reduced to a full turn, so 450 gives R90 and -90 gives R270, and one within a
    // tiny tolerance of a right angle is snapped to it. Others are reported and become R0. The
    // second point counts when 72 or 73 asks for an alignment and the point is given, though not
    // with 72 at 5. For MTEXT, groups 11 and 21 are a direction, so (-1, 0) means 180 degrees, and
    // the groups after 101 must not overwrite its position and height.
    check({
        {text + "11 3 21 4 50 450", "pinLabel 't' 100,200 R90 h2.5 align 2\n"},
        {text + "11 3 21 4 72 1 73 2 50 -90", "pinLabel 't' 300,400 R270 h2.5 align 4\n"},
        {text + "11 3 21 4 73 3 50 1e300", "pinLabel 't' 300,400 R0 h2.5 align 0\n"},
        {text + "72 2 73 1 50 180.00005", "pinLabel 't' 100,200 R180 h2.5 align 8\n"},
        {text + "11 3 21 4 72 5 73 3 50 45", "pinLabel 't' 100,200 R0 h2.5 align 2\n",
         "Unsupported orientation 45.000000 for text t\n"},
        {mtext + "71 2 50 90", "pinLabel 't' 100,200 R90 h2.5 align 3\n"},
        {mtext + "71 6 11 -1 21 0 101 Embedded 10 9 40 9", "pinLabel 't' 100,200 R180 h2.5 align 7\n"},
        {mtext + "71 10 3 chunk", "pinLabel 't' 100,200 R0 h2.5 align 2\n", "addMTextChunk not supported, dropped\n"},
    });
    // The text names layer m1, yet no user layer is made for it, as labels go to pinLabel.
    EXPECT_EQ(lib->tech()->numUserLayers(), 0);
}

TEST_F(DxfIn, NamesWhatItDrops)
{
    const std::string hatchLoop = "addHatchLoop not supported, dropped\naddHatchEdge not supported, dropped\n";
    // Nothing is drawn for these records. The messages come once for each part, so two control
    // points give two lines, and the first HATCH, with two loops of one edge, gives hatchLoop
    // twice.
    check({
        {"0 SPLINE 72 1 73 2 40 0 10 0 20 0 10 1 20 1", "",
         "spline not supported, dropped\nControlPoint not supported, dropped\nControlPoint not supported, dropped\n"
         "Knot not supported, dropped\n"},
        {"0 TRACE 0 LEADER 76 1 10 0 20 0", "",
         "trace not supported, dropped\nLeader not supported, dropped\nLeaderVertex not supported, dropped\n"},
        {"0 HATCH 91 1 92 1 93 1 72 1 10 0 20 0 11 1 21 1 97 0 92 2 72 0 93 1 10 0 20 0 0 HATCH", "",
         hatchLoop + hatchLoop},
        {"0 DIMENSION 70 0 0 DIMENSION 70 1 0 DIMENSION 70 2 0 DIMENSION 70 3 0 DIMENSION 70 4 0 DIMENSION 70 5", "",
         "addDimAlign\naddDimAngular\naddDimDiametric\naddDimRadial\naddDimAngular3P\n"},
    });
}

TEST_F(DxfIn, LayersGetColourFillAndAStreamPair)
{
    cdb::techFile& tech = *lib->tech();
    // This layer exists before the read. It must keep its gray although the file's LAYER record
    // gives it another colour.
    const short old = tech.createLayer("old", "drawing");
    tech.color(old, Qt::gray);
    read("0 LAYER 2 old 62 1 0 LAYER 2 off 62 -5 0 LINE 8 byLine 62 3 0 CIRCLE 8 hollow "
         "0 HATCH 2 Solid 70 0 0 LWPOLYLINE 8 filled 10 0 20 0 0 HATCH 2 ANSI31 0 ELLIPSE 8 hatched 62 999");

    using Fill = cdb::lyrFillType;
    const std::pair<const char*, Fill> layers[] = {{"old", Fill::Outline},  {"off", Fill::Solid},
                                                   {"byLine", Fill::Solid}, {"hollow", Fill::Outline},
                                                   {"filled", Fill::Solid}, {"hatched", Fill::Outline}};
    // Layers are numbered in the order in which the file first names them, after the one already
    // there, and each has its own number as stream layer with datatype 0.
    for (uint16_t layer = 0; const auto& [name, fill] : layers) {
        EXPECT_STREQ(tech.getLayerName(layer), name);
        EXPECT_EQ(tech.layerTable(layer).fillType, fill) << name;
        EXPECT_THAT(tech.getLayerGDSPair(layer), testing::ElementsAre(cdb::StreamPair{layer, 0})) << name;
        ++layer;
    }
    EXPECT_EQ(tech.color(0), QColor(Qt::gray));
    // A negative colour number is taken by its magnitude: -5 gives the colour of 5, blue.
    EXPECT_EQ(tech.color(1), QColor(0, 0, 255));
    EXPECT_EQ(tech.color(2), QColor(0, 255, 0));
    EXPECT_EQ(tech.layerTable(2).stipple.name, "solid");

    // Fills the technology until createLayer refuses with a negative number. The running count
    // keeps the names distinct, and the next new layer name in a file then finds no room.
    while (tech.createLayer("n" + std::to_string(tech.numUserLayers()), "drawing") >= 0) {
    }
    read("0 LINE 8 oneTooMany", "second");
    EXPECT_THAT(messages.errors, HasSubstr("LINE in cell second skipped"));
}

TEST_F(DxfIn, TheFirstEntryOfALayerWins)
{
    read("0 LAYER 2 m 62 1 0 LAYER 2 n 62 3 0 LAYER 2 m 62 5 0 LINE 8 m");
    EXPECT_EQ(lib->tech()->color(0), QColor(255, 0, 0));
    EXPECT_THAT(
        messages.warnings,
        testing::EndsWith("in.dxf line 18: Layer m is defined twice, at line 6 and at line 18; the first is kept\n"));
    EXPECT_EQ(test::countOf(messages.all, "\n"), 1U);
}

TEST_F(DxfIn, WarnsOfAStreamPairThatIsTaken)
{
    // Makes layer L1D0 as number 0 with the pair 1/0. Layer m1 then becomes number 1, whose usual
    // pair 1/0 is taken, while m2 gets 2/0 without a clash. The warning comes once although two
    // lines use m1.
    lib->tech()->getLayerNum({1, 0}, true);
    read("0 LINE 8 m1 0 LINE 8 m1 0 LINE 8 m2");
    EXPECT_EQ(messages.all,
              "Layer m1 gets the stream pair 1/0, which layer L1D0 has too: a stream file will mix them\n");
}

TEST_F(DxfIn, MakesInstancesAndArrays)
{
    const std::string scaled = "Instance a with magnification other than 1!\n";
    // A negative x scale mirrors, and two negative scales amount to half a turn, so 90 degrees
    // becomes R270. Counts of 0 mean 1, and the spacing of a single row is not used, so 1e20 there
    // is no error. In the last case the array steps turn by the 90 degrees alone, without the
    // signs of the scales: columns go up by 1000 and rows left by 500.
    check(
        {
            {"0 INSERT 2 a 10 1 20 2 50 -90 70 0 71 1", "instance a 100,200 R270 x1\n"},
            {"0 INSERT 2 a 50 90 41 -1", "instance a 0,0 MYR90 x1\n"},
            {"0 INSERT 2 a 50 270 41 -1", "instance a 0,0 MXR90 x1\n"},
            {"0 INSERT 2 a 50 180 42 -1", "instance a 0,0 MY x1\n"},
            {"0 INSERT 2 a 50 90 41 -1 42 -1", "instance a 0,0 R270 x1\n"},
            {"0 INSERT 2 a 50 359.99995", "instance a 0,0 R0 x1\n"},
            {"0 INSERT 2 a 50 45", "instance a 0,0 R0 x1\n", "Unsupported orientation 45.000000 for instance a\n"},
            {"0 INSERT 2 a 41 2 42 2", "instance a 0,0 R0 x2\n", scaled},
            {"0 INSERT 2 a 42 -2", "instance a 0,0 MX x1\n", scaled},
            {"0 INSERT 2 a 70 3 71 0 44 10 45 1e20", "instance a 0,0 R0 x1 columns 3 by 1000,0 rows 1 by 0,0\n"},
            {"0 INSERT 2 a 50 90 41 -1 42 -1 70 3 71 2 44 10 45 5",
             "instance a 0,0 R270 x1 columns 3 by 0,1000 rows 2 by -500,0\n"},
        },
        kBlockA);
    // The library still holds the last case. Turned by R270, the cell's box of 100 by 200 spans 0
    // to 200 and -100 to 0; two column steps of 1000 and one row step of -500 extend it to this.
    EXPECT_EQ(cell("top")->bBox(), cdb::Rect(-500, -100, 200, 2000));
}

TEST_F(DxfIn, BindsLaterBlocksAndCutsCycles)
{
    // Block late is placed before it is defined, so its master can be bound only after more of the
    // file is read. Its base point (1, 1) is subtracted from its shapes.
    read("0 INSERT 2 late 0 INSERT 2 never 0 INSERT 2 ping "
         "0 BLOCK 2 late 10 1 20 1 0 LINE 10 1 20 1 11 3 21 4 0 ENDBLK "
         "0 BLOCK 2 self 0 INSERT 2 self 0 INSERT 2 pong 0 ENDBLK "
         "0 BLOCK 2 ping 0 INSERT 2 pong 0 ENDBLK 0 BLOCK 2 pong 0 INSERT 2 ping 0 ENDBLK 0 LINE 11 1 21 1");
    // The loop of ping and pong is reported for one cell, and the direct one for the instance in
    // self. A name with no block leaves the instance unbound but in place.
    EXPECT_EQ(messages.errors, "Recursive placement involving cell ping!\nInst master never is unbound!\n"
                               "Recursive placement of inst I__0 in cell self!\n");
    EXPECT_EQ(test::describe(cell("top")), "0 line 0,0 100,100\ninstance late 0,0 R0 x1\n"
                                           "instance never 0,0 R0 x1 unbound\ninstance ping 0,0 R0 x1\n");
    EXPECT_EQ(test::describe(cell("self")), "instance self 0,0 R0 x1 unbound\ninstance pong 0,0 R0 x1\n");
    // Just late and the line contribute: 200 by 300 is the line in late after its base point is
    // taken off.
    EXPECT_EQ(cell("top")->bBox(), cdb::Rect(0, 0, 200, 300));
    // Binding a master late changes the boxes of the cells that place it, so they must have been
    // brought up to date by the end of the read.
    for (const cdb::cellView* cv : lib->cellViews()) EXPECT_FALSE(cv->isOutOfDate()) << cv->cellName();
}

TEST_F(DxfIn, PlacementsThatCloseACycleAreReportedUpToTheCap)
{
    db::m_MaxErrCount = 2;
    // Four placements of self inside itself close a cycle: two are reported up to the cap and two
    // are counted as suppressed. The fifth, in the top cell, is no cycle and adds nothing.
    read("0 BLOCK 2 self 0 INSERT 2 self 0 INSERT 2 self 0 INSERT 2 self 0 INSERT 2 self 0 ENDBLK 0 INSERT 2 self");
    EXPECT_EQ(messages.errors, "Recursive placement of inst I__0 in cell self!\n"
                               "Recursive placement of inst I__1 in cell self!\n"
                               "Further errors will be suppressed\n"
                               "Suppressed 2 more errors like: Recursive placement of inst I__2 in cell self!\n");
}

TEST_F(DxfIn, ASecondImportLeavesTheFirstAlone)
{
    // These two blocks are in both files read below. They must not raise "Cell already exists" as
    // the ordinary block a does, and the second read must not add its line to the first one's
    // cell.
    const std::string standard = "0 BLOCK 2 *Model_Space 0 ENDBLK 0 BLOCK 2 $PAPER_SPACE0 0 LINE 0 ENDBLK ";
    read(standard + kBlockA, "first", 2000);
    // The library keeps the 2000 units of the first read, and the 10 asked for here is not
    // applied: a line of 1 micron is 2000 long.
    read(standard + "0 LINE 11 1", "second", 10);
    EXPECT_EQ(test::describe(cell("second")), "0 line 0,0 2000,0\n");
    EXPECT_EQ(cell("$PAPER_SPACE0")->getNumShapes(), 1U);

    EXPECT_EQ(test::raisedBy([&] { read("", "first"); }), "Cell already exists: first\n");
    EXPECT_EQ(test::raisedBy([&] { read(kBlockA, "third"); }), "Cell already exists: a\n");
    EXPECT_EQ(test::raisedBy([] { io_DxfIn("work", nullptr, 1); }), "NULL Pointer: cellName\n");
    EXPECT_NE(test::raisedBy([] { io_DxfIn("work", "", 1); }), "");
    EXPECT_EQ(lib->dbuPerUU, 2000);
    // One micron over 2000 units is 1e-6 / 2000 = 5e-10 metres.
    EXPECT_EQ(lib->metresPerDbu, 5e-10);
    // The failures above are raised as exceptions, so none of them may also appear among the
    // messages.
    EXPECT_EQ(messages.all, "");
}

TEST_F(DxfIn, ABadEntityIsSkippedWithAnError)
{
    // At 100 units a micron, 3e7 becomes 3e9, beyond the 2147483647 of a 32-bit coordinate. The
    // count 4294967298 is 2^32 + 2 and would turn into a harmless 2 if it were narrowed before its
    // check. One bad vertex costs the whole polyline, since dropping just that vertex would draw a
    // different shape. A vertex count that is too high, too low or absurdly large is refused as
    // well.
    const char* const cases[] = {
        "0 LINE 10 3e7",
        "0 LINE 10 nan",
        "0 LINE 10 ~",
        "0 LINE 8 viaInstance",
        "0 ARC 40 1 50 1e999",
        "0 CIRCLE 40 1e30",
        "0 ELLIPSE 11 1 40 1e30",
        "0 SOLID 13 1e30",
        "0 TEXT 1 t 40 1e300",
        "0 POLYLINE 0 VERTEX 10 1 0 VERTEX 10 one 0 VERTEX 10 3 0 SEQEND",
        "0 LWPOLYLINE 70 1 10 0 20 0 10 1 20 1",
        "0 LWPOLYLINE 43 1e30 10 0 20 0",
        "0 LWPOLYLINE 90 2000000000 10 0 20 0",
        "0 LWPOLYLINE 90 1 10 0 20 0 10 1 20 1",
        "0 INSERT 2 ~",
        "0 INSERT 2 a 70 65536",
        "0 INSERT 2 a 70 4294967298",
        "0 INSERT 2 a 71 -1",
        "0 INSERT 2 a 70 2 44 3e7",
        "0 BLOCK 0 LINE 0 ENDBLK",
        "0 BLOCK 2 b 10 1e30 0 LINE 0 ENDBLK",
        "0 ENDBLK",
    };
    for (const char* groups : cases) expectSkippedWithOneError(groups);
}

TEST_F(DxfIn, AWordInANumericGroupIsMalformed)
{
    // Most are records that swallowed the next, whose group 0 was damaged into a numeric code.
    const char* const cases[] = {
        "0 LINE 11 1 90 LINE 11 2",
        "0 LINE 11 1 280 LINE 11 2",
        "0 LINE 11 1 370 LINE 11 2",
        "0 LINE 11 1 1071 LINE 11 2",
        "0 LINE 11 1 30 LINE",
        "0 LINE 11 1 210 LINE",
        "0 LINE 11 1 1040 ~",
        "0 LINE 62 1.5",
        "0 TEXT 1 t 40 1 420 LINE",
        "0 INSERT 2 a 1070 LINE",
        "0 ARC 40 1 290 LINE",
        "0 MTEXT 1 t 40 1 101 Embedded 46 LINE",
        "0 LWPOLYLINE 90 LINE 10 0 20 0",
        "0 POLYLINE 0 VERTEX 10 1 0 VERTEX 10 2 90 VERTEX 10 3 0 SEQEND",
        "0 POLYLINE 0 VERTEX 70 16 10 1 91 VERTEX 10 2 0 VERTEX 10 3 0 SEQEND",
        "0 SEQEND 90 LINE 11 2",
        "0 HATCH 2 SOLID 91 LINE",
        "0 SPLINE 72 LINE",
        "0 LAYER 2 m 62 LINE",
        "0 BLOCK 2 b 280 LINE 0 LINE 11 1 0 ENDBLK",
        "0 POINT 10 0 20 0 90 LINE 11 2",
    };
    // The text demanded here ties the error to a numeric group, so a record skipped for another
    // reason doesn't pass.
    for (const char* groups : cases) expectSkippedWithOneError(groups, " skipped: the group ");

    // Well-formed numbers of codes the import doesn't use, and a depth that C wrote as not a number.
    check({{"0 LINE 8 m 11 1 30 nan 39 -inf 210 0 230 1 370 -3 280 0 290 1 420 16777215 1071 7 1040 1,5 62 256",
            "m line 0,0 100,0\n"}});

    startAgain();
    EXPECT_TRUE(readText(dxfText("0 SECTION 2 HEADER 9 $INSUNITS 70 mm 0 ENDSEC "
                                 "0 SECTION 2 ENTITIES 0 CIRCLE 40 1 0 ENDSEC 0 EOF")));
    EXPECT_THAT(messages.errors,
                testing::EndsWith("/in.dxf line 8: SECTION skipped: the group 70 'mm' is not a number\n"));
    EXPECT_EQ(test::countOf(messages.errors, "\n"), 1U);
    EXPECT_EQ(test::describe(cell("top")), "0 ellipse 0,0 r100,100\n");
}

TEST_F(DxfIn, AFaultySkipIsSaidOneWayWithItsLine)
{
    // One word a line: the block before takes lines 5 to 24. The line is that of the value at fault, or of the name.
    const std::pair<std::string, std::string> cases[] = {
        {"0 LINE 10 1.2.3", "line 28: LINE in cell top skipped: the group 10 '1.2.3' has '.3' after its number"},
        {"0 LINE 10 0x10", "line 28: LINE in cell top skipped: the group 10 '0x10' has 'x10' after its number"},
        {"0 LINE 8 m 62 256.5", "line 30: LINE in cell top skipped: the group 62 '256.5' is not a whole number"},
        {"0 LINE 70 4294967296",
         "line 28: LINE in cell top skipped: the group 70 '4294967296' is out of its range, -2147483648 to 2147483647"},
        {"0 LINE 10 1e400", "line 28: LINE in cell top skipped: the group 10 '1e400' is out of range"},
        {"0 LINE 10 1e-400", "line 28: LINE in cell top skipped: the group 10 '1e-400' is too small to be told from 0"},
        {"0 LINE 10 ~", "line 28: LINE in cell top skipped: the group 10 is empty"},
        {"0 LINE 10 3e7", "line 26: LINE in cell top skipped: a value is out of range in database units"},
        {"0 POLYLINE 0 VERTEX 10 1 0 VERTEX 10 one 0 SEQEND",
         "line 34: POLYLINE in cell top skipped: the group 10 'one' is not a number"},
        {"0 LAYER 2 m 62 red", "line 30: LAYER in cell top skipped: the group 62 'red' is not a number"},
        {"0 BLOCK 2 b 10 x 0 ENDBLK", "line 30: BLOCK b skipped: the group 10 'x' is not a number"},
        {"0 3DFACE 10 x", "line 28: 3DFACE skipped: the group 10 'x' is not a number"},
        {"0 LWPOLYLINE 90 3 10 0 20 0", "line 26: LWPOLYLINE skipped: it doesn't have the vertices it declares"},
    };
    for (const auto& [groups, error] : cases) {
        startAgain();
        read(kBlockA + " " + groups + " 0 CIRCLE 40 1");
        EXPECT_EQ(test::countOf(messages.errors, "\n"), 1U) << groups << "\n" << messages.errors;
        // The file's directory varies, so the comparison starts at its name; from there to the end
        // the text must match exactly.
        EXPECT_THAT(messages.errors, testing::EndsWith("in.dxf " + error + "\n")) << groups;
        EXPECT_EQ(test::describe(cell("top")), "0 ellipse 0,0 r100,100\n") << groups;
    }
}

TEST_F(DxfIn, DamageIsAnErrorAtItsLine)
{
    using namespace std::string_literals;
    const std::string circle = "0 ellipse 0,0 r100,100\n";
    const std::string nul = "the file is damaged: it holds a NUL byte at column ";
    // The suffix s keeps the characters after an embedded NUL, which a plain literal would lose on
    // conversion to a string. In the TEXT case the literal is split after \x01, as the b would
    // otherwise be read as another hexadecimal digit. Columns count from 1, so the NUL after the
    // four letters of LINE is at column 5.
    const Case cases[] = {
        // A NUL must not cut a number to the digits before it, nor a name.
        {"0 LINE 10 1\0.5 0 CIRCLE 40 1"s, circle, "line 8: LINE in cell top skipped: " + nul + "2\n"},
        {"0 LINE 8 m\0x 11 1 0 CIRCLE 40 1"s, circle, "line 8: LINE in cell top skipped: " + nul + "2\n"},
        {"0 TEXT 1 a\x01"
         "b 0 CIRCLE 40 1",
         circle,
         "line 8: TEXT in cell top skipped: the file is damaged: it holds the control character 0x01 at column 2\n"},
        {"0 LINE\0 11 1 0 CIRCLE 40 1"s, circle, "line 6: LINE\\x00 skipped: " + nul + "5\n"},
        {"999 a\0b 0 CIRCLE 40 1"s, circle, "line 6: " + nul + "2\n"},
        // A group code that is damaged ends the read, as any line that is no group code does.
        {"0 CIRCLE 40 1 0 LINE 1\0 0"s, circle, "line 11: " + nul + "2, the rest of the file is not read\n"},
    };
    for (const Case& c : cases) {
        startAgain();
        // The result is left unchecked, because the cases differ: most skip one record, but the
        // last one stops the read.
        read(c.groups);
        // The groups hold control characters, so they are escaped before they go into a failure
        // message.
        EXPECT_EQ(test::describe(cell("top")), c.figures) << cppEscapeControls(c.groups);
        ASSERT_EQ(test::countOf(messages.errors, "\n"), 1U) << cppEscapeControls(c.groups) << messages.errors;
        EXPECT_THAT(messages.errors, testing::EndsWith("in.dxf " + c.log)) << cppEscapeControls(c.groups);
    }
}

TEST_F(DxfIn, NamesRecordsOfUnknownKindsOnce)
{
    // A damaged name would make a shape vanish; names of the format and of the file's classes stay quiet.
    readText(dxfText("0 SECTION 2 CLASSES 0 CLASS 1 OURS 0 ENDSEC 0 SECTION 2 ENTITIES 0 LINEX 11 1 0 POINT "
                     "0 3DFACE 0 OURS 0 LINE{ 0 LINEX 0 ~ 0 LINE 11 1 0 ENDSEC 0 SECTION 2 OBJECTS 0 DICTIONARY "
                     "0 XRECORD 0 ENDSEC 0 EOF"));
    EXPECT_EQ(test::describe(cell("top")), "0 line 0,0 100,0\n");
    // LINEX occurs twice and is listed once, with its count and first line. POINT and 3DFACE are
    // known names, OURS is declared under CLASSES, and the records of the OBJECTS section are not
    // complained about.
    EXPECT_THAT(messages.warnings, testing::EndsWith("in.dxf: 4 records of unknown kinds skipped: 'LINEX' (2, the "
                                                     "first at line 16), 'LINE{' (at line 26), '' (at line 30)\n"));
    EXPECT_EQ(test::countOf(messages.all, "\n"), 1U) << messages.all;
}

TEST_F(DxfIn, ALayerNamedByItsStreamPairGoesBackToIt)
{
    // As the writer names the layers of a stream file; a layer of the technology that has the pair takes them.
    cdb::techFile& tech = *lib->tech();
    const short metal = tech.createLayer("metal", "drawing");
    // The pair 7/0 belongs to metal before the read, so shapes on L7D0 must land there.
    tech.addLayerGDSPair(metal, {7, 0});
    read("0 LINE 8 L8D0 0 LINE 8 L6D0 0 LINE 8 L6D0 11 1 0 LINE 8 L7D0 0 LINE 8 L65535D65535");
    EXPECT_EQ(messages.all, "");
    // The last name holds the largest pair that fits, as both numbers have 16 bits. The counts
    // show that repeated use of L6D0 finds the same layer again.
    const std::tuple<const char*, cdb::StreamPair, size_t> expected[] = {
        {"L8D0", {8, 0}, 1}, {"L6D0", {6, 0}, 2}, {"metal", {7, 0}, 1}, {"L65535D65535", {65535, 65535}, 1}};
    for (const auto& [name, pair, shapes] : expected) {
        const short layer = tech.getLayerNum(name, "drawing");
        ASSERT_GE(layer, 0) << name;
        EXPECT_THAT(tech.getLayerGDSPair(layer), testing::ElementsAre(pair)) << name;
        EXPECT_EQ(cell("top")->objectsOn(layer).size(), shapes) << name;
    }
    // No second layer may have been made for a pair that metal already has.
    EXPECT_EQ(tech.getLayerNum("L7D0", "drawing"), -1);

    // Other spellings are names like any other.
    startAgain();
    // A leading zero, a trailing character, a missing or oversized number, a sign and lower case
    // each make an ordinary name. Such layers get their own number as pair, 0 to 5 in the order of
    // the file.
    read("0 LINE 8 L08D0 0 LINE 8 L8D0_ 0 LINE 8 L8D 0 LINE 8 L65536D0 0 LINE 8 L+8D0 0 LINE 8 l8d0");
    EXPECT_EQ(messages.all, "");
    for (short layer = 0; layer < 6; ++layer) {
        EXPECT_THAT(lib->tech()->getLayerGDSPair(layer),
                    testing::ElementsAre(cdb::StreamPair{static_cast<uint16_t>(layer), 0}));
    }
}

TEST_F(DxfIn, SurvivesWhatDxflibDoesNot)
{
    const std::string point = "0 path w0 style 0 ext 0 100,200\n";
    // Counts of 2000000000 must not be believed when memory is set aside. The bulge before the
    // first vertex, or a second LWPOLYLINE without vertices, must not spoil the one-point path. In
    // the LINE case the word LWPOLYLINE is the value of group 9 and starts no record, so the count
    // after it means nothing.
    check({
        {"999 dxflib", ""},
        {"0 LWPOLYLINE 90 1 42 1 10 1 20 2", point},
        {"0 LWPOLYLINE 90 1 10 1 20 2 0 LWPOLYLINE", point},
        {"0 LINE 9 LWPOLYLINE 90 2000000000", "0 line 0,0 0,0\n"},
        {"0 SPLINE 72 2000000000 73 0 74 2000000000 41 1", "", "spline not supported, dropped\n"},
        {"0 LEADER 76 2000000000", "", "Leader not supported, dropped\n"},
    });

    startAgain();
    // The x coordinate follows the long text on purpose: it is found at 100 only if the whole line
    // was consumed and the groups after it stayed in step.
    read("0 TEXT 40 1 1 " + std::string(5000, 'x') + " 10 1");
    EXPECT_EQ(test::describe(cell("top")), "pinLabel '" + std::string(1022, 'x') + "' 100,0 R0 h1 align 2\n");
    EXPECT_THAT(messages.warnings, HasSubstr("cut to 1022 characters"));
}

TEST_F(DxfIn, ReportsAFileThatIsNoWholeDrawing)
{
    // The text starts with a UTF-8 byte order mark, which must not keep the file from being
    // recognised. It has no ENDSEC or EOF, so each case decides how the file breaks off.
    const std::string start = "\xEF\xBB\xBF" + dxfText("0 SECTION 2 ENTITIES 0 CIRCLE 40 1");
    const std::string circle = "0 ellipse 0,0 r100,100\n";
    const Case cases[] = {
        {"", "", "is not an ASCII DXF file"},
        {"1\n2\n3\n4\n", "", "is not an ASCII DXF file"},
        {start + dxfText("0 LINE 10 1"), circle, "ends before its EOF record"},
        {start + dxfText("0 POLYLINE 0 VERTEX 0 VERTEX 10 1"), circle, "ends before its EOF record"},
        {start + dxfText("0 LINE ten 1 0 EOF"), circle,
         "line 11: the group code 'ten' is not a number, the rest of the file is not read"},
    };
    for (const Case& c : cases) {
        startAgain();
        // Reading fails, yet the circle completed before the break stays in the cell. The LINE or
        // POLYLINE that the end of the file cuts short is not drawn.
        EXPECT_FALSE(readText(c.groups));
        EXPECT_EQ(test::describe(cell("top")), c.figures);
        EXPECT_THAT(messages.errors, HasSubstr(c.log));
    }
    EXPECT_FALSE(io_DxfIn("work", "other", 100).read("/absent"));
    EXPECT_THAT(messages.errors, HasSubstr("Can't open file /absent for read!\n"));
}

TEST_F(DxfIn, WorksAsAPlainCallbackObject)
{
    const std::string file =
        writeFile("in.dxf", dxfText("999 dxflib_3.26.4.0 0 SECTION 9 $A 10 x 0 MTEXT 1 t 40 1 71 1 50 90 "
                                    "0 LWPOLYLINE 90 1 43 1 10 1 20 2 0 EOF"));
    {
        // Here dxflib calls the reader directly, without its own read. The inner block destroys
        // the reader before the cell is described, so anything it finishes at its end is included.
        io_DxfIn reader("work", "top", 100);
        ASSERT_TRUE(DL_Dxf().in(file, &reader));
    }
    EXPECT_EQ(test::describe(cell("top")), "0 path w100 style 0 ext 0 100,200\npinLabel 't' 0,0 R90 h1 align 0\n");
}

TEST_F(DxfIn, MergesOutlinesIntoPolygons)
{
    // Gives the four sides of a square as separate lines that don't all run the same way round, so
    // merging has to join them by their ends whatever their direction.
    const auto square = [](int low, int high) {
        return cppFormat(" 0 LINE 10 %1$d 20 %1$d 11 %2$d 21 %1$d 0 LINE 10 %2$d 20 %2$d 11 %2$d 21 %1$d"
                         " 0 LINE 10 %1$d 20 %2$d 11 %1$d 21 %1$d 0 LINE 10 %1$d 20 %2$d 11 %2$d 21 %2$d",
                         low, high);
    };
    // The arc's right end is rounded to 100, and the line's to 101.
    read(square(0, 3) + " 0 CIRCLE 40 9 0 ARC 8 dome 10 0.004 40 1.004 50 0 51 180 0 LINE 8 dome 10 -1 11 1.008");
    io_DxfIn::mergeLayers(cell("top"));
    // Layer 0 has four lines and the circle, dome an arc and a line, and each layer yields one
    // polygon.
    EXPECT_EQ(messages.all, "Pre merge shape count in cell top= 5\nPost merge shape count = 1\n"
                            "Pre merge shape count in cell top= 2\nPost merge shape count = 1\n");
    std::vector<cdb::Rect> polygons;
    for (const cdb::lpp* pair : cell("top")->lpps()) {
        for (const cdb::figure* object : pair->objects())
            if (object->objType() == cdb::ObjType::Polygon) polygons.push_back(object->bBox());
    }
    // The second box reaches from -100 to 101, so ends one unit apart were still joined.
    EXPECT_THAT(polygons, testing::ElementsAre(cdb::Rect(0, 0, 300, 300), cdb::Rect(-100, 0, 101, 100)));
    // The seven shapes that were read stay, and the two polygons are added to them.
    EXPECT_EQ(cell("top")->getNumShapes(), 9U);

    read(square(0, 3) + square(1, 2), "frame");
    io_DxfIn::mergeLayers(cell("frame"));
    EXPECT_EQ(messages.errors, "hole encountered!\n");
    // Eight lines and one polygon: the inner square is reported as a hole and gets no polygon of
    // its own.
    EXPECT_EQ(cell("frame")->getNumShapes(), 9U);
}

} // namespace
