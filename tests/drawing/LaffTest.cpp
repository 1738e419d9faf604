/*
 * Writes LAFF text to a file, imports it and compares a description of the resulting cells and the
 * logged messages with what is expected. The text itself names the library and the cell that its
 * records go to, so most tests begin with those two records. A bad record must cost no more than
 * itself: the reader reports its line and goes on with the next one.
 */
#include "describe.h"
#include "drawing/io_LaffIn.h"
#include "support/Fixture.h"

namespace {

using testing::HasSubstr;

class Laff : public test::Fixture {
protected:
    void read(const std::string& text) { io_LaffIn().read(writeFile("in.laff", text).c_str()); }
    // Opens no second library: createLib hands back the one that the reader filled. Text without a
    // library record ends up in "default".
    static cdb::cellView* cell(const char* name, const char* libName = "work")
    {
        return db::createLib(libName)->dbFindCellViewByName(name, "layout");
    }
};

TEST_F(Laff, EveryRecordMakesItsObject)
{
    // Names run to the end of the line, spaces included, and the carriage return after "work" must
    // not become part of one. The leaf is defined after its instances, so they are bound later.
    // "text" names the instance before it and does nothing where there is none. A tag may be a
    // number: 2 makes a polygon. The size 25 gives the height 2.5, and a column count of 0 is
    // taken as 1.
    read("# a comment\n\nrectangle 9 0 0 1 1\nlibrary work\r\n"
         "cell top\ntext nobody\n"
         "instance 1 1 5 10 20 0 0 a leaf\ntext first\n"
         "instance 0 3 2 0 0 100 200 a leaf\n"
         "attribute a\nname 1 n\n5 something else\n"
         "cell a leaf\n"
         "RECTANGLE 1 10 20 0 0\n2 2 0 0 10 0 0 10\npath 3 4 0 0 10 0\ncircle 4 5 6 7\n"
         "signal 5 25 0 1 2 vdd core\nport 40000 10 0 3 4 vss\n");
    EXPECT_EQ(messages.all, "not handling 5 tag returned by laffAPI!\n");
    EXPECT_EQ(test::describe(cell("a leaf")), "L1D0 rectangle 0,0 10,20\n"
                                              "L2D0 polygon 0,0 10,0 0,10\n"
                                              "L3D0 path w4 style 0 ext 0 0,0 10,0\n"
                                              "L4D0 ellipse 6,7 r5,5\n"
                                              "L5D0 'vdd core' 1,2 R0 h2.5 align 4\n"
                                              "L40000D0 'vss' 3,4 R0 h1 align 4\n");
    EXPECT_EQ(test::describe(cell("top")), "instance a leaf 10,20 MY x1\n"
                                           "instance a leaf 0,0 R90 x1 columns 1 by 100,0 rows 3 by 0,200\n");
    ASSERT_TRUE(cell("top")->dbFindInstByName("first"));
    EXPECT_EQ(cell("top")->dbFindInstByName("first")->origin(), cdb::Point(10, 20));
    EXPECT_FALSE(cell("top")->isOutOfDate());
}

TEST_F(Laff, MapsOrientationCodes)
{
    // Codes that LAFF doesn't define give R0, each with a warning that names it.
    std::string text = "cell top\n";
    for (int code = 0; code <= 9; ++code) text += cppFormat("instance 1 1 %d 0 0 0 0 a\n", code);
    text += "instance 1 1 -7 0 0 0 0 a\n";
    read(text);
    std::string orients;
    for (const cdb::inst* i : cell("top", "default")->instances()) orients += getOrient(i->orient()) + std::string(" ");
    EXPECT_EQ(orients, "R0 R0 R90 R180 R270 MY MXR90 MX MYR90 R0 R0 ");
    EXPECT_EQ(messages.errors, "");
    EXPECT_THAT(messages.warnings,
                HasSubstr("in.laff line 2: the orientation code 0 is none of 1 to 8, R0 is taken\n"));
    EXPECT_THAT(messages.warnings, HasSubstr("in.laff line 11: the orientation code 9 is none of 1 to 8"));
    EXPECT_THAT(messages.warnings, HasSubstr("in.laff line 12: the orientation code -7 is none of 1 to 8"));
}

TEST_F(Laff, ABadRecordIsReportedAndSkipped)
{
    std::string tooLong = "polygon 1";
    // Goes beyond the reader's limit by two numbers, so the length is what gets this polygon
    // refused.
    for (size_t i = 0; i < LaffReader::kMaxCoordinates + 2; ++i) tooLong += " 1";
    const std::string cases[] = {
        "box 1 0 0 1 1",    "0",        "rectangle 1 0 0 1",           "rectangle 1 0 0 1 1 1",
        "circle 1 2.5 0 0", "path 1 2", "polygon 1 0 0 1 1",           "circle 1 2147483648 0 0",
        "signal 1 1 0 0 0", tooLong,    "instance 65536 1 1 0 0 1 1 a"};
    for (const std::string& record : cases) {
        messages = {};
        lib->dbDeleteCellView("top", "layout");
        read("library work\ncell top\n" + record + "\nrectangle 1 0 0 5 5\n");
        EXPECT_THAT(messages.errors, HasSubstr("in.laff line 3: ")) << record;
        EXPECT_EQ(test::describe(cell("top")), "L1D0 rectangle 0,0 5,5\n") << record;
    }

    // Each problem names the field and what it holds.
    const std::pair<std::string, std::string> outOfRange[] = {
        {"rectangle 70000 0 0 1 1", "the layer '70000' is out of its range, 0 to 65535"},
        {"polygon -1 0 0 1 0 1 1", "the layer '-1' is out of its range, 0 to 65535"},
        {"port 65536 10 0 3 4 vss", "the layer '65536' is out of its range, 0 to 65535"},
        {"circle 1 -5 0 0", "the radius '-5' is out of its range, 0 to 2147483647"},
        {"path 1 -4 0 0 10 0", "the width '-4' is out of its range, 0 to 2147483647"},
        {"instance -1 -3 1 0 0 0 0 a", "the column count '-1' is out of its range, 0 to 2147483647"},
        {"rectangle 1 0 0 1 0x10", "the y '0x10' has 'x10' after its number"},
        {"rectangle 1 0 0 1.5 1", "the x '1.5' is not a whole number"},
        {"rectangle 1 0 0 4294967296 1", "the x '4294967296' is out of its range, -2147483648 to 2147483647"},
        {"polygon 1 0 0 1 0 1 one", "the y 'one' is not a number"},
        {"circle 1 5 0", "the y is missing"},
        {"rectangle", "the layer is missing"},
        {"lines 1 0 0 1 1", "'lines' is no LAFF record"},
        {"-3 1 0 0 1 1", "'-3' is no LAFF record"},
        {"cell t\x01op", "the file is damaged: it holds the control character 0x01 at column 7"},
        {std::string("rectangle 1 0 0 1\0 1", 21), "the file is damaged: it holds a NUL byte at column 18"},
    };
    for (const auto& [record, problem] : outOfRange) {
        messages = {};
        lib->dbDeleteCellView("top", "layout");
        // Layer 65535 is the highest that is accepted, so the closing rectangle also tests the
        // upper end of the range. Where several fields are bad, as in the instance with -1 and -3,
        // the message names the first.
        read("library work\ncell top\n" + record + "\nrectangle 65535 0 0 5 5\n");
        EXPECT_THAT(messages.errors, testing::EndsWith("in.laff line 3: " + problem + ", record skipped\n")) << record;
        EXPECT_EQ(test::describe(cell("top")), "L65535D0 rectangle 0,0 5,5\n") << record;
    }
}

TEST_F(Laff, LeavesAnExistingCellAloneAndKeepsShapesInTheirLibrarysLayers)
{
    read("library work\ncell kept\nrectangle 1 0 0 5 5\n");
    // A library record doesn't end the current cell: the polygon still goes to "new", on layer 7
    // of that cell's own library, and its ninth number, an x without a y, is dropped with a
    // warning. The circle has no cell to go to once "kept" is refused, so it must not land in
    // "new" or "kept".
    read("library work\ncell new\nlibrary other\npolygon 7 0 0 1 0 1 1 9\nlibrary work\ncell kept\ncircle 1 1 0 0\n");
    EXPECT_EQ(test::describe(cell("kept")), "L1D0 rectangle 0,0 5,5\n");
    EXPECT_EQ(test::describe(cell("new")), "L7D0 polygon 0,0 1,0 1,1\n");
    EXPECT_EQ(messages.errors, "Can't open LAFF cell kept for write\n");
    EXPECT_THAT(messages.warnings, HasSubstr("line 4: an x without a y"));
}

TEST_F(Laff, FinishesAllLibrariesEvenWithoutAFile)
{
    cdb::cellView* top = lib->dbOpenCellView("top", "layout", 'w');
    // The instance is made before its master exists and so starts unbound. Binding it is part of
    // the closing step over all open libraries, which has to run even when the file can't be
    // opened.
    const cdb::inst* early = top->dbCreateInst("work", "late", "layout", {}, cdb::orient_t::R0);
    lib->dbOpenCellView("late", "layout", 'w');
    io_LaffIn().read("/absent");
    EXPECT_EQ(messages.errors, "Can't open file /absent for read!\n");
    EXPECT_TRUE(early->masterBound());
    EXPECT_FALSE(top->isOutOfDate());
}

} // namespace
