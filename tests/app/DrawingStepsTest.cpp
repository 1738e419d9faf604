/*
 * Chains drawing steps in one run of the host, so that what one step writes the next one reads.
 * The tests check sizes, layers and messages after LAFF, DXF, Gerber and GDSII files have passed
 * through, and that a bad file or value fails its step.
 */
#include "support/Fixture.h"

namespace {

using testing::HasSubstr;
using DrawingSteps = test::Fixture;

TEST_F(DrawingSteps, LaffGoesToDxfAndBack)
{
    writeFile("in.laff", "library work\ncell leaf\nrectangle 1 0 0 1000 2000\nsignal 1 10 0 -9000 0 far\n"
                         "cell top\ninstance 2 1 1 0 0 3000 0 leaf\n");
    // Two copies of a 1000 by 2000 box, 3000 apart, span 4000 by 2000. At 100 units per micron
    // instead of 1000 that becomes 400 by 200. The far label would pull the box to the left if
    // --no-labels let it through.
    const test::ProgramResult result =
        runHost({"read-laff", "in.laff", "write-dxf", "out.dxf", "--cell", "top", "--no-labels", "read-dxf", "out.dxf",
                 "--cell", "copy", "--lib", "back", "--units", "100", "list", "--lib", "back"});
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_THAT(result.out, testing::ContainsRegex("copy layout[^\n]*0 0 400 200"));
}

// The LAYER and DATATYPE values of a GDSII file, in file order.
std::vector<std::pair<int, int>> streamPairsOf(const std::string& gds)
{
    std::vector<std::pair<int, int>> pairs;
    // A record starts with its length in two bytes, high byte first, which counts the 4 bytes of
    // the header. For 00 06 0D 02 00 08 the length is 6, the type is 0D and the value is 8.
    for (size_t at = 0; at + 4 <= gds.size();) {
        const size_t length = static_cast<uint8_t>(gds[at]) << 8 | static_cast<uint8_t>(gds[at + 1]);
        const int type = static_cast<uint8_t>(gds[at + 2]);
        const int value = length >= 6 ? static_cast<uint8_t>(gds[at + 4]) << 8 | static_cast<uint8_t>(gds[at + 5]) : 0;
        // A LAYER record opens a pair and the DATATYPE record after it fills in the second number.
        if (type == 0x0D) pairs.emplace_back(value, 0);
        if (type == 0x0E && !pairs.empty()) pairs.back().second = value;
        // A length below 4 can't cover its own header; with zero padding at the end of a file the
        // loop would never move on.
        if (length < 4) break;
        at += length;
    }
    return pairs;
}

TEST_F(DrawingSteps, StreamLayersComeBackThroughDxf)
{
    writeFile("in.laff", "library work\ncell top\nrectangle 8 0 0 10 10\nrectangle 6 0 0 5 5\n");
    const test::ProgramResult result =
        runHost({"read-laff", "in.laff", "write-dxf", "out.dxf", "--cell", "top", "read-dxf", "out.dxf", "--cell",
                 "copy", "--lib", "back", "write-gds", "back.gds", "--cell", "copy", "--lib", "back"});
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.err, "");
    EXPECT_THAT(streamPairsOf(test::readFile(path("back.gds"))),
                testing::UnorderedElementsAre(std::pair(8, 0), std::pair(6, 0)));
}

TEST_F(DrawingSteps, MergesOnRequestAndRefusesWhatIsNoDxf)
{
    writeFile("in.dxf", "0\nSECTION\n0\nARC\n40\n1\n51\n360\n0\nEOF\n");
    EXPECT_THAT(runHost({"read-dxf", "in.dxf", "--cell", "top", "--merge-layers"}).err,
                HasSubstr("Post merge shape count = 1\n"));

    writeFile("in.gbr", "%FSLAX13Y13*%X1Y2D03*");
    // The same file suits the first step and not the second, so the Gerber reader's line comes
    // before the refusal.
    const test::ProgramResult result =
        runHost({"read-gerber", "in.gbr", "--cell", "mask", "read-dxf", "in.gbr", "--cell", "top"});
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, "Got coord 1 2\nError: in.gbr is not an ASCII DXF file\n");
}

TEST_F(DrawingSteps, AValueOutOfItsRangeFailsTheStep)
{
    // The group 0 of the second LINE was damaged into a 90.
    writeFile("in.dxf", "0\nSECTION\n2\nENTITIES\n0\nLINE\n11\n1\n90\nLINE\n11\n2\n0\nENDSEC\n0\nEOF\n");
    // The layer 70000 is above 65535, the largest value of 16 bits.
    writeFile("in.laff", "cell top\nrectangle 70000 0 0 1 1\n");
    const test::ProgramResult dxf = runHost({"read-dxf", "in.dxf", "--cell", "top"});
    EXPECT_EQ(dxf.status, 1);
    EXPECT_THAT(dxf.err, HasSubstr("in.dxf line 10: LINE in cell top skipped: the group 90 'LINE' is not a number\n"));
    const test::ProgramResult laff = runHost({"read-laff", "in.laff"});
    EXPECT_EQ(laff.status, 1);
    EXPECT_THAT(laff.err,
                HasSubstr("in.laff line 2: the layer '70000' is out of its range, 0 to 65535, record skipped"));
}

} // namespace
