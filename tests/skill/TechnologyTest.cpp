/*
 * Evaluates sections of a technology file and checks what they leave in the layer table, the pair
 * rules, the via and path definitions and the messages. Lengths are written in user units and
 * stored as 1000 units each, areas as 1000000, so a width of 0.1 is 100 and an area of 0.05 is
 * 50000. Results stay in tech and lib between runs, and the selected constraint group stays in the
 * interpreter, so the order of runs within a test matters.
 */
#include "SkillFixture.h"

namespace {

using namespace cdb;
using testing::ElementsAre;
using testing::HasSubstr;
using Rule = techFile::PairRule;

class Technology : public test::SkillFixture {
protected:
    Technology()
    {
        // The layers get the numbers 0 to 3 in this order, and the constants below must match it.
        for (const char* name : {"M1", "M2", "V1", "IMP"}) tech.createLayer(name, "drawing");
    }

    const Layer& layer(short number) const { return tech.layerTable(number); }

    static constexpr short M1 = 0, M2 = 1, V1 = 2, IMP = 3;
};

TEST_F(Technology, DisplayResourcesOutliveTheirInterpreter)
{
    // Four colours are found but two used: the second red is a duplicate, and blue belongs to psb,
    // not display. That is why packet r later reports blue as missing.
    ASSERT_EQ(run(R"(drDefineColor((display red 255 0 16) (display red 0 0 0) (display 5 1 1 1) (psb blue 0 0 255))
        drDefineStipple((display four ((1 0 0 1) (0 1 0 0) (0 0 0 0) (0 0 0 0)))
                        (display nine ((1 0 0 0 0 0 0 0 1) (0 1))))
        drDefineLineStyle((display dashed 2 (1 1 1 0 0)) (display mine 1 (0 1)) (display dotted 1 (1 1)))
        drDefinePacket((display p four dashed red red) (display q cross mine red) (display r nine mine blue)))"),
              "t");
    EXPECT_EQ(messages.warnings, "Line 1: Ignoring colour red as already defined\n");
    EXPECT_THAT(messages.infos, HasSubstr("Found 4 colours, 2 used for display psb.\n"));
    // The new interpreter is stored before the old one is destroyed, so the fixture's destructor
    // still gets a live one. From here the display data must come from tech.
    skill_destroy_interp(std::exchange(interp, skill_create_interp(&tech)));

    run("techDisplays((M1 drawing p nil t t t nil) (M2 drawing q) (V1 drawing r t nil) (IMP drawing s nil) (\"M9\" "
        "drawing p))");
    EXPECT_EQ(messages.all, "Colour blue not found!\nPacket s not found!\nFound 5 layerDisplays.\n");
    const Layer& m1 = layer(M1);
    EXPECT_EQ(std::tuple(m1.color.rgb(), m1.fillType, m1.visible, m1.selectable, m1.valid),
              std::tuple(0xffff0010, lyrFillType::Stipple, false, true, false));
    // The first cell of a row is the lowest bit: 1 0 0 1 is 1 + 8 = 9, and 0 1 0 0 is 2.
    EXPECT_THAT(m1.stipple.bits, ElementsAre(9, 2, 0, 0));
    // Dashes are run lengths, on then off: 1 1 1 0 0 gives 3 and 2. A pattern that starts with a
    // gap gets a leading run of 0, so 0 1 gives 0, 1, 1.
    EXPECT_EQ(std::tuple(m1.line.width, m1.line.pen, m1.line.dashes),
              std::tuple(2, Qt::DashLine, std::vector<double>{3, 2}));
    EXPECT_EQ(std::tuple(layer(M2).fillType, layer(M2).visible, layer(M2).line.pen, layer(M2).line.dashes),
              std::tuple(lyrFillType::Cross, true, Qt::CustomDashLine, std::vector<double>{0, 1, 1}));
    EXPECT_FALSE(layer(V1).selectable || layer(IMP).visible);
    EXPECT_EQ(tech.getLine("dotted")->pen, Qt::SolidLine);
    // Nine cells take two bytes, so the width becomes 16. Byte 1 holds the ninth cell of the first
    // row, and byte 2 starts the second row, where 0 1 is 2.
    const Stipple& nine = *tech.getStipple("nine");
    EXPECT_EQ(std::tuple(nine.width, nine.height, nine.bits.at(1), nine.bits.at(2)), std::tuple(16, 8, 1, 2));
}

TEST_F(Technology, LayerSections)
{
    // 65537 and 65552 are 65536 + 1 and 65536 + 16, so cut to 16 bits they would pass for 1 and
    // 16. The thickness 1e12 and the pitch 1 + x follow usable values and must not replace them.
    ASSERT_EQ(run(R"(controls(mfgGridResolution((0.005)))
        layerDefinitions(techLayers((M1 1) (M2 1) (V1 65537))
            techLayerProperties((sheetResistance M1 0.4) (thickness M1 0.13) (thickness M1 1e12) (thickness "M2" 1)))
        layerRules(functions((M1 "METAL" 1) (IMP "nplus") (M2 metal)) routingDirections((M1 "vertical") (M2 "Vertical"))
            streamLayers((("M1" drawing) 16 2 t) ((M9 drawing) 17 0 nil) ((M2 drawing) 65552 0 t)))
        routingGrids((horizontalPitch "M1" 0.1 * 2) (horizontalPitch "M1" (1 + x)) (verticalOffset "M1" 0.05)))"),
              "t");
    const Layer& m1 = layer(M1);
    EXPECT_EQ(std::tuple(m1.type, m1.direction, m1.resistance, m1.thickness, m1.pitch, m1.offset),
              std::tuple(lyrType::Routing, db_RouteDir::Vertical, 0.4, 130, 200, 50));
    EXPECT_EQ(std::tuple(layer(M2).type, layer(M2).direction, layer(IMP).type),
              std::tuple(lyrType::Other, db_RouteDir::None, lyrType::Implant));
    EXPECT_THAT(tech.getLayerGDSPair(M1), ElementsAre(StreamPair{16, 2}));
    EXPECT_TRUE(tech.getLayerGDSPair(M2).empty());
    EXPECT_EQ(std::tuple(tech.manufacturingGrid, tech.numUserLayers(), tech.layerNumberNames.count()),
              std::tuple(0.005, 4, 1U));
    EXPECT_EQ(test::countOf(messages.warnings, "Ignoring"), 4U);
}

TEST_F(Technology, AnUnusableRuleLeavesTheEarlierOne)
{
    // The first minWidth is 0.1 * 2, stored as 200. The next four on M1 are ignored: an undefined
    // parameter, the bare symbol w, the unbound x, and 1e7, which would be 1e10 units.
    ASSERT_EQ(run(R"(techParams((w 0.1)) spacings(
        (minWidth "M1" techParam("w") * 2) (minWidth "M1" techParam("none")) (minWidth "M1" w) (minWidth "M1" 1 + x)
        (minWidth "M1" 1e7) (minWidth ("M2" "pin") 0.5) (minArea "M1" 0.05) (maxWidth "M1" 1) (other "M1" 1)
        (minSameNetSpacing "M1" 0.3) (minSameNetSpacing "M1" 0.4) (minSpacing "M1" "M2" 'sameNet 0.2)
        (viaSpacing "V1" (2 0.1 0.15)) (viaSpacing "M2" 0.1)))"),
              "t");
    EXPECT_THAT((std::array{layer(M1).width, layer(M1).area, layer(M1).spacing, layer(V1).spacing, layer(M2).spacing}),
                ElementsAre(200, 50000, 300, 150, 100));
    EXPECT_EQ(test::countOf(messages.warnings, "Ignoring minWidth rule on layer M1\n"), 4U);
    EXPECT_THAT(messages.infos, HasSubstr("Found 14 spacingRules, 7 used.\n"));

    run(R"(orderedSpacings((minEnclosure "M1" "V1" (0.01 0.03)) (minEnclosure ("M2" "pin") "V1" 0.5)
        (minEnclosure "M1" "V1" (techParam("w") techParam("w"))) (minOppExtension "M2" "V1" (0.05 0.02))
        (minExtensionDistance "M1" "V1" 2 * w) (minOverlapDistance "M1" "V1" 0.04) (minSpacing "V1" "IMP" 0.06)))");
    // The M1 and M2 spacing comes from the first run and is stored both ways round, while the
    // ordered one for V1 and IMP keeps its one direction. Of two numbers the second ends up
    // stored: (0.01 0.03) gives 30, and (0.05 0.02) of minOppExtension gives an enclosure of 20.
    EXPECT_EQ(tech.pairRules(), (techFile::PairRules{{{M1, M2, Rule::Spacing}, 200},
                                                     {{M2, M1, Rule::Spacing}, 200},
                                                     {{M1, V1, Rule::Enclosure}, 30},
                                                     {{M2, V1, Rule::Enclosure}, 20},
                                                     {{M1, V1, Rule::Extension}, 200},
                                                     {{M1, V1, Rule::Overlap}, 40},
                                                     {{V1, IMP, Rule::Spacing}, 60}}));
}

