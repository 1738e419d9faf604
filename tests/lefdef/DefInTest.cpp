/*
 * Feeds short DEF texts to the reader and compares the resulting cellView, library and messages
 * with expected values. The technology is read before each test; a test may then alter lib, read a
 * DEF, and read another with updatePlacement set to change the same cellView. Shapes are compared
 * as strings from describeAll, which give layer and purpose, kind, coordinates and, for wires,
 * width, end style and the two end extensions. Where only a later read's messages are to be
 * compared, messages is cleared before it.
 */
#include "LefDefFixture.h"

namespace {

using cdb::Point;
using cdb::Rect;
using test::describeAll;
using test::Texts;
using testing::HasSubstr;

class DefIn : public test::LefDefFixture {
protected:
    // GoogleTest builds a new fixture object for each test, so this runs before each body. The
    // layers, the via v12 and the macro inv that the DEF texts name must exist before the first
    // readDef.
    DefIn() { readTechnology(); }

    // The shapes of the one net of a section.
    Texts wiringOf(const std::string& section, const std::string& wiring, const std::string& before = {})
    {
        // The wiring has to belong to a net called n, since the lookup is by that name and its
        // result is dereferenced unchecked. What the section depends on, such as a rule, goes into
        // before.
        const cdb::cellView& top = *readDef(before + section + " 1 ; - n " + wiring + " ; END " + section);
        return describeAll(top, top.dbFindNetByName("n")->shapes());
    }
};

TEST_F(DefIn, ScalesExactlyIntoAFinerLibraryWithOrWithoutLefUnits)
{
    // With lefUnits at 0 the units come from dbuPerUU, and the warning below quotes its 10000 as
    // the LEF units.
    lib->lefUnits = 0;
    lib->dbuPerUU = 10000;
    // The factor is 10000 / 400 = 25. The large x becomes 85899345 * 25 = 2147483625, only 22
    // below the largest 32-bit integer, so a rounded or overflowing product would show. The
    // corners come with their y values swapped and have to be sorted. The second UNITS, 0, is
    // refused and leaves the 400 in force.
    const cdb::cellView* top = readDef("UNITS DISTANCE MICRONS 400 ; UNITS DISTANCE MICRONS 0 ; "
                                       "DIEAREA ( -3 7 ) ( 85899345 1 ) ;");
    EXPECT_EQ(top->getBoundary(), Rect(-75, 25, 2147483625, 175));
    EXPECT_EQ(messages.warnings,
              "DEF UNITS of 400 do not match LEF units of 10000\nA scale factor of 25.000000 will be applied\n");
    EXPECT_EQ(messages.errors, "Invalid DEF UNITS: 0\n");
    // Writing divides by the same 25 and gives the numbers of the input back, now with the lower
    // left corner first.
    EXPECT_THAT(writtenDef(), HasSubstr("MICRONS 400 ;\nDIEAREA ( -3 1 ) ( 85899345 7 ) ;"));

    lib->lefUnits = 1000;
    readDef("UNITS DISTANCE MICRONS 1000 ;");
    EXPECT_THAT(messages.errors, HasSubstr("Library units changed from 1000 to 10000"));
}

TEST_F(DefIn, PlacesTheBoundaryOfAComponentAtItsPoint)
{
    // The macro is read while lib is the library "other", and lib is put back before the DEF is
    // read, so the component's master is not in the design's own library.
    cdb::library* home = std::exchange(lib, db::createLib("other"));
    readLef("MACRO far ORIGIN 0.01 0.02 ; SIZE 0.5 BY 0.8 ; END far");
    lib = home;
    // DEF places the lower left corner of the turned cell, not its origin. The nonzero ORIGIN and
    // the unequal sides of far make the two differ, so each of the eight orientations needs an
    // offset of its own for the boundary to land on ( 1000 2000 ).
    for (const char* word : {"N", "W", "S", "E", "FN", "FW", "FS", "FE"}) {
        const cdb::inst* a =
            readDef(cppFormat("COMPONENTS 1 ; - a far + COVER ( 1000 2000 ) %s + SOURCE DIST ; END COMPONENTS", word))
                ->dbFindInstByName("a");
        EXPECT_EQ(a->getBoundary().lowerLeft(), Point(1000, 2000)) << word;
        EXPECT_STREQ(cdb::getDEFOrient(a->orient()), word);
        EXPECT_THAT(writtenDef(), HasSubstr(cppFormat("  - a far + SOURCE DIST + COVER ( 1000 2000 ) %s ;\n", word)));
    }
}

TEST_F(DefIn, PinsAreTurnedFoldedCopiedAndRenewed)
{
    io_DefIn::Options options;
    options.pinCopyToPurpose = true;
    options.copyPurpose = "drawing";
    // A.extra1 is a further part of pin A, not a pin of its own. Its second PORT has no placement
    // and stays at the origin.
    const cdb::cellView& top = *readDef(R"(PINS 2 ;
        - A + NET n + USE CLOCK + LAYER m1 ( 0 0 ) ( 40 20 ) + PLACED ( 1000 2000 ) W ;
        - A.extra1 + NET n + PORT + POLYGON m2 ( 0 0 ) ( 10 * ) ( * 10 ) + FIXED ( 5 5 ) FS + PORT + VIA v12 ( 100 0 ) ;
        END PINS)",
                                        options);
    ASSERT_EQ(top.pins().size(), 1U);
    const cdb::pin& pin = *top.dbFindPinByName("A");
    EXPECT_EQ(pin.pinUse(), cdb::SigType::Clock);
    // W turns (x, y) into (-y, x): the 40 by 20 box becomes -20 0 0 40, and moved by (1000, 2000)
    // it is 980 2000 1000 2040. FS negates y, so the polygon's last point (10, 10) ends at 5 + 10,
    // 5 - 10. The via contributes the boxes of its layers, moved by 100.
    EXPECT_EQ(describeAll(top, pin.ports()),
              Texts({"m1:pin rect 980 2000 1000 2040", "m2:pin polygon 5 5 15 5 15 -5", "v1:pin rect 80 -20 120 20",
                     "m1:pin rect 40 -50 160 50", "m2:pin rect 50 -60 150 60"}));
    // Each of the five port shapes accounts for three shapes in the cellView, 15 in all. After the
    // update two port shapes account for 6, so the earlier copies have to go together with the
    // ports they were made from.
    EXPECT_EQ(top.getNumShapes(), 15U);

