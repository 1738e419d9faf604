#include "support/Fixture.h"

using testing::HasSubstr;

namespace {

using VerilogSteps = test::Fixture;

TEST_F(VerilogSteps, ReadChangeAndWriteAHierarchy)
{
    writeFile("in.v", "module top (a); input a; sub u (.i(a)); sub v (.i(a)); endmodule\n"
                      "module sub (i); input i; endmodule\n");
    writeFile("in.eco", "- Delete Cell u ; - Change Pin v.i from Net a to Net b ;\n");
    const test::ProgramResult result =
        runHost({"read-verilog", "in.v", "--power-net", "vcc", "apply-eco", "in.eco", "--cell", "top", "write-verilog",
                 "all.v", "--cell", "top", "write-verilog", "top.v", "--cell", "top", "--top-only"});
    ASSERT_EQ(result.status, 0) << result.err;

    const std::string top = "module top ( a, vcc, VSS );\n\ninput a;\ninout vcc;\ninout VSS;\nsupply1 vcc;\n"
                            "supply0 VSS;\n\nsub v \n(\n  .vcc( vcc ),\n  .VSS( VSS ),\n  .i( b )\n);\nendmodule\n\n";
    EXPECT_THAT(test::readFile(path("all.v")), testing::AllOf(HasSubstr("module sub ("), testing::EndsWith(top)));
    EXPECT_EQ(test::countOf(test::readFile(path("top.v")), "endmodule"), 1);
    EXPECT_EQ(runHost({"read-verilog", "in.v", "--flatten"}).status, 1);
}

} // namespace