TEST_F(Technology, AFailedExpressionAppliesNothingAndKeepsItsText)
{
    // In these scripts one unbound x fails the whole run, so the sound rule after it, minWidth
    // with 1 + 1, must not be applied either.
    const std::string cause = "Symbol 'x' is unbound";
    expectFailures({
        {R"(physicalRules(spacings((minSpacing "M1" "M2" 1 + x) (minWidth "M1" 1 + 1))))", cause},
        {R"(constraintGroups(("foundry" orderedSpacings((minEnclosure "M1" "M2" 1 + x))) ("foundry" list())))", cause},
        {R"(standardViaDefs((v M1 M2 ("V1" 1 + x 1 + 1) (1 1))))", cause},
        {R"(lxMPPTemplates((p ("M1" 1 + x t flush 1 + 1))))", cause},
    });
    EXPECT_EQ(tech.pairRules().size() + lib->vias().size() + lib->mppRules().size() + layer(M1).width, 0U);
    EXPECT_EQ(skill_get_current_constraint_group(interp), nullptr);
}

TEST_F(Technology, TheSelectedGroupGivesTheSpacingTables)
{
    const std::string script = R"(; constraintGroups(("comment"))
      constraintGroups(("foundry" nil)
        ("foundry" nil spacings((minSpacing "M2" 0.07))
           spacingTables((minSpacing "M1" (("width" nil nil) 0.1) (0.2 0.1 0.5 0.2))
                         (minSpacing "M2" (("width" "area")) ()) (minSpacing "M2" (("width")) (1 x))))
        ("wide" nil spacings((minWidth "M1" 9))
           spacingTables((minSpacing "M2" (("width" nil nil "length" nil nil)) ((0 1) 0.1 (1 0) 0.3 (2 1) 0.5))))))";
    const auto table = [&](short number) {
        const SpacingTable& t = layer(number).spacingTable;
        return std::vector{t.widths, t.lengths, t.spacings};
    };
    using Rows = std::vector<std::vector<int>>;

    // The selection affects the tables alone: the minWidth of 9 in wide is not applied, and
    // foundry still supplies the minSpacing of 0.07.
    skill_set_constraint_group(interp, "wide");
    ASSERT_EQ(run(script), "t");
    EXPECT_EQ(table(M1), Rows(3));
    // Rows are widths and columns lengths; 1 and 2 are stored as 999 and 1999, one unit below.
    // Three of the six entries are given. The first takes the layer's own 70, width 1 with length
    // 1 repeats the 300 of length 0, and width 2 with length 0 repeats the 300 of width 1.
    EXPECT_EQ(table(M2), (Rows{{0, 999, 1999}, {0, 999}, {70, 100, 300, 300, 300, 500}}));
    EXPECT_EQ(layer(M1).width, 0);
    EXPECT_THAT(messages.infos,
                HasSubstr("Layer M2 minSpacing table 3 widths x 2 lengths from group wide (3 entries filled)\n"));

    skill_set_constraint_group(interp, "");
    run(script);
    EXPECT_EQ(table(M1), (Rows{{199, 499}, {0}, {100, 200}}));
    EXPECT_THAT(messages.infos, HasSubstr("for layer M2: index width x area not supported\n"));
    EXPECT_EQ(messages.warnings, "Bad minSpacing table for layer M2: expecting width space ...\n");

    std::vector<std::string> names;
    // foundry occurs twice but is listed once, and neither the commented group nor the entry of
    // other is counted.
    EXPECT_EQ(skill_get_constraint_groups(writeFile("groups.tf", script + " other((\"no\"))").c_str(), names), 2);
    EXPECT_THAT(names, ElementsAre("foundry", "wide"));
    // A byte order mark may precede the text. The literal is split because the c of
    // constraintGroups is a hex digit and would be read into the last escape.
    EXPECT_EQ(skill_get_constraint_groups(writeFile("bom.tf", "\xEF\xBB\xBF"
                                                              "constraintGroups((\"g\" nil))")
                                              .c_str(),
                                          names),
              1);
    EXPECT_EQ(skill_get_constraint_groups("/no/file", names), -1);
    EXPECT_TRUE(names.empty());
}