    options.updatePlacement = true;
    readDef(
        "PINS 2 ; - A + NET n + LAYER m1 ( 0 0 ) ( 2 2 ) ; - A.extra1 + NET n + LAYER m1 ( 4 4 ) ( 6 6 ) ; END PINS",
        options);
    // The reference pin was taken before the update and is used again here, so an update must
    // renew the ports of the existing pin object and not replace the pin.
    EXPECT_EQ(describeAll(top, pin.ports()), Texts({"m1:pin rect 0 0 2 2", "m1:pin rect 4 4 6 6"}));
    EXPECT_EQ(top.getNumShapes(), 6U);
    EXPECT_EQ(messages.errors, "");
}

TEST_F(DefIn, AnUpdateMovesInstancesAndParksTheUnplaced)
{
    const cdb::cellView& top =
        *readDef("DIEAREA ( 0 0 ) ( 9 9 ) ; COMPONENTS 4 ; - a inv ; - b inv ; - c inv ; - d inv ; "
                 "END COMPONENTS");
    io_DefIn::Options options;
    options.updatePlacement = true;
    messages = {};
    // Only a is placed by this text. The unknown x is reported and not created, and the NETS
    // section is passed over, as neither the messages nor the net list show it.
    readDef(
        "DIEAREA ( 0 0 ) ( 1000 1000 ) ; COMPONENTS 2 ; - a inv + FIXED ( 1000 2000 ) FS ; - x inv ; END COMPONENTS "
        "NETS 1 ; - n ; END NETS",
        options);
    EXPECT_EQ(messages.all, "Opening cell top view autoLayout\nReading 2 COMPONENTS\nCan't find inst x in design!\n"
                            "Finished reading 2 COMPONENTS\n");
    std::vector<Point> origins;
    for (const cdb::inst* instance : top.instances()) origins.push_back(instance->origin());
    // FS flips a upwards about its origin, so with a height of 800 the origin lies at 2000 + 800.
    // The unplaced b, c and d are parked to the right of the die, from x = 1000 + 100, in steps of
    // 500 across and 800 up, two to a row.
    EXPECT_EQ(origins, std::vector<Point>({{1000, 2800}, {1100, 0}, {1600, 0}, {1100, 800}}));
    // The second DIEAREA takes the place of the first instead of adding a boundary shape.
    EXPECT_EQ(top.objectsOn(cdb::kBoundaryLayer).size(), 1U);
    EXPECT_TRUE(top.nets().empty());
}

