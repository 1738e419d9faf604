/*
 * Runs io_CdsIn over small display, technology and map texts and compares layers, rules, vias,
 * path templates and messages with what the texts should give. The fixture first puts five layers
 * into the library "work"; read() then writes the three files and loads them into it, and the
 * tests look at tech, lib and messages. Repeated reads in one test add to the same library, while
 * messages holds just the latest read. Lengths are in microns in the texts and, at 1000 units per
 * micron, in whole units in the results.
 */
#include "platform/cdb/techFile.h"
#include "support/Fixture.h"
#include "tech/io_CdsIn.h"

namespace {

using namespace cdb;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;
using Rule = techFile::PairRule;

class Parenthesised : public test::Fixture {
protected:
    Parenthesised()
    {
        // The order of creation gives the numbers 0 to 4 that the constants M1 to M1Pin repeat;
        // change both together.
        for (const char* name : {"M1", "M2", "V1", "IMP"}) tech.createLayer(name, "drawing");
        tech.createLayer("M1", "pin");
    }

    void read(const std::string& text, const std::string& display = "", const std::string& map = "")
    {
        messages = {};
        io_CdsIn().read("work", writeFile("d.drf", display), writeFile("t.tf", text), 1000, true, writeFile("m", map));
    }

    // Finds the layer by name on each call, as most tests let the files create layers first.
    const Layer& layer(const char* name) const { return tech.layerTable(tech.getLayerNum(name, "drawing")); }