TEST_F(Technology, ASectionMayStandApartFromItsParenthesis)
{
    skill_set_constraint_group(interp, "wide");
    // Blanks may part a section name from its parenthesis, also inside a group. With wide
    // selected, the other two groups still set widths and pitch.
    ASSERT_EQ(run(R"(controls ( techParams ( (w 0.1) ) ) constraintGroups (
        ("foundry" nil spacings ((minWidth "M1" techParam("w")) (minWidth "M2" 0.2)))
        ("LEFDefaultRouteSpec" routingGrids ((horizontalPitch "M1" 0.3)))
        ("wide" nil spacingTables ((minSpacing "M1" (("width")) (0 0.4))))))"),
              "t");
    EXPECT_THAT((std::array{layer(M1).width, layer(M2).width, layer(M1).pitch}), ElementsAre(100, 200, 300));
    EXPECT_THAT(layer(M1).spacingTable.spacings, ElementsAre(400));
}

TEST_F(Technology, Vias)
{
    // Three of the five definitions give a via: computed uses a parameter that is not defined, and
    // quoted has a string for its name. plain has nil for its enclosures, which count as 0.
    ASSERT_EQ(run(R"(standardViaDefs(
          (moved M1 (M2 drawing) ("V1" 0.05 * 2 0.1 4.5) (1 "2" (0.1 0.1)) (0.005 0.03) (0 0) (0.01 0) (0 0) (1 1) IMP (0.1 0.2))
          (plain M1 M2 (V1 0.1 0.1) (1 1 (unused 0)) nil (nil 0))
          (computed M1 M2 (V1 0.1 0.1) (1 1) (techParam("e") 0))
          ("quoted" M1 M2 (V1 0.1 0.1) (1 1)))
        spacings((minWidth "V1" 0.2) (minSpacing "V1" 0.1)) orderedSpacings((minExtensionDistance "M1" "V1" 0.02))
        cdsViaDevice((device V1 drawing M1 drawing M2 drawing 2 1 center nil _NA_ 0.1 0.5 _NA_
                      1 1 1 1 "" "" 1 1 1 1 ((IMP drawing) 0.3) nil)))"),
              "t");
    ASSERT_EQ(lib->vias().size(), 3U);
    // The first cut is centred on the offset 1:1 and the second lies 100 + 100 = 200 to its right,
    // so the cuts span x 950 to 1250. M1 adds an enclosure of 5 in x, giving 945 to 1255, then
    // moves by 10 to 955 and 1265.
    EXPECT_THAT(lib->getViaByName("moved")->layers(),
                ElementsAre(viaLayer{V1, {950, 950, 1050, 1050}}, viaLayer{V1, {1150, 950, 1250, 1050}},
                            viaLayer{M1, {955, 920, 1265, 1080}}, viaLayer{M2, {950, 950, 1250, 1050}},
                            viaLayer{IMP, {850, 750, 1350, 1250}}));
    EXPECT_EQ(lib->getViaByName("plain")->bBox(), Rect(-50, -50, 50, 50));
    // M1 reaches 20 beyond the cuts because of the minExtensionDistance of 0.02; M2 has no such
    // rule and ends flush with them.
    EXPECT_THAT(lib->getViaByName("device")->layers(),
                ElementsAre(viaLayer{V1, {-100, -50, 100, 50}}, viaLayer{V1, {-100, 150, 100, 250}},
                            viaLayer{M1, {-120, -70, 120, 270}}, viaLayer{M2, {-100, -50, 100, 250}},
                            viaLayer{IMP, {-400, -350, 400, 550}}));
}

