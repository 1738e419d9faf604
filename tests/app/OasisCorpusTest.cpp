/*
 * Compares OASIS files with their GDS forms, in both directions, on a corpus of real and
 * deliberately damaged files. Every conversion runs in the host, and a separate program compares
 * the GDS results, so OASIS bytes are never compared directly. The tests share the names out.oas
 * and out.gds, which each conversion overwrites, so a comparison has to follow its own conversion.
 */
#include "support/Fixture.h"

#include <filesystem>

namespace {

using test::corpusPath;

std::vector<std::string> filesOf(const std::string& folder, const std::string& extension)
{
    std::vector<std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(corpusPath(folder))) {
        // The iteration does not descend into subfolders, so the malformed files stay out of the
        // list for their parent folder.
        if (entry.path().extension() == extension) files.push_back(entry.path());
    }
    // An empty list would let the loops of the callers pass without checking anything. ASSERT
    // cannot be used here, as the function returns a value.
    EXPECT_FALSE(files.empty());
    return files;
}

class OasisCorpus : public test::Fixture {
protected:
    void run(const std::vector<std::string>& arguments)
    {
        const test::ProgramResult result = runHost(arguments);
        // The second argument is the input file, so callers must pass at least a step and its
        // file.
        EXPECT_EQ(result.status, 0) << arguments[1] << result.err;
    }
    void expectSame(const std::vector<std::string>& arguments)
    {
        const test::ProgramResult result = runProgram(test::toolPath("gds-same"), arguments);
        EXPECT_EQ(result.status, 0) << arguments.back() << result.out << result.err;
    }
    // Strict, CBLOCKs and repetitions are the bits of a combination.
    void expectRoundTrip(const std::string& gds, std::initializer_list<int> combinations)
    {
        for (const int combination : combinations) {
            std::vector<std::string> steps{"read-gds", gds, "write-oasis", "out.oas"};
            // A cleared bit adds the option that turns its feature off: combination 5 has bits 1
            // and 4 set, so just --no-cblocks is added.
            if (!(combination & 1)) steps.emplace_back("--no-strict");
            if (!(combination & 2)) steps.emplace_back("--no-cblocks");
            if (!(combination & 4)) steps.emplace_back("--no-repetitions");
            run(steps);
            run({"read-oasis", "out.oas", "write-gds", "out.gds"});
            SCOPED_TRACE(combination);
            expectSame({"out.gds", gds});
        }
    }
};

TEST_F(OasisCorpus, FilesOfOtherProgramsGiveTheirGdsForms)
{
    std::vector<std::string> files = filesOf("oasis", ".oas");
    files.push_back(corpusPath("nangate45/cells.oas"));
    for (const std::string& file : files) {
        run({"read-oasis", file, "write-gds", "out.gds"});
        // The reference lies beside the OASIS file under the same name, with .gds as its ending.
        expectSame({"out.gds", std::filesystem::path(file).replace_extension(".gds")});
    }
}

TEST_F(OasisCorpus, ARoutedRamGivesItsGdsForm)
{
    run({"read-oasis", corpusPath("sky130/ram.oas"), "write-gds", "out.gds"});
    expectSame({"--once", "out.gds", corpusPath("sky130/ram.gds.gz")});
}

TEST_F(OasisCorpus, MalformedFilesAreRefused)
{
    for (const std::string& file : filesOf("oasis/malformed", ".oas")) {
        const test::ProgramResult result = runHost({"read-oasis", file});
        EXPECT_EQ(result.status, 1) << file;
        EXPECT_THAT(result.err, testing::HasSubstr("Bad OASIS file"));
    }
}

TEST_F(OasisCorpus, EveryKindOfElementComesBack)
{
    // 0 turns all three features off and 7 leaves them all on.
    for (const std::string& file : filesOf("oasis", ".gds")) expectRoundTrip(file, {0, 7});
}

TEST_F(OasisCorpus, ACellLibraryComesBackInEveryCombination)
{
    expectRoundTrip(corpusPath("nangate45/cells.gds"), {0, 1, 2, 3, 4, 5, 6, 7});
}

} // namespace
