/*
 * Reads whole drawings from the corpus and checks the outcome by counts: figures by type for DXF,
 * coordinate messages for Gerber. The DXF files go one after the other into the same library, so
 * the messages compared are those of the four together.
 */
#include "drawing/io_DxfIn.h"
#include "drawing/io_GerberIn.h"
#include "support/Fixture.h"

#include <regex>

namespace {

using cdb::ObjType;
using DrawingCorpus = test::Fixture;

// A type without figures gets no entry. Comparing the whole map therefore also proves that no
// other type occurs in the cell.
std::map<ObjType, int> census(const cdb::cellView* cv)
{
    std::map<ObjType, int> counts;
    for (const cdb::lpp* pair : cv->lpps()) {
        for (const cdb::figure* object : pair->objects()) ++counts[object->objType()];
    }
    return counts;
}

TEST_F(DrawingCorpus, AllDrawingsGoIntoOneLibrary)
{
    for (const std::string name : {"inserts", "polylines", "r12", "texts"})
        EXPECT_TRUE(io_DxfIn("work", name.c_str(), 1000).read(test::corpusPath("dxf/" + name + ".dxf").c_str()));
    const std::string tilted = "Unsupported orientation 45.000000 for instance arrows\n";
    EXPECT_EQ(messages.errors, tilted + tilted + tilted);

    std::map<ObjType, int> counts = census(lib->dbFindCellViewByName("inserts", "layout"));
    EXPECT_EQ(counts[ObjType::Inst], 6);
    EXPECT_EQ(counts[ObjType::Path] + counts[ObjType::Polygon], 6);
    EXPECT_EQ(counts[ObjType::Label], 12);

    // Of its eight closed outlines, two are rectangles inside another.
    cdb::cellView* polylines = lib->dbFindCellViewByName("polylines", "layout");
    // Eight outlines less the two inner ones leave six polygons, and each inner one is reported as
    // a hole. The lines and arcs they came from are still counted afterwards.
    io_DxfIn::mergeLayers(polylines);
    const std::map<ObjType, int> expected = {
        {ObjType::Line, 52}, {ObjType::Arc, 22}, {ObjType::Label, 9}, {ObjType::Polygon, 6}};
    EXPECT_EQ(census(polylines), expected);
    EXPECT_EQ(test::countOf(messages.errors, "hole encountered!"), 2U);
}

TEST_F(DrawingCorpus, ASolderMaskIsParsedToItsEnd)
{
    EXPECT_EQ(io_GerberIn().read(test::corpusPath("gerber/mask.gbr").c_str(), "work", "mask", "layout"), 1);
    EXPECT_EQ(messages.errors, "");
    // Every coordinate is counted, shown or left to the cap's last line, which quotes the first not shown.
    std::smatch suppressed;
    ASSERT_TRUE(std::regex_search(messages.infos, suppressed,
                                  std::regex("Suppressed ([0-9]+) more messages like: (Got coord [0-9]+ [0-9]+\n)$")))
        << messages.infos;
    EXPECT_EQ(test::countOf(messages.infos, suppressed[2].str()), 1U);
    // The quoted message matches "Got coord" too, hence the minus one. If 100 coordinates were
    // shown, the count would be 101 and the suppressed number 487: 101 - 1 + 487 = 587.
    EXPECT_EQ(test::countOf(messages.infos, "Got coord") - 1 + std::stoul(suppressed[1]), 587U);
}

} // namespace
