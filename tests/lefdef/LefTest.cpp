/*
 * Feeds short LEF texts to the reader, then checks the library they fill, the messages they cause
 * and the LEF that the writer makes of that library. The lib and messages of the fixture last
 * through a test, so a later read meets what an earlier one defined, and messages is emptied
 * before a step whose output is compared whole. Lengths are microns in the text and integer
 * database units in the library, 1000 to the micron unless a test changes that. Tests of a round
 * trip put a new library in lib before they read the written text back.
 */
#include "LefDefFixture.h"

namespace {

using cdb::Rect;
using test::describeAll;
using test::Texts;
using testing::HasSubstr;
using testing::Not;
using Lef = test::LefDefFixture;

// The scale may rise while the library is empty. Once sites are stored as integers, a higher scale
// would make the same integers stand for smaller shapes: 3000 units are 1.5 microns at 2000 per
// micron, but 0.75 at 4000.
TEST_F(Lef, UnitsRiseOnlyWhileNothingWouldShrink)
{
    readLef("UNITS DATABASE MICRONS 2000 ; END UNITS SITE a SIZE 1.5 BY 1 ; END a");
    EXPECT_EQ(messages.all, "LEF UNITS 2000 greater than library dbuPerUU 1000, setting library to LEF UNITS\n");
    // One micron split into 2000 units gives 1e-6 / 2000 = 5e-10 metres.
    EXPECT_DOUBLE_EQ(lib->metresPerDbu, 5e-10);

    messages = {};
    // A coarser file needs no change and no message, as its lengths are scaled up to the 2000 of
    // the library.
    readLef("UNITS DATABASE MICRONS 100 ; END UNITS SITE b SIZE 1.5 BY 1 ; END b");
    EXPECT_EQ(messages.all, "");
    // Site a and site b are stored by now, so the finer file gets a rounding warning and the
    // library stays at 2000.
    readLef("UNITS DATABASE MICRONS 4000 ; END UNITS SITE c SIZE 1.5 BY 1 ; END c");
    EXPECT_THAT(messages.warnings, HasSubstr("rounding may occur"));
    EXPECT_EQ(lib->lefUnits, 2000);
    // The sites agree although their files stated three different units: 1.5 by 1 microns is 3000
    // by 2000 at the scale that the first file set.
    for (const char* site : {"a", "b", "c"})
        EXPECT_EQ(lib->dbFindCellViewByName(site, "site")->getBoundary(), Rect(0, 0, 3000, 2000));
}

// One LAYER statement fills the net, pin and boundary purposes. The text mixes rules that are kept
// with qualified or repeated ones, so the expected numbers show which statement won.
TEST_F(Lef, ALayerGivesItsRulesToThreePurposes)
{
    // Added before the read, so that the stipple is there when the layers are made; the boundary
    // purpose of v1 is expected to get it.
    lib->tech()->addStipple({"brick", 8, 1, {1}});
    readLef(R"(LAYER m1 TYPE ROUTING ; PITCH 0.2 0.4 ; DIRECTION VERTICAL ; WIDTH 0.1 ; AREA 0.02 ;
          SPACINGTABLE PARALLELRUNLENGTH 0 1 WIDTH 0 0.07 0.08 WIDTH 0.5 0.09 0.3 ;
          SPACING 0.2 ENDOFLINE 1 WITHIN 1 PARALLELEDGE 1 WITHIN 1 ; SPACING 0.12 ENDOFLINE 0.08 WITHIN 0.03 ;
          MINENCLOSEDAREA 0.2 WIDTH 0.1 ; MINENCLOSEDAREA 0.15 WIDTH 0.2 ; RESISTANCE RPERSQ 0.38 ;
          DCCURRENTDENSITY AVERAGE WIDTH 7 ; TABLEENTRIES 1 ; ACCURRENTDENSITY RMS FREQUENCY 1 ; WIDTH 8 ; TABLEENTRIES 1 ;
          PROPERTY LEF58_WIDTHTABLE "WIDTHTABLE 0.11 0.2 ;
             WIDTHTABLE 0.15 0.25 WRONGDIRECTION ;" ;
        END m1
        LAYER v1 TYPE CUT ; SPACING 0.3 ; SPACING 0.4 ; SPACINGTABLE PARALLELRUNLENGTH 0 WIDTH 1 1 WIDTH 0 1 ; END v1)");
    // The table of v1 lists width 1 before width 0 and is dropped with a message. The rules of m1
    // that the library doesn't keep, such as the current densities, pass without one.
    EXPECT_EQ(messages.all, "Layer v1: SPACINGTABLE widths or lengths not ascending, table ignored\n");

    const cdb::techFile& tech = *lib->tech();
    for (const char* purpose : {"net", "pin", "boundary"}) {
        const cdb::Layer& m1 = tech.layerTable(layer("m1", purpose));
        // Both SPACING statements of m1 are end-of-line rules, so the plain spacing of 70 is the
        // first entry of the table. The pitch is the first of the two numbers, and the offset,
        // which isn't stated, is half of it: 200 / 2 = 100. Areas scale by the square, 0.02 * 1000
        // * 1000 = 20000. The end-of-line rule with PARALLELEDGE is passed over for the simple
        // one, 120, 80 and 30.
        EXPECT_EQ(std::vector({m1.spacing, m1.pitch, m1.offset, m1.area, m1.holeArea, m1.eolSpacing.spacing,
                               m1.eolSpacing.width, m1.eolSpacing.within}),
                  std::vector({70, 200, 100, 20000, 150000, 120, 80, 30}));
        // Stored row by row: 70 and 80 for width 0, then 90 and 300 for width 0.5.
        EXPECT_EQ(m1.spacingTable.spacings, std::vector({70, 80, 90, 300}));
        EXPECT_EQ(m1.resistance, 0.38);
        // With the table dropped, the spacing rests on the SPACING statements: of 0.3 and 0.4 the
        // smaller, which is also the first, is kept.
        EXPECT_EQ(tech.getLayerSpacing(layer("v1", purpose)), 300);
    }
    // The WIDTHTABLE property replaces the WIDTH of 0.1 on the net purpose with its first entry,
    // 0.11, and the entry marked WRONGDIRECTION gives 0.15 for the other direction. The pin
    // purpose keeps the 100 of the WIDTH statement.
    EXPECT_EQ(tech.getLayerWidth(layer("m1", "net")), 110);
    EXPECT_EQ(tech.getLayerWrongWayWidth(layer("m1", "net")), 150);
    EXPECT_EQ(tech.getLayerWidth(layer("m1", "pin")), 100);
    EXPECT_EQ(tech.getLayerWidth(layer("m1", "drawing")), 0);
    EXPECT_EQ(tech.layerTable(layer("v1", "pin")).fillType, cdb::lyrFillType::Cross);
    EXPECT_EQ(tech.layerTable(layer("v1", "boundary")).stipple.name, "brick");
}

// Follows the parts of a macro into the abstract view: properties, pin, port shapes, label and
// obstructions. Macro b gives ORIGIN before SIZE, so equal boundaries show that their order
// doesn't matter.
TEST_F(Lef, AMacroBecomesAnAbstract)
{
    readTechnology();
    io_LefIn::Options options;
    options.labelsOnTextPurpose = true;
    readLef(R"(MACRO a CLASS CORE SPACER ; SIZE 4 BY 2 ; ORIGIN 0.5 1 ; FOREIGN a 1 2 ; SYMMETRY R90 X ; SITE core ;
          PIN Z DIRECTION OUTPUT TRISTATE ; USE CLOCK ; PORT
            LAYER M3 ; RECT ITERATE 1 1 0 0 DO 2 BY 1 STEP 2 0 ; WIDTH 0.3 ; PATH 0 0 1 0 ;
            LAYER m1 ; PATH 0 0 0 1 ; VIA 1 1 v12 ; VIA 1 1 unknown ; END END Z
          OBS LAYER m2 ; POLYGON 0 0 1 0 2 0 2 1 ; END
        END a
        MACRO b ORIGIN 0.5 1 ; SIZE 4 BY 2 ; END b
        MACRO a SIZE 9 BY 9 ; PIN Q END Q END a)",
            options);
    // The undefined via costs a message and nothing else of its port. The second MACRO a is
    // skipped whole, which is why the view still has the one pin Z and not Q.
    EXPECT_EQ(messages.all, "Undefined vias are left out of macros (first: via unknown)\n" + path("in.lef") +
                                " line 8: Ignoring duplicate definition of macro a\n");

