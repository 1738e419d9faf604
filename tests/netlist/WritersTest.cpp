/*
 * Builds small cellviews in memory, writes them with io_CDLOut or io_HNLOut and compares the
 * netlist text and the messages. The fixture's cell() and place() make masters, pins and connected
 * instances; cdl() and hnl() write to the same file out and return its body without the header, so
 * a later export replaces an earlier one. The CDL tests cover pin order, units, values and
 * parasitic capacitors; the HNL tests cover descent through the hierarchy and NLPDeviceFormat
 * templates. Several tests read the result back, or flatten it, to show that the circuit is
 * unchanged.
 */
#include "circuit.h"
#include "netlist/io_CDLFlatten.h"
#include "netlist/io_CDLOut.h"
#include "netlist/io_HNLOut.h"
#include "platform/host/nlpFormat.h"

using namespace cdb;
using namespace testing;

namespace {

using Props = std::vector<std::pair<const char*, prop::Value>>;

class Writers : public test::NetlistFixture {
protected:
    // A pin named "y..." is an output, one named "v..." an inout, and any other an input.
    cellView* cell(const char* name, const char* view, const char* pins, const Props& props = {})
    {
        cellView* cv = lib->dbOpenCellView(name, view, 'w');
        for (const std::string_view pinName : cppSplit(pins)) {
            using Dir = db_PinDirection;
            cv->dbCreatePin(pinName, cv->dbCreateNet(pinName),
                            pinName[0] == 'y'   ? Dir::Output
                            : pinName[0] == 'v' ? Dir::InOut
                                                : Dir::Input);
        }
        for (const auto& [key, value] : props) cv->dbAddProp(key, value);
        return cv;
    }

    // Connections are "terminal=net", or "terminal=" for one without a net.
    static inst* place(cellView* cv, const char* name, cellView* master, const char* connections,
                       const Props& props = {})
    {
        // Instances stand at (0, 0) unless the test moves them through the returned pointer.
        inst* instance = cv->dbCreateInst(master, {}, orient_t::R0, 1, name);
        for (const std::string_view text : cppSplit(connections)) {
            // Text without a = is not allowed, since the result is used unchecked. Connections
            // that repeat a net name meet on one net, as S=gnd B=gnd shows.
            const netlist::Pair pair = *netlist::splitPair(text, '=');
            instance->dbCreateInstPin(pair.value.empty() ? nullptr : cv->dbCreateNet(pair.value), pair.name);
        }
        for (const auto& [key, value] : props) instance->dbAddProp(key, value);
        return instance;
    }

    // What follows the file header, without the comment headers.
    std::string body() const
    {
        const std::string text = test::readFile(path("out"));
        std::string kept;
        // The + 1 drops the * of *.SCALE, so that line starts with .SCALE and is filtered out
        // below. Without the marker, find() gives npos, which wraps to 0, and the whole text is
        // kept. Blank lines do not survive the split.
        for (const std::string_view line : cppSplit(std::string_view(text).substr(text.find("*.SCALE") + 1), "\n")) {
            if (!line.starts_with("* ") && !line.starts_with("**") && !line.starts_with(".SCALE"))
                kept.append(line) += "\n";
        }
        return kept;
    }

    std::string cdl(const cellView* cv, const io_CDLOut::Options& options = {})
    {
        EXPECT_TRUE(io_CDLOut(path("out").c_str(), options).write(cv));
        return body();
    }

