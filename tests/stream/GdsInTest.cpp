/*
 * Checks the GDSII reader by building small files in memory, reading them into the fixture's
 * library and comparing the cells and the log messages that result. A test sets options where it
 * needs them, reads a whole library or just the elements of a cell A, and then looks at the
 * figures or at the text in messages. The reader, its options and the library last for a whole
 * test, so a later read meets what earlier ones left behind, and several tests depend on that.
 * Byte offsets in the expected messages are worked out from the sizes of the built pieces.
 */
#include "GdsBytes.h"
#include "platform/cdb/dbVisit.h"
#include "platform/cdb/techFile.h"
#include "stream/io_GdsIn.h"
#include "support/Fixture.h"

using namespace gdstest;
using cdb::Point;
using cdb::Rect;
using testing::ElementsAre;
using testing::HasSubstr;

namespace {

// The reader tells of trouble in two ways: an exception ends the read, or a message goes to the
// log and the call returns normally. The text that read returns covers the first way and messages
// covers the second, so a test of bad input has to look at both.
class GdsIn : public test::Fixture {
protected:
    // Returns the text of the exception, if one ends the read.
    std::string read(const std::string& bytes)
    {
        // Cleared first, so that the messages belong to this read alone. Tests that call gdsRead
        // directly add to what is already there.
        messages = {};
        return test::raisedBy([&] { reader.gdsRead(lib, writeFile("in.gds", bytes).c_str(), options); });
    }

    // Reads the elements as the whole of a new cell A, and returns its figures.
    std::vector<cdb::figure*> readElements(const std::string& elements)
    {
        // An A left by an earlier call would bring the existing-cell mode into play. Figures
        // returned by that call must not be used after this line.
        lib->dbDeleteCellView("A", "layout");
        EXPECT_EQ(read(library(structure("A", elements))), "");
        std::vector<cdb::figure*> figures;
        // Placements are reached through the lpps as well as shapes, which is why
        // readOne<cdb::inst> can be used on an SREF.
        for (const cdb::lpp* pair : cell("A")->lpps()) {
            for (cdb::figure* object : pair->objects()) figures.push_back(object);
        }
        return figures;
    }

    template <class Figure = cdb::figure>
    Figure& readOne(const std::string& element)
    {
        const std::vector<cdb::figure*> figures = readElements(element);
        // EXPECT_EQ lets the test run on after a mismatch, so at(0) is what stops it, with an
        // exception, when there are no figures.
        EXPECT_EQ(figures.size(), 1U);
        return cdb::dbCast<Figure>(*figures.at(0));
    }

    cdb::cellView* cell(const char* name) const { return lib->dbFindCellViewByName(name, "layout"); }

