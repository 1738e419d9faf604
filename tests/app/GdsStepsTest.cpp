/*
 * Drives the host's GDS reader and writer from the command line on small streams built record by
 * record in memory. The tests look at the exact bytes that come out, at the exit status with its
 * message, and at a very deep hierarchy. Each run is a process of its own, so results pass from
 * the host to the test through files and captured output.
 */
#include "stream/GdsBytes.h"
#include "support/Fixture.h"

using namespace gdstest;
using testing::HasSubstr;

namespace {

using GdsSteps = test::Fixture;

TEST_F(GdsSteps, OptionsReachTheReaderAndTheWriter)
{
    // b is placed nowhere, so --cell TOP leaves it out; the box on layer 2 is there for --layer
    // 1/0 to drop in the second read.
    writeFile("in.gds", library(structure("top", sref("a") + box(2, 0, 0, 1, 1)) + structure("a", box(1, 0, 0, 1, 2)) +
                                structure("b", "")));
    // Names change at each step: a becomes A by --case, A is read as cell LEAF by --map, and LEAF
    // is written as X.
    const auto result = runHost({"read-gds",  "in.gds",
                                 "--case",    "upper",
                                 "--scale",   "10",
                                 "--map",     "A=work/LEAF/layout",
                                 "write-gds", "mid.gds.gz",
                                 "--cell",    "TOP",
                                 "--map",     "X=work/LEAF/layout",
                                 "read-gds",  "mid.gds.gz",
                                 "--lib",     "again",
                                 "--layer",   "1/0",
                                 "write-gds", "out.gds",
                                 "--lib",     "again"});
    ASSERT_EQ(result.status, 0) << result.err;
    const std::string out = test::readFile(path("out.gds"));
    EXPECT_THAT(out, HasSubstr(text(STRNAME, "TOP") + sref("X", 0, 0, bits(STRANS, 0)) + record(ENDSTR)));
    // The box of 1 by 2 comes out as 10 by 20 through --scale 10. ENDLIB right after it shows that
    // no further structure follows.
    EXPECT_THAT(out,
                HasSubstr(text(STRNAME, "X") + element(BOUNDARY, on(1) + ints(XY, {0, 0, 10, 0, 10, 20, 0, 20, 0, 0})) +
                          record(ENDSTR) + record(ENDLIB)));
}

TEST_F(GdsSteps, FaultsEndWithAMessageAndStatus1)
{
    const std::string cycle = library(structure("A", sref("B")) + structure("B", sref("A")));
    writeFile("cycle.gds", cycle);
    // The first 100 bytes end before the library does, so the reader runs out of data.
    writeFile("short.gds", cycle.substr(0, 100));
    writeFile("one.gds", library(structure("A", "")));
    // The cycle must give status 1 even with --keep-going and a later step. /dev/full opens
    // normally but refuses written data, so the fault shows up at a write or flush.
    const std::pair<std::vector<std::string>, const char*> cases[] = {
        {{"--keep-going", "read-gds", "cycle.gds", "write-gds", "out.gds", "list"},
         "Recursive placement of inst I__0 in cell B!"},
        {{"read-gds", "short.gds", "--dump", "dump.txt"}, "Unexpected end of GDS file"},
        {{"read-gds", "one.gds", "write-gds", "/dev/full"}, "/dev/full"},
    };
    for (const auto& [arguments, message] : cases) {
        const auto result = runHost(arguments);
        EXPECT_EQ(result.status, 1) << message;
        EXPECT_THAT(result.err, HasSubstr(message));
    }
    // The dump shows how far the read got.
    EXPECT_THAT(test::readFile(path("dump.txt")), HasSubstr("Library name : "));
}

TEST_F(GdsSteps, AChainOf100000StructuresIsReadAndWritten)
{
    constexpr int kDepth = 100'000;
    const auto name = [](int level) { return "C" + std::to_string(level); };
    std::string chain;
    // Each level places the next one, so the hierarchy is as deep as the file is long; the last
    // name gets its structure after the loop.
    for (int level = 0; level < kDepth; ++level) chain += structure(name(level), sref(name(level + 1), 1, 0));
    writeFile("in.gds", library(chain + structure(name(kDepth), box(1, 0, 0, 1, 1))));

    const auto result = runHost({"--quiet", "read-gds", "in.gds", "--check", "write-gds", "out.gds", "--cell", "C0"});
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.err, "");
    // Each structure holds one element, so ENDEL directly before ENDSTR occurs once per structure:
    // 100,000 links and the final box make 100,001.
    EXPECT_EQ(test::countOf(test::readFile(path("out.gds")), record(ENDEL) + record(ENDSTR)), kDepth + 1U);
}

} // namespace
