/*
 * Takes a real standard cell from GDSII to DXF and back and compares the two listings, leaving out
 * the labels. A Python script then reads the DXF file on its own and its report is counted.
 */
#include "support/Fixture.h"

namespace {

using DrawingOnRealFiles = test::Fixture;

TEST_F(DrawingOnRealFiles, AStandardCellComesBackFromDxf)
{
    const test::ProgramResult written =
        runHost({"--quiet", "read-gds", test::corpusPath("nangate45/cells.gds"), "write-dxf", "out.dxf", "--cell",
                 "DFF_X1", "list", "--cell", "DFF_X1"});
    const test::ProgramResult read =
        runHost({"read-dxf", "out.dxf", "--cell", "DFF_X1", "--units", "10000", "list", "--cell", "DFF_X1"});
    ASSERT_EQ(written.status + read.status, 0) << written.err << read.err;

    // All labels come back on one layer.
    const auto withoutLabels = [](const std::string& listing) {
        std::vector<std::string_view> lines = cppSplit(listing, "\n");
        std::erase_if(lines, [](std::string_view line) { return line.starts_with("  label"); });
        return lines;
    };
    EXPECT_EQ(withoutLabels(read.out), withoutLabels(written.out));

    const test::ProgramResult audit =
        runProgram("/usr/bin/python3", {test::sourcePath("tests/drawing/ezdxf_report.py"), "out.dxf", "entities"});
    EXPECT_EQ(audit.err, "");
    // Exact counts from a second reader catch a fault that the writer and reader of the host
    // share, which equal listings would hide.
    EXPECT_EQ(test::countOf(audit.out, " LWPOLYLINE closed "), 80U);
    EXPECT_EQ(test::countOf(audit.out, " TEXT "), 10U);
}

} // namespace