    const cdb::cellView& a = *lib->dbFindCellViewByName("a", "abstract");
    // The origin is subtracted from both corners: 0 - 0.5 and 0 - 1 for the lower left, 4 - 0.5
    // and 2 - 1 for the upper right.
    EXPECT_EQ(a.getBoundary(), Rect(-500, -1000, 3500, 1000));
    EXPECT_EQ(lib->dbFindCellViewByName("b", "abstract")->getBoundary(), a.getBoundary());
    EXPECT_STREQ(a.dbGetStringProp("class"), "CORE SPACER");
    // The symmetries come out in a fixed order, X before R90, though the text gives them the other
    // way round.
    EXPECT_STREQ(a.dbGetStringProp("symmetry"), "X R90 ");
    EXPECT_EQ(a.dbGetIntProp("FOREIGN_Y"), 2000);
    ASSERT_EQ(a.pins().size(), 1U);
    const cdb::pin& z = *a.dbFindPinByName("Z");
    EXPECT_EQ(z.pinDir(), cdb::db_PinDirection::Tristate);
    EXPECT_EQ(z.getNet()->sigType(), cdb::SigType::Clock);
    // ITERATE with DO 2 BY 1 and STEP 2 0 gives two boxes 2000 apart, their corners put in order.
    // The WIDTH of 0.3 ends with its LAYER: the path on m1 falls back to the layer's own 100.
    // Paths reach past their ends by half their width, 150 and 50.
    EXPECT_EQ(describeAll(a, z.ports()), Texts({"M3:pin rect 0 0 1000 1000", "M3:pin rect 2000 0 3000 1000",
                                                "M3:pin path 0 0 1000 0 w300 s2 e150,150",
                                                "m1:pin path 0 0 0 1000 w100 s2 e50,50", "v12 1000 1000 R0"}));
    // The label sits in the middle of the first box of the pin, which spans 0 to 1000 both ways.
    EXPECT_EQ(describeAll(a, a.objectsOn(layer("M3", "text"))), Texts{"M3:text Z 500 500"});
    // The point 1 0 lies on the straight line from 0 0 to 2 0 and is dropped.
    EXPECT_EQ(describeAll(a, a.objectsOn(layer("m2", "boundary"))), Texts{"m2:boundary polygon 0 0 2000 0 2000 1000"});
    EXPECT_EQ(lib->tech()->color(layer("M3", "pin")), QColor(0, 255, 0));
}

