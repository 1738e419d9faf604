/*
 * Reads small DSPF texts with io_DSPFIn and checks the layout cellview that results: nets with
 * their nodes, resistors, capacitors, devices and boxes. The fixture's read() writes the text to a
 * file, runs the reader and looks the cell up by name; node() then finds a subNet within it.
 * Reader output collects in the shared messages object, so tests that compare it after several
 * reads clear it in between. Faulty, truncated and unreadable input is covered as well, and so is
 * the fate of parasitic records when nets are merged or deleted.
 */
#include "circuit.h"
#include "netlist/io_DSPFIn.h"
#include "netlist/io_DSPFOut.h"

#include <unistd.h>

#include <cstring>

using namespace cdb;
using namespace testing;

namespace {

// CC1 and CC2 name y:7 and X1/M1:D before the section of net y declares them, so nodes have to be
// accepted ahead of their declaration. Coordinates are in microns and come out times 1000.
constexpr const char* kInverter = R"(*|DSPF 1.3
*|DESIGN "inv"
*|DELIMITER :
*|BUSBIT []
.SUBCKT "inv" a y
*|GROUND_NET gnd
*LAYER_MAP
*0 m1
*|NET a 0.008PF
*|P (a I 0 1 2)
*|I (X1/M1:G X1/M1 G I 0 4 2)
*|S (a:1 3
+ 2)
R1 a a:1 1.5Kohm $m1 $L=2 $W=0.1 $X=2 $Y=2
C1 a:1 gnd 2fF $X=3 $Y=2 $lvl1=3 $lvl2=4
CC1 a:1 y:7 1f
CC2 X1/M1:G X1/M1:D 3f
*|NET y 1e-15
*|S (y:7 9 9)
*|I (X1/M1:D X1/M1 D)
C2 X1/M1:G y 4f
X1/M1 X1/M1:D X1/M1:G X1/M1:S gnd nch W=1u L=1e-7 $X=1 $Y=2
XR5 XR5:a:b XR5:c c rpoly
D1 a y dio
X2 a b c sub
.ENDS
)";

class Dspf : public test::Fixture {
protected:
    cellView* read(std::string_view text, const io_DSPFIn::Options& options = {}, const char* cell = "inv")
    {
        io_DSPFIn(writeFile("in.dspf", text).c_str(), "work", options).read();
        return lib->dbFindCellViewByName(cell, "layout");
    }

    // A missing node throws, so the test fails with both names in the message. The net itself must
    // exist.
    static subNet& node(const cellView* cv, const char* netName, const char* name)
    {
        subNet* found = cv->dbFindNetByName(netName)->getSubNet(name);
        if (!found) throw std::runtime_error(cppFormat("net %s has no node %s", netName, name));
        return *found;
    }
};

TEST_F(Dspf, FileIsReadWhole)
{
    cellView* cv = read(kInverter);
    EXPECT_EQ(messages.all, "Reading pass 2\nOptimising...\n");
    EXPECT_EQ(cv->pins().size(), 2U);
    EXPECT_EQ(cv->nets().size(), 3U);
    EXPECT_FALSE(cv->isOutOfDate());
    const net& a = *cv->dbFindNetByName("a");
    EXPECT_FLOAT_EQ(a.totalCapacitance(), 0.008F);
    EXPECT_EQ(a.subNets().size(), 3U);
    EXPECT_EQ(node(cv, "a", "a").origin, Point(1000, 2000));
    EXPECT_EQ(cv->objectsOn(kLabelLayer).first()->bBox(), Rect(1000, 2000, 1000, 2000));

    const subNet& inner = node(cv, "a", "a:1");
    const resistor& r = *inner.resistors.at(0);
    // Nodes a at (1, 2) and a:1 at (3, 2) give the length 2000; $W=0.1 puts 50 on either side of y
    // = 2000, hence the corner (1000, 1950).
    EXPECT_EQ(std::tuple(r.name, r.value, r.origin, r.width, r.height),
              std::tuple("R1", 1500.0F, Point(1000, 1950), 2000, 100));
    EXPECT_EQ(r.first, &node(cv, "a", "a"));
    EXPECT_EQ(a.shapes().at(0)->layer(), r.layer);
    const capacitor& c = *inner.capacitors.at(0);
    EXPECT_EQ(std::tuple(c.name, c.origin, c.firstLevel, c.secondLevel), std::tuple("C1", Point(3000, 2000), 3, 4));
    EXPECT_EQ(c.second, &node(cv, "gnd", "gnd"));
    EXPECT_EQ(inner.capacitors.at(1)->second, &node(cv, "y", "y:7"));
    // A node sums its capacitors, coupling ones included: C1 2f and CC1 1f make 3 here, CC2 3f and
    // C2 4f make 7 at the gate.
    EXPECT_FLOAT_EQ(inner.capacitance * 1e15F, 3);
    EXPECT_FLOAT_EQ(node(cv, "a", "X1/M1:G").capacitance * 1e15F, 7);
    EXPECT_FLOAT_EQ(node(cv, "y", "X1/M1:D").capacitance * 1e15F, 3);

    ASSERT_EQ(cv->instances().size(), 2U);
    const inst& mos = *cv->dbFindInstByName("X1/M1");
    EXPECT_EQ(test::describe(mos), cppFormat("nch$%u G=a D=y", cppXorHashString("L100W1000X1000Y2000")));
    EXPECT_EQ(mos.bBox(), Rect(500, 1950, 1500, 2050));
    EXPECT_TRUE(mos.getMaster()->dbFindPinByName("S") && mos.getMaster()->dbFindPinByName("gnd"));
    EXPECT_TRUE(cv->dbFindInstByName("XR5")->getMaster()->dbFindPinByName("a:b"));
}

