/*
 * Runs io_LakerIn over small display, technology and map texts and compares the layers, units and
 * messages that come of them. Each test calls read(), which writes the three texts into the
 * scratch folder and loads them into the library "work", then looks at the outcome through tech
 * and messages. Reads within one test go into the same library, so layers made by an earlier read
 * are still there in a later one.
 */
#include "platform/cdb/techFile.h"
#include "support/Fixture.h"
#include "tech/io_LakerIn.h"

namespace {

using namespace cdb;
using testing::ElementsAre;
using testing::HasSubstr;

class Braces : public test::Fixture {
protected:
    void read(const std::string& text, const std::string& display = "", const std::string& map = "")
    {
        // Emptied first, so that the exact comparisons see only what this read says.
        messages = {};
        io_LakerIn().read("work", writeFile("d.dsp", display), writeFile("t.tf", text), 1000, true,
                          writeFile("m", map));
    }

    techFile& tech = *lib->tech();
};

// The first keyword is in capitals and still opens its section. The infos count one line style, so
// the short entry "none 2" is left out.
constexpr const char* kDisplay = R"(TFDISPLAYCOLOR {
  { red 255 0 0 }
  {green 0 255 0 blink}
}
tfDisplayStipple {
  { dots {
    1 0 0 0 0
    0 0 0 0 1
  } }
}
tfDisplayLineStyle {
  { solid 2 1 1 }
  { none 2 }
}
tfDisplayGroup {
  { grp red dots green solid }
})";

TEST_F(Braces, ReadsEveryBlock)
{
    read(R"(tfLayoutSystemUnit {
  dbScale 0.0025
}
spacingRules {
  tfLayoutSystemUnit {
    dbScale 1
  }
}
tfStreamIoTable { }
tfLayoutLayerTable {
  def { m1 drawing 10 grp yes no x }
  def { v1 drawing 11 green dots red solid YES yes x } # }
  def { m2 drawing 12 none no no x }
  DEF { m3 drawing 13 grp yes yes x }
  def { m4 drawing 14 grp yes yes x y }
}
tfStreamIoTable {
  def { m1 drawing 31 0 }
  def { v1 drawing 32 1 text }
  def { m2 drawing 70000 0 }
  def{m2 drawing 1 2}
}
tfLayoutConnection {
  def { m1 v1 m2 }
  def { m1 v9 m2 }
  def { m1 v1 }
})",
         kDisplay, "m2 drawing 33 0 # top\n\nm9 drawing 1 0\n  \n");

    // 1 / 0.0025 = 400; the dbScale 1 nested in spacingRules must not replace it.
    EXPECT_EQ(lib->dbuPerUU, 400);
    EXPECT_DOUBLE_EQ(lib->metresPerDbu, 2.5e-9);
    ASSERT_EQ(tech.numUserLayers(), 3);
    const auto look = [&](short layer) {
        const Layer& l = tech.layerTable(layer);
        return std::tuple(l.color.rgb(), l.fillType, l.stipple.name, l.line.width, l.visible, l.selectable);
    };
    EXPECT_EQ(look(0), std::tuple(0xffff0000, lyrFillType::Stipple, "dots", 2, true, false));
    // The flag YES of v1 counts as no, since only the lower-case word is taken.
    EXPECT_EQ(look(1), std::tuple(0xff00ff00, lyrFillType::Outline, "dots", 2, false, true));
    // Byte 4 starts the second row, at four bytes to a row; its fifth cell is bit 4, so 0x10.
    EXPECT_EQ(tech.layerTable(0).stipple.bits.at(4), 0x10);
    EXPECT_TRUE(tech.layerTable(2).visible);
    // m2 has its 33 from the map, as 70000 in the table is refused.
    for (short layer = 0; layer < 3; ++layer) EXPECT_EQ(tech.getLayerGdsLayer(layer), 31 + layer);
    EXPECT_EQ(tech.getLayerGDSPair(2).size(), 1U);
    // The middle name of the entry, v1, comes last here.
    EXPECT_THAT(tech.connLayers(), ElementsAre(connectLayer{0, 2, 1}));

    // The counts include def: the entry of m4 has eight words after it, so 9. In "def{m2" no blank
    // parts the two, which leaves 4 words for 5.
    EXPECT_EQ(messages.errors, "Line 14: Expecting layer table definition\n"
                               "Line 15: Expecting 8 tokens for display name, 9 found\n"
                               "Line 20 of " +
                                   path("t.tf") +
                                   ": the stream layer '70000' is out of its range, 0 to 65535, entry ignored!\n" +
                                   "Line 21: Expecting 5 tokens for tfSreamIoTable, 4 found\n"
                                   "Line 26: Expecting 4 tokens for tfLayoutConnection, 3 found\n");
    EXPECT_EQ(messages.warnings, "Line 13: Group none not found in display.dsp.\n"
                                 "Line 25: Invalid layer v9 purpose drawing, ignored!\n"
                                 "Line 3: Invalid layer m9 purpose drawing for stream layer 1 datatype 0, ignored!\n");
    EXPECT_THAT(messages.infos, HasSubstr("Read 2 colors\nRead 1 stipples\nRead 1 linestyles\nRead 1 groups\n"));
    EXPECT_THAT(messages.infos, HasSubstr("Read 2 layers\nRead 3 stream layers\nRead 1 layout connections\n"));
}

