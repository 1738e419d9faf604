#include "support/Fixture.h"

namespace {

using testing::HasSubstr;
using DrawingSteps = test::Fixture;

TEST_F(DrawingSteps, LaffGoesToDxfAndBack)
{
    writeFile("in.laff", "library work\ncell leaf\nrectangle 1 0 0 1000 2000\nsignal 1 10 0 -9000 0 far\n"
                         "cell top\ninstance 2 1 1 0 0 3000 0 leaf\n");
    const test::ProgramResult result =
        runHost({"read-laff", "in.laff", "write-dxf", "out.dxf", "--cell", "top", "--no-labels", "read-dxf", "out.dxf",
                 "--cell", "copy", "--lib", "back", "--units", "100", "list", "--lib", "back"});
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_THAT(result.out, testing::ContainsRegex("copy layout[^\n]*0 0 400 200"));
}

TEST_F(DrawingSteps, MergesOnRequestAndRefusesWhatIsNoDxf)
{
    writeFile("in.dxf", "0\nSECTION\n0\nARC\n40\n1\n51\n360\n0\nEOF\n");
    EXPECT_THAT(runHost({"read-dxf", "in.dxf", "--cell", "top", "--merge-layers"}).err,
                HasSubstr("Post merge shape count = 1\n"));

    writeFile("in.gbr", "%FSLAX13Y13*%X1Y2D03*");
    const test::ProgramResult result =
        runHost({"read-gerber", "in.gbr", "--cell", "mask", "read-dxf", "in.gbr", "--cell", "top"});
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, "Got coord 1 2\nError: in.gbr is not an ASCII DXF file\n");
}

} // namespace