TEST_F(Dspf, OptionsChooseWhatIsRead)
{
    io_DSPFIn::Options options;
    options.netFilter = "a  A";
    cellView* cv = read(kInverter, options);
    EXPECT_EQ(cv->parasitics().capacitors.size(), 3U);
    EXPECT_EQ(node(cv, "y", "y:7").origin, Point(0, 0));
    EXPECT_EQ(node(cv, "a", "X1/M1:D").capacitors.size(), 1U);
    EXPECT_EQ(cv->dbFindInstByName("X1/M1")->instPins().size(), 1U);

    options = {};
    options.readCapacitors = options.readDevices = false;
    cv = read(kInverter, options);
    // Without replaceLayoutView a second read adds to the view: the 3 capacitors come from the
    // first read, and R1 is there twice.
    EXPECT_EQ(cv->parasitics().capacitors.size(), 3U);
    EXPECT_EQ(cv->parasitics().resistors.size(), 2U);

    const inst* placed = lib->dbOpenCellView("parent", "layout", 'w')->dbCreateInst(cv, {}, orient_t::R0);
    // Replacement must empty the view without breaking the placement in parent. Capacitors and
    // devices are still switched off from above, so nothing fills it again.
    options.replaceLayoutView = true;
    options.readResistors = false;
    cv = read(kInverter, options);
    EXPECT_EQ(cv->parasitics().capacitors.size() + cv->parasitics().resistors.size() + cv->instances().size(), 0U);
    EXPECT_EQ(placed->getMaster(), cv);
    EXPECT_EQ(messages.warnings + messages.errors, "");
}

TEST_F(Dspf, ResistorShapes)
{
    // In row 1 the four corners are sorted and win over $W. Row 2 lacks two corners, so $W=0.003
    // is used, with its half of 1.5 cut to 1 around y = 2000. In row 5, without $L, $A=4 over the
    // 2 microns between the nodes in y gives a width of 2, so 1000 on either side of x = 0.
    struct Case {
        const char* fields;
        Rect box;
        // A resistor that is too wide, or has no width or layer, gets no shape but keeps its
        // electrical record; a malformed or overflowing field drops the record too. In the last
        // row 2147483000 still fits 32 bits, but half the width, 1000, on top does not.
        size_t records;
        bool isBad;
    };
    // The nodes are at (0, 0) and (4, 2).
    const Case cases[] = {
        {"$m $LLX=1 $LLY=0 $URX=0 $URY=0.1 $W=1", {0, 0, 1000, 100}, 1, false},
        {"$LAYER=m $LLY=0 $URY=1 $W=0.003 $X=1 $Y=2 $lvl=3", {0, 1999, 4000, 2001}, 1, false},
        {"$m $W=0.2 $L=1 $A=4 $X=4 $Y=1", {3900, 0, 4100, 2000}, 1, false},
        {"$m $W=0.2", {0, 900, 4000, 1100}, 1, false},
        {"$m $W=0.2 $A=4 $X=0", {-1000, 0, 1000, 2000}, 1, false},
        {"$m $W=100.001", {}, 1, false},
        {"$m", {}, 1, true},
        {"$W=1", {}, 1, true},
        {"$ $W=1", {}, 0, true},
        {"$m $A=-1", {}, 0, true},
        {"$m $W=1 $X=1e9", {}, 0, true},
        {"$m $A=4 $X=2147483", {}, 0, true},
    };
    io_DSPFIn::Options options;
    options.replaceLayoutView = true;
    for (const Case& c : cases) {
        messages = {};
        cellView* cv =
            read(cppFormat(".SUBCKT inv\n*|NET n 0\n*|S (n:1 4 2)\nR1 n n:1 1 %s\n.ENDS\n", c.fields), options);
        EXPECT_EQ(cv->bBox(), c.box) << c.fields;
        EXPECT_EQ(cv->parasitics().resistors.size(), c.records) << c.fields;
        EXPECT_EQ(messages.errors, c.isBad ? "Bad resistor (line 4) ignored.\n" : "") << c.fields;
    }
}

