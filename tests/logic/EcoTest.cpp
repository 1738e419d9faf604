/*
 * Runs lists of netlist changes, written as statements from '-' to ';', on a small gate netlist
 * and checks its wiring, its nets and the messages. Three outcomes are told apart: a statement
 * that can't be carried out is reported and the run goes on, bad syntax raises an error, and a
 * missing '-' or file makes the run return 0. The instances that a run adds are placed after its
 * statements have been applied.
 */
#include "GateFixture.h"
#include "logic/io_EcoIn.h"

using cdb::Point;
using testing::HasSubstr;

namespace {

class Eco : public GateFixture {
protected:
    Eco()
    {
        // BUF has the pins A and Z that the gates in the netlist use, so a cell can be exchanged
        // for it without losing wiring. Its supply pin and its boundary of 30 by 20 serve the
        // tests of wiring and placement.
        createGate(lib, "BUF", {"A", "Z", "VDD"})->dbFindPinByName("VDD")->pinUse(cdb::SigType::Power);
        lib->dbFindCellViewByName("BUF", "abstract")->dbCreateRect({0, 0, 30, 20}, cdb::kBoundaryLayer);
        // The Z of u3 is left open, to give the tests a free pin. The second instance has a dot in
        // its name, so a pin such as x.u2.A must be split at the last dot.
        top = read("module top; INV u1 (.A(a), .Z(n)); INV \\x.u2 (.A(n), .Z(z)); INV u3 (.A(z)); endmodule");
    }

    int run(const std::string& text)
    {
        // Emptied for each run, so that the tests can compare the messages whole.
        messages = {};
        return io_EcoIn(writeFile("in.eco", text)).runECO(7, top);
    }

