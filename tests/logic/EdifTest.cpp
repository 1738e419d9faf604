/*
 * Runs the EDIF reader and writer on files and compares the database they leave, the text they
 * write and the messages they log. The fixture's read, readView and write pass everything through
 * in.edif and out.edif, and describe turns a cellView into sorted lines, so that a design can be
 * compared before and after a round trip. LegalityCheck parses written text again and checks its
 * names and references on its own. The message log and the open libraries carry over from step to
 * step within a test, so several tests clear the log or close the libraries before going on.
 */
#include "logic/io_EdifIn.h"
#include "logic/io_EdifOut.h"
#include "platform/cdb/dbVisit.h"
#include "platform/cdb/techFile.h"
#include "support/Fixture.h"

#include <QRegularExpression>

namespace {

using namespace cdb;
using testing::Contains;
using testing::ElementsAre;
using testing::HasSubstr;

// Holds a written file against the standard's rules on identifiers and on definition before use.
class LegalityCheck {
public:
    // All the checking happens in the constructor, so a temporary is enough. Callers need the
    // braces of LegalityCheck{written}, because LegalityCheck(written); would declare a variable
    // called written.
    explicit LegalityCheck(const std::string& content) : m_text(content)
    {
        EXPECT_TRUE(m_text.isBalanced());
        // EXPECT_TRUE does not end the test when it fails, so the balance is asked for again
        // before the forms are walked.
        if (m_text.isBalanced()) visit(m_text.contents().front(), "", "");
    }

private:
    // Goes down through first arguments until it meets a word, so (rename u_47_1 "u%47%1") gives
    // u_47_1. Whatever follows from a blank and a quote onwards is cut off.
    static std::string identifier(EdifArgument name)
    {
        while (name.isForm()) name = name.arguments().front();
        const std::string word(name.text().substr(0, name.text().find(" \"")));
        // A letter, or an ampersand with one more character, and then at most 254 further
        // characters. Thus &1x passes and 1x does not.
        static const QRegularExpression legal("^([A-Za-z]|&[A-Za-z0-9_])[A-Za-z0-9_]{0,254}$");
        EXPECT_TRUE(legal.match(word.c_str()).hasMatch()) << word;
        // With case folded, names that differ only in case clash in m_defined and m_masters. The
        // writer therefore has to rename one of them, as it does with the ports z and Z_1.
        return cppToLower(word);
    }

    static std::string nameOf(const EdifArgument& form) { return identifier(form.arguments().front()); }
    static EdifArgument second(const EdifArgument& form) { return form.arguments().rest().front(); }
    // A key that is already in the set fails the test, so a name can be defined only once in its
    // scope.
    void define(const std::string& key) { EXPECT_TRUE(m_defined.insert(key).second) << key; }
    // Only keys inserted so far count, which makes this a check of the order in the file as well
    // as of existence.
    void use(const std::string& key) { EXPECT_TRUE(m_defined.contains(key)) << key; }

    // Walks the forms in file order. Both scope strings are passed by value, so what a form
    // appends reaches its children but not its siblings. Inside view alt of cell &1x in library
    // parts, view is parts/&1x/alt.
    void visit(const EdifArgument& form, std::string lib, std::string view)
    {
        // Both scopes start again at the library's name, and the cell and view forms below it then
        // extend only the second.
        if (form.is("library") || form.is("external")) define(view = lib = nameOf(form));
        if (form.is("cell") || form.is("view")) define(view += "/" + nameOf(form));
        // Figure groups are keyed by library and not by view, so a figure can use only groups that
        // its own library has already defined.
        if (form.is("figureGroup")) define(lib + " group " + nameOf(form));
        if (form.is("figure") || form.is("display")) use(lib + " group " + nameOf(form));
        if (form.is("port") || form.is("net")) define(view + " " + std::string(form.keyword()) + " " + nameOf(form));
        // Called for the check inside identifier alone. Nothing is defined, as different owners
        // may have properties of the same name.
        if (form.is("property")) nameOf(form);
        if (form.is("portImplementation")) use(view + " port " + nameOf(form));
        // The shape is (instance name (viewRef view (cellRef cell (libraryRef lib)))), so two
        // steps through the second argument reach the cellRef. The key put together from it, such
        // as parts/&1x/alt, is the one made at the view's definition, so a master that is written
        // after its placement fails here.
        if (form.is("instance")) {
            const EdifArgument cell = second(second(form));
            const std::string master = nameOf(second(cell)) + "/" + nameOf(cell) + "/" + nameOf(second(form));
            use(master);
            EXPECT_TRUE(m_masters.emplace(view + " " + nameOf(form), master).second);
        }
        // With an instanceRef the port is looked up in the placed master: (portRef Z_1
        // (instanceRef u_47_1)) asks for "parts/&1x/alt port z_1". Otherwise it is a port of the
        // enclosing view. An instance not seen yet gives an empty master, and the key made from
        // that is not defined, so instances must come before the nets that join them.
        if (form.is("portRef"))
            use((second(form).isForm() ? m_masters[view + " " + nameOf(second(form))] : view) + " port " +
                nameOf(form));
        for (const EdifArgument& argument : form.arguments()) visit(argument, lib, view);
    }

