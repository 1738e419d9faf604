// What both dialects do with input that is damaged, or of another kind than they expect.

#include "platform/cdb/library.h"
#include "platform/cdb/openLibraries.h"
#include "platform/cdb/techFile.h"
#include "support/Fixture.h"
#include "tech/io_CdsIn.h"
#include "tech/io_LakerIn.h"

namespace {

using testing::HasSubstr;
using testing::Not;

// Selects the reader: Parentheses goes to io_CdsIn, Braces to io_LakerIn.
enum class Dialect { Parentheses, Braces };

// The texts of the three inputs. One left empty is still written, as an empty file, which draws no
// error.
struct Files {
    std::string display;
    std::string tech;
    std::string map;
};

// Runs either reader on a set of texts. Each read() makes a new library and points tech() and
// layer() at it, so these two may be called only after a first read and then speak of the latest
// one.
class DamagedInput : public test::Fixture {
protected:
    // Into a library of its own, which has the layers M1 and M2 and the pair M1 pin.
    void read(Dialect dialect, const Files& files)
    {
        messages = {};
        // The number rises with each read, so no case finds widths or stream numbers left by the
        // one before; the checks for 0 and -1 rest on that.
        const std::string name = "tech" + std::to_string(++m_reads);
        cdb::techFile& fresh = *db::createLib(name)->tech();
        // These must exist before the files are read: the map of the Braces dialect ignores a
        // layer that the technology lacks, and the checks look M2 up even where its only entry is
        // refused.
        for (const char* layer : {"M1", "M2"}) fresh.createLayer(layer, "drawing");
        fresh.createLayer("M1", "pin");
        const std::string display = writeFile("d", files.display);
        const std::string techFile = writeFile("t", files.tech);
        const std::string map = writeFile("m", files.map);
        if (dialect == Dialect::Parentheses)
            io_CdsIn().read(name, display, techFile, 1000, true, map);
        else
            io_LakerIn().read(name, display, techFile, 1000, true, map);
        m_tech = &fresh;
    }

    // "Line N of PATH: " for one of the files "d", "t" and "m".
    std::string at(int line, const char* file) const
    {
        return "Line " + std::to_string(line) + " of " + path(file) + ": ";
    }

