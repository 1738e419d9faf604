/*
 * Drives the host's Verilog steps on small modules written by the tests, and checks its exit
 * status, its messages and the files it writes. One run chains several steps, so a later step such
 * as write-verilog or write-cdl sees the netlist as the earlier ones left it.
 */
#include "support/Fixture.h"

using testing::HasSubstr;

namespace {

using VerilogSteps = test::Fixture;

TEST_F(VerilogSteps, ReadChangeAndWriteAHierarchy)
{
    writeFile("in.v", "module top (a); input a; sub u (.i(a)); sub v (.i(a)); endmodule\n"
                      "module sub (i); input i; endmodule\n");
    // Net b is not declared in in.v; moving the pin to it is enough for the instance to be written
    // with ".i( b )".
    writeFile("in.eco", "- Delete Cell u ; - Change Pin v.i from Net a to Net b ;\n");
    const test::ProgramResult result =
        runHost({"read-verilog", "in.v", "--power-net", "vcc", "apply-eco", "in.eco", "--cell", "top", "write-verilog",
                 "all.v", "--cell", "top", "write-verilog", "top.v", "--cell", "top", "--top-only"});
    ASSERT_EQ(result.status, 0) << result.err;

    // The power net takes the name given on the command line while ground stays VSS. Both become
    // ports of the module and are connected on the instance.
    const std::string top = "module top ( a, vcc, VSS );\n\ninput a;\ninout vcc;\ninout VSS;\nsupply1 vcc;\n"
                            "supply0 VSS;\n\nsub v \n(\n  .vcc( vcc ),\n  .VSS( VSS ),\n  .i( b )\n);\nendmodule\n\n";
    // Ending with top means that sub, the module it uses, is written before it, although in.v has
    // them the other way round.
    EXPECT_THAT(test::readFile(path("all.v")), testing::AllOf(HasSubstr("module sub ("), testing::EndsWith(top)));
    EXPECT_EQ(test::countOf(test::readFile(path("top.v")), "endmodule"), 1);
    EXPECT_EQ(runHost({"read-verilog", "in.v", "--flatten"}).status, 1);
}

// The header of sub lists y, b, a while its declarations name a before b; the header decides. The
// bus d [1:0] is spread from its left bound, so the call reads z d[1] d[0], matching y b a.
TEST_F(VerilogSteps, AModuleIsCalledInTheOrderOfItsHeader)
{
    writeFile("in.v", "module top (z, d); output z; input [1:0] d; sub u (.y(z), .b(d[1]), .a(d[0])); endmodule\n"
                      "module sub (y, b, a); input a, b; output y; endmodule\n");
    const test::ProgramResult result = runHost({"--quiet", "read-verilog", "in.v", "write-cdl", "top.cdl", "--cell",
                                                "top", "write-cdl", "sub.cdl", "--cell", "sub"});
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.err, "");
    EXPECT_THAT(test::readFile(path("top.cdl")), testing::AllOf(HasSubstr("\n.SUBCKT top z d[1] d[0] VDD VSS\n"),
                                                                HasSubstr("\nXu z d[1] d[0] VDD VSS sub\n")));
    EXPECT_THAT(test::readFile(path("sub.cdl")), HasSubstr("\n.SUBCKT sub y b a VDD VSS\n"));
}

// The host's status shows the error, and the statement after the lost ';' is applied.
TEST_F(VerilogSteps, AnEcoStatementWithoutItsSemicolonFailsTheRun)
{
    writeFile("in.v", "module top (a); input a; sub u (.i(a)); sub v (.i(a)); endmodule\n"
                      "module sub (i); input i; endmodule\n");
    writeFile("in.eco", "- Add Net n9\n- Delete Cell u ;\n");
    // If the lost statement had swallowed its successor, Cells deleted would be 0; if it had been
    // applied after all, Nets Added would be 1.
    const test::ProgramResult result =
        runHost({"read-verilog", "in.v", "apply-eco", "in.eco", "--cell", "top", "--view", "verilog"});
    EXPECT_EQ(result.status, 1);
    EXPECT_THAT(result.err,
                testing::AllOf(HasSubstr("Error: Line 1 of in.eco: the statement has no ';', and is skipped\n"),
                               HasSubstr(" Nets Added :   0\n"), HasSubstr(" Cells deleted: 1\n")));
}

} // namespace