    EdifText m_text;
    // Keys look like parts/&1x/alt for a view, "parts/&1x/alt port z" for a port and "work group
    // wire" for a figure group, all in lower case.
    std::set<std::string> m_defined;
    // Leads from a view and an instance name to the key of the placed view, for example from
    // "work/top/symbol u_47_1" to parts/&1x/alt.
    std::map<std::string, std::string> m_masters;
};

std::string propertiesOf(const dbObj& object)
{
    // PrintToString puts strings in quotes and leaves numbers bare, so a property that changes its
    // type from integer to string on the way shows up as a difference.
    std::string text;
    for (const prop& p : object.dbGetPropList())
        text += " " + p.name() + "=" + std::visit([](const auto& v) { return testing::PrintToString(v); }, p.value());
    return text;
}

// One line for each thing that the cellView holds.
std::multiset<std::string> describe(const char* libName, const char* cellName, const char* viewName)
{
    // createLib serves as a lookup here: for a library that is already open it hands back that
    // library with its contents.
    const cellView* cv = db::createLib(libName)->dbFindCellViewByName(cellName, viewName);
    // A missing view becomes a line of its own, so a failed comparison says so instead of
    // following a null pointer.
    if (!cv) return {"missing"};
    // The multiset makes the result independent of the order of creation, yet still counts
    // duplicates. It also sorts the lines, which is why some tests can list them with ElementsAre
    // in alphabetical order.
    std::multiset<std::string> lines{"cellView" + propertiesOf(*cv)};
    for (const lpp* pair : cv->lpps()) {
        for (const figure* object : pair->objects()) {
            // The number after the object's name is its layer, and the brackets hold its bounding
            // box.
            std::string line =
                object->objName() + cppFormat(" %d ", pair->layer()) + testing::PrintToString(object->bBox());
            if (const auto* text = cdb::dbCast<const label>(object))
                line += cppFormat(" %s %s %d", text->theLabel().c_str(), getOrient(text->orient()),
                                  static_cast<int>(text->align()));
            if (const auto* placed = cdb::dbCast<const inst>(object))
                line += " " + placed->name() + " of " + placed->cellName() + " " + getOrient(placed->orient());
            lines.insert(line + (object->getNet() ? " on " + object->getNet()->name() : "") + propertiesOf(*object));
        }
    }
    // Pins and instance pins stay in the net's own order within the line, so a change of that
    // order counts as a difference, unlike the order of the lines.
    for (const net* signal : cv->nets()) {
        std::string line = "net " + signal->name();
        for (const pin* terminal : signal->pins()) line += " pin " + terminal->name() + " " + terminal->getDirStr();
        for (const instPin* c : signal->instPins()) line += " " + c->getInst()->name() + "." + c->name();
        lines.insert(line + propertiesOf(*signal));
    }
    return lines;
}

class Edif : public test::Fixture {
protected:
    // Each call overwrites the same in.edif, so messages that name the file can be predicted with
    // path("in.edif").
    void read(const std::string& content, bool useFileUnits = true)
    {
        io_EdifIn().read(writeFile("in.edif", content).c_str(), useFileUnits);
    }

    void readView(const std::string& forms, const char* viewType = "SCHEMATIC")
    {
        read("(edif x (library work (cell c (view symbol (viewType " + std::string(viewType) + ") " + forms + "))))");
    }

    // Libraries named in externalLibs come out as external forms, which give the interfaces of
    // their cells.
    std::string write(const char* libName, const char* cellName, const char* externalLibs = "")
    {
        io_EdifOut().write(libName, cellName, "schematic", path("out.edif").c_str(), externalLibs);
        return test::readFile(path("out.edif"));
    }

