/*
 * Exercises the netlist steps of the host: CDL reading, writing and flattening, and DSPF reading
 * and listing. The inputs are short texts written into the test's folder, and the results are read
 * back from the output files or the captured streams. Whole lines are compared, since net order,
 * bus brackets and units carry the meaning of a netlist. Damaged input must fail its step and
 * point at the line concerned.
 */
#include "support/Fixture.h"

using namespace testing;

namespace {

class NetlistSteps : public test::Fixture {
protected:
    NetlistSteps()
    {
        // top uses inv before its definition, so the reader has to cope with forward references.
        // Inside inv, n is no port, which makes it an internal net when the cell is flattened.
        writeFile("in.cdl", ".SUBCKT top a d<0> vss\nX1 a d<0> inv\n.ENDS\n"
                            ".SUBCKT inv a y\nM1 y a n n nch w=1u\n.ENDS\n");
    }
};

TEST_F(NetlistSteps, CdlIsReadAndWritten)
{
    const test::ProgramResult result = runHost({"read-cdl",      "in.cdl",
                                                "write-cdl",     "inv.cdl",
                                                "--cell",        "inv",
                                                "--microns",     "write-netlist",
                                                "top.cdl",       "--cell",
                                                "top",           "--switch-views",
                                                "netlist",       "--stop-views",
                                                "netlist",       "--top-as-subckt",
                                                "--global-nets", "vss",
                                                "--bus-open",    "[",
                                                "--bus-close",   "]",
                                                "--end"});
    EXPECT_EQ(result.status, 0) << result.err;
    // With --microns the width 1u is written as plain 1.
    EXPECT_THAT(test::readFile(path("inv.cdl")), EndsWith("\nMM1 y a n n nch w=1\n.ENDS\n"));
    // vss is missing from the ports because --global-nets declares it global, and d<0> has turned
    // into d[0] through the two bus options.
    EXPECT_THAT(test::readFile(path("top.cdl")),
                EndsWith(".SUBCKT top a d[0]\n*.PININFO a:B d[0]:B\n\nX1 a d[0] inv\n.ENDS\n\n.END\n"));
    EXPECT_EQ(runHost({"read-cdl", "in.cdl", "write-cdl", "/dev/full", "--cell", "inv"}).status, 1);
}

TEST_F(NetlistSteps, DamagedNetlistFailsItsStepAndNamesTheLine)
{
    writeFile("cut.cdl", std::string(".SUBCKT inv a y\nM1 y a n n nch w=1u\n\0\0\0\0", 38));
    writeFile("cut.dspf", ".SUBCKT top a\n*|NET a 1\n*|S (a:1 2 x)\n.ENDS\n");
    const std::pair<const char*, std::string> cases[] = {
        {"read-cdl", "cut.cdl line 3: the file is damaged: it holds a NUL byte at column 1; the line is skipped\n"},
        {"flatten-cdl", "cut.cdl line 3: the file is damaged: it holds a NUL byte at column 1; the line is skipped\n"},
        {"read-dspf", "cut.dspf line 3: the y coordinate 'x' is not a number; the *|S is skipped\n"},
    };
    for (const auto& [step, error] : cases) {
        // Flattening needs an output file and a top cell besides the input; the plain readers take
        // the input alone.
        const bool isFlattening = std::string_view(step) == "flatten-cdl";
        const char* file = std::string_view(step) == "read-dspf" ? "cut.dspf" : "cut.cdl";
        const test::ProgramResult result =
            isFlattening ? runHost({step, file, "flat.cdl", "--cell", "inv"}) : runHost({step, file});
        EXPECT_EQ(result.status, 1) << step;
        EXPECT_THAT(result.err, HasSubstr(error)) << step;
    }
}

TEST_F(NetlistSteps, CdlIsFlattenedAndDumped)
{
    const test::ProgramResult result = runHost({"flatten-cdl", "in.cdl", "flat.cdl", "--cell", "top", "--separator",
                                                "/", "--print-hierarchy", "--print-device", "inv"});
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(test::countOf(result.out, "*** Cell inv\n"), 2U);
    // Ports take the nets of the placement by position, so y becomes d<0> and a stays a. The
    // internal net n gets the path /X1/n, while the device name goes before its path, as M1/X1.
    EXPECT_THAT(test::readFile(path("flat.cdl")), HasSubstr("\nM1/X1  d<0> a /X1/n /X1/n nch  w=1u\n"));
    // A top cell that the netlist lacks fails the step.
    EXPECT_EQ(runHost({"flatten-cdl", "in.cdl", "flat.cdl", "--cell", "none"}).status, 1);
}

TEST_F(NetlistSteps, DspfIsReadAndListedButWrittenEmpty)
{
    // Net b is there to be filtered out by --nets a.
    writeFile("in.dspf",
              ".SUBCKT top a\n*|NET a 1\n*|S (a:1 2 0)\nR1 a a:1 5 $m1 $W=0.1\nC1 a:1 0 1f\n*|NET b 1\n.ENDS\n");
    // Old content shows that the writer really empties an existing file.
    writeFile("out.dspf", "old");
    const test::ProgramResult result = runHost({"read-dspf", "in.dspf", "--nets", "a", "--purpose", "net", "list",
                                                "--cell", "top", "write-dspf", "out.dspf", "--cell", "top"});
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_THAT(result.out, HasSubstr("node a:1 at (2000 0) resistors 1 capacitors 1\n"));
    // The node lies 2 microns out, hence 2000 units of width. $W=0.1 gives a height of 100,
    // centred on the line between the nodes, so the box starts at y -50.
    EXPECT_THAT(result.out, HasSubstr("resistor R1 a a:1 value 5 at (0 -50) width 2000 height 100 layer m1:net\n"));
    EXPECT_THAT(result.out, HasSubstr("capacitor C1 a:1 0 value 1e-15 at (0 0)\n"));
    EXPECT_THAT(result.out, Not(HasSubstr("net b")));
    EXPECT_EQ(test::readFile(path("out.dspf")), "");
    EXPECT_THAT(result.err, HasSubstr("The DSPF writer writes no netlist content: out.dspf is left empty\n"));
}

} // namespace