TEST_F(DefIn, RegularRoutingBecomesSegmentsPathsAndVias)
{
    // Gives m2 a width of its own for wires against its direction. In the first case the vertical
    // m2 wire keeps 100 and the horizontal one gets 140, while both keep the extension of 50.
    lib->tech()->setLayerWrongWayWidth(layer("m2", "net"), 140);
    const std::string rules =
        "NONDEFAULTRULES 1 ; - wide + LAYER m1 WIDTH 300 + LAYER m2 WIDTH 400 ; END NONDEFAULTRULES ";
    // A straight wire with equal default ends becomes a seg; an end extension of its own or a
    // diagonal makes it a path. RECT is relative to the current point: -1 -2 3 4 at (5, 5) gives 4
    // 3 8 9. A rule named after the wiring still applies to it, except where TAPER returns to the
    // default, and TAPERRULE lasts only until NEW. As v12 does not touch m3, the wire there stays
    // on m3. A repeated point draws a square only if the wire has no other length: ±50 around (5,
    // 5) is -45 to 55.
    const std::pair<const char*, Texts> cases[] = {
        {"+ ROUTED m1 ( 0 0 50 ) ( * * ) ( 900 * ) v12 FS ( * 500 ) ( 0 * )",
         {"m1:net seg 0 0 900 0 w100 s2 e50,50", "v12 900 0 MX", "m2:net seg 900 0 900 500 w100 s2 e50,50",
          "m2:net seg 0 500 900 500 w140 s2 e50,50"}},
        {"+ FIXED m1 ( 0 0 0 ) ( 900 0 ) ( 1000 100 )",
         {"m1:net path 0 0 900 0 w100 s4 e0,50", "m1:net path 900 0 1000 100 w100 s8 e50,50"}},
        {"+ ROUTED m1 ( 0 0 ) VIRTUAL ( 5 5 ) RECT ( -1 -2 3 4 ) MASK 2 ( 9 * )",
         {"m1:net rect 4 3 8 9", "m1:nt2 seg 5 5 9 5 w100 s2 e50,50"}},
        {"+ ROUTED m1 ( 0 0 ) v12 ( * 9 ) NEW m1 TAPER ( 0 0 ) ( 9 * ) + NONDEFAULTRULE wide",
         {"v12 0 0 R0", "m2:net seg 0 0 0 9 w400 s2 e200,200", "m1:net seg 0 0 9 0 w100 s2 e50,50"}},
        {"+ ROUTED m1 TAPERRULE wide ( 0 0 ) ( 9 * ) NEW m1 ( 0 0 ) ( 9 * )",
         {"m1:net seg 0 0 9 0 w300 s2 e150,150", "m1:net seg 0 0 9 0 w100 s2 e50,50"}},
        {"+ ROUTED m3 ( 0 0 ) v12 ( 9 * )", {"v12 0 0 R0", "m3:net seg 0 0 9 0 w0 s2 e0,0"}},
        {"+ ROUTED m1 ( 5 5 ) ( * * ) NEW m1 ( 0 0 200 ) ( * * ) v12 ( 0 9 ) ( * * )",
         {"m1:net rect -45 -45 55 55", "m1:net rect -200 -200 200 200", "v12 0 0 R0",
          "m2:net seg 0 0 0 9 w100 s2 e50,50"}},
    };
    for (const auto& [wiring, shapes] : cases) EXPECT_EQ(wiringOf("NETS", wiring, rules), shapes) << wiring;
    EXPECT_EQ(messages.errors, "");
}

TEST_F(DefIn, SpecialWiringKeepsItsEnds)
{
    // Ends are flush (e0,0) unless the points or a diagonal say otherwise. The width survives a
    // via, and a width of 0 falls back to the layer's own 100. With STYLE, an extension or a
    // diagonal the points stay together in one path, and a value such as 7 applies to its two ends
    // only. A wire of no length becomes a square of half the width, 5 ± 200, or of the given
    // extension, ±300.
    const std::pair<const char*, Texts> cases[] = {
        {"+ ROUTED m1 400 ( 0 0 ) ( 900 0 ) v12 ( * 300 )",
         {"m1:net seg 0 0 900 0 w400 s0 e0,0", "v12 900 0 R0", "m2:net seg 900 0 900 300 w400 s0 e0,0"}},
        {"+ ROUTED m1 0 ( 0 0 ) v12 ( * 300 )", {"v12 0 0 R0", "m2:net seg 0 0 0 300 w100 s0 e0,0"}},
        {"+ ROUTED m1 400 ( 5 5 ) ( * * ) v12 NEW m2 100 ( 0 0 300 ) ( * * )",
         {"m1:net rect -195 -195 205 205", "v12 5 5 R0", "m2:net rect -300 -300 300 300"}},
        {"+ ROUTED m1 400 + STYLE 1 ( 0 0 ) ( 900 0 ) ( * 900 )", {"m1:net path 0 0 900 0 900 900 w400 s0 e0,0"}},
        {"+ ROUTED m1 400 ( 0 0 200 ) ( 900 0 200 )", {"m1:net path 0 0 900 0 w400 s2 e200,200"}},
        {"+ ROUTED m1 400 ( 0 0 7 ) ( 900 0 ) ( * 900 7 )", {"m1:net path 0 0 900 0 900 900 w400 s4 e7,7"}},
        {"+ ROUTED m1 400 ( 0 0 ) ( 9 9 ) ( * 20 )", {"m1:net path 0 0 9 9 9 20 w400 s8 e200,200"}},
        {"+ VIA v12 FN ( 1 2 ) ( 3 * )", {"v12 1 2 MY", "v12 3 2 MY"}},
        {"+ FIXED + MASK 1 + RECT m1 ( 5 5 ) ( 0 0 )", {"m1:nt1 rect 0 0 5 5"}},
    };
    for (const auto& [wiring, shapes] : cases) EXPECT_EQ(wiringOf("SPECIALNETS", wiring), shapes) << wiring;
}

