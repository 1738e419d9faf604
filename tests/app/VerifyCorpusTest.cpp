/*
 * Reads one layout from GDSII and from OASIS into separate libraries and expects compare to find
 * them equal in one cell.
 */
#include "support/Fixture.h"

namespace {

using VerifyCorpus = test::Fixture;

TEST_F(VerifyCorpus, ALayoutMatchesItselfFromAnotherFormat)
{
    const test::ProgramResult result =
        runHost({"read-gds", test::corpusPath("sky130/ram.gds.gz"), "read-oasis", test::corpusPath("sky130/ram.oas"),
                 "--lib", "oasis", "compare", "--cell", "RAM32_1RW1R", "--with-lib", "oasis"});
    EXPECT_EQ(result.status, 0) << result.err;
}

} // namespace
