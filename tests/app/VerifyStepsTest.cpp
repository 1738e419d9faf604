/*
 * Exercises the steps that check layouts: boolean operations, compare, and the readers of Calibre
 * and Hercules results. Most tests write tiny GDSII files of nested squares, run a chain of steps
 * in one host process and judge it by status, messages and listing. Results that a step writes to
 * a file are read back by a second run, so the file itself is tested and not just the library in
 * memory.
 */
#include "support/Fixture.h"

#include <filesystem>

using testing::HasSubstr;

namespace {

class VerifySteps : public test::Fixture {
protected:
    // The words of the command are separated by blanks.
    test::ProgramResult run(const std::string& command) const
    {
        const std::vector<std::string_view> words = cppSplit(command);
        return runHost({words.begin(), words.end()});
    }

    // Writes a GDSII file whose cell "top" has one square of the given side on each of the stream layers.
    void writeSquares(const std::string& file, const std::vector<std::pair<int, int>>& layersAndSides) const
    {
        // Builds one GDSII record. The high byte of the length is fixed at 0, so a body may have
        // at most 251 bytes; the 24 bytes of dates give a length of 28.
        const auto record = [](char type, char data, const std::string& body) {
            return std::string{0, static_cast<char>(body.size() + 4), type, data} + body;
        };
        const std::string dates(24, '\0');
        const std::string units("\x3E\x41\x89\x37\x4B\xC6\xA7\xF0\x39\x44\xB8\x2F\xA0\x9B\x5A\x54");
        std::string bytes = record(0, 2, {2, 0x58}) + record(1, 2, dates) + record(2, 6, "db") + record(3, 5, units) +
                            record(5, 2, dates) + record(6, 6, {'t', 'o', 'p', 0});
        for (const auto& [layer, side] : layersAndSides) {
            std::string xy;
            // Five points, the last equal to the first, as a GDSII boundary must be closed. Only
            // the lowest byte of a coordinate is filled, so a side must lie between 0 and 255.
            for (const int value : {0, 0, side, 0, side, side, 0, side, 0, 0})
                xy += {0, 0, 0, static_cast<char>(value)};
            bytes += record(8, 0, "") + record(13, 2, {0, static_cast<char>(layer)}) + record(14, 2, {0, 0}) +
                     record(16, 3, xy) + record(17, 0, "");
        }
        writeFile(file, bytes + record(7, 0, "") + record(4, 0, ""));
    }
};

TEST_F(VerifySteps, BooleanWritesItsResultOnANewStreamLayer)
{
    writeSquares("a.gds", {{1, 100}, {2, 50}});
    // Squares of 100 and 50 units share the corner at the origin, so their intersection is the
    // smaller one. A size of 0.01 microns is 10 units: growing 0..50 gives -10..60, and shrinking
    // 0..100 gives 10..90.
    const std::pair<std::string, std::string> cases[] = {
        {"and --with 2/0", "(0 0 50 50)"},
        {"and --with 2/0 --size 0.01", "(-10 -10 60 60)"},
        {"size --size -0.01 --tiled", "(10 10 90 90)"},
        {"merge --tiled --tile-width 0.5", "(0 0 100 100)"},
        {"overlap --with 2/0", "(0 0 50 50)"},
    };
    for (const auto& [operation, box] : cases) {
        ASSERT_EQ(run("read-gds a.gds boolean " + operation +
                      " --cell top --layer 1/0 --out 9/1 --out-cell result write-gds b.gds")
                      .status,
                  0)
            << operation;
        // The result is looked up in the file read back, where stream layer 9/1 appears under the
        // name L9D1.
        EXPECT_THAT(run("read-gds b.gds list --cell result").out,
                    testing::AllOf(HasSubstr("box " + box), HasSubstr("L9D1")))
            << operation;
    }
    // Combinations that must be refused, among them an xor without a second layer and an operation
    // whose second layer is also its output.
    for (const std::string operation :
         {"xor", "abut --with 2/0 --tiled", "or --with 2/0 --size 1 --tiled", "or --with 9/1"})
        EXPECT_EQ(run("read-gds a.gds boolean " + operation + " --cell top --layer 1/0 --out 9/1").status, 1)
            << operation;
}

TEST_F(VerifySteps, SizingAtTheEdgeOfTheCoordinateRangeIsReported)
{
    // The rectangle ends at 2147483000, which leaves 647 units up to the 32-bit limit. Growing it
    // by a micron, 1000 units, therefore goes past the range.
    writeFile("edge.laff", "library work\ncell top\nrectangle 1 -2147483000 0 2147483000 2147483000\n");
    const auto boolean = [&](const std::string& operation) {
        return run("read-laff edge.laff boolean " + operation + " --cell top --layer 1/0 --out 9/0");
    };
    const test::ProgramResult grown = boolean("size --size 1");
    EXPECT_EQ(grown.status, 0);
    EXPECT_THAT(grown.err, HasSubstr("Warning: Sizing takes 1 shapes past the 32-bit coordinate range"));
    // Plain sizing only warns about the same shape, but over-under sizing has to fail.
    const test::ProgramResult overUnder = boolean("over-under --size 1");
    EXPECT_EQ(overUnder.status, 1);
    EXPECT_THAT(overUnder.err, HasSubstr("Error: Over-under sizing takes 1 shapes of layer"));
    // Tiles of 1000 units over this shape would make about 4.3 million columns and 2.1 million
    // rows.
    const test::ProgramResult tiled = boolean("merge --tiled --tile-width 1");
    EXPECT_EQ(tiled.status, 1);
    EXPECT_THAT(tiled.err, HasSubstr("Error: Too many tiles: "));
}

TEST_F(VerifySteps, CompareSucceedsOnlyWhenNothingDiffers)
{
    writeSquares("a.gds", {{1, 100}, {2, 50}});
    // The extra square of 20 lies inside the one of 100 on the same layer, so the covered area is
    // unchanged and compare must find no difference. The other two files differ by one unit of
    // size and by a whole layer.
    writeSquares("same.gds", {{1, 100}, {1, 20}, {2, 50}});
    writeSquares("grown.gds", {{1, 100}, {2, 51}});
    writeSquares("more.gds", {{1, 100}, {2, 50}, {3, 1}});
    for (const std::string options : {"", "--tile-width 0.35", "--by-number", "--marker-cell xor --out 9/0"}) {
        for (const std::string file : {"same.gds", "grown.gds", "more.gds"}) {
            // With a marker cell the differences are put there and not in the compared cell, so
            // the listing has to look at that cell.
            const test::ProgramResult result =
                run("--keep-going read-gds a.gds read-gds " + file + " --lib new compare --cell top --with-lib new " +
                    options + " list --cell " + (options.starts_with("--marker") ? "xor" : "top"));
            EXPECT_EQ(result.status, file == "same.gds" ? 0 : 1) << file << options;
            EXPECT_EQ(result.out.find("Unmatched shape") != std::string::npos, file != "same.gds") << file << options;
        }
    }
    // The libraries are swapped here: layer 3/0 exists in the first one only, and its absence from
    // the second must count as a difference too.
    EXPECT_EQ(
        run("read-gds more.gds read-gds a.gds --lib new compare --cell top --with-lib new --by-number --layer 3/0")
            .status,
        1);
}

TEST_F(VerifySteps, DifferencesAreAResultAndTheStepsAfterThemRun)
{
    writeSquares("a.gds", {{1, 100}, {2, 50}});
    writeSquares("grown.gds", {{1, 100}, {2, 51}});
    // Ends inside the compare step, so that each run below can append its own cell and a write
    // step.
    const std::string compare = "read-gds a.gds read-gds grown.gds --lib new compare --with-lib new --out 1000/0";
    const test::ProgramResult differing = run(compare + " --cell top write-gds markers.gds");
    EXPECT_EQ(differing.status, 1);
    EXPECT_THAT(differing.err, HasSubstr("Error: A total of 1 differences found"));
    // Finding the markers in the file proves that the write step ran, although the comparison had
    // already set the status to 1.
    EXPECT_THAT(run("--quiet read-gds markers.gds list").out, HasSubstr("stream 1000/0"));

    // A comparison that could not be made still ends the run.
    const test::ProgramResult failed = run(compare + " --cell absent write-gds none.gds");
    EXPECT_EQ(failed.status, 1);
    EXPECT_FALSE(std::filesystem::exists(path("none.gds")));
    EXPECT_EQ(
        run("read-gds a.gds read-gds a.gds --lib new compare --with-lib new --cell top write-gds same.gds").status, 0);
}

TEST_F(VerifySteps, DrcResultsBecomeMarkers)
{
    writeFile("calibre", "top 1000\nM1.S\ne 1 1\n0 0 5 5\n");
    writeFile("hercules", "\tCOMMENT = \"M2.W\"\nStructure      x y\n---\ntop (1, 1) (2, 2)\n");
    const test::ProgramResult result =
        run("read-calibre calibre --cell top read-hercules hercules --cell top list --cell top");
    EXPECT_EQ(result.status, 0);
    // Both readers add to the same cell. The Calibre edge runs from 0 to 5 units at 1000 per
    // micron, while the Hercules box reaches 2 microns, or 2000 units, and the union starts at the
    // origin.
    EXPECT_THAT(result.out, testing::AllOf(HasSubstr("M1.S"), HasSubstr("M2.W"), HasSubstr("box (0 0 2000 2000)")));
    EXPECT_EQ(run("read-calibre absent --cell top").status, 1);
}

TEST_F(VerifySteps, AFileThatIsNoResultsFailsTheStep)
{
    writeSquares("a.gds", {{1, 10}});
    writeFile("hello", "hello world\n");
    writeFile("a.lef", "VERSION 5.8 ;\nLAYER M1\n  TYPE ROUTING ;\nEND M1\n");
    writeFile("a.v", "module top (a);\n  input a;\nendmodule\n");
    // The length is given because the bytes contain a NUL, at which the string would otherwise
    // end.
    writeFile("bytes", std::string("\x93\x01 \xfe\n\x07\x80\x00q", 10));
    // Laid out like the results above, but its header names the cell other while the run asks for
    // top.
    writeFile("other", "other 2000\nr\np 1 3\n0 0\n1 0\n0 1\n");
    for (const char* step : {"read-calibre", "read-hercules"}) {
        for (const char* file : {"a.gds", "hello", "a.lef", "a.v", "bytes"}) {
            const test::ProgramResult result = run(cppFormat("%s %s --cell top", step, file));
            EXPECT_EQ(result.status, 1) << step << " " << file << "\n" << result.err;
            // The message has to name the file, so that a user can tell which input of a long
            // command was refused.
            EXPECT_THAT(result.err, HasSubstr(file)) << step;
        }
    }
    const test::ProgramResult refused = run("read-calibre other --cell top");
    EXPECT_EQ(refused.status, 1);
    EXPECT_THAT(refused.err, HasSubstr("Warning: This does not appear to be a Calibre error file... aborting.\n"));
}

} // namespace
