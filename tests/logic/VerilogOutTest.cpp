/*
 * Builds small schematics in a library, has io_VerilogOut write them as Verilog and compares the
 * text and the messages with what is expected. A test makes cell views with create, addPin and
 * place, hands the top to write and gets back the modules without the header. write leaves its
 * result in out.v, and expectItCompiles gives that same file to iverilog, so it has to follow the
 * write it judges. The last test goes full circle: it reads Verilog, writes it, reads the result
 * and compares the two states of the library.
 */
#include "GateFixture.h"
#include "logic/io_VerilogOut.h"

using cdb::cellView;
using testing::HasSubstr;
using Dir = cdb::db_PinDirection;

namespace {

class VerilogOut : public GateFixture {
protected:
    cellView* create(const char* cell, const char* view = "schematic") { return lib->dbOpenCellView(cell, view, 'w'); }

    // An empty net name puts the pin on a net of its own name. With another name, port and net
    // differ and the writer has to join them by an assign. Two pins may share a net: b and y of
    // the first test both sit on n.
    static void addPin(cellView* cv, const std::string& name, Dir direction, const std::string& net = "")
    {
        cv->dbCreatePin(name, cv->dbCreateNet(net.empty() ? name : net), direction);
    }

    static cdb::inst* place(cellView* cv, const char* cell, const char* view, const char* name,
                            const std::vector<std::pair<const char*, const char*>>& connections = {})
    {
        cdb::inst* instance = cv->dbCreateInst("work", cell, view, {}, cdb::orient_t::R0, 1.0, name);
        // A net that is named here is made on the way, and a name already in use gives the net
        // that is there, so a test joins pins and instances just by using a name twice.
        for (const auto& [terminal, net] : connections) instance->dbCreateInstPin(cv->dbCreateNet(net), terminal);
        return instance;
    }

    // What follows the three lines of the header.
    std::string write(const cellView* top, bool topOnly = false, const char* switchViews = nullptr)
    {
        io_VerilogOut writer(path("out.v"), topOnly, switchViews);
        writer.writeVerilog(top);
        // The writer is still alive at this point, so writeVerilog itself must have put the whole
        // text on disk; nothing may wait for the destructor.
        const std::string text = test::readFile(path("out.v"));
        EXPECT_THAT(text, testing::StartsWith("// " + path("out.v") + "\n// Created by "));
        // If no module was written, find returns npos and npos + 1 is 0, so the whole file comes
        // back and shows up in the failed comparison.
        return text.substr(text.find("\nmodule ") + 1);
    }

