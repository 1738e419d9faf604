/*
 * Gives short CDL texts to the reader and checks the cell views, connections, generated masters
 * and messages that come of them. readCdl reads a text into the library, netlist fetches a cell by
 * name, and describe turns an instance into one line with its master, nets and parameters. The
 * messages add up over the reads of a test. They carry line numbers of the text, so a line added
 * to an input shifts the expected ones.
 */
#include "circuit.h"

using namespace cdb;
using namespace testing;
using test::describe;

namespace {

using CdlIn = test::NetlistFixture;

// The header runs over a continuation line and a CR LF ending, and its pins stop at the first
// parameter: z after w=1u is no pin, which leaves four nets. A pin that *.pininfo does not name,
// such as the last one checked, becomes InOut.
TEST_F(CdlIn, SubcircuitGivesPinsDirectionsAndAGridOfInstances)
{
    std::string text =
        "*.SCALE micron\n.param a=1\n\n.subckt cell a \xc3\xa4\r\n+\xc3\xb6 y w=1u z\n*.pininfo a:i y:O:x\n";
    // Twelve resistors are just enough to start a second column: at a pitch of 5000, R10 ends the
    // first one at y = 10 * 5000 = 50000 and R11 begins again at y = 0.
    for (int i = 0; i < 12; ++i) text += cppFormat("R%d a y 1\n", i);
    readCdl(text + ".ends cell\n.END\n");

    EXPECT_EQ(messages.all, "");
    const cellView& cv = *netlist("cell");
    EXPECT_STREQ(cv.dbGetStringProp("pinorder"), "a \xc3\xa4 \xc3\xb6 y ");
    EXPECT_EQ(cv.nets().size(), 4U);
    EXPECT_EQ(cv.dbFindPinByName("a")->pinDir(), db_PinDirection::Input);
    EXPECT_EQ(cv.dbFindPinByName("y")->pinDir(), db_PinDirection::Output);
    EXPECT_EQ(cv.dbFindPinByName("\xc3\xb6")->pinDir(), db_PinDirection::InOut);
    EXPECT_EQ(cv.dbFindInstByName("R10")->origin(), Point(0, 50000));
    EXPECT_EQ(cv.dbFindInstByName("R11")->origin(), Point(5000, 0));
    EXPECT_FALSE(cv.isOutOfDate());
}

// The classes P and G, in either case, give InOut without a message, and *.EQN is passed over
// silently. Only *.CONNECT is reported.
TEST_F(CdlIn, SupplyPinsAndEquationsOfACellLibraryAreNoFaults)
{
    readCdl(".SUBCKT inv A ZN VDD VSS\n*.PININFO A:I ZN:O VDD:P VSS:g\n*.EQN ZN=!A\n*.CONNECT A ZN\n.ENDS\n");
    EXPECT_EQ(messages.all, "Unsupported token *.CONNECT at line 4\n");
    for (const char* supply : {"VDD", "VSS"})
        EXPECT_EQ(netlist("inv")->dbFindPinByName(supply)->pinDir(), db_PinDirection::InOut);
}

TEST_F(CdlIn, ElementsBecomeConnectedInstances)
{
    struct Case {
        const char* line;
        const char* instance;
        const char* type;
    };
    // Nets are matched to pins by position, so X1 p q gives a=p y=q for early but y=p a=q for
    // late. A resistor written with R= keeps that parameter and also gets r. Text that is no
    // number is kept as a string and shown in quotes.
    const Case cases[] = {
        {"m1 d g s b nch w=1u nf m=2 a=b=c model=fast", "nch D=d G=g S=s B=b w=1e-06 m=2 model='fast'", "mos"},
        {"J1 d g s njf area=2", "njf D=d G=g S=s area=2", "fet"},
        {"Q1 c b e pnp", "pnp C=c B=b E=e", "bjt"},
        {"D1 a c dn pj=1u", "dn A=a C=c pj=1e-06", "dio"},
        {"R1 a b 10k", "resistor PLUS=a MINUS=b r=10000", "res"},
        {"R1 a b R=10k", "resistor PLUS=a MINUS=b R=10000 r=10000", "res"},
        {"R1 a b rpoly w=1u", "rpoly PLUS=a MINUS=b w=1e-06", "res"},
        {"C1 a b", "capacitor PLUS=a MINUS=b", "cap"},
        {"C1 a b 1p", "capacitor PLUS=a MINUS=b c=1e-12", "cap"},
        {"C1 a b cmim C=cval", "cmim PLUS=a MINUS=b C='cval' c='cval'", "cap"},
        {"L1 a b 1n", "inductor X=a Y=b l=1e-09", "ind"},
        {"X1 p q / early w=2=3", "early a=p y=q w=2", "sub"},
        {"X1 p q early m=2", "early a=p y=q m=2", "sub"},
        {"X1 p q\n+ late m=2", "late y=p a=q m=2", "sub"},
    };
    for (const Case& c : cases) {
        readCdl(cppFormat(".SUBCKT early a y\n.ENDS\n.SUBCKT top\n%s\n.ENDS\n.SUBCKT late y a\n.ENDS\n", c.line));
        // A new read replaces top, so its first instance belongs to the case at hand.
        const inst& instance = *netlist("top")->instances().first();
        EXPECT_EQ(describe(instance), c.instance);
        EXPECT_STREQ(instance.getMaster()->dbGetStringProp("type"), c.type) << c.line;
    }
    EXPECT_EQ(messages.all, "Token nf of element m1 ignored at line 4\nToken a=b=c of element m1 ignored at line 4\n");
}

// Whether a field is a number decides what it is, not its place: 586.899 becomes r whether or not
// a model precedes it. Without a model the generic resistor or capacitor is used.
TEST_F(CdlIn, ResistorsAndCapacitorsKeepAModelAndAValueInEitherOrder)
{
    const std::pair<const char*, const char*> cases[] = {
        {"R1 a b rppd 586.899", "rppd PLUS=a MINUS=b r=586.899"},
        {"R1 a b 7650 RPP1 w=1u", "RPP1 PLUS=a MINUS=b r=7650 w=1e-06"},
        {"R1 a b 1k $[rp]", "rp PLUS=a MINUS=b r=1000"},
        {"C1 a b cmim 2f", "cmim PLUS=a MINUS=b c=2e-15"},
        {"C1 a b 2f", "capacitor PLUS=a MINUS=b c=2e-15"},
    };
    for (const auto& [line, instance] : cases) {
        readCdl(cppFormat(".SUBCKT top\n%s\n.ENDS\n", line));
        EXPECT_EQ(describe(*netlist("top")->instances().first()), instance);
    }
    EXPECT_EQ(messages.all, "");

    // The first value wins; a second one is reported and dropped rather than taken for a model.
    readCdl(".SUBCKT top\nR1 a b 1k 2k m=2 x=y=z\nL1 a b 1n\n.ENDS\n");
    EXPECT_EQ(describe(*netlist("top")->dbFindInstByName("R1")), "resistor PLUS=a MINUS=b r=1000 m=2");
    EXPECT_EQ(messages.all, "Token 2k of element R1 ignored at line 2\nToken x=y=z of element R1 ignored at line 2\n");
}

TEST_F(CdlIn, TokensThatNoDeviceTakesAreReportedUpToTheCap)
{
    // An area after the model, and a substrate node that pushes the model along.
    db::m_MaxErrCount = 3;
    // In Q1 the fourth node s is taken for the model, so npn is left over.
    readCdl(".SUBCKT top\nD1 a c dn 2\nQ1 c b e s npn\nJ1 d g s njf 3 OFF\nM1 d g s b nch 4\n.ENDS\n");
    EXPECT_EQ(describe(*netlist("top")->dbFindInstByName("D1")), "dn A=a C=c");
    // Five tokens are left over and the cap is three: 2, npn and 3 are reported, OFF and 4 are
    // only counted. The summary quotes the first one that was held back.
    EXPECT_EQ(messages.warnings, "Token 2 of element D1 ignored at line 2\n"
                                 "Token npn of element Q1 ignored at line 3\n"
                                 "Token 3 of element J1 ignored at line 4\n"
                                 "Further warnings will be suppressed\n"
                                 "Suppressed 2 more warnings like: Token OFF of element J1 ignored at line 4\n");
}

TEST_F(CdlIn, MastersAreGeneratedOnceWithTheirSymbols)
{
    readCdl(".SUBCKT top\nM1 a b c d Nch\nM2 a b c d Nch\nM3 a b c d pch\nJ1 a b c jf\nR1 a b\n.ENDS\n");
    // These are top, Nch, pch, jf and resistor; M1 and M2 share one master.
    EXPECT_EQ(lib->cellViews().size(), 5U);
    EXPECT_EQ(netlist("Nch")->viewType(), ViewType::Symbol);
    EXPECT_EQ(netlist("Nch")->bBox(), Rect(-1100, -1600, 1100, 1600));
    // The last shape on the symbol layer tells the two polarities apart: for pch it sits 200
    // further to the left. The capital N must be recognised too.
    EXPECT_EQ(netlist("Nch")->objectsOn(kSymbolLayer).toVector().back()->bBox(), Rect(-200, -200, 0, 0));
    EXPECT_EQ(netlist("pch")->objectsOn(kSymbolLayer).toVector().back()->bBox(), Rect(-400, -200, -200, 0));

    const pin& gate = *netlist("Nch")->dbFindPinByName("G");
    EXPECT_EQ(gate.pinDir(), db_PinDirection::Input);
    EXPECT_EQ(gate.ports().at(0)->bBox(), Rect(-100, -1600, 100, -1400));
    EXPECT_EQ(gate.ports().at(0)->getNet(), gate.getNet());
    EXPECT_EQ(netlist("resistor")->dbFindPinByName("PLUS")->ports().at(0)->getNet(), nullptr);
    // jf has a pin B, but no shape for it.
    EXPECT_THAT(netlist("jf")->dbFindPinByName("B")->ports(), IsEmpty());
    EXPECT_EQ(netlist("jf")->objectsOn(kSymbolLayer).first()->bBox(), Rect(-1000, -1500, 1000, 1500));
}

// The inv of the first read has the order a y. The second text calls inv before defining it as y
// a, so the call has to wait for that definition instead of binding to the old cell. The third inv
// is skipped with its body, which is why inv holds no instance.
TEST_F(CdlIn, CallsUseThePinsOfThisFileNotOfAnEarlierOne)
{
    readCdl(".SUBCKT inv a y\n.ENDS\n");
    readCdl(".SUBCKT top\nX1 p q inv\n.ENDS\n.SUBCKT inv y a\n.ENDS\n.SUBCKT inv x\nR1 x x\n.ENDS\n");
    EXPECT_EQ(describe(*netlist("top")->instances().first()), "inv y=p a=q");
    EXPECT_TRUE(netlist("inv")->instances().empty());
    EXPECT_EQ(messages.all, "Duplicate .subckt inv ignored at line 6\n");
}

TEST_F(CdlIn, FaultsAreReportedAndTheReadGoesOn)
{
    readCdl("R0 a b 1\n.ENDS\n"
            ".SUBCKT\nM1 a b c d nch\n.ENDS\n"
            ".SUBCKT top a\n*.SCALE x\n*.PININFO a b:I a:x\nM1 a b c\nV1 a b 1\nX1 a /\nX2 w=1\n"
            "M2 a b c d nch w = 1u\nM2 a a a a nch\nX3 a nch\nX4 a nowhere\nX5 a b loop\n.ENDS\n"
            ".SUBCKT loop p\nX6 p loop\nM3 p p p p loop\n");
    EXPECT_EQ(messages.warnings, "Unknown keyword .ENDS at line 2\nToken w of element M2 ignored at line 13\n"
                                 "Token 1u of element M2 ignored at line 13\n");
    EXPECT_EQ(messages.errors, "Unknown token R0 at line 1 (device outside .subckt?)\n"
                               "Missing .SUBCKT name at line 3\n"
                               "No current cellView for MOS at line 4\n"
                               "Unsupported token *.SCALE at line 7\n"
                               "Bad PININFO a at line 8\n"
                               "Pin b not found at line 8\n"
                               "Unknown pin direction x at line 8\n"
                               "Too few fields for element M1 at line 9\n"
                               "Unsupported element V1 at line 10\n"
                               "Missing subckt name after '/' at line 11\n"
                               "Too few fields for element X2 at line 12\n"
                               "Bad parameter = at line 13\n"
                               "Instance M2 of cell top is named twice, at line 13 and at line 14; the second is "
                               "skipped\n"
                               "Instance X3 has 1 nets but subckt nch has 4 pins at line 15\n"
                               "Subckt loop contains itself through instance M3 at line 21\n"
                               "Missing .ENDS for subckt loop at line 22\n"
                               "Can't find master nowhere for instance X4\n"
                               "Instance X5 has 2 nets but subckt loop has 1 pins at line 17\n"
                               "Subckt loop contains itself through instance X6 at line 20\n");
    // The first M2 is the one that stays, with four different nets.
    EXPECT_EQ(describe(*netlist("top")->dbFindInstByName("M2")), "nch D=a G=b S=c B=d");
    // One net too many is an error, yet the instance is made with the pins that exist.
    EXPECT_EQ(describe(*netlist("top")->dbFindInstByName("X5")), "loop p=a");
    EXPECT_STREQ(netlist("nch")->dbGetStringProp("type"), "mos");

    // Both faults are raised by the constructor, before any read.
    EXPECT_EQ(test::raisedBy([&] { io_CDLIn("/no/file", "work"); }), "Unable to open CDL file for read: /no/file");
    EXPECT_EQ(test::raisedBy([&] { io_CDLIn("x", nullptr); }), "NULL Pointer: libName\n");
}

} // namespace