TEST_F(Technology, PathTemplatesCarryValuesOnlyWithinThemselves)
{
    run(R"(multipartPathTemplates(
        (ring (("M1" "pin") 0.2 t extend 0.01 nil) ((("M2" "drawing") 0.1 t 0 left 0.03) ("V1"))
              (("IMP" 0.05 * 2 t 0 0.04)) (("V1" 0.06 0.07 t 0 center 0.08) ("V1" 0.06 0.07 t 0 center nil)))
        (wire ("M1" 0.3) nil nil (("V1" 0.1 0.1)))))");
    // In the second group V1 has no values of its own and repeats the width of M2, 100, but not
    // its 30. In the last group nil keeps the 80 set just before. The 10 in the last three layers
    // is the 0.01 of the first.
    EXPECT_THAT(lib->getMPPRule("ring")->layers,
                ElementsAre(mppLayer{200, 0, 0, 100, 100, tech.getLayerNum("M1", "pin")},
                            mppLayer{100, 0, 0, 50, 50, M2, 30}, mppLayer{100, 0, 0, 50, 50, V1},
                            mppLayer{300, 0, 0, 10, 0, IMP, 40}, mppLayer{60, 70, 80, 10, 0, V1},
                            mppLayer{60, 70, 80, 10, 0, V1}));
    // Nothing crosses over from ring: V1 has neither its 80 nor its 10 here.
    EXPECT_THAT(lib->getMPPRule("wire")->layers,
                ElementsAre(mppLayer{300, 0, 0, 0, 0, M1}, mppLayer{100, 100, 0, 0, 0, V1}));
    EXPECT_EQ(messages.all, "Creating mpp ring\nCreating mpp wire\nCreated 2 MPPs\n");
}

