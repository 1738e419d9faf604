/*
 * Runs layer operations on a routed block and compares the area of each result with a figure from
 * another program. The layout is read anew for each case, and the plain and the tiled run write to
 * layers 0 and 1 of one result cell, so both must give the same area.
 */
#include "Layouts.h"
#include "stream/io_GdsIn.h"
#include "verify/io_Boolean.h"

using Op = io_Boolean::Op;

namespace {

struct Case {
    const char* name;
    Op op;
    uint16_t layer1;
    uint16_t layer2;
    double size;
    // As another program computes it.
    int64_t area;
};

void PrintTo(const Case& c, std::ostream* out)
{
    *out << c.name;
}

// The areas also check one another: or is mergeA plus mergeB minus and, 76274947800 + 18915711650
// - 8222031875 = 86968627575.
const Case kCases[] = {
    {"mergeA", Op::Merge, 68, 68, 0, 76274947800}, {"mergeB", Op::Merge, 69, 69, 0, 18915711650},
    {"and", Op::And, 68, 69, 0, 8222031875},       {"or", Op::Or, 68, 69, 0, 86968627575},
    {"not", Op::Not, 68, 69, 0, 68052915925},      {"xor", Op::Xor, 68, 69, 0, 78746595700},
    {"grow", Op::Size, 68, 68, 0.1, 145789381575}, {"shrink", Op::Size, 68, 68, -0.1, 22155260725},
};

class RoutedBlock : public test::Fixture, public testing::WithParamInterface<Case> {};

TEST_P(RoutedBlock, HasTheKnownAreaPlainAndTiled)
{
    const Case& c = GetParam();
    io_GdsIn().gdsReadZip(lib, test::corpusPath("sky130/ram.gds.gz").c_str());
    const short layer1 = lib->tech()->getLayerNum({c.layer1, 20}, false);
    const short layer2 = lib->tech()->getLayerNum({c.layer2, 20}, false);
    cdb::cellView* out = lib->dbOpenCellView("result", "layout", 'w');
    io_Boolean tool(lib->dbFindCellViewByName("RAM32_1RW1R", "layout"), nullptr, out);
    tool.run(layer1, layer2, 0, c.op, {.size = c.size});
    tool.tiledBoolean(layer1, layer2, 1, c.op, {.size = c.size}, {});
    EXPECT_EQ(test::areaOn(out, 0), c.area);
    EXPECT_EQ(test::areaOn(out, 1), c.area);
}

INSTANTIATE_TEST_SUITE_P(VerifyCorpus, RoutedBlock, testing::ValuesIn(kCases));

} // namespace