    const std::string sample = test::readFile(test::sourcePath("fuzz/inputs/edif/two-levels.edif"));
};

TEST_F(Edif, ReadsSymbolsAndSchematics)
{
    read(sample);
    EXPECT_EQ(messages.all, "EDIF TARNIK_EDIF written 9:3:0 2024/5/7\n");
    const techFile* tech = db::getLibByName("z parts")->tech();
    const Layer& note = tech->layerTable(tech->getLayerNum("note#1", "drawing"));
    EXPECT_TRUE(note.color == QColor(10, 20, 30) && !note.visible);

    // Each pin brings three shapes of its own besides the drawn ones: an ellipse and a rectangle
    // on its net, and a label with its name.
    EXPECT_THAT(describe("z parts", "inv/1", "symbol"),
                testing::UnorderedElementsAre(
                    R"x(cellView model="say \"hi\" (50%)")x", "net a<0> pin a<0> INPUT", "net Y pin Y OUTPUT",
                    "net vdd pin vdd INOUT", "rectangle 4079 (0 -40 100 40)",
                    "label 4072 (50 30 50 30) [@cellName] R0 6", "label 4075 (50 -30 50 -30) [@instName] R90 2",
                    "rectangle 4083 (20 -20 30 20)", "polygon 4083 (30 -20 70 20)", "line 4083 (0 0 20 0)",
                    "ellipse 4083 (70 -5 80 5)", "arc 4083 (40 -10 60 0)", "ellipse 4076 (-2 -2 2 2) on a<0>",
                    "rectangle 4085 (-2 -2 2 2) on a<0>", "label 4075 (0 0 0 0) a<0> R0 2",
                    "ellipse 4076 (98 -2 102 2) on Y", "rectangle 4085 (98 -2 102 2) on Y",
                    "label 4075 (100 0 100 0) Y R0 2"));
    // Boxes of instances follow from the symbol above. Its pin shapes widen the body from 0..100
    // to -2..102, so U2, whose box runs from 298 to 402, sits at x = 300.
    EXPECT_THAT(describe("design", "buf", "schematic"),
                testing::UnorderedElementsAre(
                    "cellView", R"x(inst 4094 (98 -40 202 40) u 1 of inv/1 MX w=1.5e-06 m=3 on=true 2nd="x:y")x",
                    "inst 4094 (298 -40 402 40) U2 of inv/1 R0",
                    R"x(inst 4094 (-10 -5 0 5) p0 of ipin R0 use="pin" pinName="in!")x",
                    "ellipse 4076 (-2 -2 2 2) on first", "label 4075 (0 0 0 0) in! R0 1",
                    "label 4076 (10 10 10 10) in! R0 1", "net first pin in! INPUT u 1.a<0>",
                    "line 4084 (0 0 100 0) on first", "net mid<3> u 1.Y U2.a<0>",
                    "label 4084 (250 5 250 5) mid<3> R0 3", "line 4084 (200 0 250 0) on mid<3>",
                    "line 4084 (250 0 300 0) on mid<3>", "line 4084 (250 0 250 50) on mid<3>",
                    "ellipse 4084 (246 -4 254 4) on mid<3>", "net out pin out OUTPUT U2.Y"));
    // The two instances differ only in case and must stay two. This also gives the round trip
    // below a pair of names that the writer has to tell apart.
    EXPECT_THAT(describe("design", "top", "schematic"), Contains("net n x0.out X0.a<0>"));
}

TEST_F(Edif, WhatIsWrittenIsLegalAndReadsBackTheSame)
{
    // Called once before writing and once after reading back, so both snapshots cover the same
    // four cellViews and leave out the same labels.
    const auto everything = [] {
        std::vector all{describe("z parts", "inv/1", "symbol"), describe("design", "buf", "symbol"),
                        describe("design", "buf", "schematic"), describe("design", "top", "schematic")};
        // Each pin's name is written as a display, which reading adds to the label that it makes anyway.
        for (auto& lines : all)
            std::erase_if(lines, [](const std::string& line) { return line.starts_with("label 4076"); });
        return all;
    };
    read(sample);
    const auto before = everything();
    const std::string written = write("design", "top");
    LegalityCheck{written};
    // Without this the second read would meet the libraries of the first, and the comparison could
    // pass on what was left in memory.
    db::closeLibraries();
    read(written);
    EXPECT_EQ(everything(), before);
    EXPECT_EQ(messages.errors + messages.warnings, "");

    const std::string partial = write("design", "buf", "work");
    LegalityCheck{partial};
    EXPECT_THAT(partial, HasSubstr("\n (external work\n"));
}