// Works out the boxes of a via that is given by parameters instead of shapes. Two cuts of 100 with
// a gap of 100 span 300, so around the origin at x 1000 they run from 850 to 1150, and around y 0
// from -150 to 150.
TEST_F(Lef, AViaOfARuleGetsTheBoxesOfItsParameters)
{
    readLef(R"(LAYER m1 TYPE ROUTING ; WIDTH 0.1 ; END m1 LAYER v1 TYPE CUT ; END v1
        LAYER m2 TYPE ROUTING ; WIDTH 0.1 ; END m2
        VIA g VIARULE rule ; CUTSIZE 0.1 0.1 ; LAYERS m1 v1 m2 ; CUTSPACING 0.1 0.1 ;
          ENCLOSURE 0.05 0.02 0.06 0.03 ; ROWCOL 2 2 ; ORIGIN 1 0 ; OFFSET 0.01 0 0 0 ; END g)");
    EXPECT_EQ(messages.all, "");
    const short cut = layer("v1", "net");
    // The cuts come column by column, then the two metal layers. The first enclosure widens the
    // span of the cuts by 50 and 20 to 800..1200 and -170..170, and the first OFFSET pair moves it
    // by 10 in x to 810..1210. The second enclosure, 60 and 30, has a zero offset and gives
    // 790..1210 and -180..180.
    EXPECT_EQ(lib->getViaByName("g")->layers(),
              std::vector<cdb::viaLayer>({{cut, {850, -150, 950, -50}},
                                          {cut, {850, 50, 950, 150}},
                                          {cut, {1050, -150, 1150, -50}},
                                          {cut, {1050, 50, 1150, 150}},
                                          {layer("m1", "net"), {810, -170, 1210, 170}},
                                          {layer("m2", "net"), {790, -180, 1210, 180}}}));
}

// A bad value costs its own statement or shape, with a message, and reading goes on. The range
// cases rest on 32-bit database units: an AREA of 2200 becomes 2200 * 1000 * 1000 = 2.2e9, and 3e6
// microns become 3e9, both above 2147483647. ITERATE with 1e5 BY 1e5 would ask for 1e10 boxes.
TEST_F(Lef, FaultsAreReportedAndTheRestIsRead)
{
    const std::pair<const char*, const char*> cases[] = {
        {"UNITS DATABASE MILS 2 ; END UNITS", "Bad units type MILS, using default 1000\n"},
        {"UNITS TIME NANOSECONDS 1 ; END UNITS", "Ignoring UNITS without DATABASE\n"},
        {"MANUFACTURINGGRID 0 ;", "Ignoring bad MANUFACTURINGGRID 0\n"},
        {"VIA v END v VIA v END v", "Via v has no layers!\n@ line 1: Via v already exists in library - ignored.\n"},
        {"VIA p LAYER l ; POLYGON 0 0 1 0 1 1 ; END p VIA q LAYER l ; POLYGON 0 0 1 0 1 1 ; END q",
         "The polygons of vias are not read (first: via p)\n"},
        {"VIA g VIARULE r ; CUTSIZE 1 1 ; LAYERS l v l ; ROWCOL 99999 99999 ; END g",
         "Via g is out of range - ignored\n"},
        {"SITE s END s SITE s END s", "@ line 1: Ignoring duplicate definition of site s\n"},
        {"LAYER l TYPE ROUTING ; WIDTH 1 ; AREA 2200 ; END l", "A rule of layer l is out of range - ignored\n"},
        {"NONDEFAULTRULE r LAYER x WIDTH 1 ; END x END r", "Layer x of NONDEFAULT rule r not found - ignored\n"},
        {"MACRO a OBS RECT 0 0 1 1 ; END END a", "A shape of macro a has no LAYER - ignored\n"},
        {"MACRO b OBS LAYER l ; RECT 0 0 3e6 1 ; END END b", "A shape of macro b is out of range - ignored\n"},
        {"MACRO c OBS LAYER l ; RECT ITERATE 0 0 1 1 DO 1e5 BY 1e5 STEP 0 0 ; END END c",
         "A shape of macro c is out of range - ignored\n"},
        {"MACRO d FOREIGN x ; FOREIGN y ; END d", "More than one FOREIGN for macro d, ignoring others!\n"},
    };
    for (const auto& [text, expected] : cases) {
        messages = {};
        // The statement appended after the faulty text proves that the reader got past the fault.
        readLef(text + std::string(" BUSBITCHARS \"<>\" ;"));
        EXPECT_EQ(messages.all, inFile(expected, "in.lef"));
        // Taking the value out empties the field, so that the next case can't pass on what this
        // one left.
        EXPECT_EQ(std::exchange(lib->lefBusBitChars, ""), "<>") << text;
    }
    // Shapes that were refused must not be left behind in part.
    for (const cdb::cellView* cv : lib->cellViews()) EXPECT_EQ(cv->getNumShapes(), 0U);

    // Twelve pins without ports give twelve warnings, p0 to p11, which is two more than are
    // printed one by one.
    std::string bare = "MACRO e";
    for (int i = 0; i < 12; ++i) bare += cppFormat(" PIN p%d END p%d", i, i);
    readLef(bare + " END e stray");
    // Ten, and the first of those left out in the count of them.
    EXPECT_EQ(test::countOf(messages.warnings, "has no port shapes!"), 11U);
    EXPECT_EQ(test::countOf(messages.warnings, "Further warnings will be suppressed.\n"), 1U);
    // The ten printed are p0 to p9; p10 is the first held back, so it is the example quoted, and
    // with p11 it makes the 2.
    EXPECT_THAT(messages.warnings,
                HasSubstr("Suppressed 2 more warnings like: LEF macro e : pin p10 has no port shapes!\n"));
    // The stray word after the macro can't begin a statement, and unlike the faults above it ends
    // in a parser error.
    EXPECT_THAT(messages.errors, testing::EndsWith("'stray'\nLEF Parser error!\n"));
}

