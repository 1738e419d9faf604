// What every text reader of drawings must handle alike: a byte-order mark and damaged bytes.

#include "describe.h"
#include "drawing/io_DxfIn.h"
#include "drawing/io_GerberIn.h"
#include "drawing/io_LaffIn.h"
#include "support/Fixture.h"

#include <functional>

namespace {

using namespace std::string_literals;

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// The readers are public because the tests, being derived classes, couldn't write
// &TextKinds::readDxf for a protected member.
class TextKinds : public test::Fixture {
public:
    // Each reads the text, and describes what it made.
    std::string readDxf(const std::string& text)
    {
        // At 100 units per drawing unit, a LINE with nothing but the end x of 1 becomes 0,0 to
        // 100,0.
        io_DxfIn("work", "top", 100).read(writeFile("in.dxf", text).c_str());
        return test::describe(lib->dbFindCellViewByName("top", "layout"));
    }
    std::string readLaff(const std::string& text)
    {
        io_LaffIn().read(writeFile("in.laff", text).c_str());
        return test::describe(lib->dbFindCellViewByName("top", "layout"));
    }
    // Gerber makes nothing, but logs what it reads.
    std::string readGerber(const std::string& text)
    {
        io_GerberIn().read(writeFile("in.gbr", text).c_str(), "work", "top", "layout");
        return messages.infos;
    }

protected:
    void startAgain()
    {
        // Closing the libraries destroys the one that lib points to, so lib is set again at once.
        // The messages have to go too, as readGerber returns all the infos collected so far.
        db::closeLibraries();
        lib = db::createLib("work");
        messages = {};
    }
};

// One word a line, as DXF writes its groups.
std::string dxfLines(std::string_view words)
{
    std::string text;
    for (const std::string_view word : cppSplit(words)) text.append(word).append("\n");
    return text;
}

TEST_F(TextKinds, AByteOrderMarkIsSkipped)
{
    const std::pair<std::string, std::function<std::string(TextKinds&, const std::string&)>> readers[] = {
        {dxfLines("0 SECTION 2 ENTITIES 0 LINE 11 1 0 ENDSEC 0 EOF"), &TextKinds::readDxf},
        {"library work\ncell top\nrectangle 1 0 0 5 5\n", &TextKinds::readLaff},
        {"%FSLAX24Y24*%X1Y2D01*", &TextKinds::readGerber},
    };
    for (const auto& [text, read] : readers) {
        startAgain();
        const std::string plain = read(*this, text);
        // Two empty results would compare equal and prove nothing, so the plain text has to yield
        // something first.
        ASSERT_NE(plain, "") << text;
        startAgain();
        EXPECT_EQ(read(*this, std::string(kByteOrderMark) + text), plain) << text;
        EXPECT_EQ(messages.errors + messages.warnings, "") << text;
    }
}

TEST_F(TextKinds, DamageIsAnErrorAtItsLineAndTheRestIsRead)
{
    struct Case {
        std::string text;
        std::function<std::string(TextKinds&, const std::string&)> read;
        std::string made;
        std::string error;
    };
    const Case cases[] = {
        // The number is neither 1 nor 1.5: the record is skipped, and the next one read.
        {dxfLines("0 SECTION 2 ENTITIES 0 LINE 10 1\0.5 0 LINE 11 1 0 ENDSEC 0 EOF"s), &TextKinds::readDxf,
         "0 line 0,0 100,0\n", "in.dxf line 8: LINE in cell top skipped: the file is damaged: it holds a NUL byte"},
        {"library work\ncell top\nrectangle 1 0 0 5\0 5\nrectangle 2 0 0 1 1\n\0\0\0\0"s, &TextKinds::readLaff,
         "L2D0 rectangle 0,0 1,1\n", "in.laff line 3: the file is damaged: it holds a NUL byte at column 18"},
        {"%FSLAX40Y40*%\nX1Y2\0D01*X3Y4D01*"s, &TextKinds::readGerber, "Got coord 3000 4000\n",
         "in.gbr line 2: the file is damaged: it holds a NUL byte at column 5"},
        {"%FSLAX40Y40*%\nX1Y2D01*\n\x7f\x02*\nX3Y4D01*"s, &TextKinds::readGerber,
         "Got coord 1000 2000\nGot coord 3000 4000\n",
         "in.gbr line 3: the file is damaged: it holds the control character 0x02 at column 2"},
    };
    for (const Case& c : cases) {
        startAgain();
        // The control characters are escaped in the failure text, so that a NUL or 0x02 stays
        // visible in the log.
        EXPECT_EQ(c.read(*this, c.text), c.made) << cppEscapeControls(c.text);
        EXPECT_THAT(messages.errors, testing::HasSubstr(c.error)) << cppEscapeControls(c.text);
    }
}

} // namespace