TEST_F(Dspf, EachSubcircuitKeepsItsOwnNodesAndPins)
{
    // The blocks share their node names, so a node table carried over from one subcircuit would
    // hang C1 in the wrong cell. Block two is read twice and must still end with one capacitor.
    const auto block = [](const char* name) {
        return cppFormat(
            ".SUBCKT %s\n*|DELIMITER |\n*|NET n 0\n*|I (M1|D M1 D)\nC1 M1|D k|1 1\nM1 a b c d nch\n.ENDS\n", name);
    };
    io_DSPFIn::Options options;
    options.replaceLayoutView = true;
    read(block("one") + block("two") + block("two"), options);
    for (const char* name : {"one", "two"}) {
        const cellView* cv = lib->dbFindCellViewByName(name, "layout");
        EXPECT_EQ(node(cv, "k", "k|1").capacitors.size(), 1U) << name;
        EXPECT_EQ(cv->dbFindNetByName("n")->instPins().size(), 1U) << name;
        EXPECT_FALSE(cv->isOutOfDate()) << name;
    }
    EXPECT_EQ(messages.warnings + messages.errors, "");
}

TEST_F(Dspf, MasterOfAnotherSizeIsNotReused)
{
    // W=2u without length or position hashes as L0W2000X0Y0. That name is taken by a cell with a 1
    // by 1 box, so the reader has to go on to number + 1, and M2 must share the master made for
    // M1.
    const uint32_t number = cppXorHashString("L0W2000X0Y0");
    lib->dbOpenCellView(cppFormat("nch$%u", number), "layout", 'w')->dbCreateRect({0, 0, 1, 1}, kDeviceBoxLayer);
    const cellView* cv = read(".SUBCKT inv\nM1 a b c d nch W=2u\nM2 a b c d nch W=2u\n.ENDS\n");
    for (const char* name : {"M1", "M2"})
        EXPECT_EQ(cv->dbFindInstByName(name)->cellName(), cppFormat("nch$%u", number + 1));
}

TEST_F(Dspf, FaultsAreReportedAndTheReadGoesOn)
{
    cellView* cv =
        read("*|GROUND_NET 0\n*|NET a 0\nC1 a 0 1\nM0 a b c d nch\n.SUBCKT\n.SUBCKT inv\n*|DESIGN x\n*|BUSBIT\n"
             "*|GROUND_NET\n*|NETX\n*|P (a)\n*|NET a\n*|NET a 0\n*|S (a:1)\n*|S (a:1 3e9 0)\n*|I (x y)\n"
             "r1 a b 1\nR1 a b\nC1 a b\nCC1 a b 1 $X 1\nM1 a b c d\nC2 a 0 1e99\nM2 a b c d n W=3\nC3 a 0 1\n"
             ".ENDS\n");
    EXPECT_EQ(messages.errors, "*|GROUND_NET before .SUBCKT at line 1\nBad *|NET (line 2) ignored.\n"
                               "Bad capacitor (line 3) ignored.\nBad device (line 4) ignored.\n"
                               "Missing .SUBCKT name at line 5\nDESIGN does not match .SUBCKT cell name!\n"
                               "Bad *|BUSBIT (line 8) ignored.\nBad *|GROUND_NET (line 9) ignored.\n"
                               "Unknown keyword *|NETX at line 10\nBad *|P (line 11) ignored.\n"
                               "Bad *|NET (line 12) ignored.\nBad *|S (line 14) ignored.\nBad *|S (line 15) ignored.\n"
                               "Bad *|I (line 16) ignored.\nBad capacitor (line 22) ignored.\n"
                               "Bad device (line 23) ignored.\nBad *|I (line 16) ignored.\n");
    EXPECT_EQ(messages.warnings, "Unknown token r1 at line 17 (device outside .subckt?)\n"
                                 "Ignoring short resistor at line 18\nIgnoring short capacitor at line 19\n"
                                 "Ignoring short coupling capacitor at line 20\nIgnoring short device M1 at line 21\n");
    EXPECT_EQ(node(cv, "0", "0").capacitance, 1);
}