// Compares a whole written file, so that a change in the order, the indentation or the number of
// digits shows up. The text has vias inside and outside a rule, a pin with two ports, a pin with
// none, and obstructions of several kinds.
TEST_F(Lef, IsWrittenWithEverythingThatItsMacrosUse)
{
    readLef(R"(LAYER m1 TYPE ROUTING ; DIRECTION VERTICAL ; WIDTH 0.1 ; RESISTANCE RPERSQ 0.3816 ; END m1
        VIA used RESISTANCE 2 ; LAYER m1 ; RECT 1 1 0 0 ; END used
        VIA unused LAYER m1 ; RECT 0 0 1 1 ; END unused
        NONDEFAULTRULE wide LAYER m1 WIDTH 0.2 ; WIREEXTENSION 0.3 ; END m1 VIA own LAYER m1 ; RECT 0 0 2 2 ; END own
        END wide
        SITE core SYMMETRY Y ; SIZE 0.2 BY 1 ; END core
        MACRO a ORIGIN 0.5 1 ; SIZE 4 BY 2 ; SITE core ;
          PIN Z DIRECTION OUTPUT ; SHAPE RING ; PORT LAYER m1 ; RECT 0 0 1 1 ; PATH 0 0 1 0 1 1 ; VIA 1 2 used ; END
            PORT CLASS BUMP ; LAYER m1 ; RECT 2 2 3 3 ; END END Z
          PIN VDD END VDD
          OBS LAYER m1 ; WIDTH 0.4 ; PATH 0 0 1 0 ; POLYGON 0 0 1 0 1 1 ; VIA 3 0 own ; END
        END a)");
    // A second routing purpose under the name m1 must not make a second LAYER m1 in the output.
    lib->tech()->setLayerType(lib->tech()->createLayer("m1", "nt1"), cdb::lyrType::Routing);
    // The units for DEF are set apart from the scale of the library to show that LEF still states
    // 1000.
    lib->defUnits = 100;
    io_LefOut::Options options;
    // The names in the list are matched whole: VDD becomes USE POWER although VDDA stands before
    // it.
    options.powerPins = "VDDA VDD";
    // Some lines differ from what was read. The corners of via used are put in order, and a macro
    // without a FOREIGN gets its own name at the negated origin. The port's path, which had no
    // WIDTH, gets the 0.1 of its layer, while the obstruction keeps its stated 0.4. Pins and macro
    // without a USE, DIRECTION or CLASS get defaults. The via own is written inside its rule and
    // not again beside the others, and unused is written though no macro places it.
    EXPECT_EQ(
        writtenLef(options),
        "VERSION 5.8 ;\nBUSBITCHARS \"[]\" ;\nDIVIDERCHAR \"/\" ;\n"
        "UNITS\n    DATABASE MICRONS 1000 ;\nEND UNITS\n"
        "LAYER m1\n    TYPE ROUTING ;\n    WIDTH 0.100 ;\n"
        "    DIRECTION VERTICAL ;\n    RESISTANCE RPERSQ 0.3816 ;\nEND m1\n\n"
        "VIA used\n    RESISTANCE 2 ;\n    LAYER m1 ;\n    RECT 0.000 0.000 1.000 1.000 ;\nEND used\n\n"
        "VIA unused\n    LAYER m1 ;\n    RECT 0.000 0.000 1.000 1.000 ;\nEND unused\n\n"
        "NONDEFAULTRULE wide\n    LAYER m1\n        WIDTH 0.200 ;\n        WIREEXTENSION 0.300 ;\n    END m1\n\n"
        "    VIA own\n        LAYER m1 ;\n        RECT 0.000 0.000 2.000 2.000 ;\n"
        "    END own\n\nEND wide\n\n\n"
        "SITE core\n    SYMMETRY Y  ;\n    CLASS CORE ;\n    SIZE 0.200 BY 1.000 ;\nEND core\n\n"
        "MACRO a\n    CLASS CORE ;\n    FOREIGN a -0.500 -1.000 ;\n    ORIGIN 0.500 1.000 ;\n"
        "    SIZE 4.000 BY 2.000 ;\n    SITE core ;\n"
        "    PIN VDD\n        DIRECTION INPUT ;\n        USE POWER ;\n    END VDD\n"
        "    PIN Z\n        DIRECTION OUTPUT ;\n        SHAPE RING ;\n        USE SIGNAL ;\n        PORT\n"
        "            LAYER m1 ;\n            RECT 0.000 0.000 1.000 1.000 ;\n"
        "            LAYER m1 ;\n            WIDTH 0.100 ;\n"
        "            PATH 0.000 0.000 1.000 0.000 1.000 1.000 \n        ;\n"
        "            VIA 1.000 2.000 used ;\n        END\n"
        "        PORT\n            CLASS BUMP ;\n            LAYER m1 ;\n            RECT 2.000 2.000 3.000 3.000 ;\n"
        "        END\n    END Z\n"
        "    OBS\n        LAYER m1 ;\n        WIDTH 0.400 ;\n        PATH 0.000 0.000 1.000 0.000 ;\n"
        "        POLYGON 0.000 0.000 1.000 0.000 1.000 1.000 ;\n        VIA 3.000 0.000 own ;\n    END\n"
        "END a\n\nEND LIBRARY\n");
}