    static constexpr short M1 = 0, M2 = 1, V1 = 2, IMP = 3, M1Pin = 4;
    techFile& tech = *lib->tech();
};

TEST_F(Parenthesised, SetsBothUnitsAndKeepsThemWhenAFileIsMissing)
{
    // The units are set before the technology file is opened: the read fails, yet "new" exists
    // with 2000 units, and a micron divided by 2000 is 5e-10 metres.
    EXPECT_EQ(test::raisedBy([&] { io_CdsIn().read("new", writeFile("d", ""), "/no/file", 2000, false, ""); }),
              "Can't open file /no/file\n");
    EXPECT_EQ(db::getLibByName("new")->dbuPerUU, 2000);
    EXPECT_DOUBLE_EQ(db::getLibByName("new")->metresPerDbu, 5e-10);
    // A missing map raises nothing, unlike a missing technology file. This read also brings the
    // library to 1000 units, which the last check expects.
    EXPECT_EQ(test::raisedBy([&] { io_CdsIn().read("new", path("d"), path("d"), 1000, false, "/no/file"); }), "");
    // Zero units per micron are refused.
    EXPECT_NE(test::raisedBy([&] { io_CdsIn().read("new", {}, 0); }), "");

    // A size set by hand survives a read that asks for the same units per micron, exactly and not
    // just nearly.
    lib->metresPerDbu = 25.4e-9;
    io_CdsIn().read("work", {}, lib->dbuPerUU);
    EXPECT_EQ(lib->metresPerDbu, 25.4e-9);

    // A library that holds a cell keeps the units it is measured in.
    db::getLibByName("new")->dbOpenCellView("A", "layout", 'w');
    io_CdsIn().read("new", {}, 4000);
    EXPECT_EQ(db::getLibByName("new")->dbuPerUU, 1000);
    EXPECT_THAT(messages.warnings, testing::HasSubstr("Library new holds data at 1000 dbuPerUU and keeps them"));
}

TEST_F(Parenthesised, LayersTakeTheirLookFromTheDisplayFile)
{
    // Keywords match in any case, but the display name must be "display" as written: the entries
    // for "Display" and "screen" are passed over, so blue stays undefined and red is 255 0 16. The
    // techLayers entry "(b 4)" has no blanks inside its brackets and falls short in words.
    read(R"(layerDefinitions(
 techPurposes(
  ( drawing 252 )
  ( fin 3 )
 )
 techLayers(
  ( a 1 )
  ( a 2 )
  ( Row 3 )
  (b 4)
 )
 techDisplays(
  ( a drawing dotted t nil t t t )
  (b drawing plain nil t t t T )
  ( c drawing odd t t t t t )
  ( d drawing none nil t t t t )
  ( e drawing defaultPacket t t t t t )
  ( Row drawing plain t t t t t )
  ( f drawing plain t t t t t)
 )
))",
         R"(DRDEFINECOLOR(
 ( Display blue 0 0 255 )
 ( screen red 1 1 1 )
 (display red 255 0 16)
)
drDefineStipple(
 ( display dot ( ( 1 0 0 ) ; three cells make four
   ( 0 0 0 1 1 1 1 1 1 )
   ( 0 1 0 ) ) )
 ( display dot ( ( 1 1 1 1 ) ) )
)
drDefineLineStyle(
 (display thin 1 ( 1 1 1 ) )
 ( display dashed 3 ( 1 0 ) )
)
drDefinePacket(
 ( display dotted dot dashed red red )
 ( display plain dot dots red red solid )
 ( display odd dot thin blue red fancy )
))");
    const Layer& a = layer("a");
    EXPECT_EQ(a.color.rgb(), 0xffff0010);
    EXPECT_EQ(a.fillType, lyrFillType::Stipple);
    // The pattern is repeated to 32 by 32 cells, four bytes to a row, the first cell in the lowest
    // bit. Three rows of three are filled up with zeros to four by four: row 0 is 1000, so its
    // byte 3 is 0x11. Row 1 is cut to the first row's width, which drops its ones and leaves 0.
    // Byte 120 starts row 30, and 30 modulo 4 is row 2, 0100, so 0x22.
    ASSERT_EQ(a.stipple.bits.size(), 128U);
    EXPECT_EQ(std::tuple(a.stipple.name, a.stipple.width, a.stipple.bits[3], a.stipple.bits[4], a.stipple.bits[120]),
              std::tuple("dot", 8, 0x11, 0, 0x22));
    EXPECT_EQ(std::tuple(a.line.pen, a.line.width, a.visible, a.selectable), std::tuple(Qt::DashLine, 3, true, false));
    const Layer& b = layer("b");
    // The fill word solid in the packet wins over its stipple dot. The last flag is a capital T,
    // which does not count as t, so b is not valid.
    EXPECT_EQ(std::tuple(b.fillType, b.line.pen, b.visible, b.valid),
              std::tuple(lyrFillType::Solid, Qt::DotLine, false, false));
    // White stands in for the undefined blue.
    EXPECT_EQ(std::tuple(layer("c").color.rgb(), layer("c").line.pen), std::tuple(0xffffffff, Qt::NoPen));
    EXPECT_TRUE(layer("d").visible);
    // The fixture's five and five more, though the file names seven layers.
    EXPECT_EQ(tech.numUserLayers(), 5 + 5);

    EXPECT_EQ(messages.errors, "Line 10: Expecting 3 tokens for layer names, 2 found\n"
                               "Line 15: Unknown fill style fancy.\nLine 15: Did not find colour blue.\n"
                               "Line 16: Packet none not found in display.drf.\nLine 17: Did not find colour white.\n");
    EXPECT_THAT(messages.warnings,
                HasSubstr("Line 10: Ignoring duplicate stipple dot\n" + ("Line 3 of " + path("t.tf")) +
                          ": Purpose drawing already exists, ignored\n" + ("Line 8 of " + path("t.tf")) +
                          ": Layer a already exists, ignored\nLine 14: Setting linestyle dots to none.\n"));
    EXPECT_THAT(messages.infos, HasSubstr("Read 1 colors\nRead 1 stipples\nRead 1 linestyles\nRead 3 packets\n"));
    EXPECT_THAT(messages.infos, HasSubstr("Read 1 purpose names\nRead 1 layer names\nRead 4 displays\n"));
}

TEST_F(Parenthesised, TheFirstDefinitionHoldsAndWideStipplesEndTheRead)
{
    read("controls(\ntechParams(\n( a 0.1 )\n( a 0.2 ))\n)\nspacings(\n( minWidth \"M1\" techParam(\"a\") )\n)\n",
         "drDefineColor(\n( display a 1 2 3 )\n; b\n( display a 4 5 6 )\n( display b 7 8 9 )\n)\ndrDefinePacket(\n"
         "( display p s solid a a )\n)\n");
    EXPECT_EQ(messages.warnings, "Line 4 of " + path("d.drf") + ": Ignoring duplicate colour a\n" + "Line 4 of " +
                                     path("t.tf") + ": Ignoring duplicate techParam a\n");
    EXPECT_EQ(layer("M1").width, 100);
    EXPECT_THAT(messages.infos, HasSubstr("Read 2 colors\n"));

    std::string row;
    // One cell more than the 32 that a pattern may have in a row.
    for (int i = 0; i < 33; ++i) row += " 1";
    EXPECT_EQ(test::raisedBy([&] { read("", "drDefineStipple(\n( display wide (\n(" + row + " )))\n)"); }),
              "Line 3: Stipple pattern wide unsupported (must be 32x32, 16x16, 8x8 or 4x4)\n");
}

