/*
 * Runs the host on technology files of two kits and expects the same result by two routes:
 * read-tech with its display file, and read-skill, which runs the same files as scripts. The
 * display file goes first on the script route. Both listings then pass through the same checks, so
 * a difference between the readers shows up as a failure of one of them.
 */
#include "support/Fixture.h"

namespace {

using test::corpusPath;
using test::countOf;
using testing::HasSubstr;
using TechCorpus = test::Fixture;

TEST_F(TechCorpus, BothReadersAgreeOnAKitsRulesAndVias)
{
    const std::string tf = corpusPath("tech/freepdk45.tf");
    const std::string drf = corpusPath("tech/freepdk45.drf");
    const auto lines = runHost({"read-tech", tf, "--display", drf, "--dbu", "2000", "list"});
    // The script route reports errors, so it needs --keep-going to reach the list step, and a high
    // message limit so that the counts below see them all.
    const auto script = runHost({"--keep-going", "--max-messages", "1000", "read-tech", "--dbu", "2000", "read-skill",
                                 drf, "read-skill", tf, "list"});
    EXPECT_EQ(lines.status, 0) << lines.err;
    // The kit's own layers all have their packets; some of the editor's don't, and the host names the file.
    EXPECT_EQ(countOf(script.err, "Error"), countOf(script.err, "Error: Packet") + 1);
    EXPECT_THAT(script.err, HasSubstr("Error: in " + tf + "\n"));
    EXPECT_THAT(script.err, HasSubstr("Found 264 layerDisplays."));

    for (const std::string& out : {lines.out, script.out}) {
        // The leading newline counts only lines that begin with the word.
        EXPECT_EQ(countOf(out, "\nvia "), 14U);
        EXPECT_THAT(out, HasSubstr("via M2_M1 default via1:drawing (-65 -65 65 65) metal1:drawing (-65 -135 65 135)"));
        EXPECT_THAT(out,
                    testing::ContainsRegex("metal1:drawing type routing[a-z ]* width 130 spacing 130[^#]*#0000ff"));
        EXPECT_THAT(out, HasSubstr("rule enclosure poly:drawing contact:drawing 10\n"));
    }
}

TEST_F(TechCorpus, AKitWithALayerMap)
{
    const std::string tf = corpusPath("tech/freepdk3.tf");
    const std::string drf = corpusPath("tech/freepdk3.drf");
    const std::string map = corpusPath("tech/freepdk3.layermap");
    for (const auto& result :
         {runHost({"--quiet", "read-tech", tf, "--display", drf, "--map", map, "list"}),
          runHost({"--quiet", "read-skill", drf, "read-skill", tf, "read-tech", "--map", map, "list"})}) {
        EXPECT_EQ(result.status, 0);
        EXPECT_EQ(result.err, "");
        EXPECT_EQ(countOf(result.out, " stream "), 94U);
        EXPECT_THAT(result.out, HasSubstr("ACT:drawing stream 3/0 colour #00cc66 fill stipple stipple contp"));
        EXPECT_THAT(result.out, HasSubstr("total layers 130 "));
    }
}

} // namespace