TEST_F(Edif, WritesTheExpectedText)
{
    // The name starts with a digit, which is not legal in EDIF, so it is written as &1x with a
    // rename. The symbol view made next is not the one placed; the expected viewRef alt shows that
    // the writer follows the instance's real master.
    cellView* gate = db::createLib("parts")->dbOpenCellView("1x", "alt", 'w');
    gate->lib()->dbCreateView("symbol", ViewType::Symbol);
    // EDIF ports are expected with three directions here: Tristate comes out as OUTPUT and,
    // further down, FeedThru as INOUT.
    gate->dbCreatePin("z", nullptr, db_PinDirection::Tristate);
    cellView* top = lib->dbOpenCellView("top", "schematic", 'w');
    inst* placed = top->dbCreateInst(gate, {-5, 7}, orient_t::MYR90, 1, "u/1");
    // Written as an integer mantissa and a power of ten: (E -15 -7) is -15 times 10 to the -7,
    // which is -1.5e-6.
    placed->dbAddProp("l", -1.5e-6);
    // Characters with a meaning in the file are written as their decimal ASCII codes between
    // percent signs: / is 47, : is 58, the quote is 34 and the line break is 10. The percent sign
    // itself becomes %37%, or reading could not tell it from an escape.
    placed->dbAddProp("s", "a/b:\"\n%");
    net* supply = top->dbCreateNet("vdd!");
    top->dbCreatePin("p", supply, db_PinDirection::FeedThru);
    // The gate has only a pin z, so Z is a port that the instance alone knows. The external form
    // must still declare it, as INOUT, and as it differs from z only in case it becomes Z_1.
    placed->dbCreateInstPin(supply, "Z");
    top->dbCreateLine(std::array{Point(0, 0), Point(0, 9)}, kWireLayer)->setNet(supply);
    // Figure group names must be unique within a library, so two purposes of one layer name cannot
    // both be written as PIN. The purpose is kept as a property, from which the layer can be told
    // again.
    for (const char* purpose : {"net", "drawing"})
        lib->tech()->color(lib->tech()->createLayer("PIN", purpose), Qt::blue);

    // The scale reads as 1000 database units to 1e-6 metre, that is 1000 units per micron.
    const std::string written = write("work", "top", "parts");
    LegalityCheck{written};
    EXPECT_THAT(written, HasSubstr(R"x(
 (external parts
  (edifLevel 0)
  (technology (numberDefinition))
  (cell (rename &1x "1x") (cellType GENERIC)
   (view alt (viewType GRAPHIC)
    (interface
     (port z (direction OUTPUT))
     (port (rename Z_1 "Z") (direction INOUT))
    )
   )
  )
 )
 (library work
  (edifLevel 0)
  (technology
   (numberDefinition
    (scale 1000 (E 1 -6) (unit DISTANCE))
   )
   (figureGroup (rename PIN_1 "PIN")
    (color 0 0 255)
    (visible (true))
    (property layerNumber (integer 1))
    (property purpose (string "drawing"))
   )
)x"));
    // The schematic goes into the contents of the one view form, beside the interface. Blanks at
    // the ends of lines, as after joined, path and pointList, belong to the expected text, so an
    // editor that strips them breaks this test.
    EXPECT_THAT(written, testing::EndsWith(R"x(
  (cell top (cellType GENERIC)
   (view symbol  (viewType SCHEMATIC)
    (interface
     (port p (direction INOUT))
    )
    (contents
     (page SH1
      (instance (rename u_47_1 "u%47%1")
       (viewRef alt (cellRef &1x (libraryRef parts)))
       (transform
        (orientation MYR90)
        (origin (pt -5 7))
       )
       (property l (number (E -15 -7)))
       (property s (string "a%47%b%58%%34%%10%%37%"))
      )
      (net (rename vdd_33_ "vdd!")
       (joined 
        (portRef p)
        (portRef Z_1 (instanceRef u_47_1))
       )
       (figure wire
        (path 
         (pointList 
          (pt 0 0)
          (pt 0 9)
         )
        )
       )
      )
     )
    )
   )
  )
 )
)
)x"));

    // The external form's renames lead back to the open library's own names.
    lib->dbDeleteCellView("top", "schematic");
    read(written);
    EXPECT_THAT(describe("work", "top", "schematic"), Contains("net vdd! pin p INOUT u/1.Z"));
    // Compares pointers: the instance must refer to the cellView that was open all along, not to a
    // copy made from the external form.
    EXPECT_EQ(lib->dbFindCellViewByName("top", "schematic")->instances().first()->getMaster(), gate);
}

TEST_F(Edif, CellsAreDefinedBeforeUseAndFailuresAreReported)
{
    // Mode 'a' keeps what the cellView holds, so the two calls for top leave both A and B in it.
    const auto place = [&](const char* parent, const char* child) {
        lib->dbOpenCellView(parent, "schematic", 'a')
            ->dbCreateInst(lib->dbOpenCellView(child, "symbol", 'a'), {}, orient_t::R0);
    };
    // C is placed by both A and B but may be written only once, and before either of them.
    for (const auto& [parent, child] : {std::pair("top", "A"), {"top", "B"}, {"A", "C"}, {"B", "C"}, {"C", "hidden"}})
        place(parent, child);
    cellView* leaf = lib->dbFindCellViewByName("C", "symbol");
    // The property stops the writer from going down into C's schematic, so the cell hidden does
    // not appear in the expected order.
    leaf->dbAddProp("nlAction", "ignore");
    // A span of 360 degrees makes a full circle. It is written as two opposite points, (-10 0) and
    // (10 0), and the start angle of 30 is lost.
    leaf->dbCreateArc({0, 0}, 10, 10, 30, 360, kSymbolLayer);
    const std::string written = write("work", "top");
    LegalityCheck{written};
    std::string order;
    // Two blanks before the bracket pick out the cell forms directly inside a library, and the
    // second word of such a line is the cell's name.
    for (const std::string_view line : cppSplit(written, "\n")) {
        if (line.starts_with("  (cell ")) order += std::string(cppSplit(line)[1]) + " ";
    }
    EXPECT_EQ(order, "C B A top ");
    EXPECT_THAT(written, HasSubstr("(circle \n        (pt -10 0)\n        (pt 10 0)\n"));
    EXPECT_EQ(messages.errors, "");

    lib->dbOpenCellView("mask", "layout", 'w');
    io_EdifOut().write("work", "mask", "layout", "/dev/null", "");
    EXPECT_EQ(messages.warnings, "Cell mask has neither a schematic nor a symbol, and is written empty\n");

    // Masters that only a netlist or a layout gives are written all the same, without an error.
    messages = {};
    cellView* netlist = db::createLib("cells")->dbOpenCellView("nch", "netlist", 'w');
    // A view type of Symbol is enough for the netlist view to pass as a symbol, so the warnings
    // below name only pad.
    netlist->getView()->viewType(ViewType::Symbol);
    cellView* bare = db::getLibByName("cells")->dbOpenCellView("pad", "layout", 'w');
    cellView* chip = lib->dbOpenCellView("chip", "schematic", 'w');
    chip->dbCreateInst(netlist, {}, orient_t::R0, 1, "m1")->dbCreateInstPin(chip->dbCreateNet("a"), "D");
    chip->dbCreateInst(bare, {}, orient_t::R0, 1, "p1")->dbCreateInstPin(chip->dbCreateNet("a"), "PAD");
    // A second placement of pad must not repeat the warning, which is given once for the cell and
    // names the first instance, p1.
    chip->dbCreateInst(bare, {}, orient_t::R0, 1, "p2");
    const std::string withBareCells = write("work", "chip");
    LegalityCheck{withBareCells};
    EXPECT_THAT(withBareCells, HasSubstr("(cell pad (cellType GENERIC)\n   (view symbol  (viewType SCHEMATIC)\n"
                                         "    (interface\n     (port PAD (direction INOUT))\n"));
    EXPECT_EQ(messages.errors, "");
    EXPECT_EQ(messages.warnings, "Cell pad of instance p1 has neither a schematic nor a symbol, and is written with "
                                 "the ports that its instances use\n");
    // Every cell of a design from LEF gives one, up to the cap.
    const int cap = std::exchange(db::m_MaxErrCount, 1);
    messages = {};
    chip->dbCreateInst(db::getLibByName("cells")->dbOpenCellView("tap", "layout", 'w'), {}, orient_t::R0, 1, "t1");
    write("work", "chip");
    // The text is found twice though the cap is one: once in the warning that is shown and once in
    // the line that sums up the suppressed one.
    EXPECT_EQ(test::countOf(messages.warnings, "has neither a schematic nor a symbol"), 2U);
    EXPECT_THAT(messages.warnings, HasSubstr("Further warnings will be suppressed\nSuppressed 1 more warning like: "));
    db::m_MaxErrCount = cap;

    // On Linux /dev/full can be opened but refuses data, so it reaches the error on writing, while
    // /no/folder already fails on opening. Errors pile up over the loop, hence the search for a
    // part of the text.
    const std::array<const char*, 4> cases[] = {{"none", "top", "/dev/null", "Library none not found!\n"},
                                                {"work", "x", "/dev/null", "CellView x  schematic not found!\n"},
                                                {"work", "top", "/no/folder", "Can't open file /no/folder for write\n"},
                                                {"work", "top", "/dev/full", "Error writing file /dev/full"}};
    for (const auto& [libName, cellName, file, message] : cases) {
        io_EdifOut().write(libName, cellName, "schematic", file, "");
        EXPECT_THAT(messages.errors, HasSubstr(message));
    }
}

TEST_F(Edif, APlacementThatClosesACycleIsLeftOut)
{
    // The connection on net n matters: when the instance is left out its portRef must go too, or
    // it would name an instance that the file does not define.
    const auto place = [&](const char* parent, const char* child, const char* name) {
        cellView* cv = lib->dbOpenCellView(parent, "schematic", 'a');
        cv->dbCreateInst(lib->dbOpenCellView(child, "symbol", 'a'), {}, orient_t::R0, 1, name)
            ->dbCreateInstPin(cv->dbCreateNet("n"), "x");
    };
    // The cells run top, A, B and then back to A and to top. Each placement refers to a symbol, so
    // the cycle exists between cells and closes only through their schematics.
    place("top", "A", "a1");
    place("A", "B", "b1");
    place("B", "A", "up");
    place("B", "top", "far");
    const std::string written = write("work", "top");
    LegalityCheck{written};
    EXPECT_THAT(written,
                testing::AllOf(HasSubstr("(instance b1"), testing::Not(HasSubstr("(instance up")),
                               testing::Not(HasSubstr("(instanceRef up")), testing::Not(HasSubstr("(instance far"))));
    EXPECT_EQ(messages.errors, "Recursive placement of cell A in cell B is left out (instance up)!\n"
                               "Recursive placement of cell top in cell B is left out (instance far)!\n");
}

TEST_F(Edif, OnlyTheScaleOfAnEmptyLibrarySetsItsUnits)
{
    // The first number counts units and the second gives their length in metres. One unit of 1e-9
    // makes 1000 per micron, and one of 254e-6, a hundredth of an inch, makes 100 per inch. The
    // rows share one library, so their order counts: the unreadable x expects the 100 per inch
    // left by the row before. A length of zero, which cannot be divided by, expects 1 per micron.
    const std::tuple<const char*, bool, int, UserUnit> cases[] = {
        {"1000 (e 1 -6)", false, 160, UserUnit::Inch}, {"2000 (e 1 -6)", true, 2000, UserUnit::Micron},
        {"1 (e 1 -9)", true, 1000, UserUnit::Micron},  {"1 (e 254 -6)", true, 100, UserUnit::Inch},
        {"x (e 1 -6)", true, 100, UserUnit::Inch},     {"5 0", true, 1, UserUnit::Micron}};
    const auto file = [](const std::string& scale) {
        return "(edif x (library work (technology (numberDefinition (scale " + scale + " (unit DISTANCE))))))";
    };
    for (const auto& [scale, useFileUnits, units, userUnit] : cases) {
        read(file(scale), useFileUnits);
        EXPECT_EQ(std::pair(lib->dbuPerUU, lib->userUnits), std::pair(units, userUnit)) << scale;
    }
    // Gives the library its first cell. From here on a scale must not change the units, since that
    // would resize what is already drawn.
    readView("(interface)");
    read(file("77 (e 1 -6)"));
    EXPECT_EQ(lib->dbuPerUU, 1);
    EXPECT_THAT(messages.warnings, HasSubstr("keeps its 1 units per micron"));
}

TEST_F(Edif, PropertiesAndDisplaysStayWithTheirOwners)
{
    // Properties and displays sit inside forms that have places and owners of their own. The
    // origins (5 5) and (7 7) belong to labels and must not move instance i, and the property of
    // the instance that cannot be placed must not fall to the cellView or to i.
    readView(R"x((interface (port A (property onPin (integer 1))) (property onCell (integer 2)))
        (contents
         (instance (name i (display wire (origin (pt 5 5)))) (viewRef symbol (cellRef c))
          (propertyDisplay w (display instance (orientation R90) (origin (pt 7 7)))))
         (instance lost (viewRef symbol (cellRef c (libraryRef absent))) (property stray (integer 3)))
         (net n (property onNet (integer 4)))
         (figure wire (rectangle (pt 0 0) (pt 1 1)))))x");
    EXPECT_EQ(messages.errors, "Library absent not found!\n");
    EXPECT_THAT(describe("work", "c", "symbol"), Contains("cellView onCell=2"));
    // Asked of the pin directly, because describe prints the properties of nets but not those of
    // their pins.
    EXPECT_EQ(lib->dbFindCellViewByName("c", "symbol")->dbFindPinByName("A")->dbGetIntProp("onPin"), 1);
    EXPECT_THAT(describe("work", "c", "schematic"),
                ElementsAre("cellView", testing::EndsWith(") i of c R0"), "label 4075 (7 7 7 7) w R90 2",
                            "label 4084 (5 5 5 5) i R0 2", "net n onNet=4", "rectangle 4084 (0 0 1 1)"));
    EXPECT_EQ(lib->dbFindCellViewByName("c", "schematic")->dbFindInstByName("i")->origin(), Point());
}

TEST_F(Edif, ReadsWhatOtherEditorsWrite)
{
    // The arc's middle point (3.001, 4) lies almost on the circle of radius 5 about the origin,
    // which gives the box (0 0 5 5). The nested nets called part must hand their wires to a and b
    // instead of becoming nets themselves. In the nested portRef the name next to the instanceRef
    // counts, so the result is i.bundle. The last integer is one more than 32 bits can hold, and
    // net big must outlive it.
    read(R"x((edif x (library work
        (cell c
         (view symbol (viewType SCHEMATIC)
          (interface
           (symbol (figure device (openShape (curve (arc (pt 5 0) (numberPoint (e 3001 -3) 4) (pt 0 5))))))
           (property model (string "m"))))
         (view schematic (viewType SCHEMATIC) (interface)
          (contents (instance i (viewRef symbol (cellRef c)))
           (net a (joined (portRef A (instanceRef i)) (portRef B (portRef bundle (instanceRef i))))
            (net part (joined) (figure wire (path (pointList (pt 0 0) (pt 0 9))))))
           (net b (joined) (net part (joined) (figure wire (path (pointList (pt 7 0) (pt 7 9))))))
           (net big (property p (integer 4294967296))))))
        (cell last
         (view symbol (viewType GRAPHIC) (interface) (contents (figure device (dot (pt 0 0)))))
         (view schematic (viewType SCHEMATIC) (interface))))))x");
    EXPECT_EQ(messages.all, "Line 12 of " + path("in.edif") +
                                ": the integer '4294967296' is out of its range, -2147483648 to 2147483647, and the "
                                "form 'integer' is skipped\n");
    EXPECT_THAT(describe("work", "c", "symbol"), ElementsAre("arc 4083 (0 0 5 5)", "cellView model=\"m\""));
    EXPECT_THAT(describe("work", "c", "schematic"),
                ElementsAre("cellView", HasSubstr("i of c"), "line 4084 (0 0 0 9) on a", "line 4084 (7 0 7 9) on b",
                            "net a i.A i.bundle", "net b", "net big"));
    // The last cell's views have not turned those of the first, whose schematic places its own symbol.
    messages = {};
    EXPECT_THAT(write("work", "c"), testing::AllOf(HasSubstr("(arc"), HasSubstr("(net a")));
    EXPECT_EQ(messages.errors, "Recursive placement of cell c in cell c is left out (instance i)!\n");
}

