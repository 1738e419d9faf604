/*
 * Feeds short result texts to the Calibre and Hercules readers and compares, as exact strings, the
 * markers they leave in cell top and the messages they report. Two tests send a table of cases
 * through one helper, which writes the text to a file, parses it and turns the markers back into
 * text. The message log is shared, so a case's messages have to be compared before the next read.
 * A last test covers input that the constructors refuse before any parsing.
 */
#include "Layouts.h"
#include "verify/io_CalibreIn.h"
#include "verify/io_HercIn.h"

using namespace test;

namespace {

class DrcResults : public Fixture {
protected:
    // A line for each marker: its points and its reason.
    template <class Reader>
    std::string read(const std::string& content)
    {
        // Without this reset, messages of earlier cases would stay in the log and fail the exact
        // comparison that follows the call.
        messages = {};
        // The view is opened before the reader runs and looked at afterwards, which works only
        // because the reader gets the same library, cell and view names.
        const cdb::cellView* cv = lib->dbOpenCellView("top", "layout", 'w');
        Reader(writeFile("results", content), "work", "top", "layout").parse();
        std::string text;
        // Markers are joined with nothing between them, so their order and number are part of the
        // comparison too.
        for (const cdb::figure* marker : cv->objectsOn(cdb::kMarkerLayer)) {
            for (const cdb::Point p : std::span(marker->ptlist(), marker->nPoints()))
                text += cppFormat("%d,%d ", p.x, p.y);
            text += cppFormat("[%s]", marker->dbGetStringProp("drcWhy"));
        }
        return text;
    }
};

struct Case {
    // Some cases hold a NUL byte; they build their string with an explicit length, since a plain
    // literal would end at the NUL.
    std::string content;
    std::string markers;
    std::string messages;
};

// A different unit alone is scaled to the cell's, and a different name alone is only reported;
// both together make the reader give up. With top 3000, the placement 0 1 -1 0 300 0 turns the
// point 10,20 into 280,10, and a third of that in whole units is 93,3. The cn line without numbers
// ends the placement, so 3,0 then becomes plain 1,0.
TEST_F(DrcResults, Calibre)
{
    const std::string triangle = "p 1 3\n0 0\n10 0\n10 20\n";
    // The messages quote this path, so the name must match the one that read writes to.
    const std::string file = path("results");
    // In the first case, M2.W announces no lines of text and gets its name alone as the reason,
    // and its polygon of two points makes no marker. Counts of 2000000000 over a few lines check
    // that reading ends with the file, whatever the count promises. The point 2000000000,5 fits 32
    // bits as written, but its placement doubles it to 4000000000, so its polygon is dropped.
    const Case cases[] = {
        {"top 1000\r\nM1.S\n2 2 2 Jan 1\nRule File Pathname: r\n< 1 \xC2\xB5m\n" + triangle +
             "e 2 2\n0 0 5 5\n1 1 6 6\nM2.W\n1 1 0\nE 1 3\n0 0\n1 0\n0 1\np 2 2\n0 0\n1 1\n",
         "0,0 10,0 10,20 [M1.S\n< 1 \xB5m\n]0,0 5,5 [M1.S\n< 1 \xB5m\n]1,1 6,6 [M1.S\n< 1 \xB5m\n]0,0 1,0 0,1 [M2.W]",
         ""},
        // The mark of UTF-8 is no part of the cell's name.
        {"\xEF\xBB\xBFtop 1000\nr\n" + triangle, "0,0 10,0 10,20 [r\n]", ""},
        {"top\nr\n" + triangle, "0,0 10,0 10,20 [r\n]", ""},
        {"top 3000\nr\ne 1 3\nCN a c 0 1 -1 0 300 0\n0 0 10 20\n0 0 3 0\ncn a\n0 0 3 0\n",
         "100,0 93,3 [r\n]100,0 100,1 [r\n]0,0 1,0 [r\n]", "Calibre dbu 3000 does not match current cell 1000\n"},
        {"other 1000\nr\n" + triangle, "0,0 10,0 10,20 [r\n]",
         "Calibre cell name other does not match current cell top\n"},
        {"other 2000\nr\n" + triangle, "",
         "Calibre cell name other does not match current cell top\nCalibre dbu 2000 does not match current cell 1000\n"
         "This does not appear to be a Calibre error file... aborting.\nNothing was read from " +
             file + "\n"},
        {"", "", "Calibre cell name not found! Aborting.\n"},
        {"top 1000\nr\ne 1 2000000000\n1 2 3\n1 2 3 4\n", "1,2 3,4 [r\n]",
         "Expecting 4 coordinates for line 1 2 3\nExpecting 4 coordinates for line \n"},
        {"top 1000\nr\np 1 2000000000\n", "", "Expecting 2 coordinates for line \n"},
        {"top 1000\nr\n1 1 2000000000\n", "", ""},
        {"top 1000\nr\np 1 4\nCN a c 2 0 0 2 0 0\n0 0\n5 0\n2000000000 5\n0 5\n", "",
         "Coordinate out of range on line 7: 2000000000 5\n"},
        // A coordinate beyond 32 bits, or one that is no number, spoils its result.
        {"top 1000\nr\np 1 3\n0 0\n2147483648 0\n0 9\ne 2 2\n0 0 -2147483649 1\n0 0 99999999999999999999 1\np 3 3\n"
         "0 x\n5 0\n0 5\np 4 3\n100 abc\n5 0\n0 5\ne 5 1\n1 2 3 4.0\np 6 3\n1 1\n0 0\n0 1e3\np 7 3\n0 0\n5 0\n0 5\n",
         "0,0 5,0 0,5 [r\n]",
         file + " line 5: the x coordinate '2147483648' is out of its range, -2147483648 to 2147483647\n" + file +
             " line 8: the x coordinate '-2147483649' is out of its range, -2147483648 to 2147483647\n" + file +
             " line 9: the x coordinate '99999999999999999999' is out of its range, -2147483648 to 2147483647\n" +
             file + " line 11: the y coordinate 'x' is not a number\n" + file +
             " line 15: the y coordinate 'abc' is not a number\n" + file +
             " line 19: the y coordinate '4.0' has '.0' after its number\n" + file +
             " line 23: the y coordinate '1e3' has 'e3' after its number\n"},
        // So does a placement beyond 32 bits, until the next one.
        {"top 1000\nr\ne 1 3\nCN a c 1 0 0 1 4294967296 0\n0 0 1 1\n0 0 2 2\nCN a c 1 0 0 1 10 0\n0 0 3 3\n",
         "10,0 13,3 [r\n]",
         file + " line 4: the transform's x offset '4294967296' is out of its range, -2147483648 to 2147483647\n" +
             file + " line 4: the results that this line places are skipped\n"},
        {"top 1000\nr\n1 1 9999999999\nq\np 1 9999999999\n0 0\n", "",
         file + " line 3: the count '9999999999' is out of its range, -2147483648 to 2147483647\n" + file +
             " line 5: the count '9999999999' is out of its range, -2147483648 to 2147483647\n"},
        // A damaged line is skipped: a vertex of it spoils its polygon.
        {"top 1000\nr\np 1 3\n0 0\n" + std::string("10\0 0\n", 6) + "10 20\n" + triangle, "0,0 10,0 10,20 [r\n]",
         file + " line 5: the file is damaged: it holds a NUL byte at column 3; the line is skipped\n"},
        // Nothing of the format: another cell and no unit, or a name and a word.
        {"hello\nworld\n", "",
         "Calibre cell name hello does not match current cell top\n" + file +
             " holds no Calibre results: no line gives the counts of a rule check or a result\n"},
        {"hello world\n", "",
         "Calibre cell name hello does not match current cell top\nCalibre dbu 0 does not match current cell 1000\n"
         "This does not appear to be a Calibre error file... aborting.\nNothing was read from " +
             file + "\n"},
        {"top 1000\n", "", ""},
        {"other 1000\n", "", "Calibre cell name other does not match current cell top\n"},
    };
    for (const Case& c : cases) {
        // The read has to come first, as it fills the messages that the next check compares.
        EXPECT_EQ(read<io_CalibreIn>(c.content), c.markers) << c.content;
        EXPECT_EQ(messages.all, c.messages) << c.content;
    }
}

// A record becomes four corners starting from its first pair, and swapped pairs are not put in
// order: (1, 1) (0, 0) starts at 100,100.
TEST_F(DrcResults, Hercules)
{
    // The listing is in user units, so 1.5 becomes 150 here. The factor also decides the range:
    // 1e9 fits 32 bits, but a hundred times that does not, and the record is reported.
    lib->dbuPerUU = 100;
    const std::string file = path("results");
    const std::string table = " Structure      ( lower left x, y ) ( upper right x, y )\n- - - - -\n";
    // The line of spaces in the first case ends its table, so the second top record is not read.
    // Its structure is called comment, which must not be taken for a reason. The overlong number
    // has 401 characters: 281 are shown, 87 cut and the last 33 shown.
    const Case cases[] = {
        {"Structure name:      comment\n" + table + "top (1.5, 2) (3, 4.25)\n  \ntop (0, 0) (1, 1)\n",
         "150,200 300,200 300,425 150,425 []", ""},
        {"\xEF\xBB\xBF\tCOMMENT = \"too wide\"\n#####--- ERR_COMMENT\n" + table +
             "a (1, 1) (0, 0)\n\nNo \"comment\"\n" + table + "a 0 0 1 1",
         "100,100 0,100 0,0 100,0 [too wide]0,0 100,0 100,100 0,100 [No comment]", ""},
        // A word, or a number with more after it, spoils its record; a damaged line is skipped, and the table goes on.
        {table + "\t\na (1e9, 0) (1, 1)\na (1e400, 0) (1, 1)\na 1e-400 0 1 1\na (12x, 4.0) (1, 1)\na 0 0 x 1\n" +
             std::string("a 0 0 \0 1\n", 10) + "a 0 0 1 1\n",
         "0,0 100,0 100,100 0,100 []",
         "Expecting a cell name and 4 coordinates on line 3: \t\nCoordinate out of range on line 4: a (1e9, 0) (1, "
         "1)\n" +
             file + " line 5: the lower left x '1e400' is out of range; the record is skipped\n" + file +
             " line 6: the lower left x '1e-400' is too small to be told from 0; the record is skipped\n" + file +
             " line 7: the lower left x '12x' has 'x' after its number; the record is skipped\n" + file +
             " line 8: the upper right x 'x' is not a number; the record is skipped\n" + file +
             " line 9: the file is damaged: it holds a NUL byte at column 7; the line is skipped\n"},
        // A line that long is quoted by its start and its end.
        {table + "a 0 0 1" + std::string(400, '0') + " 1\n", "",
         file + " line 3: the upper right x '1" + std::string(280, '0') + " ...[87 characters cut]... " +
             std::string(33, '0') + "' is out of range; the record is skipped\n"},
        {"Library name: lib\n", "", ""},
        {"#####--- ERR_M1.S\n", "", ""},
        // Nothing of the format.
        {"", "",
         path("results") + " holds no Hercules error listing: no line names a library or a structure, or "
                           "heads a table\n"},
        {"hello world\nNo comment\nStructure name\n", "", ""},
        {"VERSION 5.8 ;\nLAYER M1\n  TYPE ROUTING ;\nEND M1\n", "",
         path("results") + " holds no Hercules error listing: no line names a library or a structure, or heads a "
                           "table\n"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(read<io_HercIn>(c.content), c.markers) << c.content;
        EXPECT_EQ(messages.all, c.messages) << c.content;
    }
}

// The lambdas only construct a reader, so the errors come before parse. No line here writes f, yet
// the messages name the library or the cell: io_HercIn looks those up before the file.
TEST_F(DrcResults, WhatCannotBeOpenedRaises)
{
    const std::string gds("\0\6\0\2\0\3\0\x1c\1\2", 10);
    EXPECT_EQ(raisedBy([&] { io_CalibreIn(writeFile("r.gds", gds), "work", "top", "layout"); }),
              path("r.gds") + " is a GDSII file; read it with read-gds\n");
    EXPECT_EQ(raisedBy([&] { io_HercIn(writeFile("r.png", "\x89PNG\r\n\x1a\n"), "work", "top", "layout"); }),
              path("r.png") + " is a PNG image\n");
    EXPECT_EQ(raisedBy([] { io_HercIn("f", "none", "top", "layout"); }), "Can't find library none\n");
    EXPECT_EQ(raisedBy([] { io_HercIn("f", "work", "top", ""); }), "Can't open cell top\n");
    EXPECT_EQ(raisedBy([] { io_CalibreIn("/no/file", "work", "top", "layout"); }), "Can't open file /no/file\n");
}

} // namespace
