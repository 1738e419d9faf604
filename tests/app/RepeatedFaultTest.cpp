/*
 * Makes sure that a fault repeated thousands of times, or one in a huge line, does not flood the
 * terminal. Input files are generated with the same mistake in each piece, then read by the host,
 * whose output lines are counted. A reader may print a limited number of messages and must then
 * state how many it held back. Further tests cover a cap set on the command line and the
 * shortening of quoted lines.
 */
#include "stream/GdsBytes.h"
#include "support/Fixture.h"
#include "support/oasisBytes.h"

#include <regex>

namespace {

using RepeatedFault = test::Fixture;

// Several headers below spell this number out as 10000, so they have to change with it.
constexpr int kRepeats = 10'000;
// Of a terminal of 80 by 24.
constexpr size_t kScreenful = 24;

// The piece gets its index, so it can form distinct names where a duplicate name would be a
// different fault.
std::string repeated(const std::function<std::string(int)>& piece)
{
    std::string text;
    for (int i = 0; i < kRepeats; ++i) text += piece(i);
    return text;
}

std::string name(const char* prefix, int i)
{
    return prefix + std::to_string(i);
}

// Each reader, given one fault 10,000 times, prints a screenful at most, and says how many messages it left out.
TEST_F(RepeatedFault, EveryReaderPrintsAScreenfulAndCountsTheRest)
{
    // One reader with its faulty input and the command that reads it. The content is a function,
    // so the large text is built when its turn comes and freed after it is written.
    struct Case {
        const char* file;
        std::function<std::string()> content;
        std::vector<std::string> arguments;
        // A small file that the steps read before.
        const char* setupFile = nullptr;
        // Needed whenever setupFile is set; both stay null for readers that work on the faulty
        // file alone.
        const char* setupText = nullptr;
    };
    const Case cases[] = {
        {"vias.lef",
         [] {
             return repeated([](int i) {
                 std::string layers;
                 // A LEF via normally has three layers, two for routing and a cut between them;
                 // this one has four.
                 for (const char* layer : {"a", "b", "c", "d"})
                     layers += std::string(" LAYER ") + layer + " ; RECT 0 0 1 1 ;";
                 return "VIA " + name("v", i) + layers + " END " + name("v", i) + "\n";
             });
         },
         {"read-lef", "vias.lef"}},
        {"pins.lef",
         [] {
             return repeated([](int i) { return "MACRO " + name("m", i) + " PIN A END A END " + name("m", i) + "\n"; });
         },
         {"read-lef", "pins.lef"}},
        {"masters.def",
         [] {
             // No LEF is read first, so the master x is unknown for each component.
             return "DESIGN top ; COMPONENTS 10000 ;\n" +
                    repeated([](int i) { return "- " + name("c", i) + " x ;\n"; }) + "END COMPONENTS\nEND DESIGN\n";
         },
         {"read-def", "masters.def"}},
        {"vias.def",
         [] {
             // These vias have a name and nothing else, neither layers nor rectangles.
             return "DESIGN top ; VIAS 10000 ;\n" + repeated([](int i) { return "- " + name("v", i) + " ;\n"; }) +
                    "END VIAS\nEND DESIGN\n";
         },
         {"read-def", "vias.def"}},
        {"pins.def",
         [] {
             return "DESIGN top ; PINS 10000 ;\n" + repeated([](int i) {
                        // The via named here is defined nowhere in the file.
                        return "- " + name("p", i) + " + NET n + VIA missing ( 0 0 ) + FIXED ( 0 0 ) N ;\n";
                    }) +
                    "END PINS\nEND DESIGN\n";
         },
         {"read-def", "pins.def"}},
        {"packets.tf",
         [] {
             // The file has no section that defines the layer M or the packet p.
             return "layerDefinitions(\n techDisplays(\n" +
                    repeated([](int) { return " ( M drawing p t t t t t )\n"; }) + "))\n";
         },
         {"read-tech", "packets.tf"}},
        {"calls.il",
         [] { return repeated([](int) { return "x = unknownFunction(1)\n"; }); },
         {"read-skill", "calls.il"}},
        {"boxes.hl",
         [] {
             // No 64-bit integer coordinate can hold 1e30.
             return "Library name: a\nStructure      ( x, y )\n-----\n" +
                    repeated([](int) { return "top (1e30, 2) (3, 4)\n"; });
         },
         {"read-hercules", "boxes.hl", "--cell", "top"}},
        {"points.cal",
         [] {
             // The middle one of the three vertices has a single number where x and y are
             // expected. The polygons count from 1, hence i + 1.
             return "top 1000\nR\n10000 10000 0 Jan 1\n" +
                    repeated([](int i) { return "p " + std::to_string(i + 1) + " 3\n0 0\n10\n0 10\n"; });
         },
         {"read-calibre", "points.cal", "--cell", "top"}},
        {"splines.dxf",
         [] {
             // The entity gives its layer, by group 8, but no points to draw.
             return "0\nSECTION\n2\nENTITIES\n" + repeated([](int) { return "0\nSPLINE\n8\n0\n"; }) +
                    "0\nENDSEC\n0\nEOF\n";
         },
         {"read-dxf", "splines.dxf", "--cell", "top"}},
        {"blocks.gbr",
         [] { return "G04 x*\n" + repeated([](int) { return "X1Q99*\n"; }) + "M02*\n"; },
         {"read-gerber", "blocks.gbr", "--cell", "top"}},
        {"numbers.laff",
         [] { return "library work\ncell top\n" + repeated([](int) { return "rectangle 1 0 0 x 1\n"; }); },
         {"read-laff", "numbers.laff"}},
        {"masters.cdl",
         [] { return ".SUBCKT top a\n" + repeated([](int i) { return name("X", i) + " a missing\n"; }) + ".ENDS\n"; },
         {"read-cdl", "masters.cdl"}},
        {"flat.cdl",
         [] { return ".SUBCKT top a\n" + repeated([](int i) { return name("X", i) + " a missing\n"; }) + ".ENDS\n"; },
         {"flatten-cdl", "flat.cdl", "out.cdl", "--cell", "top"}},
        {"masters.v",
         [] {
             // The instance names differ, so the missing module is the one fault that repeats.
             return "module top(a);\ninput a;\n" +
                    repeated([](int i) { return "missing " + name("u", i) + "(.x(a));\n"; }) + "endmodule\n";
         },
         {"read-verilog", "masters.v"}},
        {"deletions.eco",
         [] { return repeated([](int) { return "- Delete Cell u1 ;\n"; }); },
         {"read-cdl", "top.cdl", "apply-eco", "deletions.eco", "--cell", "top"},
         "top.cdl",
         ".SUBCKT top a\nM1 a a a a nch\n.ENDS\n"},
        {"cells.edif",
         [] {
             return "(edif x (edifVersion 2 0 0) (edifLevel 0) (keywordMap (keywordLevel 0))\n"
                    " (library L (edifLevel 0) (technology (numberDefinition))\n" +
                    repeated([](int i) {
                        // The identifiers c0, c1 and so on differ, but all cells are renamed to
                        // the same C, so they clash with one another.
                        return "  (cell (rename " + name("c", i) +
                               " \"C\") (cellType GENERIC) (view symbol (viewType SCHEMATIC) (interface)))\n";
                    }) +
                    "))\n";
         },
         {"read-edif", "cells.edif"}},
        {"instances.dspf",
         [] {
             // The pins belong to instances that no element line of the subcircuit places.
             return "*|DSPF 1.3\n.SUBCKT top a\n*|NET a 0\n" +
                    repeated([](int i) { return "*|I (" + name("X", i) + ":A " + name("X", i) + " A I 0)\n"; }) +
                    ".ENDS\n";
         },
         {"read-dspf", "instances.dspf"}},
        {"structures.gds",
         [] { return gdstest::library(repeated([](int) { return gdstest::structure("A", ""); })); },
         {"read-gds", "structures.gds"}},
        // Each cell misses its master, so a cap for each cell would let all through.
        {"masters.gds",
         [] {
             return gdstest::library(
                 repeated([](int i) { return gdstest::structure(name("C", i), gdstest::sref("MISSING")); }));
         },
         {"read-gds", "masters.gds", "--check"}},
        {"cells.oas",
         [] { return test::oasisFile(repeated([](int) { return "0e 'TOP' "; })); },
         {"read-oasis", "cells.oas"}},
    };
    for (const Case& c : cases) {
        writeFile(c.file, c.content());
        if (c.setupFile) writeFile(c.setupFile, c.setupText);
        const test::ProgramResult result = runHost(c.arguments);
        // Both streams reach the same terminal, so they share the one screenful.
        const std::string all = result.out + result.err;
        EXPECT_LE(test::countOf(all, "\n"), kScreenful) << c.file << ":\n" << all;
        std::smatch count;
        // A missing count is reported without ending the test, so the remaining readers still get
        // their turn, and the group is not read without a match.
        if (!std::regex_search(result.err, count, std::regex("Suppressed ([0-9]+) more"))) {
            ADD_FAILURE() << c.file << " gives no count:\n" << all;
            continue;
        }
        // The first count found must cover at least 10,000 - 24 = 9976 messages, so the suppressed
        // faults have to be gathered into one count instead of many small ones.
        EXPECT_GE(std::stoi(count[1]), kRepeats - static_cast<int>(kScreenful)) << c.file;
    }
}

// A writer that meets the same fault at each placement keeps to the cap of the command line, and counts the rest.
TEST_F(RepeatedFault, AWriterKeepsToTheCapOfTheCommandLine)
{
    std::string placements;
    // The placements differ in x alone, from 0 to 49, and all name a structure that does not
    // exist.
    for (int i = 0; i < 50; ++i) placements += gdstest::sref("MISSING", i, 0);
    writeFile("masters.gds", gdstest::library(gdstest::structure("TOP", placements)));
    const test::ProgramResult result =
        runHost({"--max-messages", "3", "read-gds", "masters.gds", "write-gds", "out.gds"});
    // The reading step and the writing step each meet the 50 faults, and each kind has its own
    // cap: 3 are printed and 47 counted.
    for (const std::string kind : {"Can't open master cell", "Writing unbound inst"}) {
        // The closing count says "warnings like: ", which does not match "Warning: ", so it is not
        // taken for a printed message.
        EXPECT_EQ(test::countOf(result.err, "Warning: " + kind), 3U) << result.err;
        EXPECT_EQ(test::countOf(result.err, "Suppressed 47 more warnings like: " + kind), 1U) << result.err;
    }
}

// However long the line that a message quotes, the message stays a line of a few hundred characters.
TEST_F(RepeatedFault, AMessageQuotesAFewHundredCharactersOfALongLine)
{
    writeFile("long.cdl", ".SUBCKT top a\nX" + std::string(1'000'000, 'a') + "\n.ENDS\n");
    // The first list names its type because a nested brace list alone gives the compiler nothing
    // to deduce the element type from.
    for (const std::vector<std::string>& arguments :
         {std::vector<std::string>{"read-cdl", "long.cdl"}, {"flatten-cdl", "long.cdl", "flat.cdl", "--cell", "top"}}) {
        const test::ProgramResult result = runHost(arguments);
        EXPECT_LT(result.err.size(), 2000U) << arguments[0];
        // The quote keeps the start and the end of the line and puts the number of dropped
        // characters between. The optional word allows for the different wording of the two steps.
        EXPECT_THAT(result.err, testing::ContainsRegex(" element Xa+ \\.\\.\\.\\[[0-9]+ characters cut\\]\\.\\.\\. a+ "
                                                       "(ignored )?at line 2\n"))
            << arguments[0];
    }
}

} // namespace