    // The output only places INV and GATE, so stubs.v has to define them with the port names the
    // tests connect. The skip for a machine without iverilog returns from this function alone; the
    // rest of the calling test still runs.
    void expectItCompiles()
    {
        writeFile("stubs.v", "module INV (A, Z); input A; output Z; endmodule\n"
                             "module GATE (A, Z, VDD, VSS); input A; output Z; inout VDD, VSS; endmodule\n");
        const test::ProgramResult result = runProgram("iverilog", {"-o", "out.vvp", "out.v", "stubs.v"});
        // The shell's status for a program that is not installed.
        if (result.status == 127) GTEST_SKIP() << "iverilog is not installed";
        EXPECT_EQ(result.status, 0);
        // A mere warning of iverilog fails the test as well.
        EXPECT_EQ(result.err, "");
    }
};

// Names that are no plain identifiers are escaped and end in a blank: 2top starts with a digit,
// reg is a keyword, vdd! holds a special character. x$1 stays as it is, since $ is only barred
// from the first place. Input b drives net n and output y is driven from it, hence the two
// assigns. The net called y is not the net of port y, so it becomes y_net.
TEST_F(VerilogOut, WritesPortsSuppliesAndInstances)
{
    cellView* top = create("2top");
    addPin(top, "a", Dir::Input);
    addPin(top, "b", Dir::Input, "n");
    addPin(top, "y", Dir::Output, "n");
    addPin(top, "reg", Dir::FeedThru);
    addPin(top, "vdd!", Dir::InOut);
    addPin(top, "one", Dir::Output, "vdd!");
    // The net exists only since addPin made it for the pin vdd!, so the type has to be set
    // afterwards. Output one sits on the same net and is therefore tied to 1'b1.
    top->dbFindNetByName("vdd!")->sigType(cdb::SigType::Power);
    top->dbCreateNet("gnd")->sigType(cdb::SigType::Ground);
    place(top, "INV", "abstract", "x$1", {{"A", "n"}, {"Z", "w[1]"}});
    place(top, "INV", "abstract", "$x", {{"A", "gnd"}, {"Z", "y"}});
    // A terminal without a net is left out of the connection list, which leaves an empty line
    // between the parentheses.
    place(top, "INV", "abstract", "I<3>")->dbCreateInstPin(nullptr, "A");
    place(top, "INV", "abstract", "J<0:3>");
    // Neither this filler, placed with source Dist, nor the instance of a master whose type is pin
    // may show up in the text.
    place(top, "INV", "abstract", "filler")->placementSource(cdb::PlacementSource::Dist);
    create("ipin", "symbol")->dbAddProp("type", std::string("pin"));
    place(top, "ipin", "symbol", "P0");

    EXPECT_EQ(write(top), "module \\2top ( a, b, y, \\reg , \\vdd! , one );\n\n"
                          "input a;\ninput b;\noutput y;\ninout \\reg ;\ninout \\vdd! ;\n"
                          "output one;\nassign one=1'b1 ;\nwire n;\nassign n=b ;\nassign y=n ;\nsupply1 \\vdd! ;\n\n"
                          "INV x$1 \n(\n  .A( n ),\n  .Z( \\w[1] )\n);\n"
                          "INV \\$x \n(\n  .A( 1'b0 ),\n  .Z( y_net )\n);\n"
                          "INV \\I[3] \n(\n\n);\n"
                          "INV J [0:3]\n( );\n"
                          "endmodule\n\n");
    expectItCompiles();
}

// A supply net is written by name only where it meets a supply pin. At an ordinary terminal it
// becomes a constant: A on vdd gives 1'b1 and A on gnd gives 1'b0. The supply1 and supply0
// declarations are there for the pins of g; in the first test gnd meets only an A and gets none.
TEST_F(VerilogOut, SupplyPinsMeetSupplyNetsAndOtherTerminalsConstants)
{
    cdb::cellView* gate = createGate(lib, "GATE", {"A", "Z", "VDD", "VSS"});
    gate->dbFindNetByName("VDD")->sigType(cdb::SigType::Power);
    // VDD counts as a supply by the type of its net, VSS by the use of the pin; the writer has to
    // accept either.
    gate->dbFindPinByName("VSS")->pinUse(cdb::SigType::Ground);
    cellView* top = create("top");
    addPin(top, "a", Dir::Input);
    top->dbCreateNet("vdd")->sigType(cdb::SigType::Power);
    top->dbCreateNet("gnd")->sigType(cdb::SigType::Ground);
    place(top, "GATE", "abstract", "g", {{"A", "a"}, {"VDD", "vdd"}, {"VSS", "gnd"}});
    place(top, "GATE", "abstract", "t", {{"A", "vdd"}});
    place(top, "INV", "abstract", "i", {{"A", "gnd"}});
    EXPECT_EQ(write(top), "module top ( a );\n\ninput a;\nsupply1 vdd;\nsupply0 gnd;\n\n"
                          "GATE g \n(\n  .A( a ),\n  .VDD( vdd ),\n  .VSS( gnd )\n);\n"
                          "GATE t \n(\n  .A( 1'b1 )\n);\nINV i \n(\n  .A( 1'b0 )\n);\nendmodule\n\n");
    expectItCompiles();
}

// A bus port can be declared as a vector only if one pin holds it whole, as d<3:0> does. The
// single bits of a and the two halves of e become ports with names of their own, such as a_1_ and
// e_3_2_, and are joined to the internal bus by assigns.
TEST_F(VerilogOut, DeclaresAndSelectsSchematicBuses)
{
    cellView* sub = create("sub");
    for (const char* bit : {"a<1>", "a<0>"}) addPin(sub, bit, Dir::Input);
    addPin(sub, "q<2>", Dir::Output);
    addPin(sub, "d<3:0>", Dir::Input);
    addPin(sub, "e<1:0>", Dir::Input);
    addPin(sub, "e<3:2>", Dir::Output);
    // These nets overlap the pins made before. a and q need wires of their own, and q keeps its
    // rising range [0:3], while d<1:0> is part of the port d and adds no declaration.
    for (const char* net : {"a<1:0>", "q<0:3>", "d<1:0>"}) sub->dbCreateNet(net);
    create("sub", "symbol");
    cellView* top = create("top");
    // The bus nets of w span bits 7 to 0. w<5> lies inside and is written as w[5]; w<9> lies
    // outside and becomes the scalar w_9_. The range 4:6:2 goes in steps of two, so it gives bits
    // 4 and 6. 6:7 runs against the declared direction and has to be written as a concatenation.
    place(top, "sub", "symbol", "u",
          {{"a<1>", "w<5>"},
           {"a<0>", "s<2>"},
           {"q<2>", "w<9>"},
           {"d<3:0>", "w<3:0>"},
           {"e<1:0>", "w<4:6:2>"},
           {"e<3:2>", "w<6:7>"}});
    // The bit s<2> is already written as s_2_, so the net that really has this name must give way
    // and becomes s_2__net.
    place(top, "INV", "abstract", "g", {{"A", "s_2_"}});

    EXPECT_EQ(write(top), "module sub ( a_1_, a_0_, q_2_, d, e_1_0_, e_3_2_ );\n\n"
                          "input a_1_;\ninput a_0_;\noutput q_2_;\ninput [3:0] d;\n"
                          "input [1:0] e_1_0_;\noutput [3:2] e_3_2_;\n"
                          "wire [3:0] e;\nwire [1:0] a;\nassign a={ a_1_, a_0_ } ;\nwire [0:3] q;\n"
                          "assign q_2_=q[2] ;\nassign e[1:0]=e_1_0_ ;\nassign e_3_2_=e[3:2] ;\n\nendmodule\n\n"
                          "module top ();\n\nwire [7:0] w;\n\n"
                          "sub u \n(\n  .a_1_( w[5] ),\n  .a_0_( s_2_ ),\n  .q_2_( w_9_ ),\n  .d( w[3:0] ),\n"
                          "  .e_1_0_( {w[4], w[6]} ),\n  .e_3_2_( {w[6], w[7]} )\n);\n"
                          "INV g \n(\n  .A( s_2__net )\n);\nendmodule\n\n");
    expectItCompiles();
}

// Ports, nets and instances share one name space in a Verilog module. Instance a meets the port a,
// and n meets the net n. The number in the suffix runs on through the module: a takes 1, n would
// take 2 but n_inst2 exists, so it takes 3, and the second J takes 4.
TEST_F(VerilogOut, KeepsInstancesApartFromNetsPortsAndEachOther)
{
    cellView* top = create("top");
    addPin(top, "a", Dir::Input, "n");
    // n is placed before n_inst2, so the writer has to know the later names before it picks a
    // suffix.
    for (const char* name : {"a", "n", "n_inst2", "J<0:1>", "J<2:3>"})
        place(top, "INV", "abstract", name, {{"A", "n"}});
    const std::string text = write(top);
    for (const char* line : {"INV a_inst1 \n", "INV n_inst3 \n", "INV n_inst2 \n", "INV J [0:1]", "INV J_inst4 [2:3]"})
        EXPECT_THAT(text, HasSubstr(line));
    expectItCompiles();
}

// A blank becomes an underscore, which can hit a name that is in use. The name that was already
// spelled so keeps it, even if it comes later, and the changed one gets a number: a b turns into
// a_b_1 because of a_b.
TEST_F(VerilogOut, KeepsApartNamesThatWhiteSpaceWouldMakeEqual)
{
    for (const char* cell : {"m n", "m_n"}) {
        addPin(create(cell), "A", Dir::Input);
        create(cell, "symbol");
    }
    cellView* top = create("top");
    addPin(top, "a b", Dir::Input);
    addPin(top, "a_b", Dir::Input);
    addPin(top, "d e<1:0>", Dir::Input);
    addPin(top, "d_e", Dir::Input);
    place(top, "m n", "symbol", "u v", {{"A", "x y"}});
    place(top, "m_n", "symbol", "u_v", {{"A", "x_y"}});
    // The instance is called just like the new name of net x y, so it has to move on to
    // x_y_1_inst2. That change brings no warning.
    place(top, "INV", "abstract", "x_y_1", {{"A", "a b"}, {"Z", "a_b"}});
    EXPECT_EQ(write(top), "module m_n_1 ( A );\n\ninput A;\n\nendmodule\n\n"
                          "module m_n ( A );\n\ninput A;\n\nendmodule\n\n"
                          "module top ( a_b_1, a_b, d_e_1, d_e );\n\n"
                          "input a_b_1;\ninput a_b;\ninput [1:0] d_e_1;\ninput d_e;\n\n"
                          "m_n_1 u_v_inst1 \n(\n  .A( x_y_1 )\n);\nm_n u_v \n(\n  .A( x_y )\n);\n"
                          "INV x_y_1_inst2 \n(\n  .A( a_b_1 ),\n  .Z( a_b )\n);\nendmodule\n\n");
    EXPECT_EQ(messages.warnings, "Cell m n is written as m_n_1, as m_n is taken\n"
                                 "Name a b of module top is written as a_b_1, as a_b is taken\n"
                                 "Name d e of module top is written as d_e_1, as d_e is taken\n"
                                 "Name x y of module top is written as x_y_1, as x_y is taken\n"
                                 "Instance u v of module top is written as u_v_inst1, as u_v is taken\n");
    expectItCompiles();
}

// The break comes before the comma: a and b, 79 characters together, share the first line, and c
// starts the next one. c with its 5000 characters must come through uncut.
TEST_F(VerilogOut, BreaksALongPortListAndKeepsLongNames)
{
    cellView* top = create("top");
    const std::string a(40, 'a'), b(39, 'b'), c(5000, 'c');
    for (const std::string& name : {a, b, c}) addPin(top, name, Dir::Input);
    EXPECT_THAT(write(top), testing::StartsWith("module top ( " + a + ", " + b + "\n, " + c + "\n );\n"));
}

// A module is written when it is first reached, ahead of the cells it places, but the top is held
// back to the end. c is reached through a before top gets to it, which gives the order a c b top,
// and its second placement adds nothing.
TEST_F(VerilogOut, WritesEachModuleOnceAndTheTopLast)
{
    for (const char* cell : {"top", "a", "b", "c", "ignored", "primitive"}) create(cell, "symbol");
    // The cell also has a schematic, so it is this property on the symbol alone that keeps its
    // module out. Its instance is still written, as the last check shows.
    lib->dbFindCellViewByName("ignored", "symbol")->dbAddProp("nlAction", std::string("ignore"));
    create("ignored");
    create("b");
    create("c");
    create("c", "cmos");
    cellView* a = create("a");
    place(a, "c", "symbol", "u");
    // This closes a cycle through top, which must neither make the walk endless nor write top
    // twice.
    place(a, "top", "symbol", "up");
    cellView* top = create("top");
    for (const char* cell : {"a", "ignored", "primitive", "b", "c"}) place(top, cell, "symbol", cell);

    const auto modules = [](const std::string& text) {
        std::string names;
        const std::vector<std::string_view> words = cppSplit(text);
        // endmodule is a word of its own, so only the start of a module matches.
        for (size_t i = 0; i < words.size(); ++i) names += words[i] == "module" ? std::string(words[i + 1]) + " " : "";
        return names;
    };
    EXPECT_EQ(modules(write(top)), "a c b top ");
    // Surplus blanks in the list do no harm. c now comes from its cmos view, the others fall
    // through to schematic.
    EXPECT_EQ(modules(write(top, false, " cmos  schematic symbol")), "a c b top ");
    // Only c has a cmos view. a and b stop at their symbols and get no module, so c is reached
    // from top directly.
    EXPECT_EQ(modules(write(top, false, "cmos symbol")), "c top ");
    // All placements here are by symbol; with a list that does not hold this view, no placed cell
    // is entered.
    EXPECT_EQ(modules(write(top, false, "schematic")), "top ");
    EXPECT_EQ(modules(write(top, true)), "top ");
    EXPECT_THAT(write(top), HasSubstr("ignored ignored \n"));
}

// Both the direct cycle, a in itself, and the one through b are cut at the placement that leads
// back to a cell still being walked. The placement of b in a stays, so the rest of the hierarchy
// is written as usual.
TEST_F(VerilogOut, LeavesOutThePlacementsThatCloseACycle)
{
    for (const char* cell : {"a", "b"}) create(cell, "symbol");
    cellView* a = create("a");
    cellView* b = create("b");
    addPin(b, "x", Dir::Input);
    place(a, "b", "symbol", "down", {{"x", "n"}});
    place(b, "a", "symbol", "up");
    // A schematic may hold its own symbol.
    place(a, "a", "symbol", "self");
    EXPECT_EQ(write(a), "module b ( x );\n\ninput x;\n\nendmodule\n\n"
                        "module a ();\n\n\nb down \n(\n  .x( n )\n);\nendmodule\n\n");
    EXPECT_EQ(messages.errors, "Recursive placement of cell a in cell a is left out (instance self)!\n"
                               "Recursive placement of cell a in cell b is left out (instance up)!\n");
    expectItCompiles();

    // The messages add up, so they are cleared before the second write. With topOnly b is not
    // entered, hence only the instance self is reported.
    messages = {};
    EXPECT_THAT(write(a, true), testing::AllOf(HasSubstr("b down"), testing::Not(HasSubstr("self"))));
    EXPECT_EQ(messages.errors, "Recursive placement of cell a in cell a is left out (instance self)!\n");
}

// Faults in the design are reported and the writing goes on: a pin without a net is still a port,
// an unbound instance is dropped. A file that cannot be opened raises in the constructor.
TEST_F(VerilogOut, ReportsFaults)
{
    cellView* top = create("top");
    top->dbCreatePin("open", nullptr, Dir::Input);
    place(top, "absent", "symbol", "u");
    EXPECT_EQ(write(top), "module top ( open );\n\ninput open;\n\nendmodule\n\n");
    EXPECT_EQ(messages.errors, "Inst master unbound for inst u!\nInstance u (master absent) is unbound!\n");
    EXPECT_EQ(messages.warnings, "Pin open of cell top has no net!\n");

    EXPECT_EQ(test::raisedBy([&] { io_VerilogOut(path("no/out.v")); }), "NULL Pointer: Verilog out file\n");
    // On Linux this device can be opened, but writing to it fails as on a full disk, so the error
    // can only come from the writing itself.
    io_VerilogOut full("/dev/full");
    full.writeVerilog(create("empty"));
    EXPECT_THAT(messages.errors, HasSubstr("Error writing file /dev/full"));
}

// The source mixes escaped names, a keyword as a port, selects, a concatenation with a constant
// and ports tied to nets of other names. These must come back the same after a write and a second
// read.
TEST_F(VerilogOut, AHierarchyReadsBackAsItWas)
{
    const cellView* top = read("module top (a, z, \\y.q , t, pad); input [2:0] a; output [0:1] z; output \\y.q , t;\n"
                               "inout pad; wire [1:0] w; assign t = a[0]; assign pad = 1'b0; assign \\y.q = inner;\n"
                               "\\sub-1 \\u[0] (.d({a[2:1], 1'b1}), .q(w), .\\input (\\n:1 ), .hi(z[0]));\n"
                               "INV \\g/1 (.A(w[1]), .Z(z[1])); INV h (.A(\\n:1 ), .Z(inner)); endmodule\n"
                               "module \\sub-1 (d, q, \\input , hi); input [2:0] d; output [1:0] q; input \\input ;\n"
                               "output hi; assign hi = 1'b1; assign q[0] = d[0];\n"
                               "INV g (.A(d[2]), .Z(q[1])); INV k (.A(1'b0)); endmodule");
    // A multiset leaves the order of pins and instances out of the comparison but still counts
    // duplicates. The modules are looked up anew at each call, so the second call sees what the
    // second read has left.
    const auto state = [this] {
        std::multiset<std::string> words;
        for (const cellView* cv : {module("top"), module("sub-1")}) {
            for (const cdb::pin* pin : cv->pins())
                words.insert(cv->cellName() + " pin " + pin->name() + "=" + pin->getNetName());
            // The text needs a name of its own: cppSplit returns views, which must not outlive the
            // string they point into while the loop runs.
            const std::string text = wiring(cv);
            for (const std::string_view instance : cppSplit(text, ")")) words.emplace(cppTrim(instance));
        }
        return words;
    };
    const std::multiset<std::string> before = state();
    const std::string text = write(top, false, "verilog");
    expectItCompiles();
    read(text);
    EXPECT_EQ(messages.warnings + messages.errors, "");
    EXPECT_EQ(state(), before);
}

} // namespace