    cdb::cellView* top;
};

// Comments run from '#' or '*' to the end of the line, and a ';' in them ends nothing: net no is
// never added, and the attachment of b.A goes on in the next line. A line break or a tab parts
// words as a blank does.
TEST_F(Eco, AppliesEveryVerb)
{
    top->dbFindInstByName("u1")->origin({100, 100});
    EXPECT_EQ(run("# header; - Add Net no ;\n- Add Cell b of Model BUF;- Add\r\nNet\tm ; - Add Pin ; - Delete Pin ;\n"
                  "- Attach Pin b.A* split;\nto Net n ; - Attach Pin b.VDD to Net VDD ; - Attach Pin b.Z to Net VSS ;\n"
                  "- Change Pin x.u2.A from Net n to Net new ; - Detach Pin u1.A from Net a ;\n"
                  "- Change Cell u1 from Model INV to Model BUF ; - Delete Cell u3 ; - Delete Net z ;\n"),
              1);
    // u1 keeps its Z on net n through the change of model, while its A was detached before.
    EXPECT_EQ(wiring(top), "u1(Z=n) x.u2(A=new) b(A=n VDD=VDD! Z=VSS)");
    // Change Pin makes the missing net new by itself, which isn't counted under Nets Added. Net a
    // stays although its last pin is gone.
    EXPECT_EQ(namesOf(top->nets()), "VDD VSS a n m new");
    // The box is that of BUF, 30 by 20, at the origin that u1 had before the change.
    EXPECT_EQ(top->dbFindInstByName("u1")->bBox(), cdb::Rect(100, 100, 130, 120));
    EXPECT_EQ(messages.all, "Placing inst b at (0 0)\nECO statistics:\n Cells Added:   1\n Nets Added :   1\n"
                            " Cells changed: 1\n Pins changed:  1\n Cells deleted: 1\n Nets deleted:  1\n"
                            " Pins attached: 3\n Pins detached: 1\n");
}

// The statements name missing or mismatched objects, or break off early. The state covers wiring,
// nets and the model of u1, so a net r left over from a failed Change Pin would be noticed.
TEST_F(Eco, AStatementThatFailsChangesAndCountsNothing)
{
    const std::pair<std::string, std::string> cases[] = {
        {"Add Cell u1 of Model BUF", "Can't create inst u1, master BUF!"},
        {"Add Cell u9 of Model NOR", "Can't create inst u9, master NOR!"},
        {"Attach Pin u3.Z to Net q", "Can't find net q for ecoAttachPin!"},
        {"Attach Pin u9.Z to Net n", "Can't attach pin Z of inst u9 to net n!"},
        {"Attach Pin u3.Q to Net n", "Can't attach pin Q of inst u3 to net n!"},
        {"Attach Pin u3.A to Net n", "Can't attach pin A of inst u3 to net n!"},
        {"Detach Pin u3.A from Net q", "Cannot find net q for ecoDetachPin!"},
        {"Detach Pin u3.A from Net n", "Can't detach pin A of inst u3 from net n!"},
        {"Change Pin u3.A from Net q to Net r", "Can't find net q for ecoChangePin!"},
        {"Change Pin u3.A from Net n to Net r", "Can't attach pin A of inst u3 to net r!"},
        {"Change Cell u9 from Model INV to Model BUF", "Can't find inst u9 for ecoChangeCell!"},
        {"Change Cell u1 from Model BUF to Model BUF", "Component for inst u1 should be BUF, got INV"},
        {"Change Cell u1 from Model INV to Model NOR", "Macro NOR not found in library!"},
        {"Delete Cell u9", "Can't find inst u9 for ecoDeleteCell!"},
        {"Delete Net q", "Can't find net q for ecoDeleteNet!"},
        {"Delete Cell", "Incomplete statement at line 1"},
        {"Delete Net", "Incomplete statement at line 1"},
        {"Add", "Incomplete statement at line 1"},
        {"", "Incomplete statement at line 1"},
    };
    const auto state = [this] { return wiring(top) + namesOf(top->nets()) + top->dbFindInstByName("u1")->cellName(); };
    const std::string before = state();
    for (const auto& [statement, error] : cases) {
        EXPECT_EQ(run("- " + statement + " ;"), 1);
        // The line stands before the '!' that ends some of them.
        const bool exclaims = error.ends_with('!');
        const std::string atLine = error.substr(0, error.size() - (exclaims ? 1 : 0)) +
                                   (error.starts_with("Incomplete") ? "" : " at line 1") + (exclaims ? "!" : "");
        EXPECT_EQ(messages.errors, atLine + "\n");
        // All eight counters in the statistics stay at 0.
        EXPECT_EQ(test::countOf(messages.infos, " 0\n"), 8) << statement;
        EXPECT_EQ(state(), before) << statement;
    }

    // The lone ';' is an empty statement and gives a warning, and the deletion that the file
    // breaks off in is not carried out.
    EXPECT_EQ(run("\n; - Delete Cell u1"), 1);
    EXPECT_EQ(messages.warnings, "Empty statement at line 2\n");
    EXPECT_EQ(messages.errors, "Line 2 of " + path("in.eco") + ": the statement has no ';', and is skipped\n");
    EXPECT_EQ(state(), before);
}

// Unlike a statement that fails, these raise an error out of runECO. The limit of 4096 counts the
// whole line: 10 characters of "- Add Net ", 4085 of the name and the ';' just fit, and one more
// is too long.
TEST_F(Eco, BadSyntaxEndsTheRun)
{
    const std::pair<std::string, std::string> cases[] = {
        {"- add Net q", "Unknown keyword : add at line 1\n"},
        {"- Net q", "Expecting one of Add, Detach, Delete, Change, Attach, got : Net at line 1\n"},
        {"- Add Via q", "Unknown token : Via at line 1\n"},
        {"- Attach Net q", "Bad token : Net at line 1\n"},
        {"- Add Cell u9 BUF", "NULL Pointer: cellName in ecoAddCell at line 1\n"},
        {"- Detach Pin u1 from Net a", "NULL Pointer: pinName in ecoDetachPin at line 1\n"},
        {"- Change Pin u1.A from Net a", "NULL Pointer: toNet in ecoChangePin at line 1\n"},
        {"- Add Net " + std::string(4085, 'q'), ""},
        {"- Add Net " + std::string(4086, 'q'), "Line 1 too long (more than 4096 chars)"},
    };
    for (const auto& c : cases) EXPECT_EQ(test::raisedBy([&] { run(c.first + ";"); }), c.second);

    // A missing '-' stops the run without raising, and what was applied before it stays.
    EXPECT_EQ(run("- Add Net kept ; # note\nAdd Net lost ;"), 0);
    EXPECT_EQ(messages.all, "Expecting '-', got Add at line 2\n");
    EXPECT_TRUE(top->dbFindNetByName("kept"));
    EXPECT_EQ(io_EcoIn(path("absent")).runECO(0, top), 0);
    EXPECT_THAT(messages.errors, HasSubstr("Can't open ECO file " + path("absent") + "\n"));
    EXPECT_EQ(test::raisedBy([] { io_EcoIn("x").runECO(0, nullptr); }), "NULL Pointer: cellView pointer\n");
}

// C, B and A are placed in that order, so A can use the position of B, but B can't use that of A.
// The deleted instance gone gets no place.
TEST_F(Eco, PlacesAddedInstancesAmidTheirNeighboursFromTheLastToTheFirst)
{
    top->dbFindInstByName("u1")->origin({1000, 1000});
    // These two are 4000006001 apart, more than a 32-bit integer holds. Their x values add up to
    // 6001, and half of that, without its fraction, is the 3000 of B.
    top->dbFindInstByName("x.u2")->origin({-2'000'000'000, 2000});
    top->dbFindInstByName("u3")->origin({2'000'006'001, 4000});
    run("- Add Cell A of Model BUF; - Add Cell gone of Model BUF; - Add Cell B of Model BUF; - Delete Cell gone;\n"
        "- Add Cell C of Model BUF; - Add Net m; - Add Net alone; - Attach Pin C.A to Net alone;\n"
        "- Attach Pin A.A to Net a; - Attach Pin A.Z to Net m; - Attach Pin B.A to Net m; - Attach Pin B.Z to Net z;\n"
        "- Attach Pin A.VDD to Net VDD; - Attach Pin u3.Z to Net VDD;");
    // C has no neighbour on its net and goes to the origin. A lies between u1 at 1000 and B at
    // 3000. It also shares VDD with u3, but that supply net doesn't count, or A would be pulled
    // far to the right.
    EXPECT_THAT(messages.all, testing::StartsWith("Inst C net alone has 1 pins!\nPlacing inst C at (0 0)\n"
                                                  "Placing inst B at (3000 3000)\nPlacing inst A at (2000 2000)\nECO"));
    EXPECT_EQ(top->dbFindInstByName("A")->origin(), Point(2000, 2000));
}

// A statement that lost its ';', or holds a byte that no text holds, is an error at its line; the rest are applied.
TEST_F(Eco, AStatementEndsAtItsSemicolonAndHoldsOnlyText)
{
    using namespace std::string_literals;
    const auto at = [this](int line, const std::string& text) {
        return "Line " + std::to_string(line) + " of " + path("in.eco") + ": " + text + "\n";
    };
    const auto damaged = [&at](int line, const std::string& what) {
        return at(line, "the file is damaged: it holds " + what + ", and the statement that holds it is skipped");
    };
    // A '-' begins a new statement when white space surrounds it, on the same line too, but not
    // inside n-9. In the NUL case the octal escape takes three digits, so the 9 is a character of
    // its own, and the s suffix keeps the text from ending at the NUL. The bad byte in a comment
    // costs the statement after it, so u3 stays. A byte order mark at the start is accepted.
    const struct {
        std::string text, state, errors;
    } cases[] = {
        {"- Add Net n9\n- Delete Cell u3 ;", "", at(1, "the statement has no ';', and is skipped")},
        {"\n- Add Net n9 -\tDelete Cell u3 ;", "", at(2, "the statement has no ';', and is skipped")},
        {"- Add Net n-9 ; - Delete Cell u3 ;\n- Add Net n8", "n-9", at(2, "the statement has no ';', and is skipped")},
        {"- Add Net n\0009 ;\n- Delete Cell u3 ;"s, "", damaged(1, "a NUL byte at column 12")},
        {"- Add Net n9 ; # \x01\n - Delete Cell u3 ;", "n9 u3", damaged(1, "the control character 0x01 at column 18")},
        {"\xEF\xBB\xBF- Add Net n9 ; - Delete Cell u3 ;", "n9", ""},
    };
    for (const auto& c : cases) {
        // Read anew for each case, because most of them delete u3 and some add nets.
        top = read("module top; INV u1 (.A(a), .Z(n)); INV \\x.u2 (.A(n), .Z(z)); INV u3 (.A(z)); endmodule");
        EXPECT_EQ(run(c.text), 1);
        std::string state;
        for (const char* net : {"n9", "n-9", "n8"}) state += top->dbFindNetByName(net) ? std::string(net) + " " : "";
        state += top->dbFindInstByName("u3") ? "u3" : "";
        // Trimmed, since a net name leaves a blank at the end when u3 is gone.
        EXPECT_EQ(cppTrim(state), c.state) << c.text;
        EXPECT_EQ(messages.errors, c.errors) << c.text;
    }
}

} // namespace
