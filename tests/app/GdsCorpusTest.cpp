/*
 * Runs real GDS files through the host into a compressed copy and has a separate comparison
 * program judge whether the layout survived.
 */
#include "support/Fixture.h"

#include <filesystem>

namespace {

using GdsCorpus = test::Fixture;

TEST_F(GdsCorpus, RealFilesComeBackTheSame)
{
    std::vector<std::string> files = {test::corpusPath("nangate45/cells.gds"), test::corpusPath("sky130/cells.gds.gz"),
                                      test::corpusPath("sky130/ram.gds.gz")};
    for (const auto& entry : std::filesystem::directory_iterator(test::corpusPath("oasis"))) {
        if (entry.path().extension() == ".gds") files.push_back(entry.path());
    }
    for (const std::string& file : files) {
        const auto result = runHost({"read-gds", file, "write-gds", "out.gds.gz"});
        // Stops at the first failed conversion, since out.gds.gz is shared by all rounds and could
        // still hold the previous file's layout.
        ASSERT_EQ(result.status, 0) << file << result.err;
        const auto verdict = runProgram(test::toolPath("gds-same"), {file, "out.gds.gz"});
        EXPECT_EQ(verdict.status, 0) << file << verdict.out << verdict.err;
    }
}

} // namespace