// Goes from text to library to text and back to a library. The written text is compared first,
// then the rules of both libraries, which catches a rule that is written in good form but read
// back as something else.
TEST_F(Lef, ALayerIsWrittenWithEveryRuleThatItWasReadWith)
{
    const char* rules = R"(UNITS DATABASE MICRONS 1000 ; END UNITS
        LAYER m1 TYPE ROUTING ; DIRECTION HORIZONTAL ; WIDTH 0.16 ; PITCH 0.4 ; OFFSET 0.05 ; AREA 0.0625 ;
          SPACINGTABLE PARALLELRUNLENGTH 0 1 WIDTH 0 0.07 0.08 WIDTH 0.5 0.09 0.3 ;
          SPACING 0.12 ENDOFLINE 0.08 WITHIN 0.03 ; MINENCLOSEDAREA 0.15 ;
          RESISTANCE RPERSQ 0.3816 ; CAPACITANCE CPERSQDIST 1.5e-4 ; EDGECAPACITANCE 2e-5 ;
          PROPERTY LEF58_WIDTHTABLE "WIDTHTABLE 0.24 0.32 WRONGDIRECTION ;" ;
        END m1
        LAYER v1 TYPE CUT ; WIDTH 0.07 ; SPACING 0.08 ; END v1
        LAYER m2 TYPE ROUTING ; DIRECTION VERTICAL ; WIDTH 0.1 ; PITCH 0.2 ; END m2
        LAYER poly TYPE MASTERSLICE ; PROPERTY LEF58_WIDTHTABLE "WIDTHTABLE 0.05 ;" ; END poly)";
    readLef(rules);
    io_LefOut::Options options;
    // The layers are the subject here, so the rules for non-default widths are kept out of the
    // text.
    options.writeNonDefRules = false;
    const std::string text = writtenLef(options);
    // The plain SPACING of 0.07 was never stated; it is the first entry of the spacing table.
    // Areas get six digits where lengths get three, since one square unit is 0.000001 square
    // microns. Of the WIDTHTABLE the first width, 0.24, is stored, so 0.32 doesn't return. The
    // property has to be declared in PROPERTYDEFINITIONS ahead of the layers that use it.
    EXPECT_EQ(text.substr(0, text.find("LAYER m2")),
              "VERSION 5.8 ;\nBUSBITCHARS \"[]\" ;\nDIVIDERCHAR \"/\" ;\n"
              "UNITS\n    DATABASE MICRONS 1000 ;\nEND UNITS\n"
              "PROPERTYDEFINITIONS\n    LAYER LEF58_WIDTHTABLE STRING ;\nEND PROPERTYDEFINITIONS\n"
              "LAYER m1\n    TYPE ROUTING ;\n    WIDTH 0.160 ;\n    SPACING 0.070 ;\n"
              "    SPACING 0.120 ENDOFLINE 0.080 WITHIN 0.030 ;\n"
              "    SPACINGTABLE\n        PARALLELRUNLENGTH 0.000 1.000\n"
              "        WIDTH 0.000 0.070 0.080\n        WIDTH 0.500 0.090 0.300 ;\n"
              "    PITCH 0.400 ;\n    OFFSET 0.050 ;\n    DIRECTION HORIZONTAL ;\n"
              "    AREA 0.062500 ;\n    MINENCLOSEDAREA 0.150000 ;\n"
              "    RESISTANCE RPERSQ 0.3816 ;\n    CAPACITANCE CPERSQDIST 0.00015 ;\n    EDGECAPACITANCE 2e-05 ;\n"
              "    PROPERTY LEF58_WIDTHTABLE \"\n        WIDTHTABLE 0.240 WRONGDIRECTION ;\n    \" ;\n"
              "END m1\n\n"
              "LAYER v1\n    TYPE CUT ;\n    WIDTH 0.070 ;\n    SPACING 0.080 ;\nEND v1\n\n");
    // A layer that isn't for routing keeps its width table too, here without a WIDTH and without
    // WRONGDIRECTION.
    EXPECT_THAT(text, HasSubstr("LAYER poly\n    TYPE MASTERSLICE ;\n"
                                "    PROPERTY LEF58_WIDTHTABLE \"\n        WIDTHTABLE 0.050 ;\n    \" ;\nEND poly\n"));
    EXPECT_EQ(messages.all, "");

    // Every rule of every purpose, as the reader sets them.
    const auto state = [this] {
        Texts lines;
        const cdb::techFile& tech = *lib->tech();
        for (short pair = 0; pair < tech.numUserLayers(); ++pair) {
            const cdb::Layer& r = tech.layerTable(pair);
            const cdb::SpacingTable& table = r.spacingTable;
            // The line goes by name and purpose and leaves out the layer number, which may differ
            // between two libraries.
            std::string line = cppFormat("%s:%s type %d dir %d", tech.getLayerName(pair), tech.getLayerPurpose(pair),
                                         static_cast<int>(r.type), static_cast<int>(r.direction));
            for (const int value : {r.width, r.wrongWayWidth, r.spacing, r.area, r.holeArea, r.pitch, r.offset,
                                    r.eolSpacing.spacing, r.eolSpacing.width, r.eolSpacing.within})
                line += cppFormat(" %d", value);
            for (const std::vector<int>* values : {&table.lengths, &table.widths, &table.spacings})
                for (const int value : *values) line += cppFormat(" t%d", value);
            lines.push_back(line + cppFormat(" %g %g %g", r.resistance, r.areaCap, r.edgeCap));
        }
        // Sorted, so that the order in which the layers were made doesn't count.
        std::sort(lines.begin(), lines.end());
        return lines;
    };
    const Texts before = state();
    // The lambda reads lib through the fixture, so the second call of state describes this new
    // library.
    lib = db::createLib("copy");
    readLef(text);
    EXPECT_EQ(state(), before);
    // Guards against two states that agree because both are empty: the numbers are width 160,
    // wrong-way width 240, spacing 70, the areas 62500 and 150000, pitch 400, offset 50 and the
    // end-of-line rule.
    EXPECT_THAT(before, testing::Contains(HasSubstr("m1:net type 2 dir 0 160 240 70 62500 150000 400 50 120 80 30")));
}

