/*
 * Sends schematics through the EDIF reader and on to the writers. One test compares a placed
 * instance after a round trip, the other makes sure that cells which contain each other end in an
 * error.
 */
#include "support/Fixture.h"

namespace {

using EdifSteps = test::Fixture;

TEST_F(EdifSteps, ASchematicGoesOutAndComesBack)
{
    const std::string sample = test::sourcePath("fuzz/inputs/edif/two-levels.edif");
    ASSERT_EQ(runHost({"read-edif", sample, "write-edif", "out.edif", "--lib", "design", "--cell", "top"}).status, 0);
    const test::ProgramResult result = runHost({"read-edif", "out.edif", "list", "--lib", "design", "--cell", "top"});
    EXPECT_EQ(result.status, 0);
    EXPECT_THAT(result.out, testing::HasSubstr("inst x0 of design buf symbol at (-5 7) R270\n"));
    // The device /dev/full opens normally but refuses each write, so this tests errors that come
    // after a successful open.
    EXPECT_EQ(runHost({"read-edif", sample, "write-edif", "/dev/full", "--lib", "design", "--cell", "top"}).status, 1);
}

TEST_F(EdifSteps, ACycleOfCellsFailsEveryNetlistWriter)
{
    // Cell A places B and B places A. Starting from A, instance a in B closes the circle, so that
    // is the one the messages name.
    writeFile("cycle.edif", R"((edif x (library work
        (cell B (view symbol (viewType SCHEMATIC) (interface)
          (contents (instance a (viewRef symbol (cellRef A))))))
        (cell A (view symbol (viewType SCHEMATIC) (interface)
          (contents (instance b (viewRef symbol (cellRef B)))))))))");
    const std::pair<const char*, const char*> cases[] = {
        {"write-verilog", "Recursive placement of cell A in cell B is left out (instance a)!\n"},
        {"write-edif", "Recursive placement of cell A in cell B is left out (instance a)!\n"},
        {"write-netlist", "Recursive placement of inst a in cell B!\n"},
    };
    for (const auto& [step, error] : cases) {
        const test::ProgramResult result = runHost({"read-edif", "cycle.edif", step, "out", "--cell", "A"});
        EXPECT_EQ(result.status, 1) << step;
        EXPECT_THAT(result.err, testing::HasSubstr(error)) << step;
    }
}

} // namespace