TEST_F(Parenthesised, AFileOfAnotherFormatIsAnError)
{
    struct Case {
        std::string text;
        bool isRefused;
    };
    // The LEF and Verilog texts show that a bracket somewhere in the file is not enough. The last
    // text has the bracket on the line after its keyword and is still accepted.
    const Case cases[] = {
        {"hello world\n", true},
        {"VERSION 5.8 ;\nLAYER M1\n  TYPE ROUTING ;\n  WIDTH 0.1 ;\nEND M1\nEND LIBRARY\n", true},
        {"module top (a,\n  b);\n  input a;\n  INV_X1 g1 (.A(a), .Z(b));\nendmodule\n", true},
        {"\n  ; a comment\n", false},
        {"layerRules(\n)\n", false},
        {"controls\n(\n techParams(\n  ( a 1 )\n )\n)\n", false},
    };
    for (const Case& c : cases) {
        read(c.text, c.text);
        const auto refusal = [&](const char* file, const char* what) {
            return c.isRefused
                       ? cppFormat("Nothing in %s is of a %s file: no line opens a section with a keyword and '('\n",
                                   path(file).c_str(), what)
                       : "";
        };
        EXPECT_EQ(messages.errors, refusal("d.drf", "display") + refusal("t.tf", "technology")) << c.text;
    }
    // The start of a GDSII file: a record of 6 bytes, type 0, with version 3. The length is given
    // because the literal begins with a NUL. This stops the read with an exception instead of
    // adding to the errors.
    EXPECT_EQ(test::raisedBy([&] { read(std::string("\0\6\0\2\0\3", 6)); }),
              path("t.tf") + " is a GDSII file; read it with read-gds\n");
}

TEST_F(Parenthesised, ASectionEndsWithItsOwnBracket)
{
    read(
        "mfgGridResolution( ( 0.1 ) )\n"
        "functions(\n"
        " ( M1 \"metal\" 1 ) ; 1) first metal\n"
        "\t\n"
        " ( \")\" )\n"
        " ( V1 \"cut\" 2 )\r\n"
        " ( IMP \"ndiff\" 3 ) )\n"
        " ( M2 \"metal\" 4 )\n"
        "constraintGroups(\n ( \"any\" nil\n"
        "  orderedSpacings(\n   ( minEnclosure \"M1\" \"V1\" 0.01 )\n  )\n"
        "  spacings(\n   ( minWidth \"M1\" 0.1 )\n  )\n )\n)\n"
        "outer(\n lxMPPTemplates(\n )\n spacingRules\n (\n  ( minWidth \"M2\" 0.2 )\n  ( minWidth \"V1\" 0.3 )\n )\n)\n"
        "spacingsWithoutBracket\n"
        "mfgGridResolution(\n ( 0.005 )\n)\n");
    // The entry after the bracket that closes its section, and the section that no reader knows, are named.
    EXPECT_EQ(messages.errors, "");
    EXPECT_EQ(messages.warnings, "Line 8 of " + path("t.tf") + ": Unknown statement M2, skipped\n" + "Line 19 of " +
                                     path("t.tf") + ": Unknown statement outer, skipped\n");
    EXPECT_THAT((std::array{layer("M1").type, layer("V1").type, layer("IMP").type, layer("M2").type}),
                ElementsAre(lyrType::Routing, lyrType::Cut, lyrType::Implant, lyrType::Other));
    EXPECT_THAT((std::array{layer("M1").width, layer("M2").width, layer("V1").width}), ElementsAre(100, 200, 300));
    EXPECT_EQ(tech.manufacturingGrid, 0.005);
}