// The library can hold things that the writer has no LEF for. They are left out or replaced by a
// default, with a message that names the first of their kind.
TEST_F(Lef, WhatLefCannotSayIsLeftOutWithAWarning)
{
    readLef(R"(LAYER vt TYPE IMPLANT ; END vt LAYER cut TYPE CUT ; SPACING 0.1 ENDOFLINE 0.1 WITHIN 0.1 ; END cut
        LAYER free TYPE ROUTING ; WIDTH 0.1 ; END free
        VIA bare DEFAULT END bare
        MACRO a PIN A USE SCAN ; PORT LAYER vt ; PATH 0 0 1 0 ; VIA 0 0 bare ; END END A OBS VIA 1 1 bare ; END END a)");
    EXPECT_EQ(messages.warnings, "Paths on a layer without a WIDTH have no area (first: macro a)\n");
    // The circle is made directly in the view, because the reader has no statement that would give
    // one.
    lib->dbFindCellViewByName("a", "abstract")->dbCreateCircle({}, 5, layer("vt", "boundary"), 16);

    // Drops the warning of the read, which would otherwise mix with those of the writer.
    messages = {};
    // The via without shapes must vanish from the port and the obstructions as well as from the
    // definitions, or the file would place a via that it doesn't define. The USE SCAN of the pin
    // comes back as SIGNAL.
    EXPECT_THAT(writtenLef(), testing::AllOf(HasSubstr("USE SIGNAL"), Not(HasSubstr("bare"))));
    EXPECT_EQ(messages.all,
              "Spacing tables and end-of-line spacings of cut layers are not written (first: layer cut)\n"
              "Routing layers without a direction are written HORIZONTAL (first: layer free)\n"
              "Vias without shapes are not written (first: via bare)\n"
              "Layers of no routing, cut, masterslice or overlap type are used but not defined (first: layer vt)\n"
              "Shapes that are no rectangle, polygon or path are not written (first: macro a)\n");
}

