/*
 * Checks the read-tech and read-skill steps through the host's exit status, messages and listing.
 * Each test writes small input files into the fixture's folder and runs the host on them by
 * relative name. The failures covered are files of a foreign format, files cut off by NUL bytes
 * and a script that stops on an unbound symbol.
 */
#include "support/Fixture.h"

namespace {

using testing::HasSubstr;
using TechSteps = test::Fixture;

TEST_F(TechSteps, ALayerMapIsReadAloneAndItsPairsHeldOnce)
{
    writeFile("m.map", "metal1 drawing 11 0\n");
    // The same map is read twice in one run, and the second read must neither fail nor disturb the
    // pair or the units set by the first.
    const auto result =
        runHost({"read-tech", "--map", "m.map", "--dbu", "2000", "read-tech", "--map", "m.map", "list"});
    EXPECT_EQ(result.status, 0) << result.err;
    // A micron over 2000 units is 1e-6 / 2000 = 5e-10 metres.
    EXPECT_THAT(result.out, HasSubstr("units 2000 per micron metres-per-unit 5e-10\n"));
    EXPECT_THAT(result.out, HasSubstr("metal1:drawing stream 11/0 colour"));
    // An unusable option value ends with status 2, whereas a step that fails at its work ends with
    // 1.
    EXPECT_EQ(runHost({"read-tech", "--dbu", "0"}).status, 2);
    EXPECT_EQ(runHost({"read-tech", "missing.tf"}).status, 1);
}

TEST_F(TechSteps, TheBraceDialectIsChosenByOption)
{
    writeFile("t.tf", "tfLayoutSystemUnit {\ndbScale 0.01\n}\n");
    // A scale of 0.01 microns per unit gives 1 / 0.01 = 100 units per micron.
    EXPECT_THAT(runHost({"read-tech", "t.tf", "--dialect", "brace", "list"}).out, HasSubstr("units 100 per"));
}

TEST_F(TechSteps, AFileOfAnotherFormatFailsTheStep)
{
    writeFile("hello", "hello world\n");
    writeFile("a.lef", "VERSION 5.8 ;\nLAYER M1\n  TYPE ROUTING ;\nEND M1\n");
    writeFile("a.v", "module top (a,\n  b);\n  input a;\nendmodule\n");
    writeFile("empty.tf", "");
    for (const char* file : {"hello", "a.lef", "a.v"}) {
        for (const std::vector<std::string>& words : {std::vector<std::string>{"read-tech", file},
                                                      {"read-tech", "--display", file},
                                                      {"read-tech", file, "--dialect", "brace"},
                                                      {"read-tech", "--display", file, "--dialect", "brace"}}) {
            const test::ProgramResult result = runHost(words);
            EXPECT_EQ(result.status, 1) << words.back() << " " << file;
            EXPECT_THAT(result.err, HasSubstr(std::string("Nothing in ") + file)) << file;
        }
    }
    // An empty file has nothing foreign in it and is accepted, both as technology and as display
    // file.
    EXPECT_EQ(runHost({"read-tech", "empty.tf", "--display", "empty.tf"}).status, 0);
}

TEST_F(TechSteps, ADamagedFileFailsTheStepAndNamesItsLine)
{
    using namespace std::string_literals;
    writeFile("cut.map", "metal1 drawing 11 0\n\0\0\0"s);
    writeFile("cut.il", "x = 1\n\0\0\0"s);
    const test::ProgramResult map = runHost({"read-tech", "--map", "cut.map", "list"});
    EXPECT_EQ(map.status, 1);
    EXPECT_THAT(map.err, HasSubstr("Line 2 of cut.map: the file is damaged: it holds a NUL byte at column 1"));
    const test::ProgramResult script = runHost({"read-skill", "cut.il"});
    EXPECT_EQ(script.status, 1);
    EXPECT_THAT(script.err,
                HasSubstr("Syntax error at line 2(1): the file is damaged: it holds a NUL byte at column 1"));
}

TEST_F(TechSteps, AScriptBuildsACellThatSurvivesAStreamFile)
{
    writeFile("cell.il", R"(techLayers((metal1 7)) streamLayers(((metal1 drawing) 11 0 t))
        leaf = dbOpenCellViewByType("work" "leaf" "layout")
        dbCreatePolygon(leaf '(7 0) list(0:0 1:0 0:1))
        top = dbOpenCellViewByType("work" "top" "layout")
        net = dbCreateNet(top "a")
        dbCreateTerm(net "a" "input")
        dbCreatePin(net dbCreateRect(top '(7 0) list(0:0 2:1)))
        dbCreateConnByName(net dbCreateInst(top leaf "I1" 5:0 "R90") "A")
        dbClose(top))");
    const auto built = runHost({"read-skill", "cell.il", "list", "write-gds", "top.gds", "--cell", "top"});
    ASSERT_EQ(built.status, 0) << built.err;
    // The rectangle covers x from 0 to 2. The leaf, turned by 90 degrees and moved to 5:0, covers
    // x from 4 to 5 and y from 0 to 1, so the box is 5 by 1 microns, or 5000 by 1000 units.
    EXPECT_THAT(built.out, HasSubstr("top layout box (0 0 5000 1000) shapes 1 instances 1 nets 1 pins 1"));
    const auto back = runHost({"read-gds", "top.gds", "list"});
    EXPECT_THAT(back.out, HasSubstr("stream 11/0"));
    // Nets and pins are left out of the expectation after the stream file; shapes, instances and
    // the box must come back.
    EXPECT_THAT(back.out, HasSubstr("top layout box (0 0 5000 1000) shapes 1 instances 1"));
}

TEST_F(TechSteps, AScriptGetsItsGroupAndItsFailureEndsTheRun)
{
    // The second line fails on purpose, after the group on the first has been made, so the run
    // must report the group as well as the error.
    writeFile("t.tf", "constraintGroups((\"g\" spacingTables()))\nunbound");
    const auto result = runHost({"read-skill", "t.tf", "--constraint-group", "g"});
    EXPECT_THAT(result.err, HasSubstr("entries in group g,"));
    EXPECT_THAT(result.err, HasSubstr("line 2: Symbol 'unbound' is unbound"));
    EXPECT_EQ(result.status, 1);
}

} // namespace