TEST_F(Braces, AFileOfAnotherFormatIsAnError)
{
    const std::string refusal =
        "Nothing in " + path("t.tf") + " is of a technology file: no line opens a section with a keyword and '{'\n";
    // A file with nothing but comments is no error, and neither is an unknown keyword, as long as
    // it opens a section with its bracket.
    const std::pair<std::string, std::string> cases[] = {
        {"hello world\n", refusal},  {"module top (a);\n  assign a = {b, c};\nendmodule\n", refusal},
        {"controls(\n)\n", refusal}, {"# a comment\n\n", ""},
        {"tfUnknown {\n}\n", ""},
    };
    for (const auto& [text, errors] : cases) {
        read(text);
        EXPECT_EQ(messages.errors, errors) << text;
    }
    read("", "hello world\n");
    EXPECT_THAT(messages.errors, HasSubstr("Nothing in " + path("d.dsp") + " is of a display file"));
}

TEST_F(Braces, TheFirstDefinitionOfAColourHolds)
{
    read("tfLayoutLayerTable {\ndef { m1 drawing 1 red none - solid yes yes - }\n}\n",
         "tfDisplayColor {\n{ red 1 2 3 }\n\n{ red 4 5 6 }\n}");
    EXPECT_EQ(messages.warnings, "Line 4 of " + path("d.dsp") + ": Ignoring duplicate colour red\n");
    EXPECT_EQ(tech.layerTable(0).color.rgb(), 0xff010203);
}

TEST_F(Braces, AnUnusableScaleLeavesTheUnits)
{
    // 5 would give 0.2 units per micron, less than one, and 1e-12 far too many for the library.
    for (const std::string scale : {"", "0", "-0.001", "word", "5", "1e-12", "inf"}) {
        read("tfLayoutSystemUnit {\ndbScale " + scale + "\n}");
        EXPECT_EQ(messages.errors, "Line 2: Invalid dbScale, ignored!\n") << scale;
        EXPECT_EQ(lib->dbuPerUU, 1000);
    }
}

TEST_F(Braces, AWideStippleRaisesOnItsEntryLineAndElseHasNoPattern)
{
    std::string row;
    for (int i = 0; i < 200000; ++i) row += " 1";
    EXPECT_THAT(test::raisedBy([&] { read("", "tfDisplayStipple {\n{ wide {" + row + "} }\n}"); }),
                HasSubstr("wide unsupported"));
    // With the row on a line of its own nothing is raised: the layer keeps the name and gets no
    // bits.
    read("tfLayoutLayerTable {\ndef { m1 drawing 1 c wide c s yes yes x }\n}",
         "tfDisplayStipple {\n{ wide {\n" + row + "\n} }\n}");
    EXPECT_EQ(tech.layerTable(0).stipple.name, "wide");
    EXPECT_TRUE(tech.layerTable(0).stipple.bits.empty());
}

} // namespace