TEST_F(Lef, OptionsSelectWhatIsWritten)
{
    // At 8000 units per micron one unit is 0.000125 microns, which three digits can't show. The
    // width of macro a is exactly that one unit, so lengths have to be written with six.
    lib->dbuPerUU = 8000;
    readLef("MACRO a SIZE 0.000125 BY 1 ; PIN A PORT LAYER l ; RECT 0 0 1 1 ; RECT 1 1 2 2 ; END END A END a "
            "MACRO b END b");
    io_LefOut::Options options;
    options.writeTech = false;
    // The pin was read with two boxes in a single PORT; with this option it is written with a PORT
    // for each box.
    options.optPorts = true;
    options.namesCaseSensitive = io_LefOut::NamesCase::Insensitive;
    const std::string text = writtenLef(options, "a");
    EXPECT_THAT(text, HasSubstr("SIZE 0.000125 BY 1.000000 ;"));
    EXPECT_THAT(text, HasSubstr("NAMESCASESENSITIVE OFF ;"));
    // Naming a cell limits the output to that macro, and without the technology the UNITS go too.
    EXPECT_THAT(text, Not(testing::AnyOf(HasSubstr("UNITS"), HasSubstr("MACRO b"))));
    EXPECT_EQ(test::countOf(text, "PORT\n            LAYER l ;"), 2U);
    // Takes precedence over the cell that is named in the call.
    options.allMacros = true;
    EXPECT_THAT(writtenLef(options, "a"), HasSubstr("MACRO b"));
    // The null library is refused in the constructor, before a write is asked for.
    EXPECT_EQ(test::raisedBy([] { io_LefOut(nullptr, "x", "", ""); }), "NULL Pointer: library\n");
}

// A statement that the grammar doesn't know is named with its file and line and skipped to its ';', and the rest of
// the block is read; the statements that LEF has but the reader leaves out stay quiet.
TEST_F(Lef, AnUnknownStatementIsNamedAndSkipped)
{
    // Line breaks are placed so that the unknown word often stands on a later line than its block,
    // which shows that the line of the statement is reported. The last case holds known statements
    // that aren't stored and a lone ';', and expects silence.
    const std::pair<const char*, const char*> cases[] = {
        {"LAYER m TYPE ROUTING ;\n WIDTHX 0.1 ; WIDTH 0.2 ; END m", "line 2: unknown LAYER statement WIDTHX"},
        {"SITE s\nSIZE 1 BY 1 ; FOO 1 ; END s", "line 2: unknown SITE statement FOO"},
        {"VIA v LAYER m ; RECT 0 0 1 1 ;\n\nCUTCLASS a ; END v", "line 3: unknown VIA statement CUTCLASS"},
        {"MACRO a\nSIZE 1 BY 1 ; WEIRD x y ; END a", "line 2: unknown MACRO statement WEIRD"},
        {"MACRO b PIN p\nCOLOR red ; DIRECTION OUTPUT ; PORT LAYER m ; RECT 0 0 1 1 ; END END p END b",
         "line 2: unknown PIN statement COLOR"},
        {"NONDEFAULTRULE r\nFOO ; LAYER m WIDTH 0.3 ; END m END r", "line 2: unknown NONDEFAULTRULE statement FOO"},
        {"NONDEFAULTRULE q LAYER m\nBAR 1 ; END m END q", "line 2: unknown NONDEFAULTRULE LAYER statement BAR"},
        {"LAYER q TYPE CUT ; MINSTEP 0.05 MAXEDGES 2 ; CURRENTDEN 1 ; ANTENNAMODEL OXIDE1 ; ; END q", ""},
    };
    for (const auto& [text, warning] : cases) {
        messages = {};
        readLef(text + std::string(" BUSBITCHARS \"<>\" ;"));
        EXPECT_EQ(messages.errors, "") << text;
        EXPECT_EQ(messages.warnings, *warning ? path("in.lef") + " " + warning + " is skipped\n" : "") << text;
        EXPECT_EQ(std::exchange(lib->lefBusBitChars, ""), "<>") << text;
    }
    // These values stand after an unknown statement in their blocks, so they show that the skip
    // stopped at the right ';'.
    EXPECT_EQ(lib->tech()->getLayerWidth(layer("m", "net")), 200);
    EXPECT_EQ(lib->dbFindCellViewByName("b", "abstract")->dbFindPinByName("p")->pinDir(), cdb::db_PinDirection::Output);
    EXPECT_TRUE(lib->getNonDefRule("r"));

    messages = {};
    std::string many = "LAYER n TYPE CUT ;";
    // Counts up to and including the cap, so there is one statement more than may be reported.
    for (int i = 0; i <= db::m_MaxErrCount; ++i) many += cppFormat(" RULE%d ;", i);
    readLef(many + " END n");
    // The cap's own last line quotes the first one left out.
    EXPECT_EQ(test::countOf(messages.warnings, "unknown LAYER statement"), size_t(db::m_MaxErrCount) + 1);
    EXPECT_THAT(messages.warnings, HasSubstr("Further warnings will be suppressed"));
    EXPECT_THAT(messages.warnings, HasSubstr("unknown LAYER statement RULE0 "));
}