TEST_F(Technology, OversizedEntriesAreRefused)
{
    std::string row;
    std::string rows;
    std::string cells;
    // Every pair brings a new width and a new length, so the full table would need 2000 * 2000 =
    // 4000000 entries from only 2000 given ones.
    for (int i = 1; i <= 2000; ++i) {
        row += " 1";
        rows += " (1)";
        cells += cppFormat(" (%d %d) 1", i, i);
    }
    // The first via asks for 100000 * 100000 cuts, and 1e999 is beyond a double. Such entries are
    // dropped with a warning while the run itself succeeds.
    for (const std::string& script : {
             std::string("standardViaDefs((v M1 M2 (V1 0.1 0.1) (100000 100000)))"),
             std::string("standardViaDefs((v M1 M2 (V1 1e999 0.1) (1 1)))"),
             std::string("lxMPPTemplates((p (\"M1\" 1e300)))"),
             "drDefineStipple((display s ((" + row + ")" + rows + ")))",
             "constraintGroups((\"foundry\" spacingTables((minSpacing \"M1\" ((\"width\" \"length\")) (" + cells +
                 ")))))",
         }) {
        EXPECT_EQ(run(script), "t");
        EXPECT_NE(messages.warnings, "") << script.substr(0, 60);
    }
    EXPECT_EQ(lib->vias().size() + lib->mppRules().size() + layer(M1).spacingTable.widths.size(), 0U);
    EXPECT_EQ(tech.getStipple("s"), nullptr);
}

} // namespace

