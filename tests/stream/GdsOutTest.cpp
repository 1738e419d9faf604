/*
 * Checks the GDSII stream writer by building small cell libraries in memory, writing them to a
 * file and comparing the result byte for byte with records assembled from helpers such as box,
 * sref and element. Most tests change top or options and then call written() or writtenPoints();
 * both go through write(), which runs the writer on lib and refills messages, file, names and
 * bodies. Those fields therefore describe the latest run only, while options and the database keep
 * what earlier steps of the same test did. Tests that expect no readable output file call the
 * writer directly and reset messages themselves.
 */
#include "GdsBytes.h"
#include "platform/cdb/techFile.h"
#include "stream/io_GdsOut.h"
#include "support/Fixture.h"

#include <cstdio>
#include <fstream>

using namespace gdstest;
using cdb::db_PathStyle;
using cdb::orient_t;
using cdb::Point;
using testing::ElementsAre;
using testing::HasSubstr;

namespace {

class GdsOut : public test::Fixture {
protected:
    void write()
    {
        // Starts with empty messages, so an exact comparison after a second run does not see the
        // text of the first.
        messages = {};
        io_GdsOut(path("out.gds").c_str()).gdsWrite(lib, options);
        file = test::readFile(path("out.gds"));
        names.clear();
        bodies.clear();
        // Byte 2 of a record is its type. A STRNAME opens a new entry in names, and the types
        // above ENDSTR are the contents of a structure, appended to the latest name. Header
        // records have lower types and are dropped, so names.back() is reached only after a name,
        // provided the file is well formed. Two structures of one name would share a single body,
        // but names would list both.
        for (const std::string& bytes : recordsOf(file)) {
            if (bytes[2] == STRNAME)
                names.emplace_back(bytes.c_str() + 4);
            else if (bytes[2] > ENDSTR)
                bodies[names.back()] += bytes;
        }
    }

    // The records between the name and the end of the structure.
    std::string written(const std::string& name = "TOP")
    {
        write();
        // A name that is not in the file yields an empty string too, since operator[] adds the
        // entry. Where it matters whether a structure is empty or absent, check names as well.
        return bodies[name];
    }

    // The points of each XY record of TOP.
    std::vector<std::vector<Point>> writtenPoints()
    {
        std::vector<std::vector<Point>> lists;
        // The body carries no end record, because write() keeps only types above ENDSTR, so one is
        // added before it is split again.
        for (const std::string& bytes : recordsOf(written() + record(ENDLIB))) {
            if (bytes[2] != XY) continue;
            // Reads a big-endian 32-bit integer. The cast to uint8_t stops a byte of 0x80 or more
            // from being sign-extended over the bytes already read; the bytes FF FF FF FB give -5.
            const auto at = [&](size_t i) {
                uint32_t value = 0;
                for (const char byte : bytes.substr(i, 4)) value = value << 8 | static_cast<uint8_t>(byte);
                return static_cast<int>(value);
            };
            lists.emplace_back();
            // Points follow the 4-byte record header, 8 bytes each: x at i and y at i + 4.
            for (size_t i = 4; i < bytes.size(); i += 8) lists.back().emplace_back(at(i), at(i + 4));
        }
        return lists;
    }

    // Mode 'a' creates the cell view if needed and otherwise returns it with its contents, so
    // tests can call this again for the same name to add to a cell or clear it.
    static cdb::cellView* layout(cdb::library* home, const char* name)
    {
        return home->dbOpenCellView(name, "layout", 'a');
    }

    // The two boxes differ in size and position, so a test can tell from the coordinates which
    // layer was written and how the via was turned.
    void addVia()
    {
        cdb::via definition("V");
        definition.addViaLayer(m1, {0, 0, 2, 4});
        definition.addViaLayer(m2, {-1, -1, 1, 1});
        lib->addVia(definition, true);
    }

