/*
 * Feeds short Verilog texts to the reader and compares the pins, nets, connections and messages
 * that come out. The tests go from declarations, lexical rules and expressions to faults, assigns
 * and the choice of an instance's master. Many run a table of texts through one frame module,
 * where the position of the inserted text fixes the line number expected in the message. An
 * instance of a module that is defined further down is made in a second pass, so several tables
 * hold both an early and a late master.
 */
#include "GateFixture.h"

using testing::HasSubstr;

namespace {

using VerilogIn = GateFixture;

TEST_F(VerilogIn, MakesPinsAndNetsForPortsBusesAndSupplies)
{
    // The name absent is declared an output but is not in the port list, so it gets neither pin
    // nor net. The range [ 1 : -1 ] applies to both w and v and runs below zero.
    const cdb::cellView* top = read("module top (d, e, s, z, io); input [1: 0] d; output [0:1]e; input [0:0] s;\n"
                                    "output z, absent; inout io; wire [ 1 : -1 ] w, v; supply0 gnd; wire n;\n"
                                    "INV u (.A(s), .Z(e[1])); endmodule");
    EXPECT_EQ(messages.all, "Reading module top\n");
    // Single ports come first in the order of the port list, then the supplies, then the bus bits
    // in the order of their declared range.
    EXPECT_EQ(ports(top), ">z <>io <>VDD <>VSS <d[1] <d[0] >e[0] >e[1] <s[0]");
    EXPECT_EQ(namesOf(top->nets()), "z io VDD VSS d[1] d[0] e[0] e[1] s[0] w[1] w[0] w[-1] v[1] v[0] v[-1] gnd n");
    EXPECT_EQ(wiring(top), "u(A=s[0] Z=e[1])");
    EXPECT_EQ(top->viewType(), cdb::ViewType::Schematic);
    EXPECT_EQ(top->dbFindNetByName("VDD")->sigType(), cdb::SigType::Power);
    EXPECT_EQ(top->dbFindNetByName("VSS")->sigType(), cdb::SigType::Ground);
    EXPECT_TRUE(top->dbFindNetByName("VSS")->isSpecial());
    // A supply0 declaration makes an ordinary net; the special one is VSS.
    EXPECT_FALSE(top->dbFindNetByName("gnd")->isSpecial());
}

TEST_F(VerilogIn, SkipsCommentsAttributesAndDirectivesButCountsTheirLines)
{
    // The text starts with a UTF-8 byte order mark, which must not become part of the first word.
    // The `define runs on over a backslash before CR LF, so its semicolons end no statement. The
    // string in the attribute holds "*)" and ";", which close nothing.
    const cdb::cellView* top = read("\xEF\xBB\xBF`timescale 1ns / 1ps /* a;\n b */\n"
                                    "`define X a; \\\r\n  b;\r\n"
                                    "/** netlist; **/ module m; endmodule module\ttop (a); // INV c1 (.A(a));\n"
                                    "/* INV c2 (.A(a));\n endmodule */ (* src = \"x*);\", keep *) INV/**/u1 (\n"
                                    "  `ifdef POWER\n .A(my_endmodule),\n .Z(endmodule$1));\n"
                                    "endmodule\r\nmodule last; assign ;\nendmodule");
    // Words that merely contain endmodule are plain net names.
    EXPECT_EQ(wiring(top), "u1(A=my_endmodule Z=endmodule$1)");
    EXPECT_TRUE(module("m"));
    // Lines inside comments, directives and CR LF endings have to be counted for this to come out
    // as 12.
    EXPECT_EQ(messages.errors, "Assign error at line 12, expecting a net name\n");
    EXPECT_EQ(messages.warnings, "The condition of `ifdef at line 8 is taken as true\nLine 5 of " + path("in.v") +
                                     ": port a of module top is declared neither input, output nor inout, and is "
                                     "taken as an input\n");
}

TEST_F(VerilogIn, EscapedNamesRunToTheNextWhiteSpaceEverywhere)
{
    // A cell named like a keyword: written as \wire, it must be taken as a master and not as a
    // declaration.
    createGate(lib, "wire", {"D[0]"});
    const cdb::cellView* top = read("module top (\\a(1),; ); output \\a(1),;\n; wire \\n//x , p\\,q;\n"
                                    "\\wire \\u/*(*; (.\\D[0] (\\n//x )); assign \\n//x =\\a(1),; ; endmodule");
    EXPECT_EQ(ports(top), ">a(1),; <>VDD <>VSS");
    // The net n//x is missing since the assign merged it into a(1),;.
    EXPECT_EQ(namesOf(top->nets()), "a(1),; VDD VSS p,q");
    EXPECT_EQ(wiring(top), "u/*(*;(D[0]=a(1),;)");
}

TEST_F(VerilogIn, ExpandsExpressionsAndAlignsThemAtTheLowBit)
{
    // With the supplies called 1 and 0, a constant's bits appear as digits in the expected text.
    options.powerNet = "1";
    options.groundNet = "0";
    // Each entry gives the nets on d[4] to d[7], highest bit first, with "-" for no connection. A
    // count of 0 in {0{s}} adds no bits. In 4'bx01 the leading x fills the missing fourth digit,
    // and x, z and ? connect nothing. The long decimal is 2^64 - 3, whose low four bits are 1101.
    // In p[0:1] the bits are taken as written, so p[1] is the low one. A constant without a size
    // counts as 32 bits.
    const struct {
        std::string expression, bits;
        int width = 4;
    } cases[] = {
        {"p", "p[3] p[2] p[1] p[0]"},
        {"w", "w[0] w[1] w[2] w[3]"},
        {"{ s, p [ 2 : 1 ], \\w [3] }", "s p[2] p[1] w[3]"},
        {"{2{s, {1'b1}}}", "s 1 s 1"},
        {"{{0{s}}, 2'b1_0, 2 'SD 1}", "1 0 0 1"},
        {"4'bx01", "- - 0 1"},
        {"4'hA", "1 0 1 0"},
        {"4'o5", "0 1 0 1"},
        {"4'd?", "- - - -"},
        {"4'd18446744073709551613", "1 1 0 1"},
        {"5", "0 1 0 1", 32},
        {"'hz1", "0 0 0 1", 32},
        {"p[0:1]", "- - p[0] p[1]", 2},
    };
    for (const auto& c : cases) {
        const cdb::cellView* top = read("module top (p); input [3:0] p; wire [0:3] w; m u (.d(" + c.expression +
                                        ")); endmodule module m (d); input [4:7] d; endmodule");
        std::string bits;
        // Since d is declared [4:7], d[7] is its low bit, where a shorter or longer expression is
        // aligned.
        for (const char* terminal : {"d[4]", "d[5]", "d[6]", "d[7]"}) {
            const cdb::instPin* connection = top->dbFindInstByName("u")->dbFindInstPinByName(terminal);
            bits += std::string(bits.empty() ? "" : " ") + (connection ? connection->getNetName() : "-");
        }
        EXPECT_EQ(bits + messages.errors, c.bits) << c.expression;
        const char* warning = "Pin d of inst u is 4 bits wide but is connected to %d bits at line 1\n";
        EXPECT_EQ(messages.warnings, c.width == 4 ? "" : cppFormat(warning, c.width));
    }
}

TEST_F(VerilogIn, ReportsWhatItCannotReadAndThenRefusesToFlatten)
{
    // The third part carries the detail about a number, where there is one, between the line
    // number and the line end.
    const auto cannotParse = [](const char* pin, const char* inst = "u", const char* fault = "") {
        return cppFormat("Cannot parse the connection to pin %s of inst %s at line 2%s\n", pin, inst, fault);
    };
    const auto badDeclaration = [](const char* word) {
        return cppFormat("Cannot parse the declaration from '%s' on at line 2\n", word);
    };
    // The long entries are about size. A range from 2147483647 down to -2147483648 spans 2^32
    // bits, which overflows an int. Two nested counts of 60000 are each within the limit of 65536
    // but make 3.6e9 bits. The 20000 braces would nest a recursive parser that deep. A bus of
    // 65536 bits with a name of 5000 letters would need about 328 million characters for its net
    // names.
    const std::pair<std::string, std::string> cases[] = {
        {"NOR u (.A(a))", "Can't find master NOR at line 2\n"},
        {"INV (.A(a))", "Instance name missing at line 2\n"},
        {"INV u (a, b)", "Pin name missing leading '.' at line 2\n"},
        {"INV #(1) u (.A(a))", cannotParse("#", "#")},
        {"INV u [3:0] (.A(a))", cannotParse("[3:0]")},
        {"INV u[3:0] (.A(a))", cannotParse("u[3:0]", "u[3:0]")},
        {"INV u (.A(a)), v (.A(a))", cannotParse("v")},
        {"INV u (.A, .Z(a))", cannotParse("A")},
        {"INV u (.A(a .Z(b))", cannotParse("A")},
        {"INV u (.A(~a))", cannotParse("A")},
        {"INV u (.A(a[1))", cannotParse("A")},
        {"INV u (.A(1'q1))", cannotParse("A")},
        {"INV u (.A(1'b))", cannotParse("A")},
        {"INV u (.A(0'b1))", cannotParse("A", "u", ": the width '0' is out of its range, 1 to 65536")},
        {"INV u (.A(18446744073709551616))",
         cannotParse("A", "u", ": the constant '18446744073709551616' is out of range")},
        {"INV u (.A(999999999'b1))", cannotParse("A", "u", ": the width '999999999' is out of its range, 1 to 65536")},
        {"INV u (.A({99999{a}}))",
         cannotParse("A", "u", ": the replication count '99999' is out of its range, 0 to 65536")},
        {"INV u (.A(a[3x]))", cannotParse("A", "u", ": the bit index '3x' has 'x' after its number")},
        {"wire [1.5:0] w", "Bad bus bits [1.5:0] w at line 2: the bit index '1.5' is not a whole number\n"},
        {"INV u (.A(a[2147483647:-2147483648]))", cannotParse("A")},
        {"INV u (.A({60000{{60000{a}}}}))", cannotParse("A")},
        {"INV u (.A(" + std::string(20000, '{') + "a" + std::string(20000, '}') + "))", cannotParse("A")},
        {"wire [99999999:0] w", "Bad bus bits [99999999:0] at line 2\n"},
        {"wire [65535:0] " + std::string(5000, 'w'), "Bad bus bits [65535:0] at line 2\n"},
        {"input [N-1:0] a", "Bad bus bits [N-1:0] a at line 2: the bit index 'N-1' is not a number\n"},
        {"module m (input a, output z)", badDeclaration("input")},
        {"module m #(parameter W = 4) (a)", badDeclaration("#(parameter")},
        {"module m (a, .b(c))", badDeclaration(".b(c))")},
        {"module m (a[1:0], z)", badDeclaration("a[1:0],")},
        {"input wire [3:0] a", badDeclaration("[3:0]")},
        {"wire signed w", badDeclaration("signed")},
        {"wire [1:0] w [0:3]", badDeclaration("[0:3]")},
        {"wire w = a", badDeclaration("=")},
        {"wire w INV u (.A(a))", badDeclaration("(.A(a))")},
        {"`GATE u (.A(a));\n", "Cannot obey `GATE at line 2\n"},
        {"`include \"gates.v\"\n", "Cannot obey `include at line 2\n"},
        {"endmodule\n`include \"ok.v\"\nmodule m (\n`PORTS\n)", "Cannot obey `PORTS at line 5\n"},
        {"endmodule\n`else\n", "Cannot obey `else at line 3\n"},
        {"module (a)", "Module name missing at line 2\n"},
    };
    for (const auto& [statement, error] : cases) {
        EXPECT_FALSE(flatten("module top (a);\n" + statement + ";\nendmodule\n")) << statement;
        // Comparing the whole text shows that one fault gives one error, with no others in its
        // wake.
        EXPECT_EQ(messages.errors, error + "Errors found during import, flattening will not be performed.\n");
    }
}

TEST_F(VerilogIn, GoesOnAfterLesserFaults)
{
    // Here each fault costs one statement or connection, and reading goes on. Port b is declared
    // but not in the port list. In {a, c} the low bit c goes to the one-bit pin A, and the second
    // u adds Z to the first.
    const cdb::cellView* top = read("wire early; module top (a); output [1:0] b; input wire a;\n"
                                    "INV u (.A({a, c}), .Q(a), .Z()); INV u (.Z(z)); INV v (.A(1'bz));\n"
                                    "endmodule assign a = c; INV stray (.A(a)); module cut (a");
    EXPECT_EQ(wiring(top), "u(A=c Z=z) v()");
    // Declarations and assigns outside a module are errors, whereas the stray INV further down is
    // only a warning.
    EXPECT_EQ(messages.errors, "Statement wire outside a module at line 1\nPin b not found at line 1\n"
                               "Statement assign outside a module at line 3\n");
    EXPECT_EQ(messages.warnings, "Pin A of inst u is 1 bit wide but is connected to 2 bits at line 2\n"
                                 "Pin Q not found on inst master for u at line 2\n"
                                 "Instance u of cell top is named twice, at line 2 and at line 2; the second adds its "
                                 "connections to the first\n"
                                 "Line 3 of " +
                                     path("in.v") +
                                     ": the statement INV stands outside a module and is skipped\n"
                                     "Unfinished statement from line 3 at the end of Verilog file " +
                                     path("in.v") + " is ignored\n");
    EXPECT_THAT(messages.infos, HasSubstr("Pin Z is unconnected on inst u\n"));

    // The comment is not closed, so it takes in the rest of the file.
    read("module top; /* INV u ();");
    EXPECT_THAT(messages.warnings, HasSubstr("Unfinished statement"));
    read("module top; INV u ();");
    EXPECT_EQ(messages.warnings, "Verilog file " + path("in.v") + " ends inside a module\n");
    read("VERSION 5.8 ;");
    // The errors are taken out here because the next call goes to io_VerilogIn directly, without
    // the clearing that read() does.
    EXPECT_EQ(std::exchange(messages.errors, {}), "No module found in Verilog file " + path("in.v") + "\n");
    io_VerilogIn().read(path("absent.v"), lib, options);
    EXPECT_EQ(messages.errors, "Can't open Verilog file " + path("absent.v") + "\n");
    EXPECT_EQ(test::raisedBy([&] { read("\n" + std::string(65534, 'a') + ";"); }), "");
    EXPECT_EQ(test::raisedBy([&] { read("\n" + std::string(65535, 'a') + ";"); }),
              "Line 2 too long (more than 65536 chars)");
}

TEST_F(VerilogIn, AnInstanceNamedAgainKeepsItsMasterAndTheFirstStatementWins)
{
    // BUF has the same pins as INV, so a clash between the two is a matter of the master and not
    // of the pins.
    createGate(lib, "BUF", {"A", "Z"});
    const auto joined = [] {
        return "Instance g of cell top is named twice, at line 2 and at line 3; the second adds its connections to "
               "the first\n";
    };
    const auto skipped = [](const char*, const char*) {
        return "Instance g of cell top is named twice, at line 2 and at line 3; the second is skipped\n";
    };
    // With the same master, the second statement adds its connections, and one to a terminal
    // already connected moves it: d ends on b. With another master the second is an error and is
    // skipped, in whichever pass the two instances are made.
    const struct {
        std::string statements, wiring, warnings, errors;
    } cases[] = {
        {"INV g (.A(a));\nINV g (.Z(z));", "g(A=a Z=z)", joined(), ""},
        {"INV g (.A(n));\nBUF g (.A(n), .Z(y));", "g(A=n)", "", skipped("INV", "BUF")},
        // The module is defined later, so its instance is made in the second pass, and so is the leaf cell's.
        {"m g (.d(a));\nINV g (.A(b));", "g(VDD=VDD! VSS=VSS! d=a)", "", skipped("m", "INV")},
        {"INV g (.A(a));\nm g (.d(b));", "g(A=a)", "", skipped("INV", "m")},
        {"m g (.d(a));\nm g (.d(b));", "g(VDD=VDD! VSS=VSS! d=b)", joined(), ""},
    };
    for (const auto& c : cases) {
        const cdb::cellView* top =
            read("module top (a); input a;\n" + c.statements + "\nendmodule\nmodule m (d); input d; endmodule\n");
        EXPECT_EQ(wiring(top), c.wiring) << c.statements;
        EXPECT_EQ(messages.warnings, c.warnings) << c.statements;
        EXPECT_EQ(messages.errors, c.errors) << c.statements;
    }

    // Four statements make three repeats. All three are still reported with the cap at 2, together
    // with the notice that further ones are suppressed.
    db::m_MaxErrCount = 2;
    read("module top;\nINV g ();\nINV g ();\nINV g ();\nINV g ();\nendmodule");
    EXPECT_EQ(test::countOf(messages.warnings, "is named twice, at line 2 and"), 3U);
    EXPECT_THAT(messages.warnings, HasSubstr("Further warnings will be suppressed\n"));
}

TEST_F(VerilogIn, AnAttributeLeftOpenEndsItsStatementWithAnError)
{
    // The line is that of the opening "(*", not of the place where the search for its end stops.
    const auto unclosed = [](int line) {
        return cppFormat("Attribute at line %d has no *), and the statement that holds it is skipped\n", line);
    };
    // The skipping ends at the next semicolon outside a string, so the statement after it is read
    // again. Words such as myendmodule and the quoted "endmodule" do not end it. In the last entry
    // the real endmodule does, which closes top before top2 starts; u2 is lost because the
    // attribute is part of its statement.
    const struct {
        std::string text, wiring, errors;
    } cases[] = {
        {"(* src = \"x.v:1\" *\nINV u1 (.A(a));\nINV u2 (.A(a));", "u2(A=a)", unclosed(2)},
        {"INV u1 (.A(a));\n(* keep = \";\" INV u2\n(.A(a));\nINV u3 (.A(a));", "u1(A=a) u3(A=a)", unclosed(3)},
        {"INV u1 (.A(a));\nINV u2 (* a = myendmodule, b = \"endmodule\"\n(.A(a));", "u1(A=a)", unclosed(3)},
        {"INV u1 (* keep *) (.A(a));\nINV u2 (.A(a)) (* keep\nendmodule\nmodule top2;", "u1(A=a)", unclosed(3)},
    };
    for (const auto& c : cases) {
        const cdb::cellView* top = read("module top (a);\n" + c.text + "\nendmodule\nmodule next; INV v (); endmodule");
        EXPECT_EQ(wiring(top), c.wiring) << c.text;
        EXPECT_EQ(messages.errors, c.errors) << c.text;
        // The module after the damage must be complete, so top has to have been closed at the
        // right place.
        EXPECT_EQ(wiring(module("next")), "v()") << c.text;
    }
}

TEST_F(VerilogIn, AssignsMergeNetsWithinTheirOwnModule)
{
    // The chain y = n2 = n1 = a leaves one net, a. The escaped \b[1] is the same net as bit 1 of
    // the bus. The pair p = q and q = p forms a ring that must not loop for ever, and ends as q. A
    // supply keeps its name even on the left side, so g becomes VSS.
    const cdb::cellView* top = read("module m (y, z); output y, z; assign y = 1'b0; endmodule\n"
                                    "module top (a, y, z, b); input a; output y, z; output [1:0] b;\n"
                                    "assign y=n2; assign n2 =n1; assign n1= a; assign b [0] = \\b[1] ;\n"
                                    "assign p = q; assign q = p; assign VDD = 1'b1; assign z = 1'b1; assign VSS = g;\n"
                                    "INV u (.A(n2), .Z(p)); INV v (.A(z), .Z(q)); INV w (.A(g)); endmodule");
    EXPECT_EQ(messages.errors, "");
    EXPECT_THAT(messages.infos, HasSubstr("Processing assign 'z = 1'b1'\n"));
    EXPECT_EQ(ports(top), "<a >y=a >z=VDD <>VDD <>VSS >b[1] >b[0]=b[1]");
    EXPECT_EQ(wiring(top), "u(A=a Z=q) v(A=VDD Z=q) w(A=VSS)");
    EXPECT_EQ(namesOf(top->nets()), "a VDD VSS b[1] q");
    // Both modules have nets y and z; here y is VSS and z stands alone, untouched by the assigns
    // of top.
    EXPECT_EQ(ports(module("m")), ">y=VSS >z <>VDD <>VSS");
}

TEST_F(VerilogIn, AssignsAOneBitConstantHoweverItIsSpelled)
{
    // The base letter may be a capital, be signed or stand after a space, and a plain 0 or 1 is
    // taken as one bit. For x and z there is no net to join, so the port keeps its own and no
    // error is given.
    const std::pair<std::string, std::string> cases[] = {{"1'h0", "=VSS"},   {"1'H1", "=VDD"}, {"1'sd1", "=VDD"},
                                                         {"1 'o 0", "=VSS"}, {"'b1", "=VDD"},  {"0", "=VSS"},
                                                         {"1", "=VDD"},      {"1'hx", ""},     {"'bz", ""}};
    for (const auto& [constant, net] : cases) {
        const std::string text = "module top (z); output z; assign z = " + constant + " ; endmodule";
        EXPECT_EQ(ports(read(text)), ">z" + net + " <>VDD <>VSS") << constant;
        EXPECT_EQ(messages.errors, "") << constant;
    }
}

TEST_F(VerilogIn, RefusesAssignsThatAreNotOneNetToAnother)
{
    const auto errorsOf = [this](const std::string& assign) {
        // Port z has no direction, so it shows as an input. That it is not followed by "=" proves
        // that the refused assign left it on its own net.
        EXPECT_EQ(ports(read("module top (z); wire [1:0] v, w; assign " + assign + "; endmodule")), "<z <>VDD <>VSS");
        return messages.errors;
    };
    // Even v = w, two buses of equal width, is refused, as are a one-name concatenation on either
    // side and an operator after a valid first operand.
    for (const char* assign :
         {"z = ~a", "z = {a}", "z = 2'h2", "z = 0{a}", "z = 1'b1 & a", "z = a & b", "z =", "z = w", "v = w", "{z} = a"})
        EXPECT_EQ(errorsOf(assign), "Assign error at line 1, expecting a net name\n") << assign;
    EXPECT_EQ(errorsOf("z a"), "Assign error at line 1, expecting =\n");
    // An assign of a net to itself changes nothing but still counts as its definition, so the next
    // one for z is a duplicate.
    EXPECT_EQ(errorsOf("z = z; assign z = a"), "Duplicate assign definition for net z at line 1\n");
}

TEST_F(VerilogIn, GivesEachTerminalOneConnection)
{
    createGate(lib, "BUF", {"A", "VDD", "VSS"});
    // Bit 70 is connected twice, first through the bus w and then by its own escaped name.
    const cdb::cellView* top = read("module m (d); input [99:0] d; endmodule module top; wire [99:0] w;\n"
                                    "BUF u (); BUF v (.VDD(VDD), .VSS(quiet)); BUF v (.A(1'b1));\n"
                                    "m wide (.d(w), .\\d[70] (x), .VDD(high)); endmodule");
    // Supply terminals that are not named get the special global nets, and the second statement
    // for v leaves VSS on quiet. Terminal A is on VDD as well, but through an ordinary connection
    // without "!".
    EXPECT_THAT(wiring(top), testing::StartsWith("u(VDD=VDD! VSS=VSS!) v(A=VDD VDD=VDD! VSS=quiet) wide(VDD=high "));
    // 100 bits and two supplies: the second connection of d[70] replaces the first and does not
    // add another.
    EXPECT_EQ(top->dbFindInstByName("wide")->instPins().size(), 102);
    EXPECT_EQ(namesOf(top->dbFindNetByName("x")->instPins()), "d[70]");
    // The replaced net must not keep a trace of the terminal.
    EXPECT_EQ(namesOf(top->dbFindNetByName("w[70]")->instPins()), "");
}

TEST_F(VerilogIn, PrefersLeafCellsAndThenTheFirstDefinition)
{
    // NOR exists in the library itself under another view and in a second library; the one at home
    // is taken. XOR is both a module of the file and a leaf cell elsewhere, and the leaf cell is
    // taken.
    const cdb::cellView* netlist = createGate(lib, "NOR", {}, "netlist");
    createGate(db::createLib("other"), "NOR", {});
    const cdb::cellView* foreign = createGate(db::createLib("other"), "XOR", {});
    const cdb::cellView* top = read("module XOR; endmodule module top; NOR a (); XOR b (); endmodule");
    EXPECT_EQ(top->dbFindInstByName("a")->getMaster(), netlist);
    EXPECT_EQ(top->dbFindInstByName("b")->getMaster(), foreign);

    // The second time, the library holds a module m whose bus is gone.
    for (int round = 0; round < 2; ++round) {
        top = read("module top; m u (.d({a, b})); endmodule module top; m old (); endmodule\n"
                   "module top; m stale (); endmodule module m (d); input [1:0] d; endmodule");
        EXPECT_EQ(wiring(top), "u(VDD=VDD! VSS=VSS! d[0]=b d[1]=a)");
        const std::string again = ": module top is defined again, and the first definition, at line 1, holds\n";
        // The warnings are compared whole in both rounds, so what the library holds from the first
        // adds none to the second.
        EXPECT_EQ(std::exchange(messages.warnings, {}),
                  "Line 1 of " + path("in.v") + again + "Line 2 of " + path("in.v") + again);
    }
    // This text does not define m, so the master is the module left in the library by the reads
    // before.
    EXPECT_EQ(wiring(read("module top; m u (.\\d[0] (a)); endmodule")), "u(VDD=VDD! VSS=VSS! d[0]=a)");
}

} // namespace

