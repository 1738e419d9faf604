/*
 * Registers the steps that read and write structural Verilog and apply ECO files. Each step
 * collects names and settings in declare and passes them to a reader or writer in run, once the
 * library is known. Reading has the most to prepare: pin layers that the user didn't name are
 * derived from the routing layers of the library's technology, which is why they can't be set as
 * plain defaults of the options.
 */
#include "logic/io_EcoIn.h"
#include "logic/io_VerilogIn.h"
#include "logic/io_VerilogOut.h"
#include "platform/cdb/techFile.h"
#include "platform/utility/cppException.h"
#include "steps.h"

namespace app {

namespace {

// The lowest routing layer that runs that way, else the lowest of all.
short lowestRoutingLayer(const cdb::techFile& tech, cdb::db_RouteDir direction)
{
    // Remembers the first routing layer met, in case none runs the wanted way. If layer 3 is
    // vertical routing and layer 5 horizontal routing, a horizontal search passes 3 and returns 5;
    // without layer 5 it returns 3. With no routing layer at all the result is kNoLayer, which the
    // caller must check.
    short lowest = cdb::kNoLayer;
    // Lowest means the smallest layer number, so the result depends on the order of layers in the
    // technology.
    for (short layer = 0; layer < tech.numUserLayers(); ++layer) {
        if (tech.getLayerType(layer) != cdb::lyrType::Routing) continue;
        if (tech.getLayerDir(layer) == direction) return layer;
        if (lowest == cdb::kNoLayer) lowest = layer;
    }
    return lowest;
}

// A shape of another purpose than "pin" would pass for routing in a DEF file.
short defaultPinLayer(const cdb::techFile& tech, cdb::db_RouteDir direction)
{
    const short routing = lowestRoutingLayer(tech, direction);
    // Must come before the name lookup below, which needs a real layer.
    if (routing == cdb::kNoLayer) return cdb::kPinShapeLayer;
    const short pin = tech.getLayerNum(tech.getLayerName(routing), "pin");
    // A technology without a "pin" purpose for this layer still gets pins, on the routing layer
    // itself.
    return pin == cdb::kNoLayer ? routing : pin;
}

// Reads a netlist into the library and, with --flatten, also makes a flat view of one module. Most
// options are bound straight to the reader's own Options; only the two pin layers wait for run, as
// finding them takes a library.
class ReadVerilog : public Step {
public:
    void declare(Options& options) override
    {
        options.input("FILE", m_file, "The netlist; its leaf cells must have been read before it");
        options.optional("--power-net", m_options.powerNet,
                         "The net for the constant 1 and for terminals of this name");
        options.optional("--ground-net", m_options.groundNet,
                         "The net for the constant 0 and for terminals of this name");
        options.flag("--flatten", m_options.flatten, "Also flatten the module --cell, and give it a first floorplan");
        options.optional("--cell", m_options.topCell, "The module to flatten");
        options.optional("--flat-view", m_options.flatViewName, "The view that receives the flattened module");
        m_sidePinLayer.declare(options, "--left-right-pin-layer",
                               "Layer of the pins on the left and right; by default the lowest horizontal one");
        m_endPinLayer.declare(options, "--top-bottom-pin-layer",
                              "Layer of the pins at the top and bottom; by default the lowest vertical one");
        options.optional("--aspect-ratio", m_options.aspectRatio, "The boundary's height divided by its width");
        options.optional("--utilisation", m_options.utilisation, "The share of the boundary that the cells fill");
    }

    void run(cdb::library& lib) override
    {
        // Checked before the file is read, so a missing module name leaves the library untouched.
        // The reverse is accepted: --cell without --flatten raises nothing here.
        if (m_options.flatten && m_options.topCell.empty()) cppRaise("--flatten needs --cell\n");
        // A layer named by the user is looked up as it is, with no change to its "pin" purpose;
        // only the default goes through defaultPinLayer.
        const auto choose = [&lib](const LayerArgument& layer, cdb::db_RouteDir direction) {
            return layer.isGiven() ? layer.find(lib) : defaultPinLayer(*lib.tech(), direction);
        };
        // Pins on the left and right meet horizontal wires and those at the top and bottom
        // vertical ones, hence the two directions. If the technology routes in one direction only,
        // both defaults end up on the same layer.
        m_options.pinLayerA = choose(m_sidePinLayer, cdb::db_RouteDir::Horizontal);
        m_options.pinLayerB = choose(m_endPinLayer, cdb::db_RouteDir::Vertical);
        io_VerilogIn().read(m_file, &lib, m_options);
    }

private:
    std::string m_file;
    io_VerilogIn::Options m_options;
    LayerArgument m_sidePinLayer;
    LayerArgument m_endPinLayer;
};

// Writes one cell, and the cells below it unless --top-only is given. The view names chosen here
// for the top are separate from --switch-views, which guides the descent.
class WriteVerilog : public Step {
public:
    void declare(Options& options) override
    {
        options.output("FILE", m_file, "The netlist to write");
        options.required("--cell", m_cell, "The top cell");
        options.optional("--view", m_view, "Its view; by default the first of verilog, schematic and autoLayout");
        options.flag("--top-only", m_topOnly, "Write no modules for the cells below the top");
        options.names("--switch-views", m_switchViews,
                      "Views to descend through; a cell's module is the first that it has");
        options.names("--stop-views", m_stopViews, "Views that never become modules");
    }

    void run(cdb::library& lib) override
    {
        const cdb::cellView& top = findCellView(lib, m_cell, m_view, {"verilog", "schematic", "autoLayout"});
        // The writer gets pointers into the two view strings, which are members and so outlive
        // this temporary writer.
        io_VerilogOut(m_file, m_topOnly, m_switchViews.c_str(), m_stopViews.c_str()).writeVerilog(&top);
    }

private:
    std::string m_file;
    std::string m_cell;
    std::string m_view;
    bool m_topOnly = false;
    // The order matters, as a cell with several of these views is written from the one named
    // first.
    std::string m_switchViews = "verilog schematic symbol";
    std::string m_stopViews = "symbol";
};

// Changes an existing design in place: the cellView that is found is itself passed on for
// modification, and no copy is made here.
class ApplyEco : public Step {
public:
    void declare(Options& options) override
    {
        options.input("FILE", m_file, "The file of changes");
        options.required("--cell", m_cell, "The design to change");
        options.optional("--view", m_view, "Its view; by default the first of autoLayout and layout");
    }

    void run(cdb::library& lib) override
    {
        io_EcoIn(m_file).runECO(0, &findCellView(lib, m_cell, m_view, {"autoLayout", "layout"}));
    }

private:
    std::string m_file;
    std::string m_cell;
    std::string m_view;
};

} // namespace

void addVerilogSteps(StepKinds& kinds)
{
    kinds.push_back(
        stepKind<ReadVerilog>("read-verilog", "Read a structural Verilog netlist, and flatten it if asked"));
    kinds.push_back(stepKind<WriteVerilog>("write-verilog", "Write a cell and its hierarchy as structural Verilog"));
    kinds.push_back(stepKind<ApplyEco>("apply-eco", "Change a design's instances and nets as an ECO file says"));
}

} // namespace app