    short layer(const char* name, const char* purpose = "drawing") const { return tech().getLayerNum(name, purpose); }
    const cdb::techFile& tech() const { return *m_tech; }

private:
    int m_reads = 0;
    // Not owned; it points into the library of the last read and is null before the first.
    cdb::techFile* m_tech = nullptr;
};

constexpr Dialect kBoth[] = {Dialect::Parentheses, Dialect::Braces};

// A colour, a layer of that colour, and a map line in each dialect.
Files mappedLayer(Dialect dialect, const std::string& prefix)
{
    // The prefix stands before all three texts, so it forms the first bytes of each file, right in
    // front of a section keyword or a layer name.
    if (dialect == Dialect::Parentheses) {
        return {
            prefix +
                "drDefineColor(\n( display red 255 0 0 )\n)\ndrDefinePacket(\n( display p none solid red red )\n)\n",
            prefix + "layerDefinitions(\ntechDisplays(\n( M1 drawing p t t t t t )\n)\n)\n",
            prefix + "M1 drawing 31 0\n"};
    }
    return {prefix + "tfDisplayColor {\n{ red 255 0 0 }\n}\n",
            prefix + "tfLayoutLayerTable {\ndef { M1 drawing 1 red none - solid yes yes - }\n}\n",
            prefix + "M1 drawing 31 0\n"};
}

TEST_F(DamagedInput, AByteOrderMarkIsPassedOverInEveryFile)
{
    for (const Dialect dialect : kBoth) {
        // The prefix is the byte order mark of UTF-8. Were it taken as part of the first word, the
        // colour section would not be recognised and the map would name a layer other than M1; the
        // colour, the number 31 and the lack of "Unknown" rule out both.
        read(dialect, mappedLayer(dialect, "\xEF\xBB\xBF"));
        EXPECT_EQ(tech().layerTable(layer("M1")).color.rgb(), 0xffff0000) << static_cast<int>(dialect);
        EXPECT_EQ(tech().getLayerGdsLayer(layer("M1")), 31) << static_cast<int>(dialect);
        EXPECT_THAT(messages.errors + messages.warnings, Not(HasSubstr("Unknown"))) << static_cast<int>(dialect);
    }
}

TEST_F(DamagedInput, AControlCharacterIsAnErrorAtItsLineWhichIsPassedOver)
{
    struct Case {
        Dialect dialect;
        Files files;
        std::string error;
    };
    // Built by count, because a string made from a plain literal ends at its first NUL.
    const std::string nul(1, '\0');
    // Columns count from 1: the first damaged line has 21 characters before its NUL, hence column
    // 22. Several bad bytes in a row give one message, for the first of them. Each damaged line
    // closes the brackets it opens, so passing over it whole leaves its section balanced and no
    // second error follows.
    const Case cases[] = {
        {Dialect::Parentheses,
         {"", "spacingRules(\n( minWidth \"M2\" 0.2 )" + nul + "\n( minWidth \"M1\" 0.1 )\n)\n", ""},
         at(2, "t") + "the file is damaged: it holds a NUL byte at column 22\n"},
        {Dialect::Parentheses,
         {"drDefineColor(\n( display red \x01 0 0 )\n)\n", "spacingRules(\n( minWidth \"M1\" 0.1 )\n)\n", ""},
         at(2, "d") + "the file is damaged: it holds the control character 0x01 at column 15\n"},
        {Dialect::Parentheses,
         {"", "spacingRules(\n( minWidth \"M1\" 0.1 )\n)\n", "M2 drawing 32 0" + nul + nul + "\n"},
         at(1, "m") + "the file is damaged: it holds a NUL byte at column 16\n"},
        {Dialect::Braces,
         {"", "tfStreamIoTable {\ndef { M2 drawing 32 0 }\x1b\n}\n", "M1 drawing 31 0\n"},
         at(2, "t") + "the file is damaged: it holds the control character 0x1b at column 24\n"},
        {Dialect::Braces,
         {"", "", nul + nul + nul + "\nM1 drawing 31 0\n"},
         at(1, "m") + "the file is damaged: it holds a NUL byte at column 1\n"},
    };
    for (const Case& c : cases) {
        read(c.dialect, c.files);
        EXPECT_EQ(messages.errors, c.error) << c.files.tech << c.files.map;
        // The damaged line gives nothing; the next is read.
        EXPECT_EQ(tech().layerTable(layer("M2")).width, 0);
        // The map line for M2 was complete before its NUL bytes, yet it must give no number: the
        // whole line is dropped, not just its end.
        EXPECT_EQ(tech().getLayerGdsLayer(layer("M2")), -1);
        // Checked only where the case has an intact rule for M1: 0.1 micron at 1000 units is 100.
        if (c.files.tech.find("\"M1\" 0.1") != std::string::npos) {
            EXPECT_EQ(tech().layerTable(layer("M1")).width, 100);
        }
        if (c.files.map.find("M1") != std::string::npos) {
            EXPECT_EQ(tech().getLayerGdsLayer(layer("M1")), 31);
        }
    }
}

TEST_F(DamagedInput, AFieldThatHoldsNoNumberIsNamedAndItsEntrySkipped)
{
    struct Case {
        Dialect dialect;
        Files files;
        std::string error;
    };
    const auto colour = [](const std::string& entry) { return "drDefineColor(\n" + entry + "\n)\n"; };
    const auto rule = [](const std::string& entry) { return "spacingRules(\n" + entry + "\n)\n"; };
    const Case cases[] = {
        {Dialect::Parentheses,
         {colour("( display blue 4294967296 0 0 )"), "", ""},
         at(2, "d") + "the red value '4294967296' is out of its range, 0 to 255, entry ignored!\n"},
        {Dialect::Parentheses,
         {colour("( display blue 0 0 nan )"), "", ""},
         at(2, "d") + "the blue value 'nan' is not a number, entry ignored!\n"},
        {Dialect::Parentheses,
         {colour("( display blue 0 0x10 0 )"), "", ""},
         at(2, "d") + "the green value '0x10' has 'x10' after its number, entry ignored!\n"},
        {Dialect::Parentheses,
         {"drDefineLineStyle(\n( display thick 2x ( 1 1 1 ) )\n)\n", "", ""},
         at(2, "d") + "the line width '2x' has 'x' after its number, entry ignored!\n"},
        {Dialect::Parentheses,
         {"drDefineStipple(\n( display dots ( ( 1 0 0 x )\n( 1 1 1 1 ) ) )\n)\n", "", ""},
         at(2, "d") + "the stipple cell 'x' is not a number, entry ignored!\n"},
        {Dialect::Parentheses,
         {"", rule("( minWidth \"M2\" abc )"), ""},
         at(2, "t") + "the value 'abc' is not a number, entry ignored!\n"},
        {Dialect::Parentheses,
         {"", rule("( minSpacing \"M2\" 1,5 )"), ""},
         at(2, "t") + "the value '1,5' has ',5' after its number, entry ignored!\n"},
        {Dialect::Parentheses,
         {"", rule("( minArea \"M2\" 1e-400 )"), ""},
         at(2, "t") + "the value '1e-400' is too small to be told from 0, entry ignored!\n"},
        {Dialect::Parentheses,
         {"", "controls(\ntechParams(\n( lambda 1.2.3 )\n)\n)\n", ""},
         at(3, "t") + "the techParam value '1.2.3' has '.3' after its number, entry ignored!\n"},
        {Dialect::Parentheses,
         {"", "mfgGridResolution(\n( 5e )\n)\n", ""},
         at(2, "t") + "the manufacturing grid '5e' has 'e' after its number, entry ignored!\n"},
        {Dialect::Parentheses,
         {"", "multipartPathTemplates(\n ( wire\n  ((M2 drawing) 0.5x t flush 0 0)\n ))\n", ""},
         at(3, "t") + "the width '0.5x' has 'x' after its number, entry ignored!\n"},
        {Dialect::Parentheses,
         {"", "viaDefs(\nstandardViaDefs(\n( v M1 M2 (M2 0.1 0.1)\n(1.5 1)\n)\n)\n)\n", ""},
         at(5, "t") + "the number of rows '1.5' is not a whole number, entry ignored!\n"},
        {Dialect::Parentheses,
         {"", "", "M2 drawing 70000 0\n"},
         at(1, "m") + "the stream layer '70000' is out of its range, 0 to 65535, entry ignored!\n"},
        {Dialect::Braces,
         {"tfDisplayColor {\n{ blue 256 0 0 }\n}\n", "", ""},
         at(2, "d") + "the red value '256' is out of its range, 0 to 255, entry ignored!\n"},
        {Dialect::Braces,
         {"tfDisplayLineStyle {\n{ thick 2.5 1 1 }\n}\n", "", ""},
         at(2, "d") + "the line width '2.5' is not a whole number, entry ignored!\n"},
        {Dialect::Braces,
         {"", "tfStreamIoTable {\ndef { M2 drawing 3x 0 }\n}\n", ""},
         at(2, "t") + "the stream layer '3x' has 'x' after its number, entry ignored!\n"},
        {Dialect::Braces,
         {"", "tfStreamIoTable {\ndef { M2 drawing 3\nx 0 }\n}\n", ""},
         "Line 2: Expecting 5 tokens for tfSreamIoTable, 4 found\nLine 3: Expecting 5 tokens for tfSreamIoTable, 2 "
         "found\n"},
        {Dialect::Braces,
         {"", "", "M2 drawing 3 -1\n"},
         at(1, "m") + "the datatype '-1' is out of its range, 0 to 65535, entry ignored!\n"},
    };
    for (const Case& c : cases) {
        read(c.dialect, c.files);
        EXPECT_EQ(messages.errors, c.error) << c.files.display << c.files.tech << c.files.map;
        // The entries that name M2 leave it without width, spacing or stream number, so a refused
        // entry is not applied in part.
        EXPECT_EQ(tech().layerTable(layer("M2")).width, 0);
        EXPECT_EQ(tech().layerTable(layer("M2")).spacing, 0);
        EXPECT_EQ(tech().getLayerGdsLayer(layer("M2")), -1);
    }
    // The colour is not defined, so a layer that uses it is told so.
    read(Dialect::Braces, {"tfDisplayColor {\n{ blue 256 0 0 }\n}\n",
                           "tfLayoutLayerTable {\ndef { M1 drawing 1 blue none - solid yes yes - }\n}\n", ""});
    EXPECT_THAT(messages.errors, HasSubstr("Line 2: Did not find colour blue.\n"));
}

TEST_F(DamagedInput, AStatementOutsideEverySectionIsNamed)
{
    struct Case {
        Dialect dialect;
        Files files;
        std::string warnings;
    };
    const Case cases[] = {
        {Dialect::Parentheses,
         {"", "spacingRules(\n( minWidth \"M1\" 0.1 ))\n( minWidth \"M2\" 0.2 )\n", ""},
         at(3, "t") + "Unknown statement minWidth, skipped\n"},
        {Dialect::Parentheses,
         {"", "spacingRules(\n)\n'( minWidth \"M2\" 0.2 )\nfooRules(\n( a 1 )\n)\n", ""},
         at(3, "t") + "Unknown statement minWidth, skipped\n" + at(4, "t") + "Unknown statement fooRules, skipped\n"},
        {Dialect::Parentheses, {"drDefineColor(\n)\ndrDefineDisplay(\n( display )\n)\n", "layerRules\n(\n)\n", ""}, ""},
        {Dialect::Braces,
         {"", "tfLayoutLayerTable {\n}\n}\ndef { M2 drawing 1 grp yes yes x }\ntfLayoutRules {\n  a 1\n}\n", ""},
         at(4, "t") + "Unknown statement def, skipped\n" + at(5, "t") + "Unknown statement tfLayoutRules, skipped\n"},
        {Dialect::Braces,
         {"tfDisplayColor {\n}\nblue 0 0 255\n", "", ""},
         at(3, "d") + "Unknown statement blue, skipped\n"},
    };
    for (const Case& c : cases) {
        read(c.dialect, c.files);
        EXPECT_EQ(messages.warnings, c.warnings) << c.files.display << c.files.tech;
    }
}

TEST_F(DamagedInput, AStringOpenAtTheEndOfItsLineIsAnError)
{
    // The bracket that should close the entry stands inside the open string. Were it simply lost,
    // the section would stay open to the end of the file and functions would not be read; "metal"
    // making M2 a Routing layer shows that it was.
    read(Dialect::Parentheses,
         {"", "spacingRules(\n( minWidth \"M1 0.1 )\n)\nfunctions(\n( M2 \"metal\" 2 )\n)\n", ""});
    EXPECT_EQ(messages.errors, at(2, "t") + "A string is not closed on its line\n");
    // The section still ends at its own bracket, so the next one is read.
    EXPECT_EQ(tech().layerTable(layer("M2")).type, cdb::lyrType::Routing);
}

TEST_F(DamagedInput, AMapLineNamesThePairItLikelyMeansAndAnotherFormat)
{
    struct Case {
        Dialect dialect;
        std::string map;
        std::string said;
    };
    // The lines of another format have four words too, so their number alone would not tell them
    // from a valid line: the comma and the slash do. M9 has no pair that differs only in case, so
    // no second message follows its warning.
    const Case cases[] = {
        {Dialect::Parentheses, "M1 PIN 15 0\n",
         "Line 1: Unknown layer M1 purpose PIN for stream layer 15 datatype 0\n" + at(1, "m") +
             "The technology has layer M1 purpose pin, which differs only in case\n"},
        {Dialect::Braces, "m2 Drawing 15 0\n",
         "Line 1: Invalid layer m2 purpose Drawing for stream layer 15 datatype 0, ignored!\n" + at(1, "m") +
             "The technology has layer M2 purpose drawing, which differs only in case\n"},
        {Dialect::Braces, "M9 drawing 15 0\n",
         "Line 1: Invalid layer M9 purpose drawing for stream layer 15 datatype 0, ignored!\n"},
        {Dialect::Parentheses, "M1 drawing,pin 31 0\n",
         at(1, "m") + "This line is of another layer map format, ignored!\n"},
        {Dialect::Braces, "NAME M1/drawing 31 0\n",
         at(1, "m") + "This line is of another layer map format, ignored!\n"},
    };
    for (const Case& c : cases) {
        read(c.dialect, {"", "", c.map});
        // Joined, warnings first, so that one text per case covers both severities.
        EXPECT_EQ(messages.warnings + messages.errors, c.said) << c.map;
        // The likely pair is only named in the message; the number 15 must not go to M1 pin.
        EXPECT_EQ(tech().getLayerGdsLayer(layer("M1", "pin")), -1) << c.map;
    }
}

} // namespace
