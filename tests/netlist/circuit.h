/*
 * Turns a netlist held in the database into forms that a test can compare: a line of text for one
 * instance, or a set of nets for a whole circuit. The second is expanded through the subcircuits,
 * so a hierarchical netlist and a flat one can give equal results. The fixture fills the database
 * from CDL text or from a file and then looks up the cellView to compare.
 */
#pragma once

#include "netlist/io_CDLIn.h"
#include "support/Fixture.h"

#include <map>
#include <set>

namespace test {

// An instance as "master terminal=net ... property=value ...", with texts in quotes.
inline std::string describe(const cdb::inst& instance)
{
    std::string text = instance.cellName();
    for (const cdb::instPin* connection : instance.instPins())
        text += " " + connection->name() + "=" + connection->getNet()->name();
    for (const cdb::prop& property : instance.dbGetPropList()) {
        text += " " + property.name() + "=";
        text += property.stringValue() ? cppFormat("'%s'", property.stringValue())
                                       : cppFormat("%.12g", property.doubleValue());
    }
    return text;
}

// A circuit without its names. A device is known by its model, its properties and its place among its
// equals; a net is the set of terminals and pins that it joins.
using Connectivity = std::set<std::set<std::string>>;

// Follows subcircuit calls through the database, and so shares nothing with the flattener.
inline Connectivity connectivity(const cdb::cellView& top, const std::set<std::string>& globals = {})
{
    using Ports = std::map<std::string, std::string>;
    std::map<std::string, std::set<std::string>> nets;
    std::map<std::string, int> copies;
    const std::function<void(const cdb::cellView&, const std::string&, const Ports&)> walk =
        [&](const cdb::cellView& cv, const std::string& path, const Ports& outer) {
            for (const cdb::inst* instance : cv.instances()) {
                Ports ports;
                for (const cdb::instPin* connection : instance->instPins()) {
                    const std::string& net = connection->getNet()->name();
                    // A global keeps its bare name at every depth, and is tested first so that a
                    // port of the same name cannot rename it. A net named like a port becomes the
                    // caller's net. Other nets get the path: net a inside x1 is x1/a.
                    ports[connection->name()] = globals.contains(net) ? net
                                                : outer.contains(net) ? outer.at(net)
                                                                      : path + net;
                }
                // The property marks a subcircuit, which is entered instead of being listed as a
                // device. The master must be bound.
                if (instance->getMaster()->dbFindProp("pinorder")) {
                    walk(*instance->getMaster(), path + instance->name() + "/", ports);
                    continue;
                }
                std::string device = instance->cellName();
                for (const cdb::prop& p : instance->dbGetPropList())
                    device += cppFormat(" %s=%g", p.name().c_str(), p.doubleValue());
                // Equal devices become #0, #1 and so on in the order of the walk, so listing them
                // in another order can change the result.
                device += " #" + std::to_string(copies[device]++);
                for (const auto& [terminal, net] : ports) nets[net].insert(device + " " + terminal);
            }
        };
    walk(top, "", {});
    // Nets of the top have an empty path, so a pin joins the net that bears its own name.
    for (const cdb::pin* terminal : top.pins()) nets[terminal->name()].insert("pin " + terminal->name());
    for (const std::string& name : globals) nets[name].insert("global " + name);

    Connectivity result;
    for (const auto& [name, members] : nets) result.insert(members);
    return result;
}

class NetlistFixture : public Fixture {
protected:
    void readCdl(std::string_view text) { io_CDLIn(writeFile("in.cdl", text).c_str(), "work").read(); }
    cdb::cellView* netlist(cppText cell) const { return lib->dbFindCellViewByName(cell, "netlist"); }

    static cdb::cellView* readInto(const char* libName, const std::string& file, cppText cell)
    {
        io_CDLIn(file.c_str(), libName).read();
        return db::getLibByName(libName)->dbFindCellViewByName(cell, "netlist");
    }
};

} // namespace test
