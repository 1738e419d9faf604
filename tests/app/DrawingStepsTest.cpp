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

TEST_F(DrawingSteps, AValueOutOfItsRangeFailsTheStep)
{
    // The group 0 of the second LINE was damaged into a 90.
    writeFile("in.dxf", "0\nSECTION\n2\nENTITIES\n0\nLINE\n11\n1\n90\nLINE\n11\n2\n0\nENDSEC\n0\nEOF\n");
    writeFile("in.laff", "cell top\nrectangle 70000 0 0 1 1\n");
    const test::ProgramResult dxf = runHost({"read-dxf", "in.dxf", "--cell", "top"});
    EXPECT_EQ(dxf.status, 1);
    EXPECT_THAT(dxf.err, HasSubstr("LINE in cell top skipped: a number is malformed"));
    const test::ProgramResult laff = runHost({"read-laff", "in.laff"});
    EXPECT_EQ(laff.status, 1);
    EXPECT_THAT(laff.err, HasSubstr("in.laff line 2: a layer number is 0 to 65535, record skipped"));
}

} // namespace