// The first definition of a name in a file wins, and the second is named with both lines.
TEST_F(Lef, ADefinitionGivenTwiceKeepsTheFirst)
{
    // The second definitions carry values that the first ones lack, such as a SPACING, so that a
    // merge of the two would show.
    readLef(R"(LAYER m1 TYPE ROUTING ; WIDTH 0.1 ; END m1
        LAYER m1 TYPE ROUTING ; WIDTH 0.3 ; SPACING 0.2 ; END m1
        NONDEFAULTRULE r LAYER m1 WIDTH 0.2 ; END m1 END r
        NONDEFAULTRULE r LAYER m1 WIDTH 0.4 ; SPACING 0.5 ; END m1 END r
        MACRO a
          PIN A DIRECTION INPUT ; PORT LAYER m1 ; RECT 0 0 1 1 ; END END A
          PIN A DIRECTION OUTPUT ; PORT LAYER m1 ; RECT 2 2 3 3 ; END END A
        END a
        MACRO b PIN A DIRECTION OUTPUT ; END A END b)");
    const std::string file = path("in.lef");
    // Pin names count within their macro: the pin A of macro b is no repetition of the one in
    // macro a, and it gets no more than the warning about its missing ports.
    EXPECT_EQ(messages.warnings,
              file + " line 2: LAYER m1 is defined twice, at line 1 and at line 2; the second is skipped\n" + file +
                  " line 4: NONDEFAULTRULE r is defined twice, at line 3 and at line 4; the second is skipped\n" +
                  file +
                  " line 7: PIN A of macro a is defined twice, at line 6 and at line 7; the second is skipped\n"
                  "LEF macro b : pin A has no port shapes!\n");
    EXPECT_EQ(lib->tech()->getLayerWidth(layer("m1", "net")), 100);
    // Still 0, so the SPACING of the skipped layer was not added to the first one.
    EXPECT_EQ(lib->tech()->layerTable(layer("m1", "net")).spacing, 0);
    const cdb::nonDefRule* rule = lib->getNonDefRule("r");
    ASSERT_EQ(rule->layers.size(), 1U);
    EXPECT_EQ(rule->layers[0].width, 200);
    EXPECT_EQ(rule->layers[0].spacing, 0);
    const cdb::cellView& a = *lib->dbFindCellViewByName("a", "abstract");
    EXPECT_EQ(a.dbFindPinByName("A")->pinDir(), cdb::db_PinDirection::Input);
    // One box remains; the port of the skipped pin would have added a second at 2000.
    EXPECT_EQ(describeAll(a, a.objectsOn(layer("m1", "pin"))), Texts{"m1:pin rect 0 0 1000 1000"});
    EXPECT_EQ(lib->dbFindCellViewByName("b", "abstract")->dbFindPinByName("A")->pinDir(), cdb::db_PinDirection::Output);
}

// The writer gives what was read, and only that: a rule of 0 was never stated, and LEF spells its keywords in
// upper case.
TEST_F(Lef, OnlyWhatWasReadIsWritten)
{
    // The texts here leave out as much as the grammar allows, so that a value the writer makes up
    // would stand out.
    readLef(R"(MANUFACTURINGGRID 0.0025 ;
        LAYER bare TYPE ROUTING ; DIRECTION VERTICAL ; END bare
        LAYER what END what
        SITE empty END empty
        MACRO m END m)");
    EXPECT_EQ(messages.warnings, path("in.lef") + " line 2: routing LAYER bare has no WIDTH\n" + path("in.lef") +
                                     " line 3: LAYER what has no TYPE\n");
    // Set in lower case by hand, since the writer and not the reader has to turn it into LEF's
    // upper case.
    lib->dbFindCellViewByName("m", "abstract")->dbAddProp("class", "core spacer");
    // The layer without a WIDTH is written without one instead of with 0, and the site without a
    // SIZE likewise. The layer without a TYPE isn't written.
    EXPECT_EQ(writtenLef(), "VERSION 5.8 ;\nBUSBITCHARS \"[]\" ;\nDIVIDERCHAR \"/\" ;\n"
                            "UNITS\n    DATABASE MICRONS 1000 ;\nEND UNITS\nMANUFACTURINGGRID 0.0025 ;\n"
                            "LAYER bare\n    TYPE ROUTING ;\n    DIRECTION VERTICAL ;\nEND bare\n\n\n\n"
                            "SITE empty\n    CLASS CORE ;\nEND empty\n\n"
                            "MACRO m\n    CLASS CORE SPACER ;\n    FOREIGN m 0.000 0.000 ;\n    ORIGIN 0.000 0.000 ;\n"
                            "    OBS\n    END\nEND m\n\nEND LIBRARY\n");
    lib = db::createLib("copy");
    io_LefIn(path("out.lef").c_str(), lib).parse({});
    // The grid is 2.5 database units, which no integer could hold, so it is kept in microns and
    // must come back exactly.
    EXPECT_DOUBLE_EQ(lib->tech()->manufacturingGrid, 0.0025);
}

} // namespace
