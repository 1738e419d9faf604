/*
 * Runs the host program over two gcd designs and one set of ECO statements, and checks that what
 * comes out still describes the same circuit. Netlists are compared as maps that netlistOf builds,
 * and DEF files as the statements that defStatements cuts out, so line breaks and spacing in the
 * files play no part. The runs of a test hand data on through files in the fixture's directory:
 * one run writes 1.v or out.def and the next reads it. The first run must therefore succeed before
 * the second means anything, which is why their statuses are asserted and not merely expected.
 */
#include "support/Fixture.h"

#include <map>
#include <set>

using testing::HasSubstr;
using testing::Not;

namespace {

using Words = std::vector<std::string>;
// The net of each terminal, by master and instance.
using Netlist = std::map<std::pair<std::string, std::string>, std::map<std::string, std::string>>;

// The folder is the prefix of the corpus paths and ends in a slash, since file names are appended
// to it directly. The instances are the entries netlistOf must find in the written netlist, so
// each distinct pair of master and instance name counts once.
struct Design {
    std::string folder;
    std::string cells;
    size_t instances;
};

const Design kDesigns[] = {{"nangate45/", "cells.lef", 362}, {"sky130/", "cells.lef.gz", 249}};

// Enough of a parser for flat netlists with one net to a terminal.
Netlist netlistOf(const std::string& verilog)
{
    Netlist netlist;
    for (const std::string_view statement : cppSplit(verilog, ";")) {
        // With brackets, commas and backslashes as separators, "INV u ( .A(n1), .Z(n2) )" becomes
        // INV, u, .A, n1, .Z, n2, and an escaped name equals the same name written plainly.
        const std::vector<std::string_view> words = cppSplit(statement, " \n(),\\");
        // Module headers and declarations drop out here, as their third word doesn't start with a
        // dot. An instance without connections has fewer than four words and is left out too.
        if (words.size() < 4 || !words[2].starts_with('.')) continue;
        auto& connections = netlist[{std::string(words[0]), std::string(words[1])}];
        // Words are taken in pairs of terminal and net, and substr(1) removes the dot. A terminal
        // with empty brackets would shift the later pairs by one word, so the input must not have
        // any.
        for (size_t i = 2; i + 1 < words.size(); i += 2) connections[std::string(words[i].substr(1))] = words[i + 1];
    }
    return netlist;
}

// The map is taken by value, so the caller's netlist keeps its supplies for later comparisons. An
// instance with nothing but supplies stays, with an empty map.
Netlist withoutSupplies(Netlist netlist)
{
    for (auto& [instance, connections] : netlist) {
        connections.erase("VDD");
        connections.erase("VSS");
    }
    return netlist;
}

std::string stubsFor(const Netlist& netlist)
{
    // The set merges the terminals of the instances of a master, without duplicates and in sorted
    // order. Instances of INV using A and ZN give "module INV (input A, input ZN); endmodule".
    std::map<std::string, std::set<std::string>> terminals;
    for (const auto& [instance, connections] : netlist) {
        for (const auto& [terminal, net] : connections) terminals[instance.first].insert(terminal);
    }
    std::string text;
    for (const auto& [master, names] : terminals) {
        // The bracket is opened by the first terminal. That relies on netlistOf, which makes an
        // entry only for an instance with at least one connection, so no master has an empty set.
        text += "module " + master;
        // As cell models have them, after their LEF.
        for (const std::string& name : names)
            text += (name == *names.begin() ? " (" : ", ") +
                    std::string(name == "VDD" || name == "VSS" ? "inout " : "input ") + name;
        text += "); endmodule\n";
    }
    return text;
}

class VerilogCorpus : public test::Fixture {
protected:
    test::ProgramResult runAfterLef(const Design& design, const Words& steps) const
    {
        Words words = {"read-lef", test::corpusPath(design.folder + "tech.lef"), "read-lef",
                       test::corpusPath(design.folder + design.cells)};
        words.insert(words.end(), steps.begin(), steps.end());
        return runHost(words);
    }