TEST_F(Parenthesised, UnbalancedFilesAreErrors)
{
    const std::string whole = "viaDefs(\nstandardViaDefs(\n( v M1 M2 (V1 0.1 0.1)\n(1 1)\n(0 0) (0 0)\n)\n)\n)";
    // Cuts the text at each length, from just after the first bracket to one short of the end, so
    // at least one bracket is always open.
    for (size_t length = strlen("viaDefs("); length < whole.size(); ++length) {
        read(whole.substr(0, length));
        EXPECT_THAT(messages.errors, HasSubstr("still open")) << length;
        // The last five characters are the three closing brackets and the breaks between them.
        // From size - 4 on, the via's own bracket is included and the via is made, though its
        // sections are still open. Later reads of it add no second one.
        EXPECT_EQ(lib->vias().size(), length > whole.size() - 5 ? 1U : 0U) << length;
    }
    read("a()\n)\n");
    EXPECT_EQ(messages.errors, "Line 2: Closing bracket without an opening one\n");
    // A reader that called itself for each bracket could run out of stack here; an ordinary error
    // must come instead.
    read("viaDefs(\nstandardViaDefs(\n( w M1 M2 (V1 0.1 0.1)" + std::string(100000, '('));
    EXPECT_THAT(messages.errors, HasSubstr("Line 3: Expecting implant1 definition\n"));
}

TEST_F(Parenthesised, StreamNumbersComeFromTheSectionAndTheMap)
{
    // 65552 is 65536 + 16 and would pass for 16 if cut to 16 bits. The flag nil keeps 17 from M2,
    // and the map line for M2 has two words too many, so M2 ends with no pair.
    read("streamLayers(\n ( (\"M1\" \"drawing\") 16 0 t )\n ( (M2 drawing) 17 0 nil )\n ( (M2 drawing) 65552 0 t )\n"
         " ( (M9 drawing) 1 0 t )\n)\n",
         "",
         "# comment\n\nM1 drawing 16 0\nM1 drawing 40000 2\nM3 pin 18 1\nM4 pin x 1\nM2 drawing 17 0 mask1 locked\n#");
    // The pair 16, 0 is in both the section and the map but is kept once. 40000 must not turn
    // negative, as it would in a signed 16-bit number.
    EXPECT_THAT(tech.getLayerGDSPair(M1), ElementsAre(StreamPair{16, 0}, StreamPair{40000, 2}));
    EXPECT_EQ(tech.getLayerGdsLayer(M1), 40000);
    EXPECT_THAT(tech.getLayerGDSPair(M2), IsEmpty());
    EXPECT_THAT(tech.getLayerGDSPair(tech.getLayerNum("M3", "pin")), ElementsAre(StreamPair{18, 1}));
    // Only M3 pin is new: the map creates a pair it does not know, while the section ignores M9,
    // and M4 falls with its bad number.
    EXPECT_EQ(tech.numUserLayers(), 6);
    EXPECT_EQ(messages.warnings, "Line 5: Invalid layer M9 purpose drawing for stream layer 1 datatype 0, ignored!\n"
                                 "Line 5: Unknown layer M3 purpose pin for stream layer 18 datatype 1\n");
    EXPECT_EQ(messages.errors, "Line 4 of " + path("t.tf") +
                                   ": the stream layer '65552' is out of its range, 0 to 65535, entry ignored!\n" +
                                   "Line 6 of " + path("m") +
                                   ": the stream layer 'x' is not a number, entry ignored!\n" +
                                   "Line 7: Expecting 4 tokens for stream layer, 6 found\n");
    EXPECT_THAT(messages.infos, HasSubstr("Read 3 stream layers\n"));
}

TEST_F(Parenthesised, AMapMayHaveCommentsAndBlankLines)
{
    // Tabs part words as blanks do, and both '#' and ';' open a comment. Inside a word '#' is a
    // plain letter, so the layer is M#2.
    read("", "",
         "\xEF\xBB\xBF# head\r\n \t\r\n;M1 drawing 9 9\r\n\tM1\tdrawing\t31\t0\t# first metal\r\nM#2 pin 32 1 ; x");
    EXPECT_EQ(messages.errors, "");
    EXPECT_THAT(tech.getLayerGDSPair(M1), ElementsAre(StreamPair{31, 0}));
    EXPECT_STREQ(tech.getLayerName(tech.getLayerNum(StreamPair{32, 1}, false)), "M#2");
    EXPECT_EQ(tech.numUserLayers(), 6);
}

