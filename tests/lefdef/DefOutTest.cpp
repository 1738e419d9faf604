/*
 * Reads small LEF and DEF snippets into a library, writes the design top back as DEF and compares
 * the text with what is expected. The fixture's constructor loads a shared technology, so layers
 * m1, v1 and m2, via v12, site core and macro inv exist before a test body runs. Some tests change
 * the library directly between reading and writing, to reach states that the snippets don't give,
 * and two read the written file into a second library and compare the wiring. Messages add up over
 * calls, so a test clears them where it checks what the writer alone reports.
 */
#include "LefDefFixture.h"

namespace {

using test::describeAll;
using test::sectionOf;
using test::Texts;
using testing::HasSubstr;
using testing::Not;

class DefOut : public test::LefDefFixture {
protected:
    DefOut() { readTechnology(); }
};

// The writer spells out what DEF lets a statement leave out, so the text differs from the input: *
// becomes the repeated coordinate, tracks over two layers become a statement for each, a blockage
// with a RECT and a POLYGON becomes two, and v* becomes the component it matches. Net n comes from
// the PINS section alone, as no NETS section is given.
TEST_F(DefOut, WritesTheFloorplanBack)
{
    readDef(R"(UNITS DISTANCE MICRONS 200 ; DIVIDERCHAR "." ;
        DIEAREA ( 0 0 ) ( 9 * ) ( * 1 ) ( 8 * ) ( * 2 ) ( 7 * ) ( * 3 ) ( 0 * ) ;
        ROW a core 0 0 FS DO 10 BY 1 ; ROW b core 5 5 W DO 1 BY 3 ;
        TRACKS X 1 DO 5 STEP 40 MASK 1 LAYER m1 m2 ; TRACKS Y 0 DO 10 STEP 100 MASK 2 SAMEMASK ; GCELLGRID Y 0 DO 2 STEP 100 ;
        REGIONS 1 ; - left ( 0 0 ) ( 1 1 ) ( 2 2 ) ( 3 3 ) + TYPE FENCE ; END REGIONS
        COMPONENTS 2 ; - u inv + PLACED ( 1 2 ) E ; - v inv ; END COMPONENTS
        PINS 3 ; - p + NET n + DIRECTION INOUT + LAYER m1 ( 0 0 ) ( 5 3 ) ;
          - p.extra1 + NET n + POLYGON m2 ( 0 0 ) ( 4 0 ) ( 4 4 ) ; - q + NET n + USE POWER ; END PINS
        BLOCKAGES 3 ; - LAYER m1 RECT ( 0 0 ) ( 1 1 ) POLYGON ( 0 0 ) ( 4 0 ) ( 4 4 ) ; - PLACEMENT RECT ( 0 0 ) ( 1 1 ) ;
          - PLACEMENT + PARTIAL 40.5 + PUSHDOWN + COMPONENT u POLYGON ( 0 0 ) ( 4 0 ) ( 4 4 ) ; END BLOCKAGES
        GROUPS 2 ; - g u + REGION left ; - h v* ; END GROUPS)");
    EXPECT_EQ(messages.errors, "");
    // The site is 0.2 by 1 micron, so at 200 units per micron row a steps 0.2 * 200 = 40 in x. Row
    // b is turned W, which lays the site's width along y, hence STEP 0 40. A port given without a
    // placement is written around its centre: the box ( 0 0 ) ( 5 3 ) has it at 2.5 and 1.5, cut
    // to ( 2 1 ), and -2 + 2 = 0 and 3 + 2 = 5 give the box back.
    EXPECT_EQ(writtenDef(), R"(VERSION 5.8 ;
NAMESCASESENSITIVE ON ;
DIVIDERCHAR "." ;
BUSBITCHARS "[]" ;
DESIGN top ;
UNITS DISTANCE MICRONS 200 ;
DIEAREA ( 0 0 ) ( 9 0 ) ( 9 1 ) ( 8 1 ) ( 8 2 ) ( 7 2 ) ( 7 3 )
 ( 0 3 ) ;
ROW a core 0 0 FS DO 10 BY 1 STEP 40 0 ;
ROW b core 5 5 W DO 1 BY 3 STEP 0 40 ;
TRACKS X 1 DO 5 STEP 40 MASK 1 LAYER m1 ;
TRACKS X 1 DO 5 STEP 40 MASK 1 LAYER m2 ;
TRACKS Y 0 DO 10 STEP 100 MASK 2 SAMEMASK ;
GCELLGRID Y 0 DO 2 STEP 100 ;
REGIONS 1 ;
  - left ( 0 0 ) ( 1 1 ) ( 2 2 ) ( 3 3 ) + TYPE FENCE ;
END REGIONS
COMPONENTS 2 ;
  - u inv + PLACED ( 1 2 ) E ;
  - v inv + UNPLACED ;
END COMPONENTS
PINS 3 ;
  - p + NET n + DIRECTION INOUT + USE SIGNAL
    + LAYER m1 ( -2 -1 ) ( 3 2 ) + FIXED ( 2 1 ) N ;
  - p.extra1 + NET n + DIRECTION INOUT + USE SIGNAL
    + POLYGON m2 ( -2 -2 ) ( 2 -2 ) ( 2 2 ) + FIXED ( 2 2 ) N ;
  - q + NET n + DIRECTION INPUT + USE POWER ;
END PINS
BLOCKAGES 4 ;
  - LAYER m1 RECT ( 0 0 ) ( 1 1 ) ;
  - LAYER m1 POLYGON ( 0 0 ) ( 4 0 ) ( 4 4 ) ;
  - PLACEMENT RECT ( 0 0 ) ( 1 1 ) ;
  - PLACEMENT + PARTIAL 40.5 + PUSHDOWN + COMPONENT u POLYGON ( 0 0 ) ( 4 0 ) ( 4 4 ) ;
END BLOCKAGES
SPECIALNETS 0 ;
END SPECIALNETS
NETS 1 ;
- n
  ( PIN p )
  ( PIN q )
  + USE SIGNAL ;
END NETS
GROUPS 2 ;
- g
    u
    + REGION left ;
- h
    v
    ;
END GROUPS
END DESIGN
)");
}

TEST_F(DefOut, SpecialWiringKeepsStatusShapeAndExtensions)
{
    // This via has no layers. Its one use below, on the zero-width COVER wire, leaves nothing in
    // the written net.
    readLef("VIA empty END empty");
    readDef(R"(COMPONENTS 1 ; - u inv ; END COMPONENTS
        SPECIALNETS 1 ; - VDD ( * VDD ) + RECT m1 ( 0 0 ) ( 5 5 ) + POLYGON m2 ( 0 0 ) ( 4 0 ) ( 4 4 )
          + FIXED + SHAPE RING + RECT m1 ( 1 1 ) ( 6 6 ) + COVER + POLYGON m2 ( 0 0 ) ( 3 0 ) ( 3 3 )
          + COVER m1 0 ( 0 0 ) empty + ROUTED m1 400 + SHAPE STRIPE ( 0 0 ) ( 900 0 ) v12 S
          + FIXED m2 40 ( 0 0 7 ) ( * 9 ) ( 9 * 20 ) + COVER + SHAPE RING + VIA v12 ( 1 1 ) + USE POWER ;
        END SPECIALNETS)");
    const std::string text = writtenDef();
    // Wires come first, then the rectangles and polygons in the order read, with the status and
    // shape they were given. ( * VDD ) stands for pin VDD of every component, here just u. The via
    // given as + VIA has no wire of its own, so it is written as a point on a zero-width one.
    EXPECT_EQ(sectionOf(text, "SPECIALNETS"), "SPECIALNETS 1 ;\n- VDD\n  ( u VDD )\n"
                                              "  + ROUTED m1 400 + SHAPE STRIPE  ( 0 0 )  ( 900 * ) \n"
                                              "  NEW m1 2  + SHAPE STRIPE ( 900 0 ) v12 S\n"
                                              "  + FIXED m2 40 ( 0 0 7 )  ( * 9 ) ( 9 * 20 )\n"
                                              "  + COVER  m1 0 + SHAPE RING ( 1 1 ) v12\n"
                                              "  + RECT m1 ( 0 0 ) ( 5 5 )\n"
                                              "  + POLYGON m2 ( 0 0 ) ( 4 0 ) ( 4 4 )\n"
                                              "  + FIXED + SHAPE RING + RECT m1 ( 1 1 ) ( 6 6 )\n"
                                              "  + COVER + POLYGON m2 ( 0 0 ) ( 3 0 ) ( 3 3 )\n"
                                              "  + USE POWER ;\n");
    // A net of the SPECIALNETS section is not repeated under NETS.
    EXPECT_EQ(sectionOf(text, "NETS"), "NETS 0 ;\n");
}

// Wires that meet can be written as one chain, or apart with NEW. Pieces that differ in width, or
// in how far they reach past the joint, must stay apart for the same metal to come back. Each case
// pairs the wiring that is read with the text expected for it.
TEST_F(DefOut, RoutingIsChainedOnlyWhereThatKeepsTheMetal)
{
    // m2 runs vertically with a width of 100, so a horizontal m2 wire such as ( 0 0 ) ( 9 * ) goes
    // against its direction and has this width of its own.
    lib->tech()->setLayerWrongWayWidth(layer("m2", "net"), 140);
    lib->addNonDefRuleLayer("wide", layer("m1", "net"), 300, 0, 40, 0);
    lib->addNonDefRuleLayer("wider", layer("m1", "net"), 500, 0, 0, 0);
    // In the first case four pieces become one chain: along m1 to ( 9 0 ), through v12, then on m2
    // to -5 and -9, with the piece from -5 to 0 walked backwards. The third and fourth cases have
    // the same points, but only what was read as one bent path stays one. The RECT of the fifth is
    // told from its lower left corner: 5 - 1 = 4 for the start, and 5 + 2 - 4 = 3 for the far
    // corner.
    const std::pair<const char*, const char*> cases[] = {
        {"m1 ( 0 0 ) ( 9 * ) NEW m1 ( 9 0 ) v12 NEW m2 ( 9 -5 ) ( * 0 ) NEW m2 ( 9 -5 ) ( * -9 )",
         "m1 ( 0 0 ) ( 9 * ) v12 ( * -5 )\n    ( * -9 )"},
        {"m2 ( 0 0 ) v12 W ( 9 * )", "m2 ( 0 0 ) v12 W ( 9 * )"},
        {"m1 ( 0 0 ) ( 9 * 0 ) ( * 9 )", "m1 ( 0 0 ) ( 9 * 0 ) ( * 9 )\n   "},
        {"m1 ( 0 0 ) ( 9 * 0 ) NEW m1 ( 9 0 ) ( * 9 )", "m1 ( 0 0 ) ( 9 * 0 )\n  NEW m1 ( 9 0 ) ( * 9 )"},
        {"m1 ( 5 5 ) RECT ( -1 -1 2 2 )", "m1 ( 4 4 ) RECT ( 0 0 3 3 )"},
        {"m1 TAPER ( 0 0 ) ( 9 * ) NEW m1 ( 9 0 ) ( 20 * ) + NONDEFAULTRULE wide",
         "m1 TAPER ( 0 0 ) ( 9 * )\n  NEW m1 ( 9 0 ) ( 20 * )"},
        {"m2 TAPER ( 0 0 ) ( 9 * ) + NONDEFAULTRULE wide", "m2 TAPER ( 0 0 ) ( 9 * )"},
        {"m1 TAPER ( 0 0 ) ( 9 * ) v12 NEW m2 TAPER ( 9 0 ) ( * 9 ) + NONDEFAULTRULE wide",
         "m1 TAPER ( 0 0 ) ( 9 * ) v12\n  NEW m2 TAPER ( 9 0 ) ( * 9 )"},
        {"m1 TAPERRULE wider ( 0 0 0 ) ( 9 * ) + NONDEFAULTRULE wide", "m1 TAPERRULE wider  ( 0 0 0 ) ( 9 * )"},
    };
    for (const auto& [given, written] : cases) {
        readDef(cppFormat("NETS 1 ; - n + ROUTED %s + USE TIELO ; END NETS", given));
        // The pattern runs from ROUTED through USE, so a wire too many fails as well as one too
        // few. TIELO comes back as TIEOFF.
        EXPECT_THAT(writtenDef(), HasSubstr(cppFormat("\n  + ROUTED %s  + USE TIEOFF ;\n", written)));
    }
    // Values of 0 are left out of a rule, so wider has a WIDTH but no SPACING.
    EXPECT_EQ(sectionOf(writtenDef(), "NONDEFAULTRULES"),
              "NONDEFAULTRULES 2 ;\n- wide + LAYER m1 WIDTH 300 SPACING 40 ;\n- wider + LAYER m1 WIDTH 500 ;\n");
}

// The placed boxes of all vias.
std::multiset<std::string> viaMetal(const cdb::cellView& design)
{
    // A multiset, so that two equal vias at one place count twice. Layers go in by name and boxes
    // in the design's coordinates, which lets designs of two libraries be compared.
    std::multiset<std::string> boxes;
    for (const cdb::figure* object : design.objectsOn(cdb::kViaInstLayer)) {
        const auto& via = static_cast<const cdb::viaInst&>(*object);
        for (const cdb::viaLayer& part : via.getVia()->layers())
            boxes.insert(cppFormat("%s %s", design.tech()->getLayerName(part.layer),
                                   testing::PrintToString(via.placement()(part.box)).c_str()));
    }
    return boxes;
}

TEST_F(DefOut, LeavesLefViasToTheLefAndWritesEveryViaExactly)
{
    // At 1000 database units per micron these boxes reach 35 and 65, and a DEF unit of 1/100
    // micron is 10 of them, so the DEF couldn't hold this via exactly. As it comes from LEF, it is
    // only named in the DEF and brings no warning. The v12 of the DEF below is written, though the
    // LEF has a via of that name.
    const char* fine =
        "VIA fine LAYER v1 ; RECT -0.035 -0.035 0.035 0.035 ; LAYER m1 ; RECT -0.065 -0.035 0.065 0.035 ; "
        "LAYER m2 ; RECT -0.035 -0.065 0.035 0.065 ; END fine";
    readLef(fine);
    cdb::cellView* top = readDef(
        "UNITS DISTANCE MICRONS 100 ; VIAS 1 ; - v12 + RECT m1 ( -50 -50 ) ( 50 50 ) + RECT m2 ( -1 -1 ) ( 1 1 ) ; "
        "END VIAS NETS 1 ; - n + ROUTED m1 ( 0 0 ) fine ( 10 * ) NEW m1 ( 20 0 ) v12 ; END NETS");
    io_DefOut::Options routingOnly;
    routingOnly.comps = routingOnly.pins = false;
    messages = {};
    std::string text = writtenDef(routingOnly);
    EXPECT_EQ(messages.warnings, "");
    EXPECT_THAT(text, HasSubstr("UNITS DISTANCE MICRONS 100 ;"));
    EXPECT_EQ(sectionOf(text, "VIAS"),
              "VIAS 1 ;\n  - v12\n  + RECT m1 ( -50 -50 ) ( 50 50 )\n  + RECT m2 ( -1 -1 ) ( 1 1 ) ;\n");

    // Taken before lib is replaced, for comparison with the copy. The copy needs the LEF of fine
    // too, since the written DEF uses that via without defining it.
    const std::multiset<std::string> metal = viaMetal(*top);
    lib = db::createLib("copy");
    readTechnology();
    readLef(fine);
    io_DefIn(path("out.def").c_str(), lib, "autoLayout").parse({});
    EXPECT_EQ(viaMetal(*lib->dbFindCellViewByName("top", "autoLayout")), metal);

    // A via that no LEF holds, and that the DEF units can't hold, makes the file take the database units.
    cdb::via odd("odd");
    // 35 database units are 3.5 DEF units at 100 per micron, but 35 at 1000.
    odd.addViaLayer(layer("m1", "net"), {-35, -35, 35, 35});
    lib->addVia(odd, false);
    // No instance uses this via, yet the writer reports it.
    lib->addVia(cdb::via("hollow"), false);
    cdb::cellView* copy = lib->dbFindCellViewByName("top", "autoLayout");
    copy->dbCreateViaInst("odd", {2000, 0}, cdb::orient_t::R0)->setNet(copy->dbFindNetByName("n"));
    messages = {};
    text = writtenDef(routingOnly);
    EXPECT_EQ(messages.warnings, "Vias without shapes are not written (first: via hollow)\n"
                                 "DEF UNITS of 100 can't hold via odd exactly; the file is written at 1000 units\n");
    EXPECT_THAT(text, HasSubstr("UNITS DISTANCE MICRONS 1000 ;"));
    // The boxes of v12 keep their size. Their numbers are ten times those above because the units
    // are ten times finer.
    EXPECT_EQ(sectionOf(text, "VIAS"),
              "VIAS 2 ;\n  - v12\n  + RECT m1 ( -500 -500 ) ( 500 500 )\n"
              "  + RECT m2 ( -10 -10 ) ( 10 10 ) ;\n  - odd\n  + RECT m1 ( -35 -35 ) ( 35 35 ) ;\n");
}

// Another reader, given the two files that the library is written as, builds the same wiring.
TEST_F(DefOut, APairOfWrittenFilesHoldsEveryViaAndWidthOfTheWiring)
{
    // m3 runs horizontally and is 0.16 wide, and its width table gives 0.24 for wires against that
    // direction.
    readLef(R"(LAYER m3 TYPE ROUTING ; DIRECTION HORIZONTAL ; WIDTH 0.16 ;
          PROPERTY LEF58_WIDTHTABLE "WIDTHTABLE 0.24 WRONGDIRECTION ;" ; END m3
        VIA V12_2CUT LAYER v1 ; RECT -0.1 -0.02 -0.06 0.02 ; RECT 0.06 -0.02 0.1 0.02 ;
          LAYER m1 ; RECT -0.13 -0.05 0.13 0.05 ; LAYER m2 ; RECT -0.13 -0.05 0.13 0.05 ; END V12_2CUT)");
    const cdb::cellView* top = readDef("UNITS DISTANCE MICRONS 1000 ; NETS 1 ; "
                                       "- n1 + ROUTED m1 ( 0 0 ) V12_2CUT NEW m3 ( 0 0 ) ( * 1000 ) ; END NETS");
    const cdb::net& wired = *top->dbFindNetByName("n1");
    // Kept as text, because the comparison at the end is with a design in another library.
    const Texts wiring = describeAll(*top, wired.shapes());
    // The wire is vertical, so it is 240 wide, while its ends reach out by 80, half of the
    // ordinary width of 160.
    EXPECT_THAT(wiring, testing::Contains("m3:net seg 0 0 0 1000 w240 s2 e80,80"));
    EXPECT_EQ(messages.warnings + messages.errors, "");

    const std::string def = writtenDef();
    // Empty text means that the section is absent: the via has to come from the LEF of the pair.
    EXPECT_EQ(sectionOf(def, "VIAS"), "");
    EXPECT_THAT(def, HasSubstr("  + ROUTED m1 ( 0 0 ) V12_2CUT\n  NEW m3 ( 0 0 ) ( * 1000 )"));
    const std::string lef = writtenLef();
    EXPECT_THAT(lef, HasSubstr("\nVIA V12_2CUT\n"
                               "    LAYER v1 ;\n    RECT -0.100 -0.020 -0.060 0.020 ;\n"
                               "    RECT 0.060 -0.020 0.100 0.020 ;\n"
                               "    LAYER m1 ;\n    RECT -0.130 -0.050 0.130 0.050 ;\n"
                               "    LAYER m2 ;\n    RECT -0.130 -0.050 0.130 0.050 ;\nEND V12_2CUT\n"));
    // The DEF gives no width for the m3 wire, so without this property a reader of the pair would
    // not arrive at 240.
    EXPECT_THAT(lef, HasSubstr("\n    PROPERTY LEF58_WIDTHTABLE \"\n        WIDTHTABLE 0.240 WRONGDIRECTION ;\n"));

    messages = {};
    lib = db::createLib("copy");
    // The LEF goes first, as the DEF refers to its layers and its via by name.
    readLef(lef);
    io_DefIn(path("out.def").c_str(), lib, "autoLayout").parse({});
    const cdb::cellView* copy = lib->dbFindCellViewByName("top", "autoLayout");
    EXPECT_EQ(messages.warnings + messages.errors, "");
    EXPECT_EQ(describeAll(*copy, copy->dbFindNetByName("n1")->shapes()), wiring);
}

// In units that DEF allows: those of the database where DEF allows them, else others that hold the via.
TEST_F(DefOut, WritesAViaThatItsUnitsCantHoldInUnitsThatDefAllows)
{
    struct Case {
        int dbuPerUU, defUnits, halfSize;
        const char* units;
        const char* box;
        const char* warnings;
    };
    // The via reaches halfSize / dbuPerUU microns from its centre. The first case has 1 / 500 =
    // 0.002 micron, which is 0.2 at 100 units and 2 at 1000; DEF doesn't allow 500. The second has
    // 15 / 3000 = 0.005, which is 0.5 at 100 and 1 at 200. The third has 3 / 3000 = 0.001, which
    // is 1 at the 1000 already in use. The last has 1 / 3000, which no allowed value makes whole,
    // so its box is cut to 0.
    const Case cases[] = {
        {500, 100, 1, "1000", "( -2 -2 ) ( 2 2 )",
         "DEF UNITS of 100 can't hold via odd exactly; the file is written at 1000 units\n"},
        {3000, 100, 15, "200", "( -1 -1 ) ( 1 1 )",
         "DEF UNITS of 100 can't hold via odd exactly; the file is written at 200 units\n"},
        {3000, 1000, 3, "1000", "( -1 -1 ) ( 1 1 )", ""},
        {3000, 1000, 1, "1000", "( 0 0 ) ( 0 0 )",
         "No DEF UNITS can hold via odd exactly; it is cut to the DEF UNITS of 1000\n"
         "Lengths finer than the DEF UNITS of 1000 are cut short\n"},
    };
    io_DefOut::Options routingOnly;
    routingOnly.comps = routingOnly.pins = routingOnly.specialNets = false;
    for (const Case& c : cases) {
        lib = db::createLib(cppFormat("at%d", c.dbuPerUU * 10 + c.halfSize));
        // Set before the files are read, as their lengths are turned into database units on the
        // way in. The new library holds nothing of what the constructor read, so m1 is defined
        // again.
        lib->dbuPerUU = c.dbuPerUU;
        readLef("LAYER m1 TYPE ROUTING ; WIDTH 0.1 ; END m1");
        cdb::cellView* top = readDef(cppFormat("UNITS DISTANCE MICRONS %d ; NETS 1 ; - n ; END NETS", c.defUnits));
        cdb::via odd("odd");
        odd.addViaLayer(layer("m1", "net"), {-c.halfSize, -c.halfSize, c.halfSize, c.halfSize});
        lib->addVia(odd, false);
        top->dbCreateViaInst("odd", {0, 0}, cdb::orient_t::R0)->setNet(top->dbFindNetByName("n"));
        messages = {};
        const std::string text = writtenDef(routingOnly);
        EXPECT_THAT(text, HasSubstr(cppFormat("UNITS DISTANCE MICRONS %s ;", c.units))) << c.dbuPerUU;
        EXPECT_EQ(sectionOf(text, "VIAS"), cppFormat("VIAS 1 ;\n  - odd\n  + RECT m1 %s ;\n", c.box)) << c.dbuPerUU;
        EXPECT_EQ(messages.warnings, c.warnings) << c.dbuPerUU;
    }
}

// Another design's via of that name stays out, whichever of the two the library calls so.
TEST_F(DefOut, GivesEachViaNameOneDefinition)
{
    // Both designs define v in the one library, here on m1 and below on m2. The written top must
    // hold the box that its own wire uses, under the name v and once.
    const std::string other = writeFile("other.def", "DESIGN other ;\nVIAS 1 ; - v + RECT m1 ( -5 -5 ) ( 5 5 ) ; "
                                                     "END VIAS\nEND DESIGN\n");
    io_DefIn(other.c_str(), lib, "autoLayout").parse({});
    readDef("VIAS 1 ; - v + RECT m2 ( -7 -7 ) ( 7 7 ) ; END VIAS NETS 1 ; - n + ROUTED m2 ( 0 0 ) v ; END NETS");
    EXPECT_EQ(sectionOf(writtenDef(), "VIAS"), "VIAS 1 ;\n  - v\n  + RECT m2 ( -7 -7 ) ( 7 7 ) ;\n");
}

TEST_F(DefOut, WarnsOfWhatItLeavesOutAndKeepsAnEmptyNet)
{
    readLef("VIA bare END bare");
    cdb::cellView* top = readDef(R"(UNITS DISTANCE MICRONS 100 ; COMPONENTS 1 ; - u inv ; END COMPONENTS
        PINS 1 ; - p + NET n + POLYGON m1 ( 0 0 ) ( 4 0 ) ( 4 4 ) + FIXED ( 0 0 ) N ; END PINS
        BLOCKAGES 1 ; - LAYER m1 RECT ( 0 0 ) ( 1 1 ) ; END BLOCKAGES
        SPECIALNETS 1 ; - s + RECT m1 ( 0 0 ) ( 1 1 ) ; END SPECIALNETS
        NETS 2 ; - n + ROUTED m1 ( 0 0 ) ( 9 * ) v12 ; - spare + USE CLOCK ; END NETS)");
    messages = {};
    // All that this design holds fits into DEF, so there is no message. The shapeless via bare
    // comes from LEF and is not placed yet, so it draws no warning either.
    EXPECT_THAT(writtenDef(), HasSubstr("- spare\n  + USE CLOCK ;\nEND NETS"));
    EXPECT_EQ(messages.all, "");

    cdb::net* net = top->dbFindNetByName("n");
    // 15 database units are 1.5 DEF units at 100 per micron, so this box loses length. The purpose
    // nt2 brings the warning about masks.
    top->dbCreateRect({0, 0, 15, 15}, lib->tech()->createLayer("m1", "nt2"))->setNet(net);
    // A shape on a drawing layer that belongs to no net, pin or blockage is left out, and the
    // warning names its layer.
    top->dbCreateRect({0, 0, 10, 10}, layer("m2", "drawing"));
    top->dbCreateViaInst("bare", {}, cdb::orient_t::R0)->setNet(net);
    writtenDef();
    for (const char* warning : {"Lengths finer than the DEF UNITS of 100", "blockage are not written (first: layer m2)",
                                "masks of shapes are not written", "Vias without shapes are not written"})
        EXPECT_EQ(test::countOf(messages.warnings, warning), 1U) << warning;

    // Rows that lost their names are left out, with a warning that stops at the limit.
    for (int i = 0; i < 1000; ++i) top->dbCreateRect({0, 0, 1, 1}, cdb::kRowLayer);
    messages = {};
    EXPECT_THAT(writtenDef(), Not(HasSubstr("ROW ")));
    // The closing line quotes the first.
    EXPECT_EQ(test::countOf(messages.warnings, "Row without rowname"), static_cast<size_t>(db::m_MaxErrCount) + 1);
    // Of the 1000 rows, 100 are warned of one by one, which leaves 900.
    EXPECT_THAT(messages.warnings, HasSubstr("Suppressed 900 more"));
}

TEST_F(DefOut, AStreamLayoutKeepsItsPlacements)
{
    // The layout is drawn 50 beyond the 500 by 800 of the macro on each side. DEF places a
    // component by its lower left corner, and the macro's size has to decide it: mirrored by MX at
    // y 2800, the macro covers 2000 to 2800, whereas the box of the layout would give ( 950 1950
    // ).
    cdb::cellView* inv = lib->dbOpenCellView("inv", "layout", 'w');
    inv->dbCreateRect({-50, -50, 550, 850}, layer("m1", "drawing"));
    cdb::cellView* top = lib->dbOpenCellView("top", "autoLayout", 'w');
    top->dbCreateInst(inv, {1000, 2800}, cdb::orient_t::MX, 1.0, "u");
    top->dbCreateInst(inv, {}, cdb::orient_t::R0, 2.0, "big");
    EXPECT_THAT(writtenDef(), HasSubstr("- u inv + PLACED ( 1000 2000 ) FS ;"));
    EXPECT_THAT(messages.warnings, HasSubstr("Magnifications are not written (first: instance big)"));
}

TEST_F(DefOut, KeepoutsGuardPinsBlocksAndStripes)
{
    readLef("MACRO ram CLASS BLOCK ; SIZE 1 BY 1 ; END ram");
    cdb::cellView* top = readDef(R"(DIEAREA ( 0 0 ) ( 50000 50000 ) ;
        ROW r core -350 30000 N DO 1000 BY 1 ;
        COMPONENTS 2 ; - a ram + FIXED ( 20000 20000 ) N ; - b ram + PLACED ( 9000 9000 ) N ; END COMPONENTS
        PINS 5 ; - p + NET p + LAYER m1 ( 1000 0 ) ( 1100 100 ) ; - q + NET q + LAYER m2 ( 4100 0 ) ( 4200 300 ) ;
          - right + NET r + LAYER m1 ( 49600 7000 ) ( 49700 7100 ) ; - inner + NET i + LAYER m1 ( 500 7000 ) ( 600 7100 ) ;
          - power + NET v + USE POWER + LAYER m1 ( 0 9000 ) ( 100 9100 ) ; END PINS
        SPECIALNETS 1 ; - v + ROUTED m1 100 + SHAPE FOLLOWPIN ( 0 40000 ) ( 9000 * ) v12
          NEW m2 100 ( 1000 30100 ) ( * 30500 ) NEW m1 0 ( 1000 30300 ) v12 NEW m1 0 ( 5000 5000 ) v12 ; END SPECIALNETS)");
    cdb::rectangle* soft = top->dbCreateRect({0, 0, 1, 1}, lib->tech()->createLayer("PLACEMENT", "blockage"));
    // SOFT and PARTIAL are taken from these properties of the shape.
    soft->dbAddProp("soft", true);
    soft->dbAddProp("partial", 0.5);

    io_DefOut::Options options;
    options.placementKeepouts = true;
    const std::string text = writtenDef(options);
    // With sites of 200, the first that lies in the die starts at -350 + 2 * 200 = 50. 249 sites
    // end at 49850, and one more would end at 50050, beyond the die's 50000.
    EXPECT_THAT(text, HasSubstr("ROW r core 50 30000 N DO 249 BY 1 STEP 200 0 ;"));
    // Signal pins near the die's edge and the fixed block a are grown by 400 and cut at the die. p
    // gives x 600 to 1500 and q 3700 to 4600, which become one box up to 300 + 400 = 700. The via
    // at ( 5000 5000 ) reaches 60 and is grown by 50, so it starts at 4890. The one at x 1000 lies
    // in the row, so 890 to 1110 widens to the site edges 850 and 1250 and to the row's height.
    // The placed block b, the pins inner and power and the FOLLOWPIN via add nothing.
    EXPECT_EQ(sectionOf(text, "BLOCKAGES"), "BLOCKAGES 6 ;\n"
                                            "  - PLACEMENT + SOFT + PARTIAL 0.5 RECT ( 0 0 ) ( 1 1 ) ;\n"
                                            "  - PLACEMENT RECT ( 600 0 ) ( 4600 700 ) ;\n"
                                            "  - PLACEMENT RECT ( 850 30000 ) ( 1250 31000 ) ;\n"
                                            "  - PLACEMENT RECT ( 4890 4890 ) ( 5110 5110 ) ;\n"
                                            "  - PLACEMENT RECT ( 19600 19600 ) ( 21400 21400 ) ;\n"
                                            "  - PLACEMENT RECT ( 49200 6600 ) ( 50000 7500 ) ;\n");
}

TEST_F(DefOut, ANameThatWouldBeMisreadIsAnError)
{
    // Brackets escaped with a backslash are legal in a name, so the first write gives no error.
    cdb::cellView* top = readDef("COMPONENTS 1 ; - u\\[1\\] inv ; END COMPONENTS");
    writtenDef();
    EXPECT_EQ(messages.errors, "");
    // A # can begin a comment, PIN in a net's connection means a pin of the design, as in ( PIN p
    // ), and a space or semicolon would split the name.
    for (const char* name : {"#k", "PIN", "a b", "a;"}) {
        top->instances().first()->instName(name);
        writtenDef();
        EXPECT_THAT(messages.errors, HasSubstr(cppFormat("instance name '%s' is not legal", name)));
    }
}

} // namespace