TEST_F(DefIn, TakesWhatOtherWritersPutInTheOptionalParts)
{
    db::m_MaxErrCount = 2;
    // The optional parts vary on purpose: SOFT is followed by RECT without a plus sign, one net
    // changes from FIXED to COVER between its shapes, and group members are given both as patterns
    // and as plain names.
    const cdb::cellView& top = *readDef(R"(TRACKS X 0 DO 10 STEP 100 ;
        NONDEFAULTRULES 1 ; - r + LAYER m1 WIDTH 300 WIREEXTENSION 50 ; END NONDEFAULTRULES
        COMPONENTS 3 ; - f0/a inv ; - f0/b inv ; - f1/a inv ; END COMPONENTS
        BLOCKAGES 2 ; - PLACEMENT + SOFT RECT ( 0 0 ) ( 9 9 ) ;
          - PLACEMENT + PARTIAL 40 + PUSHDOWN + COMPONENT f1/a POLYGON ( 0 0 ) ( 9 0 ) ( 9 9 ) ; END BLOCKAGES
        SPECIALNETS 1 ; - VDD + FIXED + SHAPE RING + RECT m1 ( 0 0 ) ( 5 5 ) + COVER + POLYGON m2 ( 0 0 ) ( 4 0 ) ( 4 4 ) ;
        END SPECIALNETS
        GROUPS 2 ; - g f0/* ; - h *1*a f2/* x ; END GROUPS)");
    // A plain name without a component is an error, whereas a pattern that matches nothing is a
    // warning.
    EXPECT_EQ(messages.errors, "Inst x not found for group h\n");
    EXPECT_THAT(messages.warnings, HasSubstr("No component matches f2/* of group h\n"));
    EXPECT_STREQ(top.dbGetStringProp("TRACK1"), "X 0 DO 10 STEP 100");
    EXPECT_EQ(lib->getNonDefRule("r")->findLayer(layer("m1", "net"))->extension, 50);

    const std::vector<cdb::figure*> blockages = top.objectsOn(layer("PLACEMENT", "blockage")).toVector();
    ASSERT_EQ(describeAll(top, blockages),
              Texts({"PLACEMENT:blockage rect 0 0 9 9", "PLACEMENT:blockage polygon 0 0 9 0 9 9"}));
    EXPECT_TRUE(blockages[0]->dbGetBoolProp("soft"));
    EXPECT_EQ(blockages[1]->dbGetFloatProp("partial"), 40);
    EXPECT_TRUE(blockages[1]->dbGetBoolProp("pushdown"));
    EXPECT_STREQ(blockages[1]->dbGetStringProp("component"), "f1/a");

    const std::vector<cdb::shape*>& special = top.dbFindNetByName("VDD")->shapes();
    ASSERT_EQ(special.size(), 2U);
    EXPECT_EQ(special[0]->wiringType(), cdb::WiringType::Fixed);
    EXPECT_EQ(special[0]->wireShape(), cdb::WireShape::Ring);
    EXPECT_EQ(special[1]->wiringType(), cdb::WiringType::Cover);
    // SHAPE RING holds for the rectangle only; the polygon after COVER starts without a wire
    // shape.
    EXPECT_EQ(special[1]->wireShape(), cdb::WireShape::None);

    Texts groups;
    for (const cdb::inst* instance : top.instances()) groups.emplace_back(cppText(instance->dbGetStringProp("group")));
    EXPECT_EQ(groups, Texts({"g", "g", "h"}));
}

TEST_F(DefIn, ADesignKeepsItsOwnViaOfALefViaName)
{
    // The two definitions are equal to each other but not to the LEF's v12. The first is stored as
    // v12_top, from the via's and the cellView's names, and the second is recognised as the same
    // via and ignored.
    const cdb::cellView& top =
        *readDef(R"(VIAS 2 ; - v12 + RECT m1 ( -500 -500 ) ( 500 500 ) + RECT m2 ( -9 -9 ) ( 9 9 ) ;
          - v12 + RECT m1 ( -500 -500 ) ( 500 500 ) + RECT m2 ( -9 -9 ) ( 9 9 ) ; END VIAS
        NETS 1 ; - n + ROUTED m1 ( 0 0 ) v12 ; END NETS
        PINS 1 ; - p + NET n + VIA v12 ( 0 0 ) + FIXED ( 100 100 ) N ; END PINS)");
    EXPECT_EQ(messages.warnings, "Via v12 of the design differs from the library's via of that name; the design keeps "
                                 "its own, which the library calls v12_top\nVia v12 already exists in library - "
                                 "ignored.\n");
    EXPECT_EQ(describeAll(top, top.objectsOn(cdb::kViaInstLayer)), Texts({"v12_top 0 0 R0"}));
    EXPECT_EQ(describeAll(top, top.dbFindPinByName("p")->ports()),
              Texts({"m1:pin rect -400 -400 600 600", "m2:pin rect 91 91 109 109"}));
    EXPECT_EQ(lib->getViaByName("v12")->layers().size(), 3U);
    // The renamed via still knows its DEF name, while the library's v12 keeps its three layers.
    EXPECT_EQ(lib->getViaByName("v12_top")->defName(), "v12");

    io_DefIn::Options update;
    update.updatePlacement = true;
    // This text has no VIAS section, so v12 can lead to the design's own via only through what the
    // first read left behind. The ±500 box on m1 shows that it does; the LEF's is ±60 by ±50.
    readDef("PINS 1 ; - p + NET n + VIA v12 ( 0 0 ) + FIXED ( 0 0 ) N ; END PINS", update);
    EXPECT_EQ(describeAll(top, top.dbFindPinByName("p")->ports()),
              Texts({"m1:pin rect -500 -500 500 500", "m2:pin rect -9 -9 9 9"}));
}

TEST_F(DefIn, ADesignsViaOfTheLefsBoxesInAnotherOrderIsTheLefs)
{
    // The same boxes as in the LEF, but listed m2, m1, v1: the comparison must not depend on their
    // order, or a needless v12_top would appear.
    const cdb::cellView& top = *readDef(R"(VIAS 1 ; - v12 + RECT m2 ( -50 -60 ) ( 50 60 )
          + RECT m1 ( -60 -50 ) ( 60 50 ) + RECT v1 ( -20 -20 ) ( 20 20 ) ; END VIAS
        NETS 1 ; - n + ROUTED m1 ( 0 0 ) v12 ; END NETS)");
    EXPECT_EQ(messages.warnings, "Via v12 already exists in library - ignored.\n");
    EXPECT_EQ(describeAll(top, top.objectsOn(cdb::kViaInstLayer)), Texts({"v12 0 0 R0"}));
    EXPECT_FALSE(lib->getViaByName("v12_top"));
}

TEST_F(DefIn, ConnectsNetsWithOrWithoutTheirRouting)
{
    lib->lefBusBitChars = "<>";
    lib->createNonDefRule("wide");
    io_DefIn::Options options;
    // With both routing options off, connections and rules are still read, while the RECT and
    // ROUTED parts must leave no shapes.
    options.readNetRouting = options.readSNetRouting = false;
    options.reportMissingPins = true;
    const cdb::cellView& top = *readDef(R"(COMPONENTS 2 ; - a inv ; - b inv ; END COMPONENTS
        SPECIALNETS 2 ; - VDD ( * VDD ) ( a VDD ) ( a VPB ) ( x VDD ) + RECT m1 ( 0 0 ) ( 1 1 ) ; - A ( b* A ) ;
        END SPECIALNETS
        NETS 2 ; - n ( PIN p ) ( a D[3] ) + NONDEFAULTRULE wide + ROUTED m1 ( 0 0 ) v12 ; - MUSTJOIN ( a A ) ; END NETS)",
                                        options);
    // The unknown component x in ( x VDD ) is not among the errors; only the pin missing from a
    // known master is.
    EXPECT_EQ(messages.errors, "Can't find pin VPB in master inv (inst a) for net VDD\n");
    EXPECT_EQ(top.getNumShapes(), 0U);
    // VDD, A and n; the MUSTJOIN entry makes no net.
    EXPECT_EQ(top.nets().size(), 3U);
    // ( * VDD ) connects a and b, and naming a once more must not add a third connection.
    EXPECT_EQ(top.dbFindNetByName("VDD")->instPins().size(), 2U);
    EXPECT_EQ(top.dbFindNetByName("A")->instPins().at(0)->getInst()->name(), "b");
    // The DEF writes D[3], but names in the library use the bus characters of the LEF, set to <>
    // above.
    EXPECT_EQ(top.dbFindNetByName("n")->instPins().at(0)->name(), "D<3>");
    EXPECT_EQ(top.dbFindNetByName("n")->ruleIndex(), 0);
}

TEST_F(DefIn, GeneratesViasFromTheirParameters)
{
    const std::string rule = " + VIARULE r + LAYERS m1 v1 m2 + CUTSIZE 100 100 + ENCLOSURE 50 20 60 30 + CUTSPACING ";
    readDef("VIAS 2 ; - plain" + rule + "101 100 + ROWCOL 1 2 + ORIGIN 1000 0 + OFFSET 10 0 0 0 ; - holed" + rule +
            "0 0 + ROWCOL 18 8 + PATTERN 10_0_0_F_1_R28 ; END VIAS");
    const short cut = layer("v1", "net");
    // Two cuts of 100 with 101 between them are 301 wide; half of that, rounded down to 150, puts
    // the first at 1000 - 150 = 850 and the second at 850 + 201 = 1051. On m1 the enclosure of 50
    // gives 800 to 1201, which the offset of 10 moves to 810 to 1211. On m2 the enclosure is 60
    // and there is no offset, hence 790 to 1211.
    EXPECT_EQ(lib->getViaByName("plain")->layers(),
              std::vector<cdb::viaLayer>({{cut, {850, -50, 950, 50}},
                                          {cut, {1051, -50, 1151, 50}},
                                          {layer("m1", "net"), {810, -70, 1211, 70}},
                                          {layer("m2", "net"), {790, -80, 1211, 80}}}));
    const std::vector<cdb::viaLayer>& holed = lib->getViaByName("holed")->layers();
    // The pattern's row counts are hexadecimal: 10 means 16 empty rows, 0_F covers no row, and R28
    // repeats the digit 8 twice, 1000 1000, which sets columns 0 and 4. The 18 rows of 100 start
    // at -900, so the seventeenth begins at 700; the 8 columns start at -400. Two cuts and two
    // metal boxes make four.
    ASSERT_EQ(holed.size(), 4U);
    EXPECT_EQ(holed[0].box, Rect(-400, 700, -300, 800));
    EXPECT_EQ(holed[1].box, Rect(0, 700, 100, 800));
}

TEST_F(DefIn, EachKindOfLossGivesOneWarning)
{
    // Adds what some cases need: a layer m3 without a WIDTH, a via without shapes, and a via that
    // leads from m2 to m3.
    readLef("LAYER m3 TYPE ROUTING ; END m3 VIA bare END bare "
            "VIA v23 LAYER m2 ; RECT -0.1 -0.1 0.1 0.1 ; LAYER m3 ; RECT -0.1 -0.1 0.1 0.1 ; END v23");
    const std::tuple<std::string, std::string, const char*> cases[] = {
        {"FILLS", "LAYER m1 RECT ( 0 0 ) ( 1 1 )", "The shapes of the FILLS section are not read\n"},
        {"SLOTS", "LAYER m1 RECT ( 0 0 ) ( 1 1 )", "The shapes of the SLOTS section are not read\n"},
        {"VIAS", "v + POLYGON m1 ( 0 0 ) ( 1 0 ) ( 1 1 )", "The polygons of vias are not read (first: via v)\n"},
        {"PINS", "p + NET n + LAYER m1 ( 0 0 ) ( 1 1 )", "unplaced pins are put at the origin (first: pin p)\n"},
        {"NETS", "n + SUBNET s ( u A ) ROUTED m1 ( 0 0 ) ( 9 * )", "SUBNET are not read (first: net n)\n"},
        {"NETS", "MUSTJOIN ( u A ) + ROUTED m1 ( 0 0 ) ( 9 * )", "MUSTJOIN entries is not read"},
        {"NETS", "n ( * A )", "Connections to unknown components"},
        {"NETS", "n + ROUTED m9 ( 0 0 ) ( 9 * )", "have no area (first: layer m9)\n"},
        {"NETS", "n + ROUTED m9 ( 0 0 ) ( * * )", "no length and no width have no area (first: layer m9)\n"},
        {"SPECIALNETS", "n + ROUTED m1 0 ( 0 0 ) ( * * )", "no length and no width have no area (first: layer m1)"},
        {"NETS", "n + ROUTED m1 STYLE 1 ( 0 0 ) ( 9 * )", "without their STYLE"},
        {"NETS", "n + ROUTED m1 ( 0 0 ) MASK 031 v12", "The masks of vias"},
        {"NETS", "n + ROUTED m1 ( 0 0 ) bare", "Vias without shapes are placed"},
        {"SPECIALNETS", "n + ROUTED m1 4 + STYLE 1 ( 0 0 ) ( 9 * )", "without their STYLE"},
        {"SPECIALNETS", "n + ROUTED m2 0 ( 0 0 ) v23 ( * 9 )", "on a layer without a WIDTH have no area"},
        {"SPECIALNETS", "n + ROUTED m1 0 ( 0 0 ) v12 DO 2 BY 2 STEP 9 9", "only the first via is placed"},
    };
    for (const auto& [section, item, warning] : cases) {
        messages = {};
        // The item is written twice, yet its warning must come once. Only that text is counted, so
        // other warnings caused by the repetition do not matter.
        readDef(cppFormat("%s 2 ; - %s ; - %s ; END %s", section.c_str(), item.c_str(), item.c_str(), section.c_str()));
        EXPECT_EQ(test::countOf(messages.warnings, warning), 1U) << item << '\n' << messages.all;
    }

    lib->dbDeleteCellView("top", "autoLayout");
    messages = {};
    // The counterpart of the table: an empty FILLS section and a wire of no length on a layer that
    // has a width lose nothing, so there must be no warning at all.
    readDef("FILLS 0 ; END FILLS NETS 1 ; - n ( PIN p ) + ROUTED m1 ( 0 0 ) ( * * ) v12 ; END NETS");
    EXPECT_EQ(messages.warnings, "");
}

TEST_F(DefIn, FaultsAreReported)
{
    // A low limit, so that the cases with three like faults reach the notices about suppressed
    // messages.
    db::m_MaxErrCount = 2;
    // Several values sit beyond a range: 3000000000 does not fit a signed 32-bit coordinate, and
    // 8192 is refused both as a style number and as a style count. A component whose master is
    // top, the design itself, counts as not found. A via with only a cut box has 0 layers, as the
    // cut is not counted.
    const std::pair<const char*, const char*> cases[] = {
        {"COMPONENTS 3 ; - a top ; - b x ; - c x ; END COMPONENTS",
         "Master cell top not found in library work\nFurther errors will be suppressed\n"
         "Suppressed 2 more errors like: Master cell x not found in library work\n"},
        {"COMPONENTS 2 ; - a inv ; - a inv ; END COMPONENTS",
         "@ line 2: Component a already exists in design - ignored\n"},
        {"NETS 1 ; - n + ROUTED m1 ( 0 0 ) x y z ; END NETS",
         "Via x not found for net n - ignored\nSuppressed 2 more errors like: Via y not found for net n - ignored\n"
         "Further warnings will be suppressed\n"},
        {"NETS 1 ; - n + NONDEFAULTRULE r ; END NETS", "NONDEFAULT rule r not found!\n"},
        {"NETS 1 ; - n + ROUTED m1 ( 0 0 ) ( 3000000000 * ) ; END NETS", "A wire of net n is out of range - ignored\n"},
        {"NETS 2000000000 ; END NETS", "Number of nets read (0) does not equal expected (2000000000)\n"},
        {"ROW r x 0 0 N ;", "Can't find site x, row r will not be created!\n"},
        {"ROW r core 0 0 N DO 20000000 BY 1 ;", "Row r is out of range - ignored\n"},
        {"VIAS 1 ; - v + VIARULE r + ROWCOL 99999 99999 ; END VIAS", "Via v is out of range - ignored\n"},
        {"VIAS 1 ; - v + RECT v1 ( 0 0 ) ( 1 1 ) ; END VIAS", "Via v has 0 layers\n"},
        {"VIAS 3 ; - v12 + RECT m1 ( -60 -50 ) ( 60 50 ) + RECT m2 ( -50 -60 ) ( 50 60 ) + RECT v1 ( -20 -20 ) ( 20 20 "
         ") ;"
         " - v12 + RECT m1 ( -60 -50 ) ( 60 50 ) + RECT m2 ( -50 -60 ) ( 50 60 ) + RECT v1 ( -20 -20 ) ( 20 20 ) ;"
         " - v12 + RECT m1 ( -60 -50 ) ( 60 50 ) + RECT m2 ( -50 -60 ) ( 50 60 ) + RECT v1 ( -20 -20 ) ( 20 20 ) ;"
         " END VIAS",
         "Via v12 already exists in library - ignored.\nVia v12 already exists in library - ignored.\n"
         "Further warnings will be suppressed\nSuppressed 1 more warning like: Via v12 already exists in library - "
         "ignored.\n"},
        {"STYLES 1 ; - STYLE 8192 ( 0 0 ) ; END STYLES", "Style 8192 is out of range - ignored\n"},
        {"STYLES 8192 ; END STYLES", "Invalid index: Style table size overflow!\n"},
        {"GROUPS 1 ; - g x ; END GROUPS", "Inst x not found for group g\n"},
        {"GROUPS 1 ; - g x* y* z* y ; END GROUPS", "Inst y not found for group g\nNo component matches x* of group "
                                                   "g\nFurther warnings will be suppressed\nSuppressed 2 more "
                                                   "warnings like: No component matches y* of group g\n"},
        {"PINS 1 ; - p + NET p + VIA x ( 0 0 ) + FIXED ( 0 0 ) N ; END PINS", "Via x not found for pin p\n"},
    };
    for (const auto& [text, expected] : cases) {
        messages = {};
        const cdb::cellView* top = readDef(text);
        // Errors come before warnings here whatever their order in time: the error about y
        // precedes the warning about x*, although y stands last in the group.
        EXPECT_EQ(messages.errors + messages.warnings, inFile(expected, "in.def"));
        EXPECT_EQ(top->getNumShapes(), 0U) << text;
        // Without this, the components and nets of one case would still be there for the next.
        lib->dbDeleteCellView("top", "autoLayout");
    }

    messages = {};
    // The file is written directly because this text must have a statement ahead of DESIGN.
    // Reading ends there: not even the message about opening the cell appears.
    io_DefIn(writeFile("early.def", "DIEAREA ( 0 0 ) ( 1 1 ) ; DESIGN d ; END DESIGN").c_str(), lib, "v").parse({});
    EXPECT_EQ(messages.all, "DEF statement before DESIGN!\n");
}

// The first definition of a name in a section wins, and the second is named with both lines; a net may still be in
// NETS and in SPECIALNETS.
TEST_F(DefIn, ADefinitionGivenTwiceKeepsTheFirst)
{
    const cdb::cellView& top = *readDef(
        "COMPONENTS 2 ; - u1 inv ; - u2 inv ; END COMPONENTS\n"
        "PINS 2 ; - p + NET n + DIRECTION INPUT ;\n- p + NET m + DIRECTION OUTPUT ; END PINS\n"
        "NETS 4 ; - n ( u1 A ) ;\n- n ( u2 A ) ; - w ( u1 Z ) ;\n- w ( u2 Z ) ; END NETS\n"
        "SPECIALNETS 4 ; - n ( u1 VDD ) ;\n- n ( u2 VDD ) ; - s ( u1 VSS ) ;\n- s ( u2 VSS ) ; END SPECIALNETS\n"
        "REGIONS 2 ; - r ( 0 0 ) ( 10 10 ) ;\n- r ( 20 20 ) ( 30 30 ) ; END REGIONS\n"
        "GROUPS 2 ; - g u1 ;\n- g u2 ; END GROUPS");
    std::string expected;
    // n was made by PINS, and w and s by their own sections.
    for (const auto& [line, kind] : std::initializer_list<std::pair<int, const char*>>{{4, "PIN p"},
                                                                                       {6, "NET n"},
                                                                                       {7, "NET w"},
                                                                                       {9, "SPECIALNET n"},
                                                                                       {10, "SPECIALNET s"},
                                                                                       {12, "REGION r"},
                                                                                       {14, "GROUP g"}})
        expected += cppFormat("%s line %d: %s is defined twice, at line %d and at line %d; the second is skipped\n",
                              path("in.def").c_str(), line, kind, line - 1, line);
    EXPECT_EQ(messages.warnings, expected);
    EXPECT_EQ(top.dbFindPinByName("p")->pinDir(), cdb::db_PinDirection::Input);
    EXPECT_EQ(top.dbFindPinByName("p")->getNet()->name(), "n");
    Texts connected;
    for (const cdb::instPin* pin : top.dbFindNetByName("n")->instPins())
        connected.push_back(pin->getInst()->name() + " " + pin->name());
    // The NETS and SPECIALNETS entries of n add up, while the u2 connections of both repeats are
    // dropped.
    EXPECT_EQ(connected, (Texts{"u1 A", "u1 VDD"}));
    EXPECT_EQ(top.dbFindNetByName("w")->instPins().size(), 1U);
    EXPECT_TRUE(top.dbFindNetByName("s")->isSpecial());
}

} // namespace