TEST_F(Parenthesised, AFullTechnologyRefusesFurtherLayers)
{
    // Each name holds the current count and so is new; the loop ends when createLayer returns a
    // negative number because there is no room.
    while (tech.createLayer("L" + std::to_string(tech.numUserLayers()), "drawing") >= 0) {
    }
    read("layerDefinitions(\ntechDisplays(\n( a drawing p t t t t t )\n)\n)", "", "b drawing 1 0");
    // One error comes from the display entry for a, one from the map line for b.
    EXPECT_EQ(test::countOf(messages.errors, "Can't create layer"), 2U);
    EXPECT_EQ(tech.getLayerNum(StreamPair{1, 0}, false), kNoLayer);
}

TEST_F(Parenthesised, RulesKeepTheirValueWhenALaterOneIsUnusable)
{
    read(R"tf(controls(
 techParams(
  ( w 0.1);width
  ( word foo ) )
)
spacings(
 ( minWidth "M1" techParam("w") )
 ( minWidth "M1" techParam("word") )
 ( minWidth "M1" 1e9 )
 ( minWidth "M1" nan )
 (minWidth "M1" 0.3)
 ( minArea "M1" 0.05 )
 ( minSpacing "M1" 0.12 )
 ( minSpacing ("M1" "pin") "M2" 0.2 )
 ( minSpacing ("M1" "pin") "M2" wide )
 ( minSpacing "M9" 0.1 )
 ( minWidth "M1" 2*techParam("w") )
)
orderedSpacings(
 ( minEnclosure "M1" "V1" (0.01 0.03) )
 ( minEnclosure "M1" "V1" techParam("none") )
 ( minEnclosure "M1" "V1" wide )
 ( minOppExtension "M2" "V1" ( 0.01 techParam("w") ) )
 (minOverlap "M2" ("M1" "pin") 0.04 )
 ( other "M1" "M2" 1 )
))tf");
    // An area scales by 1000 twice: 0.05 becomes 50000.
    EXPECT_EQ(std::tuple(layer("M1").width, layer("M1").area, layer("M1").spacing), std::tuple(100, 50000, 120));
    // Of two enclosure values one is kept: 0.03 of the first pair and w, 0.1, of the other. The
    // unusable entries after them change nothing.
    EXPECT_EQ(tech.pairRules(), (techFile::PairRules{{{M1Pin, M2, Rule::Spacing}, 200},
                                                     {{M1, V1, Rule::Enclosure}, 30},
                                                     {{M2, V1, Rule::Enclosure}, 100},
                                                     {{M2, M1Pin, Rule::Extension}, 40}}));
    // Itself a format: each use below fills in the line number.
    const std::string at = "Line %d of " + path("t.tf") + ": ";
    EXPECT_EQ(messages.errors,
              cppFormat((at + "the techParam value 'foo' is not a number, entry ignored!\n").c_str(), 4) +
                  "No value for techParam word\nLine 9: Value out of range, entry ignored!\n" +
                  cppFormat((at + "the value 'nan' is not a number, entry ignored!\n").c_str(), 10) +
                  "Line 11: Expecting 5 tokens for spacing rules, 3 found\n" +
                  cppFormat((at + "the value 'wide' is not a number, entry ignored!\n").c_str(), 15) +
                  "No value for techParam 2*w\nNo value for techParam none\n" +
                  cppFormat((at + "the value 'wide' is not a number, entry ignored!\n").c_str(), 22));
    EXPECT_THAT(messages.infos, HasSubstr("Read 4 spacing rules\nRead 4 ordered spacing rules\n"));
}