namespace {

TEST_F(VerilogIn, AnAttributeHoldsCommentsStringsAndEscapedNamesAsElsewhere)
{
    // Each attribute hides a semicolon, an endmodule or a "*)" in a comment, a string or an
    // escaped name, where it must not count. If one did, u2 would be lost or a message would
    // appear.
    for (const char* attribute : {"(* keep = 1 /* ; */ *)", "(* \\a;b = 1 *)", "(* a = 1 // ; endmodule\n *)",
                                  "(* s = \"*) ;\" *)", "(* x /* *) */ = 1 *)", "(* \\endmodule = 1, \\x*) *)"}) {
        const cdb::cellView* top = read(std::string("module top (a); input a;\nINV u1 (.A(a));\n") + attribute +
                                        " INV u2 (.A(a));\nendmodule");
        EXPECT_EQ(wiring(top), "u1(A=a) u2(A=a)") << attribute;
        EXPECT_EQ(messages.errors + messages.warnings, "") << attribute;
    }
}

// Lines count from 1, and a message names the line of the word at fault, in either pass.
TEST_F(VerilogIn, AMessageNamesTheLineOfTheWordAtFault)
{
    const struct {
        std::string text, message;
    } cases[] = {
        {"INV u1\n(.A(a),\n .Q(a));", "Pin Q not found on inst master for u1 at line 5\n"},
        {"/* one\ntwo */ INV u1 (.A(a), // three\n.Q(a));", "Pin Q not found on inst master for u1 at line 5\n"},
        {"`define X 1\n\nINV u1 (\n.Q(a));", "Pin Q not found on inst master for u1 at line 6\n"},
        {"late u1 (.d(a),\n\n.q(a));", "Pin q not found on inst master for u1 at line 5\n"},
        {"\n\nINV\n(.A(a));", "Instance name missing at line 6\n"},
        {"INV u1 (.A(a));\n(* keep\n;", "Attribute at line 4 has no *), and the statement that holds it is skipped\n"},
        {"\nNOR u1 ();", "Can't find master NOR at line 4\n"},
        {"\nwire [3x:0] w;", "Bad bus bits [3x:0] w at line 4: the bit index '3x' has 'x' after its number\n"},
    };
    for (const auto& c : cases) {
        read("module top (a);\ninput a;\n" + c.text + "\nendmodule\nmodule late (d); input d; endmodule");
        // Warnings and errors are joined, so the message has to be the sole one.
        EXPECT_EQ(messages.warnings + messages.errors, c.message) << c.text;
    }
}

TEST_F(VerilogIn, ADamagedStatementIsAnErrorAndTheRestIsRead)
{
    using namespace std::string_literals;
    const auto damaged = [this](int line, const char* what) {
        return "Line " + std::to_string(line) + " of " + path("in.v") + ": the file is damaged: it holds " + what +
               ", and the statement that holds it is skipped\n";
    };
    // The s suffix keeps the text past a NUL, where a plain C string would stop. Columns count
    // from 1: in "INV u" the NUL after it is at column 6. The byte 0x7f is let through, so the
    // entry that has it before 0x02 names the latter, at column 19.
    const struct {
        std::string text, wiring, errors;
    } cases[] = {
        {"INV u\0x (.A(a));"s, "u2(A=a)", damaged(3, "a NUL byte at column 6")},
        {"INV \\u\0x (.A(a));"s, "u2(A=a)", damaged(3, "a NUL byte at column 7")},
        // The comment belongs to the statement after it.
        {"INV u1 (.A(a)); // \x01\n", "u1(A=a)", damaged(3, "the control character 0x01 at column 20")},
        {"\n  INV u1 (* keep \x7f\x02 *) (.A(a));", "u2(A=a)", damaged(4, "the control character 0x02 at column 19")},
        {"INV u1 (\n.A(a\x1b));", "u2(A=a)", damaged(4, "the control character 0x1b at column 5")},
    };
    for (const auto& c : cases) {
        const cdb::cellView* top = read("module top (a);\ninput a;\n" + c.text + "\nINV u2 (.A(a));\nendmodule");
        EXPECT_EQ(wiring(top), c.wiring) << c.text;
        EXPECT_EQ(messages.errors, c.errors) << c.text;
    }

    // A file that a crash cut short.
    read("module top (a); input a; INV u1 (.A(a));\nINV u2 (.A(a));\n" + std::string(300, '\0'));
    // Module top has no endmodule here, yet both instances read before the damage are kept.
    EXPECT_EQ(wiring(module("top")), "u1(A=a) u2(A=a)");
    // One error stands for all 300 bytes, and it speaks of no skipped statement because none was
    // begun.
    EXPECT_EQ(messages.errors,
              "Line 3 of " + path("in.v") + ": the file is damaged: it holds a NUL byte at column 1\n");
}

TEST_F(VerilogIn, StatementsThatOtherToolsRefuseAreNamed)
{
    const auto at = [this](int line, const std::string& text) {
        return "Line " + std::to_string(line) + " of " + path("in.v") + ": " + text + "\n";
    };
    // The semicolon after u1 ends a valid instance without connections, so the list on the next
    // line is what cannot begin a statement. For an undeclared port the line is that of the port
    // list. Of two redeclarations of a, each gets its own warning.
    const struct {
        std::string text, warnings, errors;
    } cases[] = {
        {"module top (a); input a;\nINV u1 ;\n(.A(a), .Z(y));\nendmodule", "",
         at(3, "a statement cannot begin with '(.A(a),', and is skipped")},
        {"module top (a, z);\ninput a;\nINV u1 (.A(a), .Z(z)); endmodule",
         at(1, "port z of module top is declared "
               "neither input, output nor inout, and is taken as an input"),
         ""},
        {"module top (a); input a; endmodule\nprimitive p (o, i);",
         at(2, "the statement primitive stands outside a module and is skipped"), ""},
        {"module top (a); input a;\noutput a; input [1:0] a; endmodule",
         at(2, "port a is declared again, and the first declaration holds") +
             at(2, "port a is declared again, and the first declaration holds"),
         ""},
        {"module top (a); input a; wire [1:0] w;\nwire [3:0] w; endmodule",
         at(2, "bus w is declared again, and the first declaration holds"), ""},
    };
    for (const auto& c : cases) {
        const cdb::cellView* top = read(c.text);
        EXPECT_EQ(messages.warnings, c.warnings) << c.text;
        EXPECT_EQ(messages.errors, c.errors) << c.text;
        // In all five texts a remains a one-bit input, so a later output or bus declaration has
        // not changed it.
        EXPECT_EQ(ports(top).substr(0, 2), "<a") << c.text;
    }
    // Looks at the last text: w keeps the two bits of its first declaration and gains none from
    // [3:0].
    EXPECT_EQ(namesOf(module("top")->nets()), "a VDD VSS w[1] w[0]");
}

} // namespace
