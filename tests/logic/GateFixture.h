/*
 * Sets up a small library for tests of the Verilog reader and turns the cells that a read leaves
 * there into short strings. A test adjusts options, passes Verilog text to read() or flatten(),
 * and compares wiring(), ports(), namesOf() and the messages with expected text. Modules are
 * looked up in the view "verilog" and the flat design in "autoLayout". Both stay in lib, so a
 * second read in one test meets the cells of the first.
 */
#pragma once

#include "logic/io_VerilogIn.h"
#include "support/Fixture.h"

#include <set>

// A library with the leaf cell INV (A, Z), 10 x 20, and a site.
class GateFixture : public test::Fixture {
protected:
    GateFixture()
    {
        createGate(lib, "INV", {"A", "Z"});
        lib->dbOpenCellView("core", "site", 'w')->dbAddProp("site", true);
    }

    static cdb::cellView* createGate(cdb::library* home, const char* name, const std::vector<std::string>& pins,
                                     const char* view = "abstract")
    {
        cdb::cellView* gate = home->dbOpenCellView(name, view, 'w');
        gate->dbCreateRect({0, 0, 10, 20}, cdb::kBoundaryLayer);
        for (const std::string& pin : pins) gate->dbCreatePin(pin, gate->dbCreateNet(pin), cdb::db_PinDirection::InOut);
        return gate;
    }

    // These return the module "top", and its flat view.
    cdb::cellView* read(const std::string& text)
    {
        // Messages are cleared per read, so a test that reads in a loop sees those of the latest
        // text.
        messages = {};
        io_VerilogIn().read(writeFile("in.v", text), lib, options);
        return module("top");
    }
    cdb::cellView* flatten(const std::string& text)
    {
        // These settings stay in options, so a read() later in the same test flattens too.
        options.flatten = true;
        options.topCell = "top";
        // The module that read() returns is ignored; a refused flattening shows as a null flat
        // view.
        read(text);
        return lib->dbFindCellViewByName("top", "autoLayout");
    }
    cdb::cellView* module(const std::string& name) const { return lib->dbFindCellViewByName(name, "verilog"); }

    template <class Objects>
    static std::string namesOf(const Objects& objects)
    {
        std::string text;
        for (const auto* object : objects) text += (text.empty() ? "" : " ") + object->name();
        return text;
    }

    // "u1(A=a Z=n) u2(...)", the terminals sorted; a special connection has a '!'.
    static std::string wiring(const cdb::cellView* cv)
    {
        std::string text;
        for (const cdb::inst* instance : cv->instances()) {
            // Sorting by the text puts capitals first, as in "VDD=VDD! d=a", and a multiset would
            // show a terminal connected twice.
            std::multiset<std::string> connections;
            for (const cdb::instPin* c : instance->instPins())
                connections.insert(c->name() + "=" + c->getNetName() + (c->isSpecial() ? "!" : ""));
            text += (text.empty() ? "" : " ") + instance->name() + "(";
            for (const std::string& connection : connections) text += (text.back() == '(' ? "" : " ") + connection;
            text += ")";
        }
        return text;
    }

    // "<a >z=n <>VDD": each pin's direction and name, and its net where that has another name.
    static std::string ports(const cdb::cellView* cv)
    {
        std::string text;
        for (const cdb::pin* pin : cv->pins()) {
            // Indexed by the value of pinDir(), so the order must stay input, output, inout.
            const char* arrows[] = {"<", ">", "<>"};
            text += std::string(text.empty() ? "" : " ") + arrows[static_cast<int>(pin->pinDir())] + pin->name();
            if (pin->name() != pin->getNetName()) text += std::string("=") + pin->getNetName();
        }
        return text;
    }

    io_VerilogIn::Options options;
};
