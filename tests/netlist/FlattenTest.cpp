/*
 * Flattens small CDL netlists with io_CDLFlatten and checks the flat file. The fixture's flatten()
 * reads a text, writes the cell top and returns the whole file, and elements() cuts out the lines
 * between header and .ENDS. Tests compare the text exactly, or read it back and compare
 * connectivity where names differ. Others check the messages for faulty lines, recursive cells and
 * failed writes, and the cost of very deep hierarchies.
 */
#include "circuit.h"
#include "netlist/io_CDLFlatten.h"

using namespace testing;

namespace {

class Flatten : public test::NetlistFixture {
protected:
    // The whole flat file.
    std::string flatten(std::string_view text, const char* separator = "|")
    {
        io_CDLFlatten flattener;
        flattener.read(writeFile("in", text).c_str());
        EXPECT_TRUE(flattener.write(path("flat").c_str(), "top", separator));
        return test::readFile(path("flat"));
    }

    static std::string elements(const std::string& flat)
    {
        // The header ends with an empty line and a lone *, a run of 4 characters to step over; the
        // last .ENDS closes the flat cell.
        const size_t start = flat.find("\n\n*\n") + 4;
        return flat.substr(start, flat.rfind(".ENDS\n") - start);
    }
};

TEST_F(Flatten, ThreeLevelsGiveTheCircuitWorkedOutByHand)
{
    // The name mid is a net of its own in top, in each buf and in each inv, and must not merge
    // across levels. Widths pass down two levels: wb=2u on XA becomes wn of its X2 and so w and l
    // there, while the default wa=9u is overridden.
    flatten(R"(.GLOBAL vss
.SUBCKT top in out vdd
XA in mid vdd / buf wa=1u wb=2u
XB mid out vdd buf wa=3u wb=4u
R1 mid vss 1k
.ENDS
.SUBCKT buf a y p wa=9u
X1 a mid p inv wn=wa
X2 mid y p inv wn=wb
.ENDS
.SUBCKT inv a y p
MN y a mid vss nch w=wn l=wn
MP mid a p p pch w=wn
.ENDS
)");
    readCdl(R"(.SUBCKT top in out vdd
M1 n1 in s1 vss nch w=1u l=1u
M2 s1 in vdd vdd pch w=1u
M3 n2 n1 s2 vss nch w=2u l=2u
M4 s2 n1 vdd vdd pch w=2u
M5 n3 n2 s3 vss nch w=3u l=3u
M6 s3 n2 vdd vdd pch w=3u
M7 out n3 s4 vss nch w=4u l=4u
M8 s4 n3 vdd vdd pch w=4u
R1 n2 vss R=1k
.ENDS
)");
    // Flat names are paths and differ from M1 to M8, so the circuits are compared by connectivity.
    EXPECT_EQ(test::connectivity(*readInto("flat", path("flat"), "top"), {"vss"}),
              test::connectivity(*netlist("top"), {"vss"}));
    EXPECT_EQ(messages.warnings + messages.errors, "");
}

TEST_F(Flatten, FileIsExactAndReadsBackWithItsUnitAndGlobals)
{
    const std::string wide(64, 'w');
    // The 64 characters of wide force the pin list onto a + line. Keywords are accepted in lower
    // case, but the direction letter is not: i comes out as B. The two bytes \xc3\xa4 must pass
    // through unchanged.
    const std::string flat =
        flatten("*.scale\tmicrons\n  .subckt inv a y\nM1 y a mid vss nch w=wn\n  .ends\n"
                ".global\tvss\n.SUBCKT top in \xc3\xa4 " +
                wide + "\n*.PININFO in:I \xc3\xa4:O " + wide + ":i bare\nX1 in \xc3\xa4 inv wn=2u\n.ENDS\n");
    const std::string header = "*.SCALE MICRON\n.GLOBAL vss\n.SUBCKT top in \xc3\xa4 " + wide +
                               "\n+\n*.PININFO  in:I \xc3\xa4:O " + wide + ":B\n*.PININFO \n*\n\n*\n";
    EXPECT_EQ(flat, header + "M1|X1  \xc3\xa4 in |X1|mid vss nch  w=2u\n.ENDS\n");
    EXPECT_THAT(flatten(flat), StartsWith(header));
    EXPECT_EQ(messages.warnings + messages.errors, "");
}

TEST_F(Flatten, ElementLines)
{
    // In the last two rows sub lists pin p twice, and the later net wins: c over a/b, b over a. In
    // the last row q has no net and becomes .X1.q. The first ar counts, so as becomes v, and that
    // v is not replaced by 3 in turn; w=v does become 3.
    const std::pair<const char*, const char*> cases[] = {
        {"R1 a\n+b r=10k m=2", "R1  a b  R=10k m=2\n"},
        {"r1 a b rpoly", "r1  a b rpoly \n"},
        {"C1 a b 1T", "C1  a b 1T \n"},
        {"L1 a b .5e-3MEG", "L1  a b  L=.5e-3MEG\n"},
        // A model may follow the value, and stands before it in the flat file, as CDL has it.
        {"C1 a b 2f cmim m=2", "C1  a b cmim  C=2f m=2\n"},
        {"R1 a b 7650 $[RPP1] 5", "R1  a b $[RPP1]  R=7650 5\n"},
        {"R1 a b 10 20", "R1  a b  R=10 20\n"},
        {"D1 a c 2", "D1  a c D  area=2\n"},
        {"Q1 c b e AREA=1.5", "Q1  c b e Q  area=1.5\n"},
        {"X1 a b nch m=2", "X1  a b nch  m=2\n"},
        {"X1 a/b c d sub", "M1.X1  c d .X1.n .X1.n nch  as=ar ad=ar=x w=v\n"},
        {"X1 a b / sub ar=v ar=2 v=3 flag", "M1.X1  b .X1.q .X1.n .X1.n nch  as=v ad=v w=3\n"},
    };
    for (const auto& [line, expected] : cases) {
        const std::string text = ".SUBCKT sub p p q\nM1 p q n n nch as=ar ad=ar=x w=v\n.ENDS\n.SUBCKT top\n";
        EXPECT_EQ(elements(flatten(text + line + "\n.ENDS\n", ".")), expected) << line;
    }
    EXPECT_EQ(messages.warnings + messages.errors, "");
}

TEST_F(Flatten, FaultyLinesAreReportedAndLeftOut)
{
    const std::string flat =
        flatten("*.SCALE\n.GLOBAL g\n.SUBCKT\n.SUBCKT top a\n*.PININFO b:I\nR1 a g 1\nR1 a a 2\nR2 a b\n"
                "V1 a b 1\n* comment\n.param x=1\n.SUBCKT inner\nX1 a /\nX2 a nowhere\n\n+ c1 a b 1\n"
                ".ENDS\n.SUBCKT top g\nR3 g g 3\n");
    EXPECT_EQ(elements(flat), "R1  a g  R=1\n");
    EXPECT_EQ(messages.warnings, "*.SCALE with no units ignored at line 1\n"
                                 "Empty .subckt ignored at line 3\n"
                                 "pin b not found for subckt top pininfo list\n"
                                 "Malformed element R2 ignored at line 8\n"
                                 "Unsupported element V1 at line 9\n"
                                 "Unsupported element .SUBCKT at line 12\n"
                                 "Unsupported element + at line 16\n"
                                 "Duplicate .subckt top ignored at line 18\n");
    // The last two messages come from the write, as masters are looked up there and may be defined
    // after their use.
    EXPECT_EQ(messages.errors,
              "Instance R1 of cell top is named twice, at line 6 and at line 7; the second is skipped\n"
              "Missing .ENDS for subckt top at line 20\n"
              "No master for instance X1\nCan't find master nowhere for instance X2\n");
}

TEST_F(Flatten, FailedWriteIsFalseAndSparesTheOldFile)
{
    io_CDLFlatten flattener;
    EXPECT_EQ(test::raisedBy([&] { flattener.read("/no/x"); }), "File cannot be open for read: /no/x");
    flattener.read(
        writeFile("in", ".SUBCKT a\nX1 b\n.ENDS\n.SUBCKT b\nX2 a\n.ENDS\n.SUBCKT c\nR1 p q rp\n.ENDS\n").c_str());
    const std::string old = writeFile("flat", "old");
    // The top cell is checked before the file is opened, which is why the old content survives an
    // unknown name, a device model and a recursive cell.
    for (const char* top : {"none", "rp", "a"}) EXPECT_FALSE(flattener.write(old.c_str(), top)) << top;
    EXPECT_EQ(test::readFile(old), "old");
    flattener.printHierachy("b");
    EXPECT_EQ(messages.errors, "Can't find top cell none in netlist!\nCan't find top cell rp in netlist!\n"
                               "Subckt a contains itself through instance X2\n"
                               "Subckt b contains itself through instance X1\n");

    // Opening /dev/full succeeds and writing to it fails, so this reaches the error at the end of
    // a write, not the one on opening.
    EXPECT_FALSE(flattener.write("/dev/full", "c"));
    EXPECT_THAT(messages.errors, HasSubstr("Error writing file /dev/full"));
    EXPECT_THAT(messages.infos, Not(HasSubstr("Finished")));
    EXPECT_EQ(test::raisedBy([&] { flattener.write("/no/x", "c"); }), "File cannot be open for write: /no/x");
}

TEST_F(Flatten, DepthCostsNeitherStackNorTimeWhereNothingIsWritten)
{
    constexpr int kDepth = 100000;
    std::string text = ".SUBCKT top in\nX in c1\nXe e1\n.ENDS\n";
    // The c cells form a chain of 100000 levels, too deep for plain recursion. The e cells place
    // the next one twice, so e64 would be visited 2^63 times if branches without elements were not
    // skipped.
    for (int i = 1; i < kDepth; ++i) text += cppFormat(".SUBCKT c%d p\nX p c%d\n.ENDS\n", i, i + 1);
    for (int i = 1; i < 64; ++i) text += cppFormat(".SUBCKT e%d\nX1 e%d\nX2 e%d\n.ENDS\n", i, i + 1, i + 1);
    text += cppFormat(".SUBCKT e64\n.ENDS\n.SUBCKT c%d p\nR p p 1\n.ENDS\n", kDepth);
    // A null separator joins the path without a sign: one X from top and 99999 from c1 onwards.
    // Comparing inside EXPECT_TRUE keeps a failure from printing both long strings.
    EXPECT_TRUE(elements(flatten(text, nullptr)) == "R" + std::string(kDepth, 'X') + "  in in  R=1\n");
}

TEST_F(Flatten, Dumps)
{
    io_CDLFlatten flattener;
    flattener.read(writeFile("in", ".SUBCKT top a\nX1 sub k=1\n.ENDS\n.SUBCKT sub\nC1 p q 1f\n.ENDS\n").c_str());
    const std::string sub = "*** Cell sub\nPins (in order):\n\nNets:\n p q\n\nElements:\n"
                            "Element C1\nType 1\nDevice name C\nInst Pins: \n"
                            "\tElement name: C1 Net Name: p Index: 0\n\tElement name: C1 Net Name: q Index: 1\n"
                            "Properties: C=1f\n\n*** Device C\n";
    messages = {};
    // The text of sub is expected twice, from printHierachy and from the last printDevice, so the
    // call with a null pointer must print nothing.
    flattener.printHierachy("top");
    flattener.printDevice(nullptr);
    flattener.printDevice(flattener.findDevice("sub"));
    EXPECT_EQ(messages.all, "Pins (in order): a\n\nNets:\n\n\nElements:\n"
                            "Element X1\nType 7\nDevice name sub\nProperties: k=1\n\n" +
                                sub + sub);
}

} // namespace