    io_GdsIn reader;
    GdsReadOptions options;
};

std::vector<Point> pointsOf(const cdb::figure& figure)
{
    // Copied out, so that the points can be compared or kept apart from the figure.
    return {figure.ptlist(), figure.ptlist() + figure.nPoints()};
}

std::string wire(int type, const std::vector<int>& xy, int width = 10)
{
    // The extensions of 3 and 7 are written for each path type, though just type 4 makes use of
    // them. They differ, so that swapped ends would show in the box.
    return element(PATH, on(1) + shorts(PATHTYPE, {type}) + ints(WIDTH, {width}) + ints(BGNEXTN, {3}) +
                             ints(ENDEXTN, {7}) + ints(XY, xy));
}

std::string aref(const std::string& records)
{
    // COLROW and XY are left to the caller, so that a test can give wrong ones or none. Whether
    // the file defines M is up to the caller too.
    return element(AREF, text(SNAME, "M") + records);
}

std::string typed(Type type, int layer, int number)
{
    // TEXT, BOX and NODE have TEXTTYPE, BOXTYPE or NODETYPE in the place where on() writes a
    // DATATYPE.
    return shorts(LAYER, {layer}) + shorts(type, {number});
}

TEST_F(GdsIn, ALostEndOrStartIsNotReadPast)
{
    // Two squares and a second structure see to it that a new start follows the lost end: without
    // the first ENDEL a BOUNDARY comes inside an element, and without the first ENDSTR a BGNSTR
    // comes inside a cell. As find takes the first match, the loss is in A each time.
    const std::string square = box(1, 0, 0, 1, 1);
    const std::string whole = library(structure("A", square + square) + structure("B", ""));
    const std::pair<std::string, const char*> cases[] = {
        {record(ENDEL), "Missing ENDEL"}, {record(ENDSTR), "Missing ENDSTR"}, {text(STRNAME, "A"), "Missing STRNAME"}};
    for (const auto& [lost, message] : cases)
        EXPECT_THAT(read(std::string(whole).erase(whole.find(lost), lost.size())), HasSubstr(message));
}

TEST_F(GdsIn, ALostStartOrLayerIsAnErrorAtItsOffsetAndTheCellReadOn)
{
    // A has one element of each kind. The loop below erases one record at a time and expects one
    // error, the loss of one object at most, and cell B read as before.
    const std::string label = element(TEXT, typed(TEXTTYPE, 2, 0) + ints(XY, {1, 1}) + text(STRING, "t"));
    const std::string elements[] = {
        box(1, 0, 0, 5, 5),
        wire(0, {0, 0, 9, 0}),
        element(BOX, typed(BOXTYPE, 3, 0) + ints(XY, {0, 0, 0, 2, 2, 2, 2, 0, 0, 0})),
        label,
        element(NODE, typed(NODETYPE, 4, 0) + ints(XY, {0, 0})),
        sref("B", 7, 7),
        aref(shorts(COLROW, {2, 1}) + ints(XY, {0, 0, 20, 0, 0, 10})),
    };
    std::string body;
    for (const std::string& one : elements) body += one;
    const std::string whole = library(structure("A", body) + structure("B", box(1, 0, 0, 1, 1)));
    // The whole file has to read without an error first, or the comparisons below would prove
    // nothing.
    ASSERT_EQ(read(whole), "");
    ASSERT_EQ(messages.errors, "");
    // Four shapes and two placements make 6. The NODE adds nothing, so losing its start must leave
    // the count at 6, while the other losses leave 5.
    const size_t objects = cell("A")->getNumShapes() + cell("A")->instances().size();

    // Each record whose loss once changed a real file in silence; a NODE is never read, with or without its layer.
    const std::string inA = whole.substr(0, whole.find(text(STRNAME, "B")));
    size_t offset = 0;
    size_t elementStart = 0;
    Type elementType = BOUNDARY;
    int tried = 0;
    for (const std::string& lost : recordsOf(whole)) {
        // The type is the third byte of a record, after the two bytes of length.
        const auto type = static_cast<Type>(lost[2]);
        const bool isStart = type == BOUNDARY || type == PATH || type == BOX || type == TEXT || type == NODE ||
                             type == SREF || type == AREF;
        const bool isLayer = type == LAYER || type == DATATYPE || type == TEXTTYPE || type == BOXTYPE;
        if (isStart) {
            elementStart = offset;
            elementType = type;
        }
        // Cell B's box has the same record types, so losses are tried only in front of B's name.
        // The layer of a NODE is left out because losing it brings no error.
        if (offset < inA.size() && (isStart || (isLayer && elementType != NODE))) {
            ++tried;
            EXPECT_EQ(read(std::string(whole).erase(offset, lost.size())), "") << offset;
            // When a start is erased, the record after it moves up to the same offset, and that is
            // the one named as out of place. When a layer record is erased, the error names the
            // start of its element, which has not moved.
            EXPECT_THAT(messages.errors,
                        HasSubstr(isStart ? cppFormat("record out of place at byte %zu in cell A", offset)
                                          : cppFormat("at byte %zu in cell A has no", elementStart)))
                << offset;
            // A single line is expected: the remaining records of an element without its start are
            // passed over, with no error for each.
            EXPECT_EQ(test::countOf(messages.errors, "\n"), 1U) << messages.errors;
            EXPECT_EQ(cell("A")->getNumShapes() + cell("A")->instances().size(), objects - (type == NODE ? 0 : 1))
                << offset;
            EXPECT_EQ(cell("B")->getNumShapes(), 1U) << offset;
        }
        offset += lost.size();
    }
    // Seven starts, and two layer records in each of BOUNDARY, PATH, BOX and TEXT, make 15. The
    // count would show a loop that skipped its work.
    EXPECT_EQ(tried, 15);
}

// An ENDEL lost together with the next element's start leaves the records of two elements under one start.
TEST_F(GdsIn, AnElementIsBuiltFromItsOwnRecordsWhenTheNextOnesStartIsLost)
{
    const std::string label = typed(TEXTTYPE, 1, 0) + ints(XY, {1, 1}) + text(STRING, "a");
    const std::string square = on(1) + ints(XY, {0, 0, 0, 5, 5, 5, 5, 0, 0, 0});
    const std::string array = text(SNAME, "M") + shorts(COLROW, {2, 2}) + ints(XY, {0, 0, 20, 0, 0, 20});
    const struct {
        Type start;
        std::string first;
        std::string second;
    } cases[] = {
        {TEXT, label, typed(TEXTTYPE, 1, 0) + ints(XY, {9, 9}) + text(STRING, "b")},
        {BOUNDARY, square, on(1) + ints(XY, {20, 20, 20, 30, 30, 30, 20, 20})},
        {AREF, array, text(SNAME, "M") + ints(XY, {50, 50})},
    };
    for (const auto& c : cases) {
        const std::string cellA = structure("A", record(c.start) + c.first + c.second + record(ENDEL));
        ASSERT_EQ(read(library(cellA + structure("M", box(1, 0, 0, 1, 1)))), "");
        // An empty library less its 4-byte ENDLIB is what stands in front of the first structure.
        // The position of the second element's records within the structure is added to that.
        const size_t offset = library("").size() - 4 + cellA.find(c.second);
        // The second LAYER, or for the array the second SNAME, is the first record that cannot
        // belong to the open element. What follows it brings no further error.
        EXPECT_EQ(messages.errors, cppFormat("%s record out of place at byte %zu in cell A\n",
                                             c.start == AREF ? "SNAME" : "LAYER", offset));
        const cdb::cellView* a = cell("A");
        ASSERT_EQ(a->getNumShapes() + a->instances().size(), 1U) << c.start;
        // Both rows must still be there: the second SNAME and XY belong to another placement and
        // may not change the array.
        for (const cdb::inst* placed : a->instances()) EXPECT_EQ(placed->numRows(), 2U);
        if (c.start == AREF) continue;
        for (const cdb::lpp* pair : a->lpps()) {
            for (const cdb::figure* object : pair->objects()) {
                const auto* made = cdb::dbCast<const cdb::label>(object);
                // The square is no label and gives an empty string here, which is what its case
                // expects.
                EXPECT_EQ(made ? made->theLabel() : "", c.start == TEXT ? "a" : "");
                // No fixed box is expected for the label, so its own box stands on both sides, and
                // the comparison counts for the square.
                EXPECT_EQ(object->bBox(), c.start == TEXT ? object->bBox() : Rect(0, 0, 5, 5));
            }
        }
    }
}

TEST_F(GdsIn, RecordsOfNewerOrOlderRevisionsAreReadQuietly)
{
    // Types 60 and 20 are not in the Type list; one comes with data and the other without. They
    // are put both between elements and inside one, and must be passed over without a message in
    // either place.
    const std::string unused = record(static_cast<Type>(60), 2, "xy") + record(static_cast<Type>(20));
    const std::string header = shorts(LIBDIRSIZE, {1}) + text(REFLIBS, "REF") + shorts(FORMAT, {0});
    const std::string body =
        text(STRCLASS, "") + unused +
        element(BOUNDARY, bits(ELFLAGS, 1) + ints(PLEX, {1}) + on(1) + unused + ints(XY, {0, 0, 0, 1, 1, 1, 0, 0})) +
        element(TEXT, typed(TEXTTYPE, 1, 0) + shorts(PATHTYPE, {1}) + ints(WIDTH, {10}) + ints(XY, {0, 0}) +
                          text(STRING, "t"));
    const std::string file = library(header + structure("A", body));
    ASSERT_EQ(read(file), "");
    EXPECT_EQ(messages.errors + messages.warnings, "");
    EXPECT_EQ(cell("A")->getNumShapes(), 2U);

    // A known record in the wrong place is an error, unlike an unknown one. The library's 62
    // bytes, 28 of BGNSTR and 6 of STRNAME put the XY at 96; its 12 bytes, 4 of SREF and 6 of
    // SNAME put the WIDTH at 118.
    const std::string stray = library(
        structure("A", ints(XY, {0, 0}) + element(SREF, text(SNAME, "M") + ints(WIDTH, {1}) + ints(XY, {0, 0}))));
    ASSERT_EQ(read(stray), "");
    EXPECT_EQ(messages.errors, "XY record out of place at byte 96 in cell A\n"
                               "WIDTH record out of place at byte 118 in cell A\n");
}

TEST_F(GdsIn, PropertiesThatAreNotReadAreCountedInOneWarning)
{
    options.netNameAttr = 1;
    // Attribute 1 names the net of a shape, so VDD is used. Dropped are 126 and 7 on the first
    // box, 7 on the second, 1 on the SREF and 5 on the cell: five properties with four different
    // numbers, each listed once in rising order.
    const std::string body = box(1, 0, 0, 1, 1, property(1, "VDD") + property(126, "x") + property(7, "y")) +
                             box(1, 0, 0, 2, 2, property(7, "z")) + sref("B", 0, 0, property(1, "n")) +
                             property(5, "cell");
    ASSERT_EQ(read(library(structure("A", body) + structure("B", ""))), "");
    EXPECT_EQ(messages.warnings, "5 properties were dropped, of the attribute numbers 1, 5, 7, 126\n");
    EXPECT_STREQ(cell("A")->objectsOn(0).toVector().at(0)->getNetName(), "VDD");

    // The count starts again with each read, so the five from before are not in this one. It also
    // shows the wording for a single property.
    ASSERT_EQ(read(library(structure("C", box(1, 0, 0, 1, 1, property(9, "v"))))), "");
    EXPECT_EQ(messages.warnings, "1 property was dropped, of the attribute number 9\n");
}

TEST_F(GdsIn, GzipIsKnownByItsBytesAndOtherFormatsAreRefused)
{
    // Both files hold packed data, so the name without .gz shows that the bytes decide. Further
    // down, plain data under a .gz name is read as well.
    for (const char* name : {"in.gds", "IN.GDS.GZ"}) {
        cppStreamWriter packed(path(name), true);
        packed << library(structure("A", box(1, 0, 0, 1, 1)));
        packed.close();
        lib->dbDeleteCellView("A", "layout");
        EXPECT_EQ(test::raisedBy([&] { reader.gdsRead(lib, path(name).c_str()); }), "") << name;
        EXPECT_EQ(cell("A")->getNumShapes(), 1U) << name;
    }
    reader.gdsReadZip(lib, writeFile("plain.gds.gz", library(structure("B", ""))).c_str());
    EXPECT_TRUE(cell("B"));

    const std::pair<std::string, std::string> cases[] = {
        {"%SEMI-OASIS\r\n1.0", "in.gds is an OASIS file; read it with read-oasis\n"},
        {"\x89PNG\r\n\x1a\n\0\0\0\rIHDR", "in.gds is a PNG image\n"},
        {"VERSION 5.8 ;\n", "in.gds is a text file\n"},
    };
    for (const auto& [bytes, message] : cases) {
        // Another format is refused with a logged error and no exception. In the next line path()
        // puts the test's directory in front of the message, which begins with the file's name.
        EXPECT_EQ(read(bytes), "");
        EXPECT_EQ(messages.errors, path(message));
    }
}

TEST_F(GdsIn, AUserUnitOtherThanTheMicronGetsAWarning)
{
    // A database unit is 1e-6 metres and 0.001 of a user unit, so a user unit is 1e-6 / 1e-3 =
    // 0.001 metres.
    ASSERT_EQ(read(library("", 1e-3, 1e-6)), "");
    EXPECT_THAT(messages.warnings, HasSubstr("User units are 0.001 metres"));
}

TEST_F(GdsIn, TakesNameDatesAndUnitsFromTheFile)
{
    options.renameLib = true;
    // With a database unit of 5e-4 user units there are 1 / 5e-4 = 2000 to a user unit, and 5e-10
    // / 5e-4 = 1e-6 metres makes the user unit a micron.
    ASSERT_EQ(read(library(structure("A", ""), 5e-4, 5e-10)), "");
    EXPECT_EQ(lib->libName(), "LIB");
    // Years come back with two digits: 1999 as 99, 2024 as 24, and 123, which counts from 1900, as
    // 23.
    EXPECT_EQ(lib->createDate, (cdb::DateTime{99, 1, 2, 3, 4, 5}));
    EXPECT_EQ(cell("A")->createDate(), (cdb::DateTime{24, 2, 3, 4, 5, 6}));
    EXPECT_EQ(cell("A")->modDate(), (cdb::DateTime{23, 7, 8, 9, 10, 11}));
    EXPECT_EQ(lib->dbuPerUU, 2000);
    EXPECT_EQ(lib->metresPerDbu, 5e-10);
    EXPECT_THAT(messages.all, testing::StartsWith("Beginning reading...\nGDS User units are microns\n"
                                                  "GDS Database unit is 5e-10 metres\n"
                                                  "GDS Database units per user unit are 2000\n"
                                                  "Optimising...\nElapsed 00:00:"));

    // What the library holds is measured in its units, so it keeps them.
    ASSERT_EQ(read(library("", 1e-5, 1e-11)), "");
    // This file has 1 / 1e-5 = 100000 units to the user unit. The library stays at 2000, so
    // coordinates are multiplied by 2000 / 100000 = 0.02.
    EXPECT_EQ(messages.errors, "GDS units 100000 greater than library units 2000, rounding errors may occur!\n");
    EXPECT_EQ(messages.warnings,
              "Bad user units - setting to 1000\n"
              "Library LIB holds data at 2000 dbuPerUU and keeps them: the file's 100000 are scaled to them (read the "
              "file with the finest units first to keep those)\n"
              "Library dbuPerUU is 2000, scale factor set to 0.020000\n");
    for (const auto& [userUnits, metres] : {std::pair{1e-3, 0.0}, {1e-3, -1e-9}, {0, 1}, {1e60, 1e-60}})
        EXPECT_THAT(read(library("", userUnits, metres)), HasSubstr("Invalid GDS units")) << userUnits << " " << metres;
    // The refused files must not have changed the units either.
    EXPECT_EQ(lib->dbuPerUU, 2000);
}

TEST_F(GdsIn, ScalesToTheLibrarysUnitsThenOffsetsThenAppliesTheFactor)
{
    options.useGdsUnits = false;
    options.xOffset = 1.5;
    options.scaleFactor = 2;
    ASSERT_EQ(read(library(structure("A", box(1, -3, 3, 5, 10)), 5e-4, 5e-10)), "");
    // Units come first: -3 * 0.5 = -1.5 rounds to -2, the offset of 1.5 user units adds 1500, and
    // the factor 2 gives 2996. The right edge goes from 5 to 2.5, 3, 1503 and 3006. The offset is
    // thus doubled too, and another order of the steps would give other numbers.
    EXPECT_EQ(cell("A")->bBox(), Rect(2996, 4, 3006, 10));
    EXPECT_EQ(lib->dbuPerUU, 1000);
    EXPECT_EQ(messages.errors, "GDS units 2000 greater than library units 1000, rounding errors may occur!\n");
    EXPECT_EQ(messages.warnings, "Library dbuPerUU is 1000, scale factor set to 0.500000\n");
}

TEST_F(GdsIn, TheScaleFactorMustGiveWholeCoordinates)
{
    options.scaleFactor = 0.7;
    // In doubles 90 * 0.7 comes out just below 63, so a result this close has to count as whole.
    // Cutting off the fraction would give 62.
    const auto& scaled = readOne<cdb::path>(wire(0, {0, 0, 90, 0}, 90));
    EXPECT_EQ(scaled.width(), 63);
    EXPECT_EQ(scaled.points()[1], Point(63, 0));
    // 3 * 0.7 = 2.1 and 7 * 0.7 = 4.9 are not whole. For path extensions this is only a warning,
    // and the path is kept.
    EXPECT_EQ(messages.warnings,
              "Rounding occuring while scaling path begExt\nRounding occuring while scaling path endExt\n");

    // 3 * 0.5 = 1.5 is no whole coordinate, and in a boundary that ends the read with an
    // exception.
    options.scaleFactor = 0.5;
    EXPECT_EQ(read(library(structure("B", box(1, 0, 0, 3, 2)))), "Rounding occuring while scaling X data.");
    // 2 * 2^30 is 2^31, one more than a 32-bit int can hold. It is refused with the same wording
    // as a fraction.
    options.scaleFactor = 2;
    EXPECT_EQ(read(library(structure("C", box(1, 0, 0, 2, 1 << 30)))), "Rounding occuring while scaling Y data.");
    // A factor of 0 is refused in the log and not by an exception. No other message comes with it,
    // not even the one that reading has begun.
    options.scaleFactor = 0;
    EXPECT_EQ(read(library(structure("D", ""))), "");
    EXPECT_EQ(messages.all, "Invalid scale factor 0\n");
}

TEST_F(GdsIn, PolygonsRunCounterClockwiseFromTheirLeastCorner)
{
    // With sides near 4e9, a product of two sides is about 1.6e19, more than a signed 64-bit
    // integer holds. An area worked out that way could get the wrong sign, and the polygon would
    // be turned the wrong way round.
    constexpr int kFar = 2'000'000'000;
    constexpr int kLow = INT32_MIN;
    constexpr int kHigh = INT32_MAX;
    // The first corner is the one with the least x and, among equals, the least y.
    const std::vector<Point> square = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
    // The squares come clockwise, without a closing point, with repeated points and a spike up to
    // y 15, and with a spike from a corner up to y 20. Spikes and points along an edge have to go,
    // and no warning is expected for them.
    const std::pair<std::vector<int>, std::vector<Point>> cases[] = {
        {{10, 10, 10, 0, 0, 0, 0, 10, 10, 10}, square},
        {{0, 0, 10, 0, 10, 10, 0, 10}, square},
        {{5, 0, 10, 0, 10, 0, 10, 15, 10, 10, 0, 10, 0, 0, 3, 0, 5, 0}, square},
        {{0, 0, 0, 5, 0, 10, 10, 10, 10, 20, 10, 10, 10, 0, 0, 0}, square},
        {{kFar, -kFar, -kFar, -kFar, -kFar, kFar, kFar, -kFar}, {{-kFar, -kFar}, {kFar, -kFar}, {-kFar, kFar}}},
        {{kLow, kLow, kLow, kHigh, kHigh, kHigh, kHigh, kLow},
         {{kLow, kLow}, {kHigh, kLow}, {kHigh, kHigh}, {kLow, kHigh}}},
    };
    for (const auto& [xy, expected] : cases)
        EXPECT_EQ(pointsOf(readOne<cdb::polygon>(element(BOUNDARY, on(1) + ints(XY, xy)))), expected);
    EXPECT_EQ(messages.warnings, "");
}

TEST_F(GdsIn, ABoxIsTheRectangleAroundItsPoints)
{
    const std::vector<Point> square = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
    // Only five points that go round the corners and close pass without a warning, here from two
    // different starting corners. Four corners with no closing point, a triangle, an extra point
    // on an edge and a slanted side are warned of, yet all become the same 10 by 10 box.
    const struct {
        std::vector<int> xy;
        bool isWarned;
    } cases[] = {
        {{10, 10, 10, 0, 0, 0, 0, 10, 10, 10}, false},
        {{0, 0, 0, 10, 10, 10, 10, 0, 0, 0}, false},
        {{0, 0, 10, 0, 10, 10, 0, 10}, true},
        {{0, 0, 10, 5, 3, 10}, true},
        {{0, 0, 10, 0, 10, 10, 5, 10, 0, 10, 0, 0}, true},
        {{0, 0, 10, 0, 10, 10, 0, 4, 0, 0}, true},
    };
    for (const auto& [xy, isWarned] : cases) {
        const std::string body = element(BOX, typed(BOXTYPE, 1, 0) + ints(XY, xy));
        EXPECT_EQ(pointsOf(readOne<cdb::polygon>(body)), square) << xy.size();
        // The file of an empty cell, less the 4 bytes each of ENDSTR and ENDLIB, ends where the
        // element under test begins.
        const std::string at = cppFormat("BOX at byte %zu in cell A has %zu points that are not the corners of a "
                                         "rectangle, and becomes the box around them\n",
                                         library(structure("A", "")).size() - 8, xy.size() / 2);
        EXPECT_EQ(messages.warnings, isWarned ? at : "") << xy.size();
    }
    // A box of no area is a polygon without one, and so is left out.
    EXPECT_EQ(readElements(element(BOX, typed(BOXTYPE, 1, 0) + ints(XY, {0, 0, 10, 0, 10, 0, 0, 0}))).size(), 0U);
}

TEST_F(GdsIn, CheckModeReportsDoubtfulVerticesUpToTheCap)
{
    options.checkMode = true;
    db::m_MaxErrCount = 4;
    // A ring that runs along y = 0 and back has no area, so neither the BOUNDARY nor the BOX made
    // from it leaves a figure.
    const std::string flat = ints(XY, {0, 0, 5, 0, 9, 0, 0, 0});
    const auto figures = readElements(wire(0, {0, 0, 5, 0, 10, 0, 4, 0}) + element(BOUNDARY, on(1) + flat) +
                                      element(BOX, on(1) + shorts(BOXTYPE, {0}) + flat) + box(1, 0, 0, 1, INT32_MAX) +
                                      wire(0, {1, 2}) + wire(0, {1, 2, 1, 2}) + wire(0, {}));
    // The first path stays, and so do the two at (1 2), one with a single point and one with two
    // equal points. The path with no points is skipped, and so is the box that reaches INT32_MAX,
    // a coordinate that is accepted when checkMode is off.
    ASSERT_EQ(figures.size(), 3U);
    // (5 0) lies between its neighbours and is dropped. (10 0) stays, because the path turns back
    // there towards (4 0).
    EXPECT_THAT(pointsOf(*figures[0]), ElementsAre(Point(0, 0), Point(10, 0), Point(4, 0)));
    // The cap holds for one kind of message, so other kinds still appear after the notice of
    // suppression. The BOX is at byte 238 because 96 bytes come before the elements, 86 belong to
    // the path and 56 to the boundary.
    EXPECT_EQ(messages.warnings,
              "Colinear vertex or path backtrack deleted at (5 0) for path with 4 vertices on layer L1D0 in cell A\n"
              "Colinear vertex deleted at (5 0) for boundary with 3 vertices on layer L1D0 in cell A\n"
              "Colinear vertex deleted at (0 0) for boundary with 3 vertices on layer L1D0 in cell A\n"
              "Skipping boundary with 0 vertices on layer L1D0 in cell A\n1st vertex is at (0 0)\n"
              "BOX at byte 238 in cell A has 4 points that are not the corners of a rectangle, and becomes the box "
              "around them\n"
              "Further warnings will be suppressed\n"
              "Skipping box with 0 vertices on layer 0 in cell A\n"
              "Skipping boundary with 4 vertices with bad vertex (0 2147483647) on layer L1D0 in cell A\n"
              "Skipping boundary with 4 vertices with bad vertex (1 2147483647) on layer L1D0 in cell A\n"
              "Path with 1 vertex at (1 2) on layer L1D0 in cell A\n"
              "Path with 2 colinear vertices at (1 2) on layer 0 in cell A\n"
              "Skipping path with 0 vertices on layer L1D0 in cell A\n"
              "Suppressed 5 more warnings like: Colinear vertex deleted at (9 0) for boundary with 3 vertices on "
              "layer L1D0 in cell A\n");
}

TEST_F(GdsIn, EachReadEndsTheMessagesItCappedAndQuotesOnlyItsOwnFile)
{
    options.checkMode = true;
    db::m_MaxErrCount = 2;
    const std::string flat = element(BOUNDARY, on(1) + ints(XY, {0, 0, 5, 0, 9, 0, 0, 9, 0, 0}));
    const std::string unbound = sref("M", 0, 0);
    // The same reader reads both files. Each read has to close its own counts, and a line held
    // over from A would be seen in the messages for B by the cell name it quotes.
    for (const std::string cell : {"A", "B"}) {
        lib->dbDeleteCellView("A", "layout");
        ASSERT_EQ(read(library(structure(cell, flat + flat + flat + unbound + unbound + unbound))), "");
        const std::string colinear =
            "Colinear vertex deleted at (5 0) for boundary with 4 vertices on layer L1D0 in cell " + cell + "\n";
        // Of three warnings of each kind, one is shown and two are only counted. The closing lines
        // quote the text of a suppressed warning.
        EXPECT_EQ(messages.warnings, colinear +
                                         "Further warnings will be suppressed\n"
                                         "Instance master M is unbound at (0 0)!\nFurther warnings will be suppressed\n"
                                         "Suppressed 2 more warnings like: Instance master M is unbound at (0 0)!\n"
                                         "Suppressed 2 more warnings like: " +
                                         colinear)
            << cell;
    }
}

TEST_F(GdsIn, TwoPointPathsCoverTheSameMetalInEveryForm)
{
    // The width of 10 puts 5 on either side. Type 2 adds 5 at each end; type 4 adds 3 before the
    // first point and 7 after the last, so the path from 100 to 0 covers 103 down to -7. Type 1
    // has the same box as type 2, and type 3 is read as type 0.
    const struct {
        int type;
        std::vector<int> xy;
        Rect metal;
    } cases[] = {{0, {0, 0, 0, 100}, {-5, 0, 5, 100}},  {2, {0, 0, 0, 100}, {-5, -5, 5, 105}},
                 {4, {0, 0, 0, 100}, {-5, -3, 5, 107}}, {4, {100, 0, 0, 0}, {-7, -5, 103, 5}},
                 {1, {0, 0, 100, 0}, {-5, -5, 105, 5}}, {3, {0, 0, 100, 0}, {0, -5, 100, 5}}};
    for (const auto& c : cases) {
        options.pathConv = gdsPathConv::Rectangle;
        EXPECT_EQ(readOne<cdb::rectangle>(wire(c.type, c.xy)).bBox(), c.metal) << c.type;
        options.pathConv = gdsPathConv::Segment;
        EXPECT_EQ(readOne<cdb::wireSeg>(wire(c.type, c.xy)).bBox(), c.metal) << c.type;
        options.pathConv = gdsPathConv::Path;
        EXPECT_EQ(readOne<cdb::path>(wire(c.type, c.xy)).bBox(), c.metal) << c.type;
    }
    // These are the messages of the last read alone, type 3 kept as a path.
    EXPECT_EQ(messages.warnings, "Unsupported path type 3 on layer L1D0 in cell A, using 0\n");

    options.pathConv = gdsPathConv::Rectangle;
    // Half the width beyond INT32_MAX does not fit in an int, and here a path results although a
    // rectangle was asked for. The width of -10 is taken as 10.
    EXPECT_EQ(readOne<cdb::path>(wire(2, {0, 0, INT32_MAX, 0}, -10)).width(), 10);
    EXPECT_EQ(messages.warnings, "Negative path width -10 for PATH on layer 1\n");
}

TEST_F(GdsIn, AnglesAreQuarterTurnsOrWarned)
{
    using enum cdb::orient_t;
    // 0x8000 is the reflection bit of STRANS. An angle off by 1e-13 still counts as 90. Others act
    // as if cut to whole degrees, with a warning: 89.9999 gives R0 and 90.9 gives R90. 1e70 fits
    // no integer type and must end as R0 as well.
    const struct {
        double angle;
        int strans;
        cdb::orient_t orient;
        bool warns;
    } cases[] = {{-90, 0, R270, false},  {90, 0x8000, MXR90, false},  {180, 0x8000, MY, false}, {450, 0, R90, false},
                 {89.9999, 0, R0, true}, {90 - 1e-13, 0, R90, false}, {90.9, 0, R90, true},     {1e70, 0, R0, true}};
    for (const auto& c : cases) {
        EXPECT_EQ(readOne<cdb::inst>(sref("M", 0, 0, bits(STRANS, c.strans) + reals(ANGLE, {c.angle}))).orient(),
                  c.orient)
            << c.angle;
        // No structure M exists, but with checkMode off an unbound master brings no warning, so
        // the rotation is all that can appear.
        EXPECT_EQ(messages.warnings, c.warns ? cppFormat("Unsupported rotation %3.3f for inst M\n", c.angle) : "");
    }
}

TEST_F(GdsIn, LabelsKeepTheirBytesAlignmentAndHeight)
{
    options.caseMode = CaseMode::Upper;
    options.scaleFactor = 0.5;
    const auto label = [](int presentation, const std::string& string) {
        // Layer 40000 is more than a signed 16-bit number holds, so the reader has to take it as
        // unsigned. The coordinates are even, so that the factor 0.5 leaves them whole.
        return element(TEXT, shorts(LAYER, {40000}) + shorts(TEXTTYPE, {7}) + bits(PRESENTATION, presentation) +
                                 reals(MAG, {3}) + ints(XY, {2, 4}) + text(STRING, string));
    };
    // 0x0009 is 1001 in bits: 10 stands for the bottom and 01 for the centre. Upper case changes
    // the letters and leaves the tab and the byte E9 alone.
    const auto& made = readOne<cdb::label>(label(0x0009, "a\tb\xe9"));
    EXPECT_EQ(made.theLabel(), "A\tB\xe9");
    EXPECT_EQ(made.align(), cdb::db_TextAlign::BottomCentre);
    // The height is the magnification 3 times the scale factor 0.5.
    EXPECT_EQ(made.height(), 1.5);
    EXPECT_STREQ(lib->tech()->getLayerName(made.layer()), "L40000D7");
    EXPECT_EQ(readOne<cdb::label>(label(0, "line1\nline2")).theLabel(), "LINE1\nLINE2");
    // The length of 5 takes in two NULs, and text() adds a third to make it even. None of them may
    // end up in the label.
    EXPECT_EQ(readOne<cdb::label>(label(0, std::string("\x1b[0\0", 5))).theLabel(), "\x1b[0");

    // 0x000C has 11 as its vertical bits, which names no position. The label is cut to 1023
    // characters, and as the warning about the presentation is the only one, the cut itself goes
    // unreported.
    EXPECT_EQ(readOne<cdb::label>(label(0x000C, std::string(1500, 'x'))).theLabel().size(), 1023U);
    EXPECT_EQ(messages.warnings, "Invalid text presentation 0xc, using top left\n");
}

TEST_F(GdsIn, AMagnificationThatPlacesNothingAMaskCanHoldLeavesItsElementOut)
{
    // M comes first, so its box is known when it is placed.
    const std::string master = structure("M", box(1, 0, 0, 1'000'000, 10));
    const auto placements = [](double mag) {
        return sref("M", 0, 0, reals(MAG, {mag})) +
               aref(shorts(COLROW, {2, 1}) + reals(MAG, {mag}) + ints(XY, {0, 0, 20, 0, 0, 10})) +
               element(TEXT, typed(TEXTTYPE, 1, 0) + reals(MAG, {mag}) + ints(XY, {0, 0}) + text(STRING, "t"));
    };
    // M is 1,000,000 wide, so at 1e4 its placements would reach 1e10, beyond a 32-bit coordinate,
    // while a label of height 1e4 is still kept. At 3e9 the label is too large as well. Zero and
    // negative values keep none of the three elements.
    const struct {
        double mag;
        size_t kept;
    } cases[] = {{2, 3}, {0, 0}, {-1, 0}, {7.2e75, 0}, {1e4, 1}, {3e9, 0}};
    for (const auto& [mag, kept] : cases) {
        lib->dbDeleteCellView("A", "layout");
        const std::string file = library(master + structure("A", placements(mag)));
        ASSERT_EQ(read(file), "");
        size_t figures = 0;
        // The SREF, the AREF and the label are all counted here, since placements are listed under
        // an lpp too.
        for (const cdb::lpp* pair : cell("A")->lpps()) figures += pair->objects().size();
        EXPECT_EQ(figures, kept) << mag;
        if (kept == 3) {
            EXPECT_EQ(messages.warnings, "") << mag;
            continue;
        }
        // The search begins at A's name, so the match is the SREF in A and not a chance run of
        // bytes in the header or in M.
        const size_t at = file.find(record(SREF), file.find(text(STRNAME, "A")));
        EXPECT_THAT(messages.warnings, HasSubstr(cppFormat("SREF at byte %zu in cell A has the magnification %g, and "
                                                           "is left out\n",
                                                           at, mag)))
            << mag;
        EXPECT_EQ(test::countOf(messages.warnings, "is left out"), 3 - kept) << mag;
    }
}

TEST_F(GdsIn, ANulEndsAStringWithAWarningThatSaysWhatIsKept)
{
    // The NUL comes after a name, before one and inside a label. A name that is empty once cut
    // leaves its SREF without a master, so that element is skipped and one instance remains.
    const std::string file =
        library(structure(std::string("C\0X", 3), sref(std::string("\0M", 2)) + sref(std::string("M\0N", 3)) +
                                                      element(TEXT, typed(TEXTTYPE, 1, 0) + ints(XY, {0, 0}) +
                                                                        text(STRING, std::string("ab\0cd", 5)))) +
                structure("M", ""));
    ASSERT_EQ(read(file), "");
    const cdb::cellView* c = cell("C");
    ASSERT_TRUE(c);
    ASSERT_EQ(c->instances().size(), 1U);
    const cdb::inst* placed = *c->instances().begin();
    // The cut name M is the one looked up, so the instance is bound to the structure M that comes
    // later in the file.
    EXPECT_EQ(placed->cellName(), "M");
    EXPECT_TRUE(placed->masterBound());
    std::vector<const cdb::figure*> labels;
    for (const cdb::lpp* pair : c->lpps()) {
        for (const cdb::figure* object : pair->objects())
            if (object->objType() == cdb::ObjType::Label) labels.push_back(object);
    }
    ASSERT_EQ(labels.size(), 1U);
    EXPECT_EQ(cdb::dbCast<cdb::label>(*labels[0]).theLabel(), "ab");

    const auto offsetOf = [&](const std::string& piece) { return file.find(piece); };
    // The warnings follow the order of the records. The single NUL that pads names such as M to an
    // even length is not reported.
    EXPECT_EQ(messages.warnings,
              cppFormat("STRNAME record at byte %zu holds a NUL byte, and keeps only the 1 bytes before it: \"C\"\n"
                        "SNAME record at byte %zu holds a NUL byte, and keeps only the 0 bytes before it: \"\"\n"
                        "Skipping SREF with no SNAME in cell C\n"
                        "SNAME record at byte %zu holds a NUL byte, and keeps only the 1 bytes before it: \"M\"\n"
                        "STRING record at byte %zu holds a NUL byte, and keeps only the 2 bytes before it: \"ab\"\n",
                        offsetOf(text(STRNAME, std::string("C\0X", 3))), offsetOf(text(SNAME, std::string("\0M", 2))),
                        offsetOf(text(SNAME, std::string("M\0N", 3))),
                        offsetOf(text(STRING, std::string("ab\0cd", 5)))));
}

TEST_F(GdsIn, PlacementsThatCloseACycleAreReportedUpToTheCap)
{
    db::m_MaxErrCount = 3;
    std::string selves;
    for (int i = 0; i < 30; ++i) selves += sref("A", 10 * i);
    ASSERT_EQ(read(library(structure("A", selves))), "");
    // Thirty placements of A in itself bring five lines of errors, because 27 of them are told
    // only as a number.
    EXPECT_EQ(test::countOf(messages.errors, "\n"), 5U);
    EXPECT_THAT(messages.errors, HasSubstr("Recursive placement of inst I__0 in cell A!\n"));
    EXPECT_THAT(messages.errors, HasSubstr("Suppressed 27 more errors"));
}

TEST_F(GdsIn, ArraysGetTheirStepsAndABoxOverAllElements)
{
    // The XY points give the span of all columns and all rows, so the steps are (300, 30) / 3 =
    // (100, 10) and 200 / 2 = 100. M follows A in the file, so the box of A can be known only
    // after M is read.
    ASSERT_EQ(read(library(structure("A", aref(shorts(COLROW, {3, 2}) + ints(XY, {0, 0, 300, 30, 0, 200}))) +
                           structure("M", box(1, 0, 0, 10, 20)))),
              "");
    // Two column steps of 100 and M's width of 10 make 210. One row step of 100, two column steps
    // of 10 upwards and M's height of 20 make 140.
    EXPECT_EQ(cell("A")->bBox(), Rect(0, 0, 210, 140));
    EXPECT_EQ(messages.warnings, "Non-orthogonal column spacing for array M in cell A.\n");

    // The span of 4e9 does not fit in 32 bits, but a quarter of it does, so the difference has to
    // be taken in a wider type before it is divided.
    const std::string wide = ints(XY, {-2'000'000'000, 0, 2'000'000'000, 0, -2'000'000'000, 1});
    EXPECT_EQ(readOne<cdb::array>(aref(shorts(COLROW, {4, 1}) + wide)).colXSpacing(), 1'000'000'000);
    // Without its COLROW, or with a count of 0, an array places nothing, and the cell is read on.
    const std::string cellB = structure("B", aref(wide) + aref(shorts(COLROW, {0, 2}) + wide) + sref("M"));
    ASSERT_EQ(read(library(cellB + structure("M", ""))), "");
    // The first array follows B's name. The second one starts where the first ends, which is the
    // size of aref(wide) further on.
    const size_t first = library("").size() - 4 + cellB.find(record(AREF));
    EXPECT_EQ(messages.errors, cppFormat("AREF at byte %zu in cell B has no rows or columns, and is left out\n"
                                         "AREF at byte %zu in cell B has no rows or columns, and is left out\n",
                                         first, first + aref(wide).size()));
    EXPECT_EQ(cell("B")->instances().size(), 1U);
}

TEST_F(GdsIn, ElementsThatLackWhatTheyNeedAreSkippedWithAWarning)
{
    options.cellProps = true;
    // After one good box, each piece lacks one thing: SNAME, XY, STRING, the third point of an
    // AREF, or the name that a property value belongs to. Each is skipped with a line of its own,
    // and only the box is left.
    const auto figures =
        readElements(box(1, 0, 0, 1, 1) + element(SREF, ints(XY, {0, 0})) + element(SREF, text(SNAME, "M")) +
                     element(TEXT, typed(TEXTTYPE, 1, 0) + text(STRING, "t")) +
                     element(TEXT, typed(TEXTTYPE, 1, 0) + ints(XY, {1, 2})) + element(BOUNDARY, on(1)) +
                     aref(shorts(COLROW, {1, 1}) + ints(XY, {0, 0, 1, 0})) + property(14, "1"));
    EXPECT_EQ(figures.size(), 1U);
    EXPECT_EQ(messages.warnings, "Skipping SREF with no SNAME in cell A\nSkipping SREF with no XY in cell A\n"
                                 "Skipping TEXT with no XY in cell A\nSkipping TEXT with no STRING at (1 2) in cell A\n"
                                 "Skipping BOUNDARY with no XY in cell A\n"
                                 "Skipping AREF with fewer than 3 points in cell A\n"
                                 "Skipping property 14 with no name in cell A\n");

    // The technology runs out of layers before 4060 pairs are made. Shapes without a layer are
    // left out with a warning, and the read goes on.
    std::string manyLayers;
    for (int layer = 1; layer <= 4060; ++layer) manyLayers += box(layer, 0, 0, 1, 1);
    EXPECT_LT(readElements(manyLayers).size(), 4060U);
    EXPECT_THAT(messages.warnings, HasSubstr("Skipping BOUNDARY with no layer left for 4060/0 in cell A\n"));
}

TEST_F(GdsIn, ARecordOfTheWrongLengthSpoilsNoOther)
{
    options.checkMode = true;
    // LAYER has one number too many and keeps the first, WIDTH has two bytes in place of four, and
    // XY ends in half a point, which is dropped. Each mistake must stay within its own record, so
    // the path still has its layer and two points.
    const auto& made = readOne<cdb::path>(record(PATH, 0, "xx") + shorts(LAYER, {5, 0}) + shorts(DATATYPE, {0}) +
                                          shorts(WIDTH, {1}) + ints(XY, {0, 0, 9, 0, 7}) + record(ENDEL, 0, "xx"));
    EXPECT_STREQ(lib->tech()->getLayerName(made.layer()), "L5D0");
    EXPECT_EQ(made.nPoints(), 2U);
    EXPECT_EQ(messages.warnings, "record length != 2 in gdsReadLayer\n");
    // Record 17 is the ENDEL, with the two bytes that were added to it.
    EXPECT_EQ(messages.errors, "Record length 2 != 4 in gdsReadPathWidth\nreadGds : 2 bytes remaining in record 17\n");

    // Each record holds 8000 points, or 64004 bytes, close to the most that its 16-bit length can
    // state. The y values alternate between 0 and 1, so no point lies on a line with its
    // neighbours and none is dropped for that.
    std::string zigzag;
    for (int part = 0; part < 5; ++part) {
        std::vector<int> xy;
        for (int i = 0; i < 8000; ++i) xy.insert(xy.end(), {part * 8000 + i, i % 2});
        zigzag += ints(XY, xy);
    }
    // The records follow one another in the path, up to the most that it may have.
    const std::vector<Point> points = pointsOf(readOne(element(PATH, on(1) + zigzag)));
    // Of the 5 * 8000 = 40000 points 32768 are kept. The last one is number 767 of the fifth
    // record: x is 32000 + 767, and y is 1 because 767 is odd.
    ASSERT_EQ(points.size(), 32768U);
    EXPECT_EQ(points[7999], Point(7999, 1));
    EXPECT_EQ(points[8000], Point(8000, 0));
    EXPECT_EQ(points.back(), Point(32767, 1));
    EXPECT_EQ(messages.errors, "readGds : too many XY points (40000) in element, extra points ignored\n");
}

TEST_F(GdsIn, AFileCutAnywhereIsRefusedAndTheReaderStaysUsable)
{
    readElements(box(1, 0, 0, 1, 1));
    options.existingCellMode = ExistingCellMode::Overwrite;
    const std::string whole = library(structure("AB", box(1, 0, 0, 5, 5, property(1, "n")) + sref("A")));
    // The cuts fall inside records and also between them, where only the lack of an ENDLIB shows
    // that something is gone.
    for (size_t size = 0; size < whole.size(); ++size)
        EXPECT_THAT(read(whole.substr(0, size)),
                    testing::AnyOf("Unexpected end of GDS file (no ENDLIB record)",
                                   "Invalid GDS record length (corrupt or truncated file)"))
            << size;
    // A record has at least the 4 bytes of its header, so a length of 2 is refused at once.
    EXPECT_EQ(read(std::string("\0\2\0\0", 4)), "Invalid GDS record length (corrupt or truncated file)");
    EXPECT_EQ(cell("A")->getNumShapes(), 1U);

    // The read ends inside the box, after its points and its property are in but before ENDEL
    // builds the figure. The next read uses the same reader and must not get these leftovers,
    // hence exactly four points and no net, even with the net attribute now set.
    read(whole.substr(0, whole.find(record(ENDEL))));
    options.netNameAttr = 1;
    const cdb::figure& fresh = readOne(box(1, 1, 1, 2, 2));
    EXPECT_EQ(fresh.nPoints(), 4U);
    EXPECT_EQ(fresh.getNet(), nullptr);
}

TEST_F(GdsIn, FilesThatCannotBeUsedAreReported)
{
    EXPECT_THAT(test::raisedBy([&] { reader.gdsReadZip(lib, nullptr); }), HasSubstr("NULL Pointer: fileName"));
    EXPECT_THAT(test::raisedBy([&] { reader.gdsRead(nullptr, "x"); }), HasSubstr("NULL Pointer: lib"));
    // A null pointer raises an exception, but a file that cannot be opened is only a message, and
    // the call returns.
    reader.gdsReadZip(lib, "/no/such.gds");
    EXPECT_EQ(messages.all, "Unable to open input file /no/such.gds for read\n");

    // The checksum of gzip data comes last, here long after ENDLIB.
    cppStreamWriter packed(path("in.gz"), true);
    // The zeros after the library put the end of the packed data far beyond what the records
    // themselves need, so the damage is found only if the stream is read to its end.
    packed << library("") << std::string(1'000'000, '\0');
    packed.close();
    std::string damaged = cppStreamReader(path("in.gz")).readAll();
    // Gzip data ends with 4 bytes of checksum and 4 of length, so the sixth byte from the end lies
    // in the checksum.
    damaged[damaged.size() - 6] ^= 1;
    EXPECT_THAT(test::raisedBy([&] { reader.gdsReadZip(lib, writeFile("damaged", damaged).c_str()); }),
                HasSubstr("damaged"));

    options.dumpRecords = true;
    options.dumpFile = "/no/such.txt";
    read(library(""));
    // This is the whole log, so the input is not read when the dump cannot be opened.
    EXPECT_EQ(messages.all, "Unable to open output file /no/such.txt for write\n");
    // This device can be opened, but writing to it fails for want of space, so the error comes up
    // later than in the case above and as an exception.
    options.dumpFile = "/dev/full";
    EXPECT_THAT(read(library("")), HasSubstr("/dev/full"));
}

TEST_F(GdsIn, LayerInputChoosesTheStreamPairs)
{
    // The right edges are 1, 2 and 3, so the edge tells which of the three shapes was read.
    const std::string elements =
        box(5, 0, 0, 1, 1) + box(6, 0, 0, 2, 2) + element(BOUNDARY, on(5, 1) + ints(XY, {0, 0, 3, 0, 0, 3}));
    options.layerInput = gdsLayerInput::Single;
    options.gdsLayer = 5;
    EXPECT_EQ(readOne(elements).right(), 1);
    // The technology has 5/0 from the read before and now gets 5/1. Mapped reading takes just the
    // pairs it knows, so 6/0 is skipped and no layer is made for it.
    lib->tech()->getLayerNum({5, 1}, true);
    options.layerInput = gdsLayerInput::Mapped;
    EXPECT_EQ(readElements(elements).size(), 2U);
    EXPECT_EQ(lib->tech()->numUserLayers(), 2);
}

TEST_F(GdsIn, AnExistingCellIsOverwrittenIgnoredOrMergedAndItsParentsFollow)
{
    options.cellProps = true;
    const struct {
        ExistingCellMode mode;
        Rect box;
        const char* pcell;
    } cases[] = {{ExistingCellMode::Overwrite, {20, 20, 30, 30}, "new"},
                 {ExistingCellMode::Ignore, {0, 0, 10, 10}, "old"},
                 {ExistingCellMode::Merge, {0, 0, 30, 30}, "new"}};
    for (const auto& c : cases) {
        options.existingCellMode = ExistingCellMode::Overwrite;
        // This puts the library back to the old A before each case. TOP is not in the second file,
        // so its box can change only if the parents of A are brought up to date.
        read(library(structure("TOP", sref("A")) + structure("A", box(1, 0, 0, 10, 10) + property(19, "old"))));
        options.existingCellMode = c.mode;
        read(library(structure("A", box(1, 20, 20, 30, 30) + property(19, "new"))));
        EXPECT_EQ(cell("TOP")->bBox(), c.box);
        EXPECT_EQ(cell("A")->pcellName(), c.pcell);
        // The warning comes from overwriting alone; ignoring and merging leave the log empty.
        EXPECT_EQ(messages.warnings, c.mode != ExistingCellMode::Overwrite
                                         ? ""
                                         : "Cell A view layout already exists in library work, overwriting...\n");
    }
}

TEST_F(GdsIn, ACellDefinedTwiceInAFileKeepsItsFirstDefinition)
{
    // The map sends the file's B to cell A of the library work, so two different names in the file
    // end up as one cell. The upper-case mode does the same for a and A.
    const std::list<gdsReadCellMap> map = {{"work", "A", "layout", "B"}};
    const struct {
        const char* second;
        CaseMode caseMode;
        const std::list<gdsReadCellMap>* cellMap;
    } cases[] = {{"A", CaseMode::Keep, nullptr}, {"a", CaseMode::Upper, nullptr}, {"B", CaseMode::Keep, &map}};
    // The mode is about cells that were in the library before the read. Even Merge must not join
    // two definitions from one file, so the box stays that of the first.
    for (const ExistingCellMode mode : {ExistingCellMode::Overwrite, ExistingCellMode::Merge}) {
        for (const auto& c : cases) {
            lib->dbDeleteCellView("A", "layout");
            options.existingCellMode = mode;
            options.caseMode = c.caseMode;
            options.cellMapList = c.cellMap;
            const std::string first = structure("A", box(1, 0, 0, 10, 10));
            const std::string file = library(first + structure(c.second, box(2, 20, 20, 30, 30)));
            ASSERT_EQ(read(file), "");
            // Both offsets point at the STRNAME record. With 62 bytes in front of the structures
            // and 28 of BGNSTR, the first is at 90; the second comes first.size() bytes later.
            const size_t header = library("").size() - 4;
            const size_t name = first.find(text(STRNAME, "A"));
            EXPECT_EQ(messages.errors, cppFormat("Cell %s is defined twice in the GDSII file, at byte %zu and at byte "
                                                 "%zu; the second definition is skipped\n",
                                                 c.caseMode == CaseMode::Upper ? "A" : c.second, header + name,
                                                 header + first.size() + name));
            EXPECT_EQ(cell("A")->bBox(), Rect(0, 0, 10, 10)) << c.second;
        }
    }
}

TEST_F(GdsIn, ReferenceLibrariesAndTheCellMapDecideWhereCellsAndMastersAre)
{
    const cdb::cellView* reference = db::createLib("ref")->dbOpenCellView("R", "layout", 'w');
    cdb::library* other = db::createLib("other");
    // X goes to OWN in the library other. Y should go to a library that is not open, so it stays
    // in this library under its mapped name Z. The options hold a pointer to this list, so it has
    // to outlive the read.
    const std::list<gdsReadCellMap> map = {{"other", "OWN", "layout", "X"}, {"closed", "Z", "layout", "Y"}};
    options.refLibs = {"ref"};
    options.cellMapList = &map;
    options.checkMode = true;
    ASSERT_EQ(read(library(structure("TOP", sref("R") + sref("OWN") + sref("X") + sref("Y", 3, 4)) +
                           structure("R", box(1, 0, 0, 1, 1)) + structure("X", box(7, 0, 0, 1, 1) + sref("OWN")) +
                           structure("OWN", "") + structure("Y", ""))),
              "");

    cdb::cellView* mapped = other->dbFindCellViewByName("OWN", "layout");
    // R comes from the reference library, and the file's own R is not made. OWN and X are two
    // different masters, although both cells are called OWN.
    EXPECT_THAT(cell("TOP")->masters(), ElementsAre(reference, cell("OWN"), mapped));
    // The OWN placed inside X means the file's structure of that name and not the mapped cell
    // itself, which would be a cycle.
    EXPECT_THAT(mapped->masters(), ElementsAre(cell("OWN")));
    // The shapes of a mapped cell use layers of the technology of the library they go to.
    EXPECT_TRUE(mapped->getLpp(other->tech()->getLayerNum({7, 0}, false)));
    EXPECT_TRUE(cell("Z") && !cell("R") && !cell("X"));
    EXPECT_EQ(messages.errors, "Failed to find mapping library name closed for sref Y\n"
                               "Failed to find mapping library closed for gds cell Y\n");
    EXPECT_EQ(messages.warnings, "Instance master Y is unbound at (3 4)!\n");
}

TEST_F(GdsIn, PropertiesNameNetsDevicesInstancesAndPCells)
{
    options.netNameAttr = 1;
    options.devNameAttr = 2;
    options.instNameAttr = 3;
    options.cellProps = true;
    // Attribute 11 gives a name, and the property after it gives that parameter's value: 15 a
    // float, 18 an integer and 16 a boolean.
    const std::string parameters = property(20, "nmos") + property(11, "w") + property(15, "0.5") + property(11, "n") +
                                   property(18, "65537") + property(11, "on") + property(16, "2");
    const std::string named = sref("nmos$1", 0, 0, property(3, "M1"));
    // The instances are read before the structure nmos$1 with its parameters, so the values can
    // reach them only after that structure is known. Two instances ask for the name M1, and both
    // must be kept.
    ASSERT_EQ(read(library(structure("A", box(1, 0, 0, 1, 1, property(1, "VDD") + property(2, "R1")) +
                                              box(1, 0, 0, 2, 2) + named + named) +
                           structure("nmos$1", parameters))),
              "");

    const std::vector<cdb::figure*> shapes = cell("A")->objectsOn(0).toVector();
    EXPECT_STREQ(shapes.at(0)->getNetName(), "VDD");
    EXPECT_STREQ(shapes.at(0)->dbGetStringProp("devName"), "R1");
    // The second box has no properties, so the net and device name of the first must not carry
    // over to it.
    EXPECT_FALSE(shapes.at(1)->getNet() || shapes.at(1)->hasProps());
    EXPECT_EQ(cell("A")->instances().size(), 2U);
    EXPECT_TRUE(cell("nmos$1")->isPCellSubMaster());
    const cdb::inst* instance = cell("A")->dbFindInstByName("M1");
    EXPECT_EQ(instance->dbGetFloatProp("w"), 0.5);
    // 65537 is 65536 + 1 and comes back as its low 16 bits, which is 1.
    EXPECT_EQ(instance->dbGetIntProp("n"), 1);
    EXPECT_TRUE(instance->dbGetBoolProp("on"));
}

TEST_F(GdsIn, StructuresOfTwoRoutingLayersAndACutBecomeVias)
{
    // The types have to be set before the read, since they decide which structures count as vias.
    for (const uint16_t number : {1, 2, 3})
        lib->tech()->setLayerType(lib->tech()->getLayerNum({number, 0}, true),
                                  number == 2 ? cdb::lyrType::Cut : cdb::lyrType::Routing);
    options.detectVias = true;
    const std::string metal = box(1, -5, -5, 5, 5) + box(3, -6, -6, 6, 6);
    const std::string cut = box(2, -2, -2, 2, 2);
    // ONE has a single cut and TWO has two, and both become vias. NONE has the same metal but a
    // shape on the untyped layer 4 in place of a cut, so it stays an ordinary cell.
    read(library(structure("ONE", metal + cut) + structure("TWO", metal + cut + cut) +
                 structure("NONE", metal + box(4, 0, 0, 1, 1))));

    ASSERT_EQ(lib->vias().size(), 2U);
    // The 1 is the technology's own number for stream layer 2, as the box of the cut shows.
    EXPECT_EQ(lib->getViaByName("ONE")->layers().at(1), (cdb::viaLayer{1, {-2, -2, 2, 2}}));
    EXPECT_TRUE(lib->getViaByName("ONE")->isViaDefault());
    // Only the via with a single cut is taken as a default.
    EXPECT_FALSE(lib->getViaByName("TWO")->isViaDefault());
    EXPECT_THAT(messages.infos, HasSubstr("Identified via cell TWO\n"));
}

TEST_F(GdsIn, TheDumpTracesEveryRecord)
{
    options.dumpRecords = true;
    options.dumpFile = path("dump.txt");
    // PLEX is a type the dump does not name, so its number 47 and its bytes are shown in hex. 4 in
    // STRANS is the bit for absolute magnification, which the dump prints as it stands, next to a
    // 0 for the angle.
    read(library(
        structure("A", wire(4, {0, 0, 1, 2}) + ints(PLEX, {0x01ab}) +
                           aref(bits(STRANS, 4) + reals(MAG, {0.5}) + shorts(COLROW, {2, 1}) + property(1, "v")))));
    EXPECT_EQ(test::readFile(options.dumpFile),
              "GDS file version : 600\nBegin Library Definition\nCreated: 2/1/99 3:4:5 \nModified: 7/6/0 8:9:10 \n"
              "Library name : LIB\ndbuPerUU : 1000\tdb units : 1e-09\n"
              "Begin Cell Definition\nCreated: 3/2/24 4:5:6 \nModified: 8/7/23 9:10:11 \nCell Name : A\n"
              "\tPATH\n\t\tLayer : 1\n\t\tDataType : 0\n\t\tPathType : 4\n\t\tPath Width : 10\n"
              "\t\tBegin Extension : 3\n\t\tEnd Extension : 7\n\t\t\t(0 , 0)\n\t\t\t(1 , 2)\n\tEnd of Element\n"
              "Unknown record type: 47, length: 4 for cell: A\nData (hex): \n 0   0   1  ab  End of Data.\n"
              "\tAREF\n\t\tStructure Name : M\n\t\tstrans : 4\n\t\tabsMag : 4 absAngle : 0\n\t\tMagnification : 0.5\n"
              "\t\tColumns : 2 Rows : 1\n\t\tAttribute Number : 1\n\t\tProperty Value : v\n\tEnd of Element\n"
              "End Cell Definition\nEnd Library Definition\n");
}

TEST_F(GdsIn, TheEnvironmentTurnsOnDebugMessages)
{
    const std::string file = writeFile("in.gds", library(structure("A", sref("M"))));
    for (const char* value : {"yes", "YES"}) {
        setenv("GDS_DEBUG_MODE", value, 1);
        // A new reader is made after each change of the variable. The messages are not cleared
        // between the two reads, so a count of 1 below means that just one of the two spellings
        // turns the debug output on.
        io_GdsIn().gdsRead(lib, file.c_str());
    }
    // The environment belongs to the whole process, so a value left here would change the messages
    // of tests that run later.
    unsetenv("GDS_DEBUG_MODE");
    EXPECT_EQ(test::countOf(messages.infos, "Resizing coord buffers to 16384\n"), 1U);
    EXPECT_EQ(test::countOf(messages.infos, "Process struct M\n"), 1U);
}

} // namespace