namespace {

TEST_F(Technology, AValueOfTheWrongKindOrRangeIsNamedAndItsEntrySkipped)
{
    const std::string file = writeFile("t.il", R"(drDefineColor(
  ( display blue 4294967296 0 nan )
  ( display green 0 255.5 0 )
  ( display red 255 0 0 ) )
drDefineLineStyle(
  ( display wide 2147483648 ( 1 1 ) )
  ( display dots 1 ( 1 2 ) ) )
drDefineStipple(
  ( display grid ( ( 1 0 ) ( 0 x ) ) ) )
spacings(
  ( minSpacing "M1" 1,5 )
  ( minArea "M1" 1e-400 )
  ( minWidth "M1" 0.1 ) )
orderedSpacings(
  ( minEnclosure "M1" "V1" 0,02 ) )
)");
    skill_eval_file(interp, file.c_str());
    ASSERT_TRUE(skill_ok(interp)) << show(skill_result(interp));
    const std::string at = "Line %d of " + file + ": ";
    const auto line = [&](int number, const std::string& text) { return cppFormat(at.c_str(), number) + text + "\n"; };
    // blue has two bad values but only the first is reported. 2147483648 is one above the largest
    // 32-bit signed integer. A decimal comma splits 1,5 into 1 and 5, and the rule is dropped
    // instead of being taken as 1.
    EXPECT_EQ(
        messages.errors,
        line(2, "the red value '4294967296' is out of its range, 0 to 255, entry ignored!") +
            line(3, "the green value '255.5' is not a whole number, entry ignored!") +
            line(6, "the line width '2147483648' is out of its range, 0 to 2147483647, entry ignored!") +
            line(7, "the line style bit '2' is out of its range, 0 to 1, entry ignored!") +
            line(9, "the stipple cell 'x' is not a number, entry ignored!") +
            line(11, "The minSpacing rule on layer M1 has a second value 5 after its value 1, entry ignored!") +
            line(15, "The minEnclosure rule on layer M1 has a second value 02 after its value 0, entry ignored!"));
    QRgb colour = 0;
    EXPECT_FALSE(tech.colours.Lookup("blue", colour));
    EXPECT_TRUE(tech.colours.Lookup("red", colour));
    EXPECT_FALSE(tech.getLine("wide") || tech.getLine("dots") || tech.getStipple("grid"));
    EXPECT_EQ(std::tuple(layer(M1).spacing, layer(M1).width, layer(M1).area), std::tuple(0, 100, 0));
    EXPECT_EQ(messages.warnings, "Ignoring minArea rule on layer M1\n");
    EXPECT_TRUE(tech.pairRules().empty());
}

TEST_F(Technology, ADefinitionGivenTwiceKeepsTheFirst)
{
    ASSERT_EQ(run(R"(drDefineLineStyle(( display thin 1 ( 1 1 ) )
( display thin 3 ( 1 0 ) ))
drDefineStipple(( display dots ( ( 1 0 ) ( 0 1 ) ) ))
drDefineStipple(( display dots ( ( 1 1 ) ( 1 1 ) ) ))
drDefinePacket(( display p dots thin red red ) ( display p dots thin blue blue )))"),
              "t");
    EXPECT_EQ(messages.warnings, "Line 2: Ignoring line style thin as already defined\n"
                                 "Line 4: Ignoring stipple dots as already defined\n"
                                 "Line 5: Ignoring packet p as already defined\n");
    // The later definitions would give 3 in both checks: a width of 3, and 1 + 2 for the row 1 1.
    EXPECT_EQ(tech.getLine("thin")->width, 1);
    EXPECT_EQ(tech.getStipple("dots")->bits.at(0), 1);
}

} // namespace