TEST_F(Parenthesised, ViasAreReadByTheirParentheses)
{
    // In "huge" each value fits by itself, but the right edge does not: 50 + 2147483000 + 1000 =
    // 2147484050 is above 2147483647. In "few" the group for the cut layer is missing. "twice"
    // asks for a parameter named cut*2, as nothing is multiplied.
    read(R"(controls(
 techParams(
  ( cut 0.1 ) )
)
viaDefs(
 standardViaDefs(
  ( full ("M1" "pin") "M2" (("V1" "drawing") 0.105 techParam("cut") 4.5) (1 1)
    (0.005 0.05) (-0.1 0) (0.01 0.02) (0 0) (1 1) ; a comment (
    "IMP" (0.1 0.1) "NONE" (0.2 0.2) )
  ( short ("M1" "drawing") ("M2" "drawing")
    ("V1" 0.1 0.1) (1 1 (0 0)) (0 0) (0 0) )
  ( few M1 M2
    (0.1 0.1) (0 0) (0 0) (0 0) )
  ( unset M1 M2 (V1 techParam("x") 0.1) (1 1) )
  ( huge M1 M2 (V1 0.1 0.1) (1 1) (2147483 0) (0 0) (1 0) )
  ( array M1 M9 (V1 0.1 0.1)
    (2 3 (0.1 0.1)) (0 0) (0 0) (0 0) (0 0) (0 0) )
  ( array M2 M1 (V1 1 1) (1 1) )
  ( twice M1 M2 (V1 0.1 techParam("cut")*2) (1 1) )
 )
))");
    ASSERT_EQ(lib->vias().size(), 2U);
    EXPECT_TRUE(lib->getViaByName("full")->isViaDefault());
    // The cut is 105 wide, and half of it is 52 in whole units. M1 pin adds the enclosure 5, 50
    // and the offset 10, 20: left -52 - 5 + 10 = -47, top 50 + 50 + 20 = 120. The enclosure -100
    // of M2 turns the edges round, to 48 and -48, and they are put back in order. "NONE" adds no
    // layer.
    EXPECT_THAT(lib->getViaByName("full")->layers(),
                ElementsAre(viaLayer{V1, {-52, -50, 52, 50}}, viaLayer{M1Pin, {-47, -80, 67, 120}},
                            viaLayer{M2, {-48, -50, 48, 50}}, viaLayer{IMP, {-152, -150, 152, 150}}));
    // The first definition holds, or the cut would be 1000 wide. Its unknown M9 is left out.
    EXPECT_THAT(lib->getViaByName("array")->layers(),
                ElementsAre(viaLayer{V1, {-50, -50, 50, 50}}, viaLayer{M1, {-50, -50, 50, 50}}));
    EXPECT_THAT(messages.warnings, HasSubstr("Via array definition with 2 rows and 3 cols, will use 1\n"));
    EXPECT_EQ(messages.errors, "Line 12: Expecting 6 tokens for std via defs, 4 found\nNo value for techParam x\n"
                               "Line 15: Value out of range, entry ignored!\nNo value for techParam cut*2\n");
}

TEST_F(Parenthesised, PathTemplatesKeepTheirOwnParts)
{
    read(R"(multipartPathTemplates(
 (wire
  ((M1 drawing) 0.5 t flush 0.05 0.1 center 0.0 nil)
  (((M2 drawing) 0.199 t 0.1 center 0.01 0.02 nil)
   ((M9 drawing) 0.2 t 0.1 center 0.0 0.0 nil)
  )
  (((IMP drawing) 0.1 t 0.05 0.06))
  (((V1 drawing) 0.1 0.2 t 0.0 center 0.3 0.0 0.01 0.0 nil)))
 (not a template
  ((M2 drawing) 0.7)
 )
 ( ring
  ((M1 pin) 0.6 t extend)
  nil
  (((V1 drawing) 0.1 t 0.0 center 0.3 0.3)))
 (param
  ((M1 drawing) techParam("w"))
 )
))");
    // The ends fit half the difference in width from the first layer plus the offset: for M2 (500
    // - 199) / 2 = 150 in whole units, plus 10 and 20; for IMP 200, plus 50 and 60. V1 has a
    // length of 200, half of which is taken from 0 and 10. The unknown M9 drops out alone.
    EXPECT_THAT(lib->getMPPRule("wire")->layers,
                ElementsAre(mppLayer{500, 0, 0, 50, 100, M1}, mppLayer{199, 0, 0, 160, 170, M2},
                            mppLayer{100, 0, 0, 250, 260, IMP}, mppLayer{100, 200, 300, -100, -90, V1}));
    // "not a template" and "param" leave no rule behind.
    ASSERT_EQ(lib->mppRules().size(), 2U);
    // The word extend gives half the width, 300, at both ends.
    EXPECT_THAT(lib->getMPPRule("ring")->layers,
                ElementsAre(mppLayer{600, 0, 0, 300, 300, M1Pin}, mppLayer{100, 0, 0, 250, 250, V1}));
    EXPECT_EQ(messages.errors, "MPP techParams not supported yet!\n");
}

} // namespace