TEST_F(Edif, APinsPortIsItsShapeAndNotItsConnectionDot)
{
    // Gives the number of ports instead of a shape when there is not exactly one, so a failure
    // shows which of the two went wrong.
    const auto portOf = [] {
        const cellView* symbol = db::getLibByName("z parts")->dbFindCellViewByName("inv/1", "symbol");
        const std::vector<shape*>& ports = symbol->dbFindPinByName("Y")->ports();
        return ports.size() == 1 ? ports[0]->objName() + cppFormat(" %d", ports[0]->layer())
                                 : "ports: " + std::to_string(ports.size());
    };
    read(sample);
    EXPECT_EQ(portOf(), "rectangle 4085");
    // Pin Y has a rectangle with its first corner at (98 -2) and a dot at its centre, (100 0).
    const std::string written = write("design", "top");
    // Other readers too take the first shape for the port.
    EXPECT_LT(written.find("(pt 98 -2)"), written.find("(dot (pt 100 0))"));
    db::closeLibraries();
    read(written);
    EXPECT_EQ(portOf(), "rectangle 4085");
}

TEST_F(Edif, CellsOfOneDisplayNameStayApart)
{
    // A real netlist has them by the hundred.
    db::m_MaxErrCount = 1;
    std::string cells;
    for (const auto& [name, port] :
         {std::pair{"(rename INV_1 \"INV\")", "A"}, {"(rename INV_2 \"INV\")", "B"}, {"INV", "C"}}) {
        cells += cppFormat("(cell %s (view symbol (viewType SCHEMATIC) (interface (port %s))))", name, port);
    }
    // References go by identifier and not by display name, and here the two cross over: identifier
    // INV_2 is read as cell INV_1, while identifier INV_1 is the cell that got the name INV. The
    // ports A, B and C tell which cell each instance really reached.
    read("(edif x (library work " + cells +
         "(cell top (view symbol (viewType SCHEMATIC) (interface) (contents"
         " (instance u1 (viewRef symbol (cellRef INV_1))) (instance u2 (viewRef symbol (cellRef INV_2)))"
         " (instance u3 (viewRef symbol (cellRef INV)))"
         " (net n (joined (portRef A (instanceRef u1)) (portRef B (instanceRef u2)) (portRef C (instanceRef "
         "u3)))))))))");
    EXPECT_EQ(messages.warnings, "Cell INV_2 is read as INV_1, as another cell of library work is called INV\n"
                                 "Further warnings will be suppressed\n"
                                 "Suppressed 1 more warning like: Cell INV is read as INV_2, as another cell of "
                                 "library work is called INV\n");
    const cellView* top = lib->dbFindCellViewByName("top", "schematic");
    std::string masters;
    for (const inst* placed : top->instances())
        masters += placed->name() + " " + placed->cellName() + " " + placed->getMaster()->pins().first()->name() + ", ";
    EXPECT_EQ(masters, "u1 INV A, u2 INV_1 B, u3 INV_2 C, ");
    EXPECT_THAT(describe("work", "top", "schematic"), Contains("net n u1.A u2.B u3.C"));
}