    std::string hnl(const cellView* top, const io_HNLOut::Options& options = {})
    {
        EXPECT_TRUE(io_HNLOut(path("out").c_str()).write(top, options));
        return body();
    }
};

TEST_F(Writers, CdlFileIsExact)
{
    // The pin order names ghost, which is no pin, and vdd, which is global; both drop out and
    // .SUBCKT buf in y remains. The PININFO line keeps the order in which the pins were made.
    cellView* buf = cell("buf", "netlist", "y in vdd", {{"pinorder", "in ghost vdd y"}});
    cellView* pcap = cell("pc", "netlist", "", {{"type", "pcap"}});
    // With useMicrons lengths are scaled by 1e6 and areas by 1e12: w=5e-7 becomes 0.5, as=2.5e-13
    // becomes 0.25. A true value such as ps is written as a bare name.
    place(buf, "I1", cell("nch", "netlist", "", {{"type", "mos"}}), "G=in D=mid S=gnd B=gnd",
          {{"w", 5e-7}, {"L", 1.8e-7}, {"m", 2}, {"as", 2.5e-13}, {"nf", 3}, {"pd", "x"}, {"ps", true}});
    // 12500 database units are 12.5 microns, written as 12500000u.
    place(buf, "I2", cell("inv", "netlist", "y a vdd"), "y=y a=mid")->origin({12500, -3000});
    place(buf, "I3", cell("rp", "netlist", "", {{"type", "res"}}), "PLUS=y MINUS=gnd", {{"r", 1000.0}});
    // C1 and C2 join the same nets in opposite directions, so they merge into CP0 with 1e-15 +
    // 2e-15 = 3e-15.
    place(buf, "C1", pcap, "p=y m=mid", {{"c", 1e-15}});
    place(buf, "C2", pcap, "p=mid m=y", {{"c", 2e-15}});
    place(buf, "P1", cell("ipin", "symbol", "", {{"type", "pin"}}), "p=in");

    io_CDLOut::Options options;
    options.globalNets = "vdd gnd";
    options.useMicrons = options.writeCoordinates = options.mergeParasiticCaps = true;
    cdl(buf, options);
    const std::string stars = std::string(79, '*') + "\n";
    const std::string text = test::readFile(path("out"));
    const std::string start = stars + "* CDL netlist\n*\n* Library : work\n* Top Cell Name: buf\n* View Name: netlist\n"
                                      "* Netlist created: ";
    EXPECT_THAT(text, StartsWith(start));
    // The time stamp varies, so just its form is checked: 11 characters of date, a blank, 8 of
    // time and the newline make 21.
    EXPECT_THAT(text.substr(start.size(), 21), MatchesRegex("[0-9]{2}\\.[A-Z][a-z]{2}\\.[0-9]{4} [0-9:]{8}\n"));
    EXPECT_EQ(text.substr(start.size() + 21),
              stars + "\n*.SCALE MICRONS\n.GLOBAL vdd gnd \n\n" + stars +
                  "* Library Name: work\n* Cell Name:    buf\n* View Name:    netlist\n" + stars +
                  "\n.SUBCKT buf in y\n*.PININFO y:O in:I\n\n"
                  "MI1 mid in gnd gnd nch w=0.5 L=0.18 ps pd=x m=2 as=0.25 nf=3 $X=0u $Y=0u\n"
                  "XI2 mid y inv $X=12500000u $Y=-3000000u\n"
                  "RI3 y gnd rp R=1000 $X=0u $Y=0u\n"
                  "CP0 mid y C=3e-15\n.ENDS\n");
    EXPECT_EQ(messages.all, "No netlist of inv gives its pin order, so its calls take the inputs and inouts first!\n");
}

TEST_F(Writers, CdlOpenTerminalsGetNetsOfTheirOwn)
{
    cellView* top = cell("top", "netlist", "");
    // This name is taken, so the made-up nets go from unconnected_0 straight to unconnected_2;
    // otherwise an open terminal would be shorted to a real net.
    top->dbCreateNet("unconnected_1");
    // D is there without a net, G and B are not there at all, and all three get a net of their
    // own. The master n3 has no B pin, so the next line gets no fourth net.
    place(top, "1", cell("n4", "netlist", "D G S B", {{"type", "mos"}}), "D= S=a");
    place(top, "2", cell("n3", "netlist", "D G S", {{"type", "mos"}, {"modelName", "nmos"}}), "D=a G=a S=a");
    place(top, "3", cell("v", "netlist", "PLUS MINUS", {{"type", "vsrc"}}), "MINUS=a");
    place(top, "4", cell("sub", "netlist", "a y"), "y=a");
    // An instance without any connection is left out of the netlist.
    place(top, "5", netlist("sub"), "");
    EXPECT_EQ(cdl(top), ".SUBCKT top\nM1 unconnected_0 unconnected_2 a unconnected_3 n4\nM2 a a a nmos\n"
                        "V3 unconnected_4 a v\nX4 unconnected_5 a sub\n.ENDS\n");
}

TEST_F(Writers, CdlValuesModelsAndStyles)
{
    cellView* top = cell("top", "netlist", "");
    cellView* res = cell("rp", "netlist", "", {{"type", "res"}});
    // The submaster is written under its pcell name cmim, not c$1. Values of the instance go
    // before those of the master: w=3e-6 replaces 1e-6, while c and l come from the master.
    cellView* sub = cell("c$1", "netlist", "", {{"type", "cap"}, {"c", 1e-12}, {"w", 1e-6}, {"l", 2e-6}});
    sub->setPCellSubMaster(true);
    sub->pcellName("cmim");
    place(top, "1", res, "p=a", {{"r", 50}, {"area", 1e-12}})->origin({1000, 0});
    place(top, "2", res, "p=a", {{"r", "rval"}});
    place(top, "3", res, "p=a");
    place(top, "4", sub, "p=a", {{"m", 2}, {"w", 3e-6}});
    place(top, "5", cell("sw", "netlist", "", {{"type", "vcsw"}}), "p=a", {{"w", 1.0}});

    // The cell name resistor is not written as a model, unless resistorAsModel asks for it further
    // down.
    place(top, "6", cell("resistor", "netlist", "", {{"type", "res"}}), "p=a", {{"r", 2}});
    EXPECT_EQ(cdl(top), ".SUBCKT top\nR1 a rp R=50 area=1e-12\nR2 a rp R=rval\nR3 a rp\n"
                        "C4 a cmim C=1e-12 w=3e-06 l=2e-06 m=2\nS5 a sw w=1\nR6 a R=2\n.ENDS\n");
    io_CDLOut::Options options;
    options.writeCoordinates = options.resistorAsModel = options.capacitorAsModel = true;
    EXPECT_THAT(cdl(top, options), AllOf(HasSubstr("R1 a rp R=50 area=1e-12 $X=1e-06 $Y=0\n"),
                                         HasSubstr("C4 a cmim C=1e-12 w="), HasSubstr("R6 a resistor R=2 $X")));
    // In this style the value comes before the model without R=, and the coordinates are not
    // written although the option is still on.
    options.spiceStyle = true;
    options.resistorAsModel = false;
    // Outside the list of the style, a parameter is written as it stands.
    EXPECT_THAT(cdl(top, options), AllOf(HasSubstr("R1 a 50 rp area=1e-12\n"), HasSubstr("R6 a 2\n")));
}

TEST_F(Writers, CdlCallsFollowThePinOrderOfTheCellsNetlist)
{
    // The instance below uses the abstract view, but its call has to follow this netlist of the
    // same cell, whatever the order of its connections.
    readCdl(".SUBCKT AND2_X1 A1 A2 ZN VDD VSS\n.ENDS\n");
    cellView* abstract = lib->dbOpenCellView("AND2_X1", "abstract", 'w');
    for (const auto& [name, direction] : {std::pair{"A1", db_PinDirection::Input},
                                          {"A2", db_PinDirection::Input},
                                          {"ZN", db_PinDirection::Output},
                                          {"VDD", db_PinDirection::InOut},
                                          {"VSS", db_PinDirection::InOut}})
        abstract->dbCreatePin(name, abstract->dbCreateNet(name), direction);
    // OR2 has no netlist, so the pinorder property of another of its views decides: A=n1 comes
    // before B=n2.
    cell("OR2", "layout", "B A", {{"pinorder", "A B"}});
    cellView* top = cell("top", "schematic", "");
    place(top, "1", abstract, "VSS=VSS VDD=VDD ZN=n3 A2=n2 A1=n1");
    // BUF gives no order anywhere. Its input A goes before its output y, against the order of the
    // pins, and a warning is due.
    place(top, "2", cell("BUF", "abstract", "y A"), "A=n3 y=n4");
    place(top, "3", cell("OR2", "abstract", "B A"), "A=n1 B=n2");
    EXPECT_EQ(cdl(top), ".SUBCKT top\nX1 n1 n2 n3 VDD VSS AND2_X1\nX2 n3 n4 BUF\nX3 n1 n2 OR2\n.ENDS\n");
    EXPECT_EQ(messages.all, "No netlist of BUF gives its pin order, so its calls take the inputs and inouts first!\n");
}

TEST_F(Writers, CdlSubcircuitsOfAnyViewTakeThePinOrderOfTheirCalls)
{
    readCdl(".SUBCKT INV A ZN VDD VSS\n.ENDS\n");
    // The schematic has the five pins in another order plus vpb, which the netlist lacks. Calls
    // and .SUBCKT line must agree, or nets would be swapped without notice.
    cellView* schematic = cell("INV", "schematic", "vpb VSS");
    schematic->dbCreatePin("ZN", schematic->dbCreateNet("ZN"), db_PinDirection::Output);
    schematic->dbCreatePin("VDD", schematic->dbCreateNet("VDD"), db_PinDirection::InOut);
    schematic->dbCreatePin("A", schematic->dbCreateNet("A"), db_PinDirection::Input);
    cellView* top = cell("top", "schematic", "");
    cellView* symbol = cell("INV", "symbol", "vpb VSS ZN VDD A");
    place(top, "1", symbol, "A=a ZN=z VDD=p VSS=g vpb=p");
    // The pin that the netlist lacks comes last, as a call leaves it out.
    EXPECT_EQ(cdl(schematic), ".SUBCKT INV A ZN VDD VSS vpb\n*.PININFO vpb:B VSS:I ZN:O VDD:B A:I\n.ENDS\n");
    EXPECT_EQ(cdl(top), ".SUBCKT top\nX1 a z p g INV\n.ENDS\n");
    EXPECT_EQ(messages.all, "Net p is left off instance 1, as INV has no pin vpb!\n");

    // Each cell of a design from LEF alone gives a warning, up to the cap.
    top->dbDeleteObj(top->dbFindInstByName("1"));
    messages = {};
    // With a cap of 1 the second cell is counted in the summary.
    db::m_MaxErrCount = 1;
    for (const char* name : {"2", "3"}) place(top, name, cell(name, "abstract", "y a"), "a=a y=z");
    cdl(top);
    EXPECT_EQ(messages.warnings, "No netlist of 2 gives its pin order, so its calls take the inputs and inouts first!\n"
                                 "Further warnings will be suppressed\n"
                                 "Suppressed 1 more warning like: No netlist of 3 gives its pin order, so its calls "
                                 "take the inputs and inouts first!\n");

    // Every call of a cell may lose a connection.
    messages = {};
    for (const char* name : {"4", "5"}) place(top, name, symbol, "A=a vpb=p");
    cdl(top);
    // The second hit is the quotation in the summary, not a second warning. The pin order warnings
    // of cells 2 and 3 do not use up the cap of this kind.
    EXPECT_EQ(test::countOf(messages.warnings, "Net p is left off instance"), 2);
    EXPECT_THAT(messages.warnings, HasSubstr("Suppressed 1 more warning like: Net p is left off instance"));
}

TEST_F(Writers, CdlCallsOfADeviceModelAreConnectedAsTheFlattenerHasThem)
{
    // M1 shows that nfet is a MOS model, so X1 takes D G S B in the order of its nets and is
    // written back with the prefix M.
    const std::string file = writeFile("in.cdl", ".SUBCKT top a b c d\nM1 a b c d nfet\nX1 d c b a nfet\n.ENDS\n");
    const cellView* top = readInto("work", file, "top");
    EXPECT_EQ(test::describe(*top->dbFindInstByName("X1")), "nfet D=d G=c S=b B=a");
    EXPECT_THAT(cdl(top), HasSubstr("\nMX1 d c b a nfet\n"));

    io_CDLFlatten flattener;
    flattener.read(file.c_str());
    ASSERT_TRUE(flattener.write(path("flat").c_str(), "top"));
    EXPECT_EQ(test::connectivity(*readInto("flat", path("flat"), "top")), test::connectivity(*top));
    EXPECT_EQ(messages.warnings + messages.errors, "");
}

TEST_F(Writers, CdlParasiticCapacitorsAreMergedAndDropped)
{
    cellView* top = cell("top", "netlist", "");
    cellView* pcap = cell("pc", "netlist", "", {{"type", "pcap"}});
    // Between a and b there are 1.0 and 1500m in opposite directions. Neither reaches the
    // threshold of 2 alone, so both are dropped without merging, but together they make 2.5 and
    // stay.
    place(top, "1", pcap, "p=b m=a", {{"c", 1.0}});
    place(top, "2", pcap, "p=a m=c", {{"c", 2.0}});
    place(top, "3", pcap, "p=a m=b", {{"c", "1500m"}});
    place(top, "4", pcap, "p=c m=b", {{"c", 3}});
    place(top, "5", pcap, "p=a m=a", {{"c", 9.0}});
    place(top, "6", pcap, "p=a m=b", {{"c", "cx"}});

    io_CDLOut::Options options;
    options.dropSmallCaps = true;
    options.capacitanceThreshold = 2;
    EXPECT_EQ(cdl(top, options), ".SUBCKT top\nC2 a c C=2\nC4 c b C=3\nC5 a a C=9\nC6 a b C=cx\n.ENDS\n");
    options.mergeParasiticCaps = true;
    // Merged, the capacitor from a to c equals the threshold and is dropped, which leaves the
    // number CP1 unused; unmerged, the same value of 2 is kept. C5 has both ends on a and
    // vanishes. C6 has no number to add and is written as it is.
    EXPECT_EQ(cdl(top, options), ".SUBCKT top\nC6 a b C=cx\nCP0 a b C=2.5\nCP2 b c C=3\n.ENDS\n");
    EXPECT_EQ(messages.all, "Capacitor 6 is not merged, as its value is not a number!\n");
}

TEST_F(Writers, CdlLongLinesAreWrappedAndFaultsReported)
{
    // The lengths are chosen for the line limit: ".SUBCKT top c" and the 34 a take 48 characters,
    // and a blank with the 33 b would make 82, so b moves to a + line. The PININFO line has 86 and
    // stays whole, as it is a comment to SPICE.
    const std::string a(34, 'a');
    const std::string b(33, 'b');
    cellView* top = cell("top", "layout", (a + " " + b + " c gnd").c_str());
    top->dbCreateInst("work", "missing", "netlist", {}, orient_t::R0);
    io_CDLOut::Options options;
    options.globalNets = "gnd";
    options.pinOrder = "c nopin gnd " + a + " " + b;
    EXPECT_EQ(cdl(top, options),
              ".GLOBAL gnd \n.SUBCKT top c " + a + "\n+ " + b + "\n*.PININFO " + a + ":I " + b + ":I c:I\n.ENDS\n");
    EXPECT_EQ(messages.all, "Cellview top layout is a layout view - did you forget to run extraction?\n"
                            "Pin nopin not a cellView pin name!\nInstance missing is unbound!\n");
}

TEST_F(Writers, FailuresOfTheFileAreNotHidden)
{
    const cellView* top = cell("top", "schematic", "");
    // The device opens but takes no data, so the failure shows up as a false result. A path that
    // cannot be opened raises in the constructor.
    EXPECT_FALSE(io_CDLOut("/dev/full").write(top));
    EXPECT_FALSE(io_HNLOut("/dev/full").write(top));
    EXPECT_EQ(test::countOf(messages.errors, "Error writing file /dev/full"), 2U);
    EXPECT_EQ(test::raisedBy([] { io_CDLOut("/no/x"); }), "Unable to open CDL file for write: /no/x");
    EXPECT_EQ(test::raisedBy([] { io_HNLOut(nullptr); }), "Unable to open netlist file for write: ");
    EXPECT_THAT(test::raisedBy([] { io_CDLOut("/dev/null").write(nullptr); }), StartsWith("NULL Pointer: "));
    EXPECT_THAT(test::raisedBy([] { io_HNLOut("/dev/null").write(nullptr); }), StartsWith("NULL Pointer: "));
}

TEST_F(Writers, TemplateLanguage)
{
    cellView* master = cell("nch", "symbol", "", {{"w", 1e-6}, {"l", 2e-7}});
    const inst* instance =
        place(cell("top", "schematic", ""), "I<1:0>", master, "D=q<1:0> d<3:0>=bus e[2]=x S=", {{"w", 3e-6}, {"m", 2}});
    // A field is [@property] or [|terminal], then an optional form in which each % stands for the
    // value, then an optional text for a missing one. So m=2 with %+% gives 2+2, and a form
    // without % gives the plain value. Just the first two colons divide, hence nf=1:2 stays whole.
    // The open terminal S falls back to 0. Brackets that hold no field are copied.
    const std::pair<const char*, const char*> cases[] = {
        {"M[@instName] [|D] [@libName].[@cellName].[@viewName]", "MI<1:0> q<1:0> work.nch.symbol"},
        {"[@w] [@l:l=%] [@m:%+%] [@m:ignored]", "3e-06 l=2e-07 2+2 2"},
        {"[@nf:nf=%]|[@nf:nf=%:nf=1:2]|[|S:%:0]|[|B]", "|nf=1:2|0|"},
        {"[|d<3:0>:(%)] [|e[2]]", "(bus) x"},
        {"a[0] [] [@w", "a[0] [] [@w"},
    };
    for (const auto& [format, text] : cases) EXPECT_EQ(parseNLPFormatString(instance, format), text);
}

TEST_F(Writers, TemplatesOfArrayedInstancesGiveALineForEachBit)
{
    cellView* top = cell("top", "schematic", "a<4:0:2>");
    cellView* master =
        cell("g", "symbol", "a d<0:1> y",
             {{"NLPDeviceFormat", "unused"}, {"mine", "X[@instName] [|a] [|d<0:1>] [|y] [@tag] a>b \t "}});
    // The range 4:0:2 has the bits 4, 2 and 0, so three lines come out. The six nets of q are
    // dealt out two to a line, and the tag gives one bit to each. The open y needs a new net on
    // every line.
    place(top, "I<4:0:2>", master, "a=a<4:0:2> d<0:1>=q<0:5>", {{"tag", "t[4:0:2]"}});
    // Three nets meet a terminal of width two, so they cannot be dealt out: the bus is written
    // whole and a warning follows.
    place(top, "J", master, "a=n<1> d<0:1>=q<0:2> y=n");
    io_CDLOut::Options options;
    // The first listed property that the master has is taken. It lacks other, so mine is used and
    // NLPDeviceFormat is not.
    options.formatProps = "other mine";
    options.busOpenChar = '[';
    options.busCloseChar = ']';
    EXPECT_EQ(cdl(top, options), ".SUBCKT top a[4:0:2]\n*.PININFO a[4:0:2]:I\n"
                                 "XI[4] a[4] q[0] q[1] unconnected_0 t[4] a>b\n"
                                 "XI[2] a[2] q[2] q[3] unconnected_1 t[2] a>b\n"
                                 "XI[0] a[0] q[4] q[5] unconnected_2 t[0] a>b\n"
                                 "XJ n[1] q[0:2] n  a>b\n.ENDS\n");
    EXPECT_EQ(messages.all, "Bus pin a<4:0:2> stays one name, and does not meet its bits!\n"
                            "Net q<0:2> does not fit the width of its terminal on instance J!\n");
}

TEST_F(Writers, HierarchyIsTheSameCircuitToTheReaderAndTheFlattener)
{
    cellView* mos =
        cell("nch", "symbol", "D G S B", {{"NLPDeviceFormat", "M[@instName] [|D] [|G] [|S] [|B] nch [@w:w=%]"}});
    // The order of terminals in this template, y a vss, also rules the .SUBCKT line of inv, or
    // calls and definition would not match. The defaultParams text goes onto that line as well.
    cellView* invSymbol = cell("inv", "symbol", "a y vss",
                               {{"NLPDeviceFormat", "X[@instName] [|y:n] [|a] [|vss] inv"}, {"defaultParams", "k=1"}});
    cellView* pairSymbol =
        cell("pair", "symbol", "d<1:0> y<1:0>", {{"NLPDeviceFormat", "X[@instName] [|d<1:0>] [|y<1:0>] pair"}});
    place(cell("inv", "schematic", "a y vss"), "1", mos, "D=y G=a S=vss B=vss", {{"w", 1e-6}});
    place(cell("pair", "schematic", "d<1:0> y<1:0>"), "I<1:0>", invSymbol, "a=d<1:0> y=y<1:0> vss=vss");
    cellView* top = cell("top", "schematic", "in y");
    top->dbCreateNet("vss")->setGlobal(true);
    // The single net in drives both bits of d. The bus y is crossed with m, so bit 1 goes to m<0>,
    // which drives instance B.
    place(top, "A", pairSymbol, "d<1:0>=in y<1:0>=m<0:1>");
    place(top, "B", invSymbol, "a=m<0> y=y vss=vss");
    place(top, "P", cell("ipin", "symbol", "", {{"type", "pin"}}), "p=in");

    io_HNLOut::Options options;
    options.topAsSubckt = options.writeEnd = true;
    options.busOpenChar = '[';
    options.busCloseChar = ']';
    EXPECT_EQ(hnl(top, options), ".GLOBAL vss \n"
                                 ".SUBCKT pair d[1] d[0] y[1] y[0]\n*.PININFO d[1]:I d[0]:I y[1]:O y[0]:O\n"
                                 "XI[1] y[1] d[1] vss inv\nXI[0] y[0] d[0] vss inv\n.ENDS\n"
                                 ".SUBCKT inv y a vss k=1\n*.PININFO a:I y:O\nM1 y a vss vss nch w=1e-06\n.ENDS\n"
                                 ".SUBCKT top in y\n*.PININFO in:I y:O\n"
                                 "XA in in m[0] m[1] pair\nXB y m[0] vss inv\n.ENDS\n.END\n");

    io_CDLFlatten flattener;
    flattener.read(path("out").c_str());
    ASSERT_TRUE(flattener.write(path("flat").c_str(), "top"));
    // The circuit worked out by hand: p is m<0> and q is m<1>. The hierarchical file and the
    // flattened one are both held against it, so an error common to the two would still show.
    readCdl(".SUBCKT top in y\nM1 p in vss vss nch w=1u\nM2 q in vss vss nch w=1u\nM3 y p vss vss nch w=1u\n.ENDS\n");
    const test::Connectivity expected = test::connectivity(*netlist("top"), {"vss"});
    EXPECT_EQ(test::connectivity(*readInto("deep", path("out"), "top"), {"vss"}), expected);
    EXPECT_EQ(test::connectivity(*readInto("flat", path("flat"), "top"), {"vss"}), expected);
    EXPECT_EQ(messages.warnings + messages.errors, "");
}

TEST_F(Writers, HierarchyWithoutTemplatesIsCalledInTheOrderOfItsPins)
{
    cellView* block = cell("blk", "schematic", "y a b vdd");
    // Pin b stands for the nets b0 and b1 and takes two places in the .SUBCKT line, which a call
    // has to fill with two nets.
    block->dbFindNetByName("b")->memberNets({block->dbCreateNet("b0"), block->dbCreateNet("b1")});
    cellView* pcap = cell("pcap", "symbol", "", {{"NLPDeviceFormat", "C[@instName] [|p] [|m] [@c]"}});
    cell("pcap", "schematic", "");
    cellView* top = cell("top", "schematic", "in");
    for (cellView* cv : {block, top}) {
        // The pair has values 1 and 2 in opposite directions. In blk it merges to CP0 with 3; top,
        // written without a .SUBCKT, keeps both lines.
        place(cv, "1", pcap, "p=y m=a", {{"c", 1.0}});
        place(cv, "2", pcap, "p=a m=y", {{"c", 2.0}});
    }
    // The symbol has no pins, so the order comes from the schematic of blk: a is open, b takes
    // q<1> q<0>, then y. The global vdd is left out.
    place(top, "X1", cell("blk", "symbol", ""), "vdd=vdd y=out b=q<1:0>");
    cell("hidden", "schematic", "");
    // The ignore action stops the descent, so hidden is called but gets no .SUBCKT, and its nets
    // follow the order of the connections.
    place(top, "X2", cell("hidden", "symbol", "", {{"nlAction", "ignore"}}), "q=out p=");

    io_HNLOut::Options options;
    options.globalNets = "vdd";
    options.mergeParasiticCaps = true;
    EXPECT_EQ(hnl(top, options),
              ".GLOBAL vdd \n.SUBCKT blk a b0 b1 y\n*.PININFO y:O a:I b0:I b1:I\nCP0 a y C=3\n.ENDS\n"
              "C1 y a 1\nC2 a y 2\nX1 unconnected_0 q<1> q<0> out blk\nX2 out unconnected_1 hidden\n");
    EXPECT_EQ(messages.all, "No NLPDeviceFormat property found for instance X1, master blk!\n"
                            "No NLPDeviceFormat property found for instance X2, master hidden!\n");
}

TEST_F(Writers, HierarchyWithoutTemplatesTakesThePinOrderOfTheCellsNetlist)
{
    // These orders differ from those of the schematic and symbols below. Both the .SUBCKT line of
    // blk and its call have to follow them: y before a.
    readCdl(".SUBCKT blk y a\n.ENDS\n.SUBCKT INV A ZN\n.ENDS\n");
    cellView* block = cell("blk", "schematic", "a y");
    place(block, "X1", cell("INV", "symbol", "ZN A"), "ZN=y A=a");
    cellView* top = cell("top", "schematic", "");
    place(top, "X2", cell("blk", "symbol", "a y"), "a=in y=out");
    EXPECT_EQ(hnl(top), ".SUBCKT blk y a\n*.PININFO a:I y:O\nX1 a y INV\n.ENDS\nX2 out in blk\n");

    // Each instance without a template gives a warning, up to the cap.
    db::m_MaxErrCount = 1;
    messages = {};
    hnl(top);
    EXPECT_EQ(messages.all, "No NLPDeviceFormat property found for instance X1, master INV!\n"
                            "Further warnings will be suppressed\n"
                            "Suppressed 1 more warning like: No NLPDeviceFormat property found for instance X2, "
                            "master blk!\n");
}

TEST_F(Writers, HierarchyHasItsBusesBitByBitWithoutTemplatesToo)
{
    cellView* load = cell("load", "symbol", "p m", {{"NLPDeviceFormat", "R[@instName] [|p] [|m] 1k"}});
    cellView* block = cell("blk", "schematic", "d<1:0> g<0:1>");
    place(block, "I<1:0>", load, "p=d<1:0> m=g<0:1>");
    place(block, "XL", cell("leaf", "symbol", "e<0:1>"), "e<0:1>=d<1:0>");
    cellView* top = cell("top", "schematic", "a<3:0>");
    // Four nets meet a two-bit pin on two instances, so X<0> gets a<3> a<2> and X<1> the rest. The
    // pin old is not in blk, so its net n is lost and must be reported.
    place(top, "X<0:1>", cell("blk", "symbol", ""), "d<1:0>=a<3:0> g<0:1>=g<0:1> old=n");

    io_HNLOut::Options options;
    options.topAsSubckt = true;
    // A global bus is listed whole and bit by bit, as the lines below use g<0> and g<1>. Being
    // global, it is no pin of blk.
    options.globalNets = "g<0:1>";
    EXPECT_EQ(hnl(top, options), ".GLOBAL g<0:1> g<0> g<1> \n.SUBCKT blk d<1> d<0>\n*.PININFO d<1>:I d<0>:I\n"
                                 "RI<1> d<1> g<0> 1k\nRI<0> d<0> g<1> 1k\nXL d<1> d<0> leaf\n.ENDS\n"
                                 ".SUBCKT top a<3> a<2> a<1> a<0>\n*.PININFO a<3>:I a<2>:I a<1>:I a<0>:I\n"
                                 "X<0> a<3> a<2> blk\nX<1> a<1> a<0> blk\n.ENDS\n");
    EXPECT_THAT(messages.warnings, EndsWith("Net n is left off instance X<0:1>, as blk has no pin old!\n"));
}

TEST_F(Writers, CdlDevicesModelledBySubcircuitsKeepTheirNetsAndSizes)
{
    // The models are subcircuits here, with pins in either case. M and R calls keep their letter
    // and size, and X calls stay X. The third pin of rp is open in R1 and adds no net.
    readCdl(".SUBCKT nch d g s b\n.ENDS\n.SUBCKT pch D G S B\n.ENDS\n.SUBCKT rp p n sub\n.ENDS\n"
            ".SUBCKT top\nM1 a b c d nch w=1u\nM2 a b c d pch l=2u\nR1 a b rp w=3u\nX1 a b c d nch\n"
            "X2 a b c d nch w=2u l=0.15u m=2\n.ENDS\n");
    EXPECT_EQ(cdl(netlist("top")),
              ".SUBCKT top\nMM1 a b c d nch w=1e-06\nMM2 a b c d pch l=2e-06\n"
              "RR1 a b rp w=3e-06\nXX1 a b c d nch\nXX2 a b c d nch w=2e-06 l=1.5e-07 m=2\n.ENDS\n");
    EXPECT_EQ(messages.all, "");
}

TEST_F(Writers, CdlKeepsEveryParameterOfADeviceListedOnesFirst)
{
    // In the output w, l and m lead in a fixed order, and ng, sa and geo follow as they were read.
    // The resistance is given twice and written once.
    readCdl(".SUBCKT top\nM1 d g s b nch ng=16 m=2 sa=0.1u l=0.05u w=1u geo=edge nf\n"
            "R1 a b 10k rpoly R=10k sq=4 $W=0.2\nD1 a b dn area=2p w=1u\n.ENDS\n");
    EXPECT_EQ(cdl(netlist("top")), ".SUBCKT top\nMM1 d g s b nch w=1e-06 l=5e-08 m=2 ng=16 sa=1e-07 geo=edge\n"
                                   "RR1 a b rpoly R=10000 sq=4 $W=0.2\nDD1 a b dn area=2e-12 w=1e-06\n.ENDS\n");
    EXPECT_EQ(messages.errors, "");
}

TEST_F(Writers, CdlWarnsOfConnectionsThatItCannotWrite)
{
    cellView* top = cell("top", "schematic", "a<1:0> b<1:0>");
    cellView* gate = cell("gate", "netlist", "A C<1:0>", {{"pinorder", "A C<1:0>"}});
    // Just B is reported: vdd is global and so still connected by name, and open has no net to
    // lose.
    place(top, "D1", gate, "A=a<1> C<1:0>=b<1:0> B=n vdd=vdd open=");
    io_CDLOut::Options options;
    options.globalNets = "vdd";
    EXPECT_THAT(cdl(top, options), EndsWith("\nXD1 a<1> b<1:0> gate\n.ENDS\n"));
    EXPECT_EQ(messages.all, "Bus pin a<1:0> stays one name, and does not meet its bits!\n"
                            "Net n is left off instance D1, as gate has no pin B!\n");
}

TEST_F(Writers, HierarchyFaultsAreReported)
{
    cellView* top = cell("top", "schematic", "a");
    // The symbol places top within itself. The descent has to stop there, yet the call is still
    // written; z is no pin, so its field stays empty.
    place(top, "self", cell("top", "symbol", "", {{"NLPDeviceFormat", "X[@instName] [|a] [|z] top"}}), "a=a");
    place(top, "bare", cell("bare", "layout", ""), "a=a");
    top->dbCreateInst("work", "missing", "symbol", {}, orient_t::R0, 1, "lost");
    io_HNLOut::Options options;
    options.topAsSubckt = true;
    EXPECT_EQ(hnl(top, options), ".SUBCKT top a\n*.PININFO a:I\nXself a  top\n.ENDS\n");
    EXPECT_EQ(messages.all, "Recursive placement of inst self in cell top!\nInst master unbound for inst lost!\n"
                            "Pin z not a cellView pin name!\n"
                            "Can't find a stop view for instance bare, check stop view list.\n");
    // A leaf that has its stop view is written all the same.
    options.switchViews = "nothing";
    messages = {};
    EXPECT_EQ(hnl(top, options), ".SUBCKT top a\n*.PININFO a:I\nXself a  top\n.ENDS\n");
    EXPECT_EQ(messages.errors, "No valid switch view found for instance bare, check switch view list.\n"
                               "Inst master unbound for inst lost!\n"
                               "Can't find a stop view for instance bare, check stop view list.\n");
}

TEST_F(Writers, ValuesSurviveRepeatedExports)
{
    readCdl(".SUBCKT top a\nR1 a b 10k\nR2 a b rpoly W=1u\nC1 a b 1p\nM1 a a b b nch W=2u M=2\n"
            "R3 a b rppd 586.899\nC2 a b cmim c=2f\nL1 a b 2n\n.ENDS\n");
    // The first export is read back before the second one overwrites the same file. Names gain the
    // device letter on each export, so R1 becomes RR1 and then RRR1, while values such as 10k,
    // once written as 10000, must not change again.
    cdl(netlist("top"));
    EXPECT_EQ(cdl(readInto("again", path("out"), "top")),
              ".SUBCKT top a\n*.PININFO a:B\nRRR1 a b R=10000\nRRR2 a b rpoly W=1e-06\nCCC1 a b C=1e-12\n"
              "MMM1 a a b b nch W=2e-06 M=2\nRRR3 a b rppd R=586.899\nCCC2 a b cmim C=2e-15\nLLL1 a b L=2e-09\n"
              ".ENDS\n");
}

} // namespace