TEST_F(Dspf, FileWithoutItsEndsIsAnErrorAndKeepsWhatCameBefore)
{
    const std::string whole = ".SUBCKT inv a\n*|NET a 0\nC1 a 0 1e-15\n*|NET b 0\nC2 b 0 2e-15\n.ENDS\n";
    const auto cutAt = [&whole](std::string_view piece) { return whole.find(piece) + piece.size(); };
    const auto endsAt = [](int line) { return cppFormat("Missing .ENDS for subckt inv at line %d\n", line); };
    const struct {
        size_t length;
        size_t capacitors;
        std::string error;
    } cases[] = {
        {whole.size(), 2, ""},
        {whole.size() - 1, 2, ""},
        {cutAt("2e-15\n"), 2, endsAt(5)},
        {cutAt("2e-1"), 1,
         cppFormat("Dspf file %s ends within line 5, and that line is not read\n", path("in.dspf").c_str()) +
             endsAt(5)},
        {cutAt("*|NET b 0\n"), 1, endsAt(4)},
    };
    io_DSPFIn::Options options;
    options.replaceLayoutView = true;
    for (const auto& c : cases) {
        messages = {};
        cellView* cv = read(whole.substr(0, c.length), options);
        EXPECT_EQ(messages.errors, c.error) << c.length;
        EXPECT_EQ(cv->parasitics().capacitors.size(), c.capacitors) << c.length;
        EXPECT_FLOAT_EQ(cv->parasitics().capacitors.front().value, 1e-15F) << c.length;
        EXPECT_FALSE(cv->isOutOfDate()) << c.length;
    }
}

TEST_F(Dspf, ConnectionsToInstancesThatNoLineMadeAreReported)
{
    // With a cap of 2, X1 and X2 are printed while X3 is counted and quoted in the summary. M1
    // gives no warning although its device line follows its *|I, as connections wait for the
    // second pass.
    db::m_MaxErrCount = 2;
    const cellView* cv = read(".SUBCKT inv a\n*|NET a 0\n*|I (M1:G M1 G I 0)\n*|I (X1:A X1 A I 0)\n"
                              "*|I (X2:B X2 B I 0)\n*|I (X3:C X3 C I 0)\nM1 a a a a nch W=1u\n.ENDS\n");
    EXPECT_EQ(messages.warnings,
              "No instance X1 for *|I (line 4): its pin A is left off net a\n"
              "No instance X2 for *|I (line 5): its pin B is left off net a\n"
              "Further warnings will be suppressed\n"
              "Suppressed 1 more warning like: No instance X3 for *|I (line 6): its pin C is left off "
              "net a\n");
    EXPECT_EQ(cv->dbFindNetByName("a")->instPins().size(), 1U);
}

TEST_F(Dspf, FilesThatCannotBeUsed)
{
    EXPECT_NE(test::raisedBy([] { io_DSPFIn("/no/x", "work"); }), "");
    EXPECT_EQ(messages.errors, "Unable to open dspf file /no/x for read\n");

    messages = {};
    const std::string file = writeFile("gone", ".SUBCKT inv\n.ENDS\n");
    // The constructor raises on a path it cannot open, so the file must exist up to here; read()
    // reports the same failure as a message.
    io_DSPFIn reader(file.c_str(), "work");
    std::remove(file.c_str());
    reader.read();
    EXPECT_EQ(messages.all, "Unable to open dspf file " + file + " for read\n");

    read(std::string(9999, '\n') + "*\n");
    EXPECT_THAT(messages.infos, HasSubstr("Reading line 10000\n"));
    EXPECT_THAT(messages.errors, HasSubstr("No .SUBCKT found in dspf file "));
    EXPECT_EQ(test::raisedBy([] { io_DSPFOut("/no/x"); }), "Unable to open DSPF file for write: /no/x");
}

TEST_F(Dspf, PipeDoesNotLoseTheConnectionsOfDevicesInSilence)
{
    int ends[2];
    ASSERT_EQ(pipe(ends), 0);
    ASSERT_GT(write(ends[1], kInverter, std::strlen(kInverter)), 0);
    // Without this close the reader would not see the end of the data and would wait for more. The
    // text fits the pipe buffer, so writing it first does not block.
    close(ends[1]);
    io_DSPFIn(cppFormat("/dev/fd/%d", ends[0]).c_str(), "work").read();
    close(ends[0]);
    // A pipe gives its data once, so the second pass finds nothing and has to say so.
    EXPECT_THAT(messages.errors, EndsWith(" a second time, to connect its devices\n"));
}

TEST_F(Dspf, RecordsFollowAMergedNetAndOutliveADeletedOne)
{
    cellView* cv = read(kInverter);
    const capacitor& coupling = *node(cv, "a", "a:1").capacitors.at(1);
    cv->mergeNets(cv->dbFindNetByName("gnd"), cv->dbFindNetByName("y"));
    EXPECT_EQ(coupling.second, &node(cv, "gnd", "y:7"));
    EXPECT_THAT(coupling.second->capacitors, ElementsAre(&coupling));
    cv->deleteNet(cv->dbFindNetByName("gnd"));
    // The record outlives the deleted net because its other end is on net a; the lost end becomes
    // null.
    EXPECT_EQ(coupling.first, &node(cv, "a", "a:1"));
    EXPECT_EQ(coupling.second, nullptr);
}

} // namespace