TEST_F(Edif, ANetlistLosesOnlyItsInterface)
{
    // In a view of type NETLIST the contents go into cellView symbol. The bit (member d 0) does
    // not take the INPUT of its array and becomes an INOUT pin, q is found under its display name
    // q$, and (member g 1) leads to instance g.
    readView(
        R"x((interface (port (array (rename d "d[1:0]") 2) (direction INPUT)) (port (rename q "q$") (direction OUTPUT)))
        (contents (instance g (viewRef NETLIST (cellRef AND2)) (portInstance A))
         (net w (joined (portRef (member d 0)) (portRef q) (portRef A (instanceRef (member g 1))))))
        )x",
        "NETLIST");
    EXPECT_EQ(messages.all, "Line 2 of " + path("in.edif") + ": Unimplemented keyword 'portInstance', skipped\n");
    EXPECT_THAT(describe("work", "c", "symbol"), Contains("net w pin (member d 0) INOUT pin q$ OUTPUT g.A"));
}

TEST_F(Edif, AFaultyFormIsReportedAndSkipped)
{
    // The brackets are balanced, so this gets past the first check and must be stopped by a limit
    // on depth before the recursion uses up the stack.
    std::string deep;
    for (int i = 0; i < 100000; ++i) deep += "(symbol ";
    // The second arc is not quite straight: 1000000*2 - 2000001*1 is -1, so it passes the test for
    // colinear points, but its radius is near 1e18 units. The circle's corners each fit into 32
    // bits, while the 4000000000 between them does not.
    const std::pair<std::string, const char*> cases[] = {
        {"(figure absent (dot (pt 0 0)))", "Invalid layer for dot: -1\n"},
        {"(figure wire (rectangle (pt 0 0) (pt 1)))", "Missing argument in form 'rectangle'"},
        {"(figure wire (polygon (pointList (pt 0 0))))", "Can't create polygon"},
        {"(figure wire (arc (pt 0 0) (pt 1 1) (pt 2 2)))", "Arc points are colinear, arc skipped\n"},
        {"(figure wire (arc (pt 0 0) (pt 1000000 1) (pt 2000001 2)))", "Can't create arc"},
        {"(figure wire (circle (pt -2000000000 -2000000000) (pt 2000000000 2000000000)))", "Can't create circle"},
        {"(stringDisplay \"t\" (display absent))", "Invalid layer for label"},
        {"(net n (joined (portRef A (instanceRef I9))))", "Can't find inst I9\n"},
        {"(net n (contents))", "out of place"},
        {deep + std::string(100000, ')'), "nested too deeply"}};
    for (const auto& [forms, message] : cases) {
        messages = {};
        readView("(contents " + forms + ")");
        EXPECT_THAT(messages.errors, HasSubstr(message));
    }
    // All rows are read into the same cell, so a single shape left behind by any faulty form would
    // show here.
    EXPECT_EQ(lib->dbFindCellViewByName("c", "schematic")->getNumShapes(), 0U);

    messages = {};
    readView("(interface (port p) (portImplementation p (portImplementation q (figure pin (dot (pt 0 0))))))");
    EXPECT_EQ(messages.errors, "Form 'portImplementation' is out of place, skipped\n");
}

