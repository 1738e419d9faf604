/*
 * Feeds short Gerber texts to the reader and checks what it logs, since coordinates appear as
 * messages and add no shapes to the cell. Problems inside the file are logged and still give the
 * result 1, a start that fails gives 0, and a bad format statement raises an exception.
 */
#include "drawing/io_GerberIn.h"
#include "support/Fixture.h"

namespace {

class Gerber : public test::Fixture {
protected:
    // The cell top must go first, because the reader refuses a cell that already exists. Messages
    // are cleared before that, so the checks see those of this call alone.
    int read(const std::string& text)
    {
        messages = {};
        lib->dbDeleteCellView("top", "layout");
        return io_GerberIn().read(writeFile("in.gbr", text).c_str(), "work", "top", "layout");
    }
};

TEST_F(Gerber, LogsCommentsAndCoordinates)
{
    // The results are in thousandths. In format 24 with leading zeros omitted (L), X123 means
    // 0.0123, which is 12.3 and rounds to 12, while Y57 gives 5.7 and rounds to 6. With trailing
    // zeros omitted (T), X123 is filled up to 123000, or 12.3, and gives 12300. Without a format,
    // X1 is a whole 1.
    const std::pair<const char*, const char*> cases[] = {
        {"%FSTAX24Y24*%X123Y5D01*", "Got coord 12300 50000\n"},
        {"%FSLAX24Y24*%X123Y57D01*", "Got coord 12 6\n"},
        {"%fsLIx24y24*%x10005Y*", "Got coord 1001 0\n"},
        {"X1Y2", "Got coord 1000 2000\n"},
        {"G01X1\r\n 2Y\t3X4Y5D02*", "Got coord 12000 3000\nGot coord 4000 5000\n"},
        {"G03X1Y2I3J4*G02X5Y6*G54D10*Y7D01*M02*", "Got coord 1000 2000\n"},
        {"G04 a comment*\n", "G04acomment\n"},
        {"%MOIN*FSLAX13Y13*%X1Y2*%ADD10C,0.1*X3Y4*", "Got coord 1000 2000\n"},
        {"X1Y2*X-3Y4*X5*X6y7*X8Y9*", "Got coord 1000 2000\nExpecting 'Y', got -\nExpecting 'Y', got *\nExpecting 'Y', "
                                     "got y\nGot coord 8000 9000\n"},
    };
    for (const auto& [text, log] : cases) {
        EXPECT_EQ(read(text), 1) << text;
        EXPECT_EQ(messages.all, log) << text;
        EXPECT_EQ(lib->dbFindCellViewByName("top", "layout")->getNumShapes(), 0U);
    }
}

TEST_F(Gerber, ACoordinateBeyond32BitsIsAnError)
{
    // The limit applies after scaling: 2147484 itself fits, but times 1000 it exceeds 2147483647.
    // The X1Y1 that follows must still be logged, hence the count of 1.
    const std::pair<const char*, const char*> cases[] = {
        {"G01*\nX2147484Y0*X1Y1*", "in.gbr line 2: a coordinate in X2147484Y0 is beyond 32 bits once scaled\n"},
        {"%FSLAX24Y24*%\n\nX1Y99999999999*X1Y1*",
         "in.gbr line 3: a coordinate in X1Y99999999999 is beyond 32 bits once scaled\n"},
    };
    for (const auto& [text, error] : cases) {
        EXPECT_EQ(read(text), 1) << text;
        EXPECT_THAT(messages.errors, testing::EndsWith(error)) << text;
        EXPECT_EQ(test::countOf(messages.infos, "Got coord"), 1U) << text;
    }
}

TEST_F(Gerber, ABadFormatStatementRaises)
{
    const std::pair<const char*, const char*> cases[] = {
        {"%FSLAZ24Y24*%", "Bad FS format at line FSLAZ24Y24\n"},
        {"%FSLAX24Z24*%", "Bad FS format at line FSLAX24Z24\n"},
        {"%FSLAX24Y2*%", "Bad FS format at line FSLAX24Y2\n"},
        {"%FSLAX24Y25*%", "Inconsistent X/Y units at line FSLAX24Y25\n"},
        // A digit count that is no digit would be taken as 0.
        {"%FSLAXa4Ya4*%", "Bad FS format at line FSLAXa4Ya4\n"},
        {"%FSLAX2-Y2-*%", "Bad FS format at line FSLAX2-Y2-\n"},
    };
    // The exception leaves read early; whatever cell it left behind is deleted at the start of the
    // next round.
    for (const auto& c : cases) EXPECT_EQ(test::raisedBy([&] { read(c.first); }), c.second);
}

TEST_F(Gerber, NamesCodesThatItDoesNotKnow)
{
    // The codes of the format stay quiet, with short D codes and aperture selections.
    EXPECT_EQ(read("G01*G03*G10*G11*G12*M00*M01*D1*D2*D3*D10*D999*Y7D01*I1J2*M02*"), 1);
    EXPECT_EQ(messages.all, "");

    // A warning quotes three characters from the start of the code, so G1X1Y2 is reported as
    // 'G1X'. Lines are counted over the whole file, blank ones included.
    const std::pair<const char*, const char*> cases[] = {
        {"G01*\nG1X1Y2*", "in.gbr line 2: the code 'G1X' is unknown, the block is skipped\n"},
        {"N10G01X1Y2*", "in.gbr line 1: the code 'N10' is unknown, the block is skipped\n"},
        {"\n\nD00*", "in.gbr line 3: the code 'D00' is unknown, the block is skipped\n"},
        {"X1Y2G99*", "in.gbr line 1: the code 'G99' is unknown, the block is skipped\n"},
    };
    for (const auto& [text, warning] : cases) {
        EXPECT_EQ(read(text), 1) << text;
        EXPECT_THAT(messages.warnings, testing::EndsWith(warning)) << text;
        EXPECT_EQ(test::countOf(messages.warnings, "\n"), 1U) << text;
    }
}

TEST_F(Gerber, AFailedStartLeavesTheLibraryAsItWas)
{
    const std::string file = writeFile("in.gbr", "M02*");
    cdb::cellView* kept = lib->dbOpenCellView("kept", "layout", 'w');
    kept->dbCreateRect({0, 0, 1, 1}, 0);

    EXPECT_EQ(io_GerberIn().read(file.c_str(), "absent", "top", "layout"), 0);
    // A directory must fail like a file that can't be opened, and no empty cell top may remain,
    // which the count of cells below confirms.
    EXPECT_EQ(io_GerberIn().read("/", "work", "top", "layout"), 0);
    EXPECT_EQ(io_GerberIn().read(file.c_str(), "work", "kept", "layout"), 0);
    EXPECT_EQ(messages.errors,
              "Library absent does not exist!\nCan't open file / for read!\nCan't create kept layout!\n");
    EXPECT_EQ(lib->cellViews().size(), 1U);
    EXPECT_EQ(kept->getNumShapes(), 1U);
}

} // namespace
