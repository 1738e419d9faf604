/*
 * Streams a placed and routed design out to GDS and OASIS and checks it against its cell library
 * and known metal areas. The host does the conversions; the first test also loads the result into
 * its own process to inspect instances and shapes directly. Files in the test's folder connect the
 * steps, so the GDS stream-out must come before anything that compares with it.
 */
#include "platform/cdb/techFile.h"
#include "platform/geom/geom_Boolean.h"
#include "stream/io_GdsIn.h"
#include "support/Fixture.h"

namespace {

std::string kit(const std::string& file)
{
    return test::corpusPath("nangate45/" + file);
}

class StreamOutCorpus : public test::Fixture {
protected:
    void run(const std::vector<std::string>& arguments) const
    {
        std::vector<std::string> words = arguments;
        words.insert(words.begin(), "--quiet");
        const test::ProgramResult result = runHost(words);
        EXPECT_EQ(result.status, 0) << result.err;
        // Even a good run may print a few lines, but a message for each cell or wire would exceed
        // this limit.
        EXPECT_LE(test::countOf(result.err, "\n"), 8U) << result.err;
    }
    void streamOut(const std::string& step, const std::string& file) const
    {
        // The order matters: the DEF is read last because it refers to layers and cells that the
        // reads before it bring in.
        run({"read-gds", kit("cells.gds"), "read-lef", kit("tech.lef"), "read-lef", kit("cells.lef"), "read-tech",
             "--map", kit("stream.map"), "read-def", kit("gcd.def"), step, file, "--cell", "gcd"});
    }
    void expectSame(const std::string& first, const std::string& second) const
    {
        const test::ProgramResult verdict = runProgram(test::toolPath("gds-same"), {first, second});
        EXPECT_EQ(verdict.status, 0) << verdict.out << verdict.err;
    }
};

// No wire of the design is bent or slanted.
int64_t mergedArea(const cdb::cellView& design, uint16_t streamLayer)
{
    geom_EdgeLayer shapes;
    // Bounding boxes equal the shapes themselves as long as the wires are straight and parallel to
    // the axes.
    for (const cdb::figure* shape : design.objectsOn(design.tech()->getLayerNum({streamLayer, 0}, false)))
        shapes.AddRect(shape->bBox());
    // Collects doubled areas, which stay whole numbers for integer points; the sum is halved once
    // at the end. Merging first makes overlapping wires count once.
    struct : geom_PartitionReporter {
        void operator()(std::span<const cdb::Point> ring, bool) override { twice += cdb::doubleArea(ring); }
        int64_t twice = 0;
    } sum;
    geom_Boolean().Merge(shapes, sum);
    return sum.twice / 2;
}

TEST_F(StreamOutCorpus, ARoutedDesignLiesOverTheLayoutsOfItsCells)
{
    streamOut("write-gds", "gcd.gds");
    io_GdsIn().gdsRead(lib, path("gcd.gds").c_str());
    const cdb::cellView* design = lib->dbFindCellViewByName("gcd", "layout");
    // The design is dereferenced from here on, so the test has to end if it was not found.
    ASSERT_TRUE(design);
    EXPECT_EQ(design->instances().size(), 1877U);
    for (const cdb::inst* instance : design->instances()) ASSERT_TRUE(instance->masterBound()) << instance->cellName();
    // The one extra cell is the design itself, so the file carries no cell that the design does
    // not place.
    EXPECT_EQ(lib->cells().size(), design->masters().size() + 1);

    // The same design over the cell library itself.
    run({"read-gds", kit("cells.gds"), "read-gds", "gcd.gds", "--existing", "ignore", "write-gds", "original.gds",
         "--cell", "gcd"});
    expectSame("gcd.gds", "original.gds");

    // Metal2 to metal7 with the cuts between, at 2000 units per micron; the file has 10000.
    const std::pair<uint16_t, int64_t> areas[] = {{13, 791834800}, {14, 27126400}, {15, 819354200}, {16, 5468400},
                                                  {17, 570857600}, {18, 5252800},  {19, 15985600},  {20, 5252800},
                                                  {21, 52427200},  {22, 2979200},  {23, 1880384000}};
    // 10000 units per micron are 5 times 2000, so an area grows by 25. Layer 13 gives 791834800 *
    // 25 = 19795870000, which needs 64 bits.
    for (const auto& [layer, area] : areas) EXPECT_EQ(mergedArea(*design, layer), area * 25) << layer;
}

TEST_F(StreamOutCorpus, OasisHoldsTheSameDesign)
{
    streamOut("write-gds", "gcd.gds");
    streamOut("write-oasis", "direct.oas");
    run({"read-gds", "gcd.gds", "write-oasis", "converted.oas"});
    // One file was written straight from the design, the other from its GDS form; both must lead
    // back to the same layout.
    for (const char* file : {"direct.oas", "converted.oas"}) {
        run({"read-oasis", file, "write-gds", "back.gds"});
        // The second file goes into a library of its own, so its gcd does not meet the first
        // one's.
        run({"read-gds", "gcd.gds", "read-gds", "back.gds", "--lib", "back", "compare", "--cell", "gcd", "--with-lib",
             "back"});
    }
    // back.gds now comes from converted.oas, the last file of the loop.
    expectSame("gcd.gds", "back.gds");
}

} // namespace
