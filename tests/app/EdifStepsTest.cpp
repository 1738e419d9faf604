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
    EXPECT_EQ(runHost({"read-edif", sample, "write-edif", "/dev/full", "--lib", "design", "--cell", "top"}).status, 1);
}

} // namespace