    // The statements of a DEF file, with single blanks.
    Words defStatements(const std::string& name) const
    {
        const std::string text = test::readFile(path(name));
        // Starting with one empty statement keeps back() valid for the first word. Whatever
        // follows the last ';' ends up as the last entry, which may be empty.
        Words statements(1);
        for (const std::string_view word : cppSplit(text)) {
            if (word == ";")
                statements.emplace_back();
            else
                statements.back() += std::string(word) + " ";
        }
        return statements;
    }
};

TEST_F(VerilogCorpus, NetlistsCompileAndReadBackWithTheSameConnections)
{
    for (const Design& design : kDesigns) {
        const std::string source = test::corpusPath(design.folder + "gcd.v");
        ASSERT_EQ(runAfterLef(design, {"read-verilog", source, "write-verilog", "1.v", "--cell", "gcd"}).status, 0);
        ASSERT_EQ(runAfterLef(design, {"read-verilog", "1.v", "write-verilog", "2.v", "--cell", "gcd"}).status, 0);
        // Read once and compared twice: without supplies against the source, which doesn't connect
        // them, and with them against 2.v, which must repeat them exactly.
        const Netlist written = netlistOf(test::readFile(path("1.v")));
        EXPECT_EQ(written.size(), design.instances);
        EXPECT_EQ(withoutSupplies(written), netlistOf(test::readFile(source)));
        EXPECT_EQ(netlistOf(test::readFile(path("2.v"))), written);

        writeFile("stubs.v", stubsFor(written));
        const test::ProgramResult compiled = runProgram("iverilog", {"-o", "out.vvp", "1.v", "stubs.v"});
        // The shell's status for a program that is not installed.
        if (compiled.status != 127) {
            EXPECT_EQ(compiled.status, 0) << compiled.err;
        }
    }
}

TEST_F(VerilogCorpus, FloorplansSurviveADefFile)
{
    for (const Design& design : kDesigns) {
        const std::string source = test::corpusPath(design.folder + "gcd.v");
        ASSERT_EQ(runAfterLef(design, {"read-verilog", source, "--flatten", "--cell", "gcd", "--aspect-ratio", "2",
                                       "write-def", "out.def", "--cell", "gcd"})
                      .status,
                  0);
        ASSERT_EQ(runAfterLef(design, {"read-def", "out.def", "write-verilog", "back.v", "--cell", "gcd"}).status, 0);
        EXPECT_EQ(withoutSupplies(netlistOf(test::readFile(path("back.v")))), netlistOf(test::readFile(source)));

        // These sit outside the loop because DIEAREA comes in a statement of its own and the pins
        // are checked against it later. For other statements sscanf stops at the first mismatch
        // and leaves both sizes alone.
        int width = 0, height = 0, pins = 0;
        for (const std::string& statement : defStatements("out.def")) {
            sscanf(statement.c_str(), "DIEAREA ( 0 0 ) ( %d %d )", &width, &height);
            EXPECT_THAT(statement, Not(HasSubstr("ROUTED")));
            const size_t port = statement.find("+ LAYER ");
            int half = 0, x = 0, y = 0;
            // The starred fields are read but neither stored nor counted, so a full match returns
            // 3. "+ LAYER m ( -70 0 ) ( 70 140 ) + FIXED ( 70 500 )" gives half 70, x 70 and y
            // 500.
            const char* format = "+ LAYER %*s ( %*d %*d ) ( %d %*d ) + FIXED ( %d %d )";
            // The search result must be tested first, as npos is no valid index into the
            // statement.
            if (port == std::string::npos || sscanf(&statement[port], format, &half, &x, &y) != 3) continue;
            EXPECT_GT(half, 0);
            // The distance to the nearest die edge must equal half the port's width. With a die of
            // 1000 by 2000, the pin at (70, 500) has distances 70, 500, 930 and 1500, and the
            // smallest matches half.
            EXPECT_EQ(std::min({x, y, width - x, height - y}), half) << statement;
            ++pins;
        }
        EXPECT_NEAR(height, 2 * width, 2);
        EXPECT_EQ(pins, 56);
    }
}

TEST_F(VerilogCorpus, AnEcoShowsInTheDefFile)
{
    // Each call overwrites in.eco and out.def, so the statements are returned as a copy that
    // outlives the next call. The first statement is left out of the comparison; defStatements
    // returns at least one, so begin() + 1 is valid.
    const auto defAfter = [this](const std::string& eco, int status) {
        writeFile("in.eco", eco);
        const test::ProgramResult result =
            runHost({"--keep-going", "read-lef", test::corpusPath("nangate45/tech.lef"), "read-lef",
                     test::corpusPath("nangate45/cells.lef"), "read-def", test::corpusPath("nangate45/gcd.def"),
                     "apply-eco", "in.eco", "--cell", "gcd", "write-def", "out.def", "--cell", "gcd"});
        EXPECT_EQ(result.status, status) << result.err;
        const Words statements = defStatements("out.def");
        return Words(statements.begin() + 1, statements.end());
    };
    const auto holds = [](const char* start) { return testing::Contains(testing::StartsWith(start)); };

    const Words before = defAfter("", 0);
    // Pin _682_.D is on net _000_, as the next ECO shows, so the change from _001_ must be
    // refused. The equality also proves that no net named fresh and no cell b is left behind by
    // the refused statements.
    EXPECT_EQ(defAfter("- Change Pin _682_.D from Net _001_ to Net fresh ; - Add Cell b of Model NONE ;", 1), before);

    // The order matters: cell b and net fresh are added before later statements connect to them.
    const Words after = defAfter("- Add Cell b of Model BUF_X1 ; - Add Net fresh ;\n"
                                 "- Change Pin _682_.D from Net _000_ to Net fresh ;\n"
                                 "- Attach Pin b.A to Net _000_ ; - Attach Pin b.Z to Net fresh ;\n"
                                 "- Change Cell _678_ from Model NAND2_X1 to Model NAND2_X2 ;\n"
                                 "- Detach Pin _683_.D from Net _001_ ; - Delete Cell _679_ ; - Delete Net _002_ ;\n",
                                 0);
    // Net _000_ has lost _682_ and gained b, and _001_ has lost _683_. The "+ " after the last pin
    // shows that the list ends there. Cell _678_ changes its model but keeps its place.
    for (const char* start : {"- b BUF_X1 ", "- fresh ( _682_ D ) ( b Z ) ", "- _000_ ( _515_ ZN ) ( b A ) + ",
                              "- _678_ NAND2_X2 + PLACED ( 54720 42000 ) FS", "- _001_ ( _517_ ZN ) + "})
        EXPECT_THAT(after, holds(start));
    // Without this check, the absence of _002_ afterwards would prove nothing about its deletion.
    EXPECT_THAT(before, holds("- _002_ "));
    EXPECT_THAT(after, Not(holds("- _002_ ")));
    // The blanks around the name make it a whole word, so this covers the component as well as its
    // pins in the remaining nets.
    EXPECT_THAT(after, Not(testing::Contains(HasSubstr(" _679_ "))));
}

} // namespace