TEST_F(Edif, AMalformedFileIsRefused)
{
    // At least the last two characters are cut off, so the closing bracket is lost even if a line
    // break follows it. The exact comparison of messages shows that nothing is read before the
    // brackets are counted.
    for (size_t length = 1; length < sample.size() - 1; length += 7) {
        messages = {};
        read(sample.substr(0, length));
        ASSERT_EQ(messages.all, "Unmatched brackets, aborting.\n") << length;
    }
    read("(edif x (library a))\n(library b))");
    // The one library is the fixture's own. Neither a nor b may be created, although the first
    // edif form is complete before the stray bracket.
    EXPECT_EQ(db::m_libs.size(), 1);

    // These have balanced brackets but the wrong structure, which ends the whole read with an
    // exception instead of skipping a form.
    for (const char* text : {"", "text (edif x)", "(edif x (status word))"})
        EXPECT_THAT(test::raisedBy([&] { read(text); }), HasSubstr("Hit unreachable code! ")) << text;
    EXPECT_THAT(test::raisedBy([&] { readView("(contents (path (pt 0 0)))"); }), HasSubstr("Hit unreachable code! "));
    EXPECT_EQ(test::raisedBy([] { io_EdifIn().read("/absent", true); }), "Can't open file /absent\n");
}

// Each names the file and the line of the form at fault, and the rest of the file is read.
TEST_F(Edif, AFaultIsNamedAtItsLineAndTheFirstDefinitionHolds)
{
    using namespace std::string_literals;
    const auto at = [this](int line, const std::string& text) {
        return "Line " + std::to_string(line) + " of " + path("in.edif") + ": " + text + "\n";
    };
    // Each row gives the forms, the full text of the messages and part of a line that must still
    // be in the cell. The row with the NUL byte needs the s suffix, as a plain literal would end
    // there. Column 100 for the control character is the 64 characters that readView puts in
    // front, plus the 35 before it in the row, plus one.
    const struct {
        std::string forms, messages, holds;
    } cases[] = {
        {"(interface\n (portx y (direction OUTPUT))\n (port a (direction INPUT)))",
         at(2, "Unimplemented keyword 'portx', skipped"), "net a pin a INPUT"},
        {"(interface (port a (direction INPUT))\n (port a (direction OUTPUT)))",
         at(2, "port a is defined again, and the first definition, at line 1, holds"), "net a pin a INPUT"},
        {"(interface (port a) (port b)) (contents (net n (joined (portRef a)))\n(net n (joined (portRef b))))",
         at(2, "net n is defined again, and the first definition, at line 1, holds"), "net n pin a INOUT"},
        {"(contents (instance i (viewRef symbol (cellRef c)))\n\n(instance i (viewRef symbol (cellRef c))))",
         "Instance i of cell c is named twice, at line 1 and at line 3; the second is skipped\n", "i of c R0"},
        {"(contents (figure wire\n (rectangle (pt 0 0) (pt 1 1x)) (rectangle (pt 0 0) (pt 2 2))))",
         at(2, "the integer '1x' has 'x' after its number, and the form 'rectangle' is skipped"),
         "rectangle 4084 (0 0 2 2)"},
        {"(contents (net m (property p (float 1.5.2)) (property q (number (e 1 400))) (property r (integer 7))))",
         at(1, "the number '1.5.2' has '.2' after its number, and the form 'float' is skipped") +
             at(1, "the number '1e400' is out of range, and the form 'number' is skipped"),
         "net m r=7"},
        {"(contents\n(net n\0x (joined)) (net m))"s,
         at(2, "the file is damaged: it holds a NUL byte at column 7, and the form 'net' that holds it is skipped"),
         "net m"},
        {"(contents (net k (joined (portRef A\x01))) (net m))",
         at(1, "the file is damaged: it holds the control character 0x01 at column 100, and the form 'portRef' that "
               "holds it is skipped"),
         "net k"},
    };
    for (const auto& c : cases) {
        messages = {};
        // Definitions from the row before would count as the first ones. The fixture's library is
        // closed as well, so lib must be made again before it is used.
        db::closeLibraries();
        lib = db::createLib("work");
        readView(c.forms);
        EXPECT_EQ(messages.warnings + messages.errors, c.messages) << c.forms;
        // Ports end up in the symbol and nets in the schematic, so both are put together and a row
        // need not say where its line belongs.
        std::multiset<std::string> contents = describe("work", "c", "symbol");
        contents.merge(describe("work", "c", "schematic"));
        EXPECT_THAT(contents, Contains(HasSubstr(c.holds))) << c.forms;
    }

    // A byte-order mark, and a file that a crash cut short.
    messages = {};
    // The three bytes of the mark are passed over in silence, unlike the word before the edif form
    // that is refused in the test above.
    read("\xEF\xBB\xBF(edif x (library work))");
    EXPECT_EQ(messages.all, "");
    // A run of 100 NUL bytes gives one message, at its first byte, and not a hundred.
    read("(edif x (library work\n" + std::string(100, '\0'));
    EXPECT_EQ(messages.errors,
              at(2, "the file is damaged: it holds a NUL byte at column 1") + "Unmatched brackets, aborting.\n");
}

} // namespace