    // These initialisers use lib, and top follows the layers, in order of declaration. A test that
    // points lib at another library still has the layers and top of the first one here.
    const short m1 = lib->tech()->getLayerNum({1, 0}, true);
    const short m2 = lib->tech()->getLayerNum({2, 0}, true);
    cdb::cellView* top = layout(lib, "TOP");
    GdsWriteOptions options;
    std::string file;
    std::vector<std::string> names;
    std::map<std::string, std::string> bodies;
};

// Builds the expected PATH on layer 1. Empty extensions leave out BGNEXTN and ENDEXTN altogether,
// which differs from writing them as zero. The order of the records matters, as the tests compare
// whole strings.
std::string wire(int type, int width, const std::vector<int>& extensions, const std::vector<int>& xy)
{
    const std::string ends = extensions.empty() ? "" : ints(BGNEXTN, {extensions[0]}) + ints(ENDEXTN, {extensions[1]});
    return element(PATH, on(1) + shorts(PATHTYPE, {type}) + ints(WIDTH, {width}) + ends + ints(XY, xy));
}

// STRANS is expected even for a placement that is neither mirrored nor turned, whereas MAG and
// ANGLE are then absent.
std::string plainSref(const std::string& master, int x, int y)
{
    return sref(master, x, y, bits(STRANS, 0));
}

TEST_F(GdsOut, TheFrameOfAFileIsPaddedUnlessItIsGzip)
{
    lib->createDate = {26, 1, 2, 3, 4, 5};
    write();
    const std::vector<std::string> records = recordsOf(file);
    // The records are HEADER, BGNLIB, LIBNAME, UNITS, BGNSTR, STRNAME, ENDSTR and ENDLIB.
    ASSERT_EQ(records.size(), 8U);
    EXPECT_EQ(records[0], std::string("\0\6\0\2\0\6", 6));
    // BGNLIB holds two dates of six shorts each. Only the header and the first date, 4 + 12 bytes,
    // are compared, as the second date is not set by the test.
    EXPECT_EQ(records[1].substr(0, 16), shorts(BGNLIB, {26, 1, 2, 3, 4, 5, 0, 0, 0, 0, 0, 0}).substr(0, 16));
    EXPECT_EQ(records[2], text(LIBNAME, "work"));
    // The length bytes are skipped because the first is zero and would end this literal at once.
    // The literals with a zero byte in them pass their size explicitly for the same reason.
    EXPECT_EQ(records[3].substr(2), "\3\5\x3e\x41\x89\x37\x4b\xc6\xa7\xf0\x39\x44\xb8\x2f\xa0\x9b\x5a\x54");
    EXPECT_EQ(records[5], std::string("\0\x08\6\6TOP\0", 8));
    // The records take only 106 bytes; the rest fills the file up to 2048.
    EXPECT_EQ(file.size(), 2048U);

    options.useGzip = true;
    write();
    EXPECT_TRUE(file.ends_with(record(ENDSTR) + record(ENDLIB)));
}

TEST_F(GdsOut, AFailedFileIsAnErrorAndLeavesNoViaCellBehind)
{
    addVia();
    top->dbCreateViaInst("V", {}, orient_t::R0);
    options.viasAsCells = true;
    io_GdsOut("/no/such.gds").gdsWrite(lib, options);
    EXPECT_EQ(messages.errors, "Unable to open output file /no/such.gds for write\n");
    // On Linux, /dev/full can be opened but refuses data with "no space left", so this reaches
    // errors that show up only while writing or closing, with and without compression.
    for (const bool gzip : {false, true}) {
        messages = {};
        options.useGzip = gzip;
        io_GdsOut("/dev/full").gdsWrite(lib, options);
        EXPECT_THAT(messages.errors, HasSubstr("/dev/full"));
    }
    // With viasAsCells the writer must not leave a cell for V in the library, even when it fails.
    // Only TOP may remain.
    EXPECT_EQ(lib->cells().size(), 1U);
    EXPECT_THAT(test::raisedBy([] { io_GdsOut("x").gdsWrite(nullptr); }), HasSubstr("NULL Pointer: library"));
}

TEST_F(GdsOut, RecordsThatCannotBeEncodedAreLeftOutWhole)
{
    GdsGeometryWriter writer(path("records"), false);
    // The largest GDSII real is just below 16 to the power 63, about 7.2e75, so 1e80 overflows.
    // The first call must then write nothing, although 0 and -1.5 before it could be encoded.
    const double values[] = {0, -1.5, 1e80};
    writer.gdsWriteRecord(gds::Record::Mag, gds::Data::Real8, values, 3);
    writer.gdsWriteRecord(gds::Record::Mag, gds::Data{7}, values, 1);
    writer.gdsWriteRecord(gds::Record::XY, gds::Data::Int16, Point());
    writer.gdsWriteRecord(gds::Record::Mag, gds::Data::Real4, values, 2);
    // Closing first makes sure that buffered bytes are on disk before the file is read.
    writer.file().close();
    // Only the last call leaves a record. A GDSII real has a sign bit, an exponent of 16 in excess
    // 64 and a fraction: -1.5 is -(16 * 0.09375), so the first byte is 0x80 + 65 = 0xC1 and the
    // fraction is 24/256, or 0x18.
    EXPECT_EQ(test::readFile(path("records")), record(MAG, 4, std::string("\0\0\0\0\xc1\x18\0\0", 8)));
    EXPECT_EQ(messages.errors, "gdsWriteReal : overflow\ngdsWriteRecord: Unknown data type 7 for record 27\n"
                               "gdsWriteRecord: Incorrect data type 2 for record 16\n");
}

TEST_F(GdsOut, AShapeIsWrittenOncePerStreamPairWithItsNames)
{
    // 40000 does not fit a signed short, so this also checks that layer numbers above 32767
    // survive. The second pair makes each shape on m1 appear twice.
    lib->tech()->addLayerGDSPair(m1, {40000, 0});
    // The corners are given in reverse, and the expected box runs from (1, 2) to (3, 4).
    cdb::shape* named = top->dbCreateRect({3, 4, 1, 2}, m1);
    named->setNet(top->dbCreateNet(std::string(130, 'n')));
    named->dbAddProp("devName", "R1");
    top->dbCreateLabel({5, 6}, "pin", orient_t::MYR90, 0.5, cdb::db_TextAlign::BottomCentre, m2)
        ->setNet(named->getNet());
    options.writeNetNames = options.writeDevNames = true;

    // The net name is cut from 130 to 126 characters. The label has the same net, yet its TEXT is
    // expected without a property.
    const std::string properties = property(23, std::string(126, 'n')) + property(7, "R1");
    // MYR90 becomes a mirror about the x axis, the top bit of STRANS, followed by a turn of 270
    // degrees. PRESENTATION 9 is binary 1001: bottom in the upper two bits, centre in the lower
    // two.
    EXPECT_EQ(written(), box(1, 1, 2, 3, 4, properties) + box(40000, 1, 2, 3, 4, properties) +
                             element(TEXT, shorts(LAYER, {2}) + shorts(TEXTTYPE, {0}) + bits(PRESENTATION, 9) +
                                               bits(STRANS, 0x8000) + reals(MAG, {0.5}) + reals(ANGLE, {270}) +
                                               ints(XY, {5, 6}) + text(STRING, "pin")));
    EXPECT_THAT(messages.errors, HasSubstr("nnn greater than 126 chars, name will be truncated!\n"));
}

TEST_F(GdsOut, WhatCannotBeWrittenIsNamed)
{
    db::m_MaxErrCount = 2;
    const short unmapped = lib->tech()->createLayer("poly", "drawing");
    cdb::via definition("V");
    definition.addViaLayer(unmapped, {0, 0, 1, 1});
    lib->addVia(definition, true);
    // Each via has one box on the unmapped layer, so with the two rectangles below, the summary
    // for poly counts 2 + 2 = 4 shapes, more than the error limit of 2.
    for (int i = 0; i < 2; ++i) top->dbCreateViaInst("V", {}, orient_t::R0);
    for (const short layer :
         {unmapped, unmapped, lib->tech()->createLayer("well", "net"), cdb::kRegionLayer, cdb::kRegionLayer})
        top->dbCreateRect({0, 0, 1, 1}, layer);
    top->dbCreatePath(std::vector<Point>{{1, 2}}, m1, 2);
    top->dbCreateCircle({}, 0, m1, 8);
    lib->dbOpenCellView("S", "symbol", 'w');
    options.viewList = "abstract, layout";

    EXPECT_EQ(written(), "");
    EXPECT_EQ(messages.errors, "Zero length path skipped at (1 2) on layer L1D0.\n");
    EXPECT_EQ(messages.warnings, "Skip writing cell S as no valid view found in viewlist 'abstract layout'\n"
                                 "Ellipse or Circle with zero radius skipped on layer L1D0.\n"
                                 "Skipping shape on layer placeRegion\n"
                                 "No GDS mapping for layer poly drawing, so 4 shapes are left out\n"
                                 "No GDS mapping for layer well net, so 1 shape is left out\n");
}

TEST_F(GdsOut, TextsBeyondARecordAreCutAndSuchNamesWriteNothing)
{
    // The longest text that a record holds, and one byte more.
    for (const size_t length : {65530, 65531, 70000}) {
        top->dbCreateLabel({}, std::string(length, 'x'), orient_t::R0, 1, {}, m1);
        const std::string body = written();
        // Finds the label's text by its record type and data type, 6 for ASCII. The two bytes
        // before them are the length, high byte first.
        const size_t at = body.find(std::string{0, 0, STRING, 6}.substr(2, 2));
        ASSERT_NE(at, std::string::npos);
        const size_t recordLength = static_cast<uint8_t>(body[at - 2]) * 256 + static_cast<uint8_t>(body[at - 1]);
        EXPECT_EQ(recordLength, 4 + 65530U) << length;
        if (length == 65530)
            EXPECT_EQ(messages.warnings, "");
        else
            EXPECT_EQ(messages.warnings, cppFormat("A label of %zu bytes in cell TOP, starting \"%s\", is cut to the "
                                                   "65530 bytes that a GDSII record holds\n",
                                                   length, std::string(40, 'x').c_str()));
        top->clear();
    }

    const std::string longName(65531, 'c');
    layout(lib, longName.c_str());
    // The rounds above have left an out.gds, which would defeat the check below that no file is
    // created. Calling the writer directly also avoids write(), which would go on to read the
    // missing file.
    std::remove(path("out.gds").c_str());
    messages = {};
    io_GdsOut(path("out.gds").c_str()).gdsWrite(lib, options);
    EXPECT_THAT(messages.errors, HasSubstr("has a name of 65531 bytes, more than the 65530 that GDSII holds, so "
                                           "nothing is written\n"));
    EXPECT_THAT(messages.errors, testing::StartsWith("Cell cccc"));
    EXPECT_FALSE(std::ifstream(path("out.gds")).good());
}

TEST_F(GdsOut, AMaskMayHaveTheNameOfASchematicLayer)
{
    for (const char* name : {"pin", "wire", "device", "instance"}) {
        const short layer = lib->tech()->createLayer(name, "drawing");
        lib->tech()->mapLayer(layer, {7, 0});
        top->clear();
        top->dbCreateRect({0, 0, 1, 1}, layer);
        EXPECT_EQ(written(), box(7, 0, 0, 1, 1)) << name;
    }
}

TEST_F(GdsOut, PathsAndSegmentsKeepTheirEnds)
{
    // Flush and Round ignore the extensions given. HalfWidth is type 2 while both ends equal half
    // the width, here 5; otherwise it becomes type 4, where an extension of 0 stands for that
    // half, so 0 and 7 give 5 and 7. Variable keeps its values, even negative ones.
    const struct {
        cdb::stroke pen;
        int type;
        std::vector<int> extensions;
    } cases[] = {{{10, db_PathStyle::Flush, 3, 3}, 0, {}},
                 {{10, db_PathStyle::Round, 5, 5}, 1, {}},
                 {{10, db_PathStyle::HalfWidth, 5, 5}, 2, {5, 5}},
                 {{10, db_PathStyle::HalfWidth, 0, 7}, 4, {5, 7}},
                 {{10, db_PathStyle::Variable, -2, 0}, 4, {-2, 0}}};
    for (const auto& [pen, type, extensions] : cases) {
        top->clear();
        top->dbCreatePath(std::vector<Point>{{0, 0}, {0, 50}}, m1, pen.width, pen.style, pen.beginExt, pen.endExt);
        top->dbCreateVSeg({0, 0}, {0, 50}, m1, nullptr, pen.width, pen.style, pen.beginExt, pen.endExt);
        const std::string expected = wire(type, 10, extensions, {0, 0, 0, 50});
        // The path and the vertical segment describe the same wire, so the same record group is
        // expected twice.
        EXPECT_EQ(written(), expected + expected) << type;
    }

    top->clear();
    top->dbCreateHSeg({0, 0}, {50, 0}, m1, nullptr, 10, db_PathStyle::HalfWidth);
    top->dbCreateLine(std::vector<Point>{{0, 0}, {1, 1}}, m1);
    options.segsAsPaths = false;
    // Written as a box, the segment grows by half its width at each end and side: 0 to 50 becomes
    // -5 to 55. The line is no segment and stays a PATH of width 0.
    EXPECT_EQ(written(), box(1, -5, -5, 55, 5) + wire(0, 0, {}, {0, 0, 1, 1}));

    top->clear();
    top->dbCreatePath(std::vector<Point>{{0, 0}, {50, 0}}, m1, 10, db_PathStyle::Octagon);
    top->dbCreateHSeg({0, 0}, {50, 0}, m1, nullptr, 10, db_PathStyle::Octagon);
    const auto outlines = writtenPoints();
    // An octagonal end has no GDSII path type, so even the path becomes an outline: eight corners
    // plus the repeated first point.
    EXPECT_THAT(outlines, ElementsAre(testing::SizeIs(9), testing::SizeIs(9)));
    for (const std::vector<Point>& ring : outlines) EXPECT_EQ(cdb::boundingBox(ring), cdb::Rect(-5, -5, 55, 5));
}

TEST_F(GdsOut, PiecesOfALongPathShareASegmentAndOnlyItsTrueEndsExtend)
{
    const std::vector<Point> stairs = {{0, 0}, {10, 0}, {10, 10}, {10, 10}, {20, 10}, {20, 20}, {30, 20}, {30, 30}};
    top->dbCreatePath(stairs, m1, 4, db_PathStyle::HalfWidth);
    options.maxVertices = 0;
    // A limit of 0 acts as 4 points per piece, and the repeated (10, 10) is dropped. Each piece
    // starts with the last two points of the one before, so a corner where one piece ends flush is
    // turned in full by its neighbour. The half width of 2 appears only at the two ends of the
    // original path; cut ends get 0.
    EXPECT_EQ(written(), wire(4, 4, {2, 0}, {0, 0, 10, 0, 10, 10, 20, 10}) +
                             wire(4, 4, {0, 0}, {10, 10, 20, 10, 20, 20, 30, 20}) +
                             wire(4, 4, {0, 2}, {20, 20, 30, 20, 30, 30}));
    EXPECT_EQ(messages.warnings, "Splitting path with 8 vertices on layer L1D0\n");
}

TEST_F(GdsOut, ShapesTooLargeForARecordAreSplitWithoutLosingArea)
{
    std::vector<Point> stairs;
    // Gives 8200 points, and the ring made from them below has 8202. An XY record holds at most
    // (65535 - 4) / 8 = 8191 points, so both need splitting although maxVertices allows 10000.
    for (int i = 0; i < 4100; ++i) stairs.insert(stairs.end(), {{10 * i, 10 * i}, {10 * i + 10, 10 * i}});
    lib->addMPPLayer("rule", {.width = 4, .layer = m1});
    const std::vector<Point> part = top->dbCreateMPP("rule", stairs)->createPolygons(0, 0).at(0).points;
    std::vector<Point> ring = stairs;
    ring.insert(ring.end(), {{41000, 41000}, {0, 41000}});
    top->dbCreatePolygon(ring, m1);
    options.maxVertices = 10000;

    // Sums twice the area, which is a whole number for integer corners, so the comparison is
    // exact. Pieces that overlapped or left a gap would change the sum.
    int64_t area = 0;
    for (const std::vector<Point>& piece : writtenPoints()) {
        ASSERT_EQ(piece.size(), 5U);
        area += static_cast<int64_t>(cdb::doubleArea(piece));
    }
    EXPECT_EQ(area, static_cast<int64_t>(cdb::doubleArea(ring) + cdb::doubleArea(part)));
    EXPECT_THAT(messages.warnings, testing::StartsWith("Splitting polygon with 8202 vertices on layer L1D0\n"));

    top->clear();
    top->dbCreateLine(stairs, m1);
    // The second piece repeats two points of the first: 8200 - 8191 + 2 = 11.
    EXPECT_THAT(writtenPoints(), ElementsAre(testing::SizeIs(8191), testing::SizeIs(11)));
}

TEST_F(GdsOut, PiecesOfASlantedPolygonCoverItExactly)
{
    // Cut at the crossings of vertical lines, the slanted edges would need points between units.
    const std::vector<Point> ring = {{0, 0}, {7, 3}, {13, 1}, {20, 9}, {17, 16}, {11, 12}, {6, 17}, {2, 11}, {5, 6}};
    top->dbCreatePolygon(ring, m1);
    options.maxVertices = 4;
    int64_t area = 0;
    std::set<Point> corners;
    for (const std::vector<Point>& piece : writtenPoints()) {
        // Four vertices make five points, as a boundary repeats its first point at the end.
        ASSERT_LE(piece.size(), 5U);
        ASSERT_EQ(piece.front(), piece.back());
        area += static_cast<int64_t>(cdb::doubleArea(piece));
        corners.insert(piece.begin(), piece.end());
    }
    EXPECT_EQ(area, static_cast<int64_t>(cdb::doubleArea(ring)));
    // If the pieces use just the vertices of the ring, no cut needed a new, rounded point.
    // Together with the equal area this shows that the slanted edges are unchanged.
    EXPECT_EQ(corners, std::set<Point>(ring.begin(), ring.end()));
    EXPECT_THAT(messages.warnings, testing::Not(HasSubstr("crosses itself")));

    // Where the crossings of a polygon, rounded, still cross, its pieces can't be exact, and the writer says so.
    top->clear();
    const std::vector<Point> crossed = {{165, 650}, {91, 14},   {614, 571}, {291, 602}, {872, 521},
                                        {856, 744}, {615, 256}, {165, 892}, {665, 469}};
    top->dbCreatePolygon(crossed, m1);
    write();
    EXPECT_THAT(messages.warnings,
                HasSubstr("Polygon with 9 vertices on layer L1D0 crosses itself, so its pieces are rounded where they "
                          "are cut\n"));
}

TEST_F(GdsOut, CirclesAndArcsSnapToTheArcGrid)
{
    top->dbCreateEllipse({1, 0}, 100, 50, m1, 4);
    top->dbCreateArc({0, 0}, 103, 103, 0, 90, m1);
    options.arcGrid = 5;
    const auto lists = writtenPoints();
    EXPECT_THAT(lists.at(0), ElementsAre(Point(101, 0), Point(0, 50), Point(-100, 0), Point(0, -50), Point(101, 0)));
    // The radius of 103 lands on 105, the nearest multiple of 5, at both ends of the quarter
    // circle.
    EXPECT_EQ(lists.at(1).front(), Point(105, 0));
    EXPECT_EQ(lists.at(1).back(), Point(0, 105));
}

TEST_F(GdsOut, InstancesAndArrays)
{
    layout(lib, "M");
    // The grid lists rows, columns, the step between rows and the step between columns. Clearing
    // top first leaves one array per call, and options set in between apply to the calls after
    // them.
    const auto array = [&](orient_t orient, const cdb::array::Grid& grid) {
        top->clear();
        top->dbCreateArray("work", "M", "layout", {1, 2}, orient, 1, grid, "a");
        return written();
    };
    const std::string start = text(SNAME, "M") + bits(STRANS, 0);
    // The steps are in the coordinates of TOP and do not turn with the element. GDSII counts
    // columns along the turned x axis, so under R90 the two rows become columns: COLROW is 2, 3
    // and the corners are 2 + 2 * 20 = 42 in y and 1 + 3 * 10 = 31 in x.
    EXPECT_EQ(array(orient_t::R90, {2, 3, {0, 20}, {10, 0}}),
              element(AREF, start + reals(ANGLE, {90}) + shorts(COLROW, {2, 3}) + ints(XY, {1, 2, 1, 42, 31, 2})));
    EXPECT_EQ(array(orient_t::R0, {0, 3, {5, 20}, {10, 0}}), "");
    // An AREF stores the point one step past the last column, here 1 + 2 * 2,000,000,000, which
    // overflows 32 bits. Both elements themselves fit, so they are written singly. A third would
    // lie at 4,000,000,001 and is skipped with an error.
    EXPECT_EQ(array(orient_t::R0, {1, 2, {}, {2'000'000'000, 0}}),
              plainSref("M", 1, 2) + plainSref("M", 2'000'000'001, 2));
    array(orient_t::R0, {1, 3, {}, {2'000'000'000, 0}});
    EXPECT_EQ(messages.errors, "Skipping 1 elements of array a outside the range of coordinates!\n");

    // COLROW holds signed shorts, so 40000 columns are split into 32767 + 7233, and the second
    // array starts at x = 1 + 32767 = 32768.
    EXPECT_EQ(array(orient_t::R0, {1, 40000, {0, 5}, {1, 0}}),
              element(AREF, start + shorts(COLROW, {32767, 1}) + ints(XY, {1, 2, 32768, 2, 1, 7})) +
                  element(AREF, start + shorts(COLROW, {7233, 1}) + ints(XY, {32768, 2, 40001, 2, 32768, 7})));

    const cdb::array::Grid skewed{2, 2, {5, 20}, {10, 0}};
    // The row step also moves 5 in x, so the array is not orthogonal and is flattened to single
    // placements unless keepNonOrthoArrays is set.
    EXPECT_EQ(array(orient_t::R0, skewed),
              plainSref("M", 1, 2) + plainSref("M", 11, 2) + plainSref("M", 6, 22) + plainSref("M", 16, 22));
    EXPECT_EQ(messages.warnings, "Flattening non-ortho array a at (1 2)\n");
    options.keepNonOrthoArrays = true;
    EXPECT_EQ(array(orient_t::R0, skewed),
              element(AREF, start + shorts(COLROW, {2, 2}) + ints(XY, {1, 2, 21, 2, 11, 42})));

    top->clear();
    top->dbCreateInst("work", "LOST", "layout", {3, 4}, orient_t::MY, 1.1, "i");
    options.writeInstNames = true;
    // A placement is kept even if its master can't be opened. MY is expressed as the x-axis mirror
    // plus a turn of 180 degrees.
    EXPECT_EQ(written(), element(SREF, text(SNAME, "LOST") + bits(STRANS, 0x8000) + reals(MAG, {1.1}) +
                                           reals(ANGLE, {180}) + ints(XY, {3, 4}) + property(102, "i")));
    EXPECT_EQ(messages.warnings,
              "Can't open master cell (library work, cell LOST, view layout) for inst i - may be unbound!\n"
              "Writing unbound inst i master LOST\n");
}

TEST_F(GdsOut, CellsAreChosenByNameViewHierarchyAndLibrary)
{
    cdb::library* other = db::createLib("other");
    layout(lib, "UNUSED");
    top->dbCreateInst(layout(other, "FAR"), {}, orient_t::R0);
    top->dbCreateInst(layout(lib, "NEAR"), {}, orient_t::R0);
    write();
    // FAR is placed before NEAR but comes last, as it belongs to another library and is reached
    // only through the hierarchy.
    EXPECT_THAT(names, ElementsAre("TOP", "UNUSED", "NEAR", "FAR"));

    const std::list<gdsWriteCellMap> map = {{"other", "FAR", "layout", "RENAMED"}};
    // The options hold only a pointer, so the map has to outlive the writes that use it. The new
    // name must show in the placement as well as in the structure.
    options.cellMapList = &map;
    options.allCells = false;
    options.topCells = "\"TOP\"";
    EXPECT_EQ(written(), plainSref("RENAMED", 0, 0) + plainSref("NEAR", 0, 0));
    EXPECT_THAT(names, ElementsAre("TOP", "NEAR", "RENAMED"));

    // Cells of a reference library get no structure in the file.
    options.refLibs = {"other"};
    write();
    EXPECT_THAT(names, ElementsAre("TOP", "NEAR"));

    options.addHierarchy = false;
    options.topCells = "UNUSED, TOP MISTYPED";
    options.viewList = "abstract layout";
    lib->dbOpenCellView("TOP", "abstract", 'w')->dbCreateRect({0, 0, 1, 1}, m1);
    // TOP now has an abstract view, which comes first in viewList and wins over the layout with
    // its placements. UNUSED has no abstract and falls back to its layout. The file does not
    // follow the order of topCells.
    EXPECT_EQ(written(), box(1, 0, 0, 1, 1));
    EXPECT_THAT(names, ElementsAre("TOP", "UNUSED"));
    EXPECT_EQ(messages.errors, "Can't find top cell MISTYPED with a view in viewlist 'abstract layout'\n");
}

TEST_F(GdsOut, ATopCellIsSoughtInTheWrittenLibraryFirst)
{
    layout(lib, "ELSEWHERE");
    // Both libraries now have a TOP, and only the one in the new library holds a rectangle, so the
    // expected box proves which was taken. ELSEWHERE exists only in the first library and must
    // still be found. The layer has to come from the new library's own technology.
    lib = db::createLib("later");
    layout(lib, "TOP")->dbCreateRect({0, 0, 1, 1}, lib->tech()->getLayerNum({1, 0}, true));
    options.allCells = false;
    for (const char* cells : {"TOP", "TOP ELSEWHERE"}) {
        options.topCells = cells;
        EXPECT_EQ(written(), box(1, 0, 0, 1, 1));
        EXPECT_EQ(messages.all, "");
    }
    EXPECT_THAT(names, ElementsAre("TOP", "ELSEWHERE"));

    lib->dbOpenCellView("S", "symbol", 'w');
    options.topCells = "S";
    write();
    EXPECT_EQ(messages.errors, "Can't find top cell S with a view in viewlist 'layout'\n");
}

TEST_F(GdsOut, NoStructureIsPlacedInsideItself)
{
    // The database leaves both unbound, but their names are those of structures above them.
    top->dbCreateInst("work", "TOP", "layout", {}, orient_t::R0, 1, "self");
    top->dbCreateInst(layout(lib, "A"), {}, orient_t::R0, 1, "a");
    layout(lib, "A")->dbCreateInst("gone", "TOP", "layout", {}, orient_t::R0, 1, "far");
    EXPECT_EQ(written(), plainSref("A", 0, 0));
    EXPECT_EQ(bodies["A"], "");
    EXPECT_EQ(messages.errors, "Recursive placement of cell TOP in cell TOP is left out (instance self)!\n"
                               "Recursive placement of cell TOP in cell A is left out (instance far)!\n");

    top->clear();
    layout(lib, "A")->clear();
    // A places the abstract of TOP while the file holds the layout of TOP. A structure reference
    // carries only a name, so it would point at the layout, which in turn places A: a loop that
    // the database itself does not have.
    layout(lib, "A")->dbCreateInst(lib->dbOpenCellView("TOP", "abstract", 'w'), {}, orient_t::R0, 1, "up");
    top->dbCreateInst(layout(lib, "A"), {}, orient_t::R0);
    EXPECT_EQ(written(), plainSref("A", 0, 0));
    EXPECT_EQ(bodies["A"], "");
    EXPECT_EQ(messages.errors, "Recursive placement of cell TOP in cell A is left out (instance up), as its view "
                               "layout is written for its view abstract!\n");
}

TEST_F(GdsOut, TwoCellViewsOfOneNameAreAnError)
{
    top->dbCreateInst(layout(db::createLib("other"), "TOP"), {}, orient_t::R0);
    // In the file, the placement would name TOP itself.
    EXPECT_EQ(written(), "");
    // A second TOP in the file would appear here as a second entry, which the merged body alone
    // could not reveal.
    EXPECT_THAT(names, ElementsAre("TOP"));
    EXPECT_EQ(messages.errors, "Recursive placement of cell TOP in cell TOP is left out (instance I__0)!\n"
                               "Structure TOP is already written from library work cell TOP view layout; "
                               "library other cell TOP view layout is left out!\n");
}

TEST_F(GdsOut, ALayerSelectionReachesIntoViasAndMultiPartPaths)
{
    addVia();
    lib->addMPPLayer("rule", {.width = 2, .layer = m1});
    lib->addMPPLayer("rule", {.width = 4, .layer = m2});
    layout(lib, "VIAS")->dbCreateViaInst("V", {10, 20}, orient_t::R90);
    layout(lib, "RING")->dbCreateMPP("rule", std::vector<Point>{{0, 0}, {9, 0}});
    layout(lib, "OTHER")->dbCreateRect({0, 0, 1, 1}, m2);
    for (const char* master : {"VIAS", "RING", "OTHER"}) top->dbCreateInst(layout(lib, master), {}, orient_t::R0);

    options.layerSel = m1;
    // OTHER has shapes on m2 only, so its placement is dropped with its contents. VIAS and RING
    // stay because their via and multi-part path contain m1.
    EXPECT_EQ(written(), plainSref("VIAS", 0, 0) + plainSref("RING", 0, 0));
    lib->tech()->edit(m2).visible = false;
    for (const short selection : {m1, kVisibleLayers}) {
        options.layerSel = selection;
        // R90 maps (x, y) to (-y, x), so the m1 box (0, 0, 2, 4) becomes (-4, 0, 0, 2), and the
        // offset (10, 20) moves it to (6, 20, 10, 22). With m2 hidden, selecting the visible
        // layers must give the same result as selecting m1.
        EXPECT_EQ(written("VIAS"), box(1, 6, 20, 10, 22));
        EXPECT_EQ(test::countOf(bodies["RING"], record(BOUNDARY) + on(1)), 1U);
        EXPECT_EQ(test::countOf(file, record(BOUNDARY) + on(2)), 0U);
    }
    options.layerSel = m1;
    options.addHierarchy = false;
    EXPECT_EQ(written(), "");
}

TEST_F(GdsOut, ViaStructuresAreWrittenOnceAndWholeUnderANetFilter)
{
    addVia();
    for (const char* net : {"VDD", "a", "VSS"})
        top->dbCreateViaInst("V", {1, 2}, orient_t::R0)->setNet(top->dbCreateNet(net));
    top->dbCreateRect({0, 0, 1, 1}, m1);
    options.viasAsCells = options.useNetFilter = options.writeInstNames = true;
    // The double space must not count as an empty net name.
    options.netFilter = "VDD  VSS";
    options.allCells = false;
    options.topCells = "TOP";

    const std::string start = text(SNAME, "V") + bits(STRANS, 0) + ints(XY, {1, 2});
    // The numbers count the placements written: the via on VDD is I1 and the one on VSS is I2,
    // with none used up by net a. The rectangle has no net and is filtered out.
    EXPECT_EQ(written(), element(SREF, start + property(102, "I1")) + element(SREF, start + property(102, "I2")));
    // The shapes inside V have no net of their own, yet the filter must not empty the structure.
    // The next check shows that its cell does not stay in the library.
    EXPECT_EQ(bodies["V"], box(1, 0, 0, 2, 4) + box(2, -1, -1, 1, 1));
    EXPECT_EQ(lib->cells().size(), 1U);

    // A real cell named V now takes the place of the generated structure. It must appear once,
    // whether it is reached through the vias or by writing all cells.
    layout(lib, "V")->dbCreateRect({0, 0, 7, 7}, m1);
    for (const bool allCells : {false, true}) {
        options.allCells = allCells;
        EXPECT_EQ(written("V"), box(1, 0, 0, 7, 7));
        EXPECT_THAT(names, ElementsAre("TOP", "V"));
    }
}

TEST_F(GdsOut, PCellParametersKeepTheirTypesAndDigits)
{
    top->setPCellSubMaster(true);
    top->pcellName("nmos");
    top->dbAddProp("w", 0.123456789);
    top->dbAddProp("l", 1e5);
    top->dbAddProp("n", 2);
    top->dbAddProp("on", true);
    options.writePCellInfo = true;
    // Each parameter is a pair: property 11 with its name, then its value under a number chosen by
    // type, 15 for doubles, 14 for integers and 16 for booleans. All nine decimals must survive,
    // and 1e5 must not turn into exponent form.
    EXPECT_EQ(written(), property(20, "nmos") + property(11, "w") + property(15, "0.123456789") + property(11, "l") +
                             property(15, "100000") + property(11, "n") + property(14, "2") + property(11, "on") +
                             property(16, "1"));

    top->dbDeleteProps();
    top->dbAddProp("s", std::string(600, 'x'));
    // The value is cut from 600 to 511 characters, and the warning does not stop the properties
    // from being written. A PCell name that is too long, as below, suppresses them all.
    EXPECT_TRUE(written().ends_with(property(13, std::string(511, 'x'))));
    EXPECT_EQ(messages.warnings, "PCell property info for TOP > 512 chars (522), illegal GDS2 written!\n");
    top->pcellName(std::string(512, 'x'));
    EXPECT_EQ(written(), "");
    EXPECT_EQ(messages.errors, "PCell submaster name TOP > 126 chars! PCell property info will not be written.\n");
}

} // namespace
