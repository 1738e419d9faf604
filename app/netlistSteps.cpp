/*
 * Defines the steps that read, write and flatten netlists, and registers them under their command
 * names. A step works in two phases: declare() binds options to its members, so that parsing the
 * command line fills them, and run() then passes those members to an io_ class that does the work.
 * The steps keep no result of their own; a failure reaches the caller as an exception or as an
 * error message. The writing steps share a base for the target file, cell and view, and two of
 * them also share a set of formatting options.
 */
#include "netlist/io_CDLFlatten.h"
#include "netlist/io_CDLIn.h"
#include "netlist/io_CDLOut.h"
#include "netlist/io_DSPFIn.h"
#include "netlist/io_DSPFOut.h"
#include "netlist/io_HNLOut.h"
#include "platform/utility/cppException.h"
#include "steps.h"

namespace app {

namespace {

// Names that can be told from none when they are not given.
void declareText(Options& options, const std::string& name, std::optional<std::string>& value, const std::string& help)
{
    // The callback keeps a reference to value, so the settings that hold it must stay in place
    // until the command line has been parsed.
    const auto take = [&value](const std::string& text) {
        const std::string names = joinedNames(text, ' ');
        // A repeated option adds to the earlier names instead of replacing them: a,b and then c
        // give "a b c". Without the option the value stays unset, which differs from an empty
        // list.
        value = value ? *value + " " + names : names;
        return true;
    };
    options.custom(name, "NAMES", take, help + "; commas or blanks between them, and it may be repeated");
}

void declareChar(Options& options, const std::string& name, char& value, const std::string& help)
{
    // Takes exactly one byte and refuses an empty or longer text, leaving the old character in
    // place. A character that UTF-8 writes in several bytes is therefore refused too.
    const auto take = [&value](const std::string& text) {
        if (text.size() == 1) value = text.front();
        return text.size() == 1;
    };
    options.custom(name, "CHARACTER", take, help);
}

// The file and the cellView of a step that writes one.
class WriteStep : public Step {
protected:
    // A derived declare() has to call this itself, or the file and the cell are never asked for.
    void declareTarget(Options& options, const std::string& viewHelp)
    {
        options.output("FILE", m_file, "The file to write");
        options.required("--cell", m_cell, "The cell to write");
        options.optional("--view", m_view, viewHelp);
    }

    std::string m_file;
    std::string m_cell;
    // Empty when --view is not given; the default views that the step names to findCellView() then
    // count.
    std::string m_view;
};

// Takes the settings type that the CDL writer and the template writer have in common, so both can
// pass their own Options, and the values land directly in the object that run() hands over.
void declareCommon(Options& options, io_NetlistOutOptions& settings)
{
    options.names("--global-nets", settings.globalNets, "Nets to declare global and leave off the pin lists");
    options.optional("--capacitor-value-property", settings.capacitorValueProp,
                     "The property that holds a capacitor's value");
    options.flag("--merge-parasitic-caps", settings.mergeParasiticCaps,
                 "Write one parasitic capacitor for each pair of nets");
    options.flag("--drop-small-caps", settings.dropSmallCaps, "Leave out parasitic capacitors below the threshold");
    options.optional("--capacitance-threshold", settings.capacitanceThreshold, "That threshold, in farads");
    declareText(options, "--format-properties", settings.formatProps,
                "Properties to try for a master's template before NLPDeviceFormat");
    declareChar(options, "--bus-open", settings.busOpenChar, "The character before a bus bit, in place of <");
    declareChar(options, "--bus-close", settings.busCloseChar, "The character after a bus bit, in place of >");
}

// Kept apart from declareCommon() because write-cdl alone offers these; write-netlist leaves the
// three settings at their defaults.
void declareModelOptions(Options& options, io_NetlistOutOptions& settings)
{
    options.flag("--resistor-as-model", settings.resistorAsModel,
                 "Write a model for every resistor, also one that has only a value");
    options.optional("--resistor-value-property", settings.resistorValueProp,
                     "The property that holds a resistor's value");
    options.flag("--capacitor-as-model", settings.capacitorAsModel,
                 "Write a model for every capacitor, also one that has only a value");
}

class ReadCdl : public Step {
    void declare(Options& options) override { options.input("FILE", m_file, "The netlist to read"); }
    // The reader is a temporary that lives until read() returns, and so does a string that
    // libName() may return by value. Splitting this into two statements could leave the reader
    // with a dangling name.
    void run(cdb::library& lib) override { io_CDLIn(m_file.c_str(), lib.libName().c_str()).read(); }

    std::string m_file;
};

class WriteCdl : public WriteStep {
    void declare(Options& options) override
    {
        declareTarget(options, "Its view; by default netlist, schematic or extracted");
        options.names("--pin-order", m_settings.pinOrder, "The pins of the .SUBCKT line, in place of the cell's own");
        options.flag("--coordinates", m_settings.writeCoordinates, "Give each instance its position as $X= and $Y=");
        options.flag("--microns", m_settings.useMicrons, "Write lengths and areas in microns, not metres");
        options.flag("--spice", m_settings.spiceStyle, "Plain SPICE: no R=, C=, coordinates, perim, pj or area");
        declareModelOptions(options, m_settings);
        declareCommon(options, m_settings);
    }

    void run(cdb::library& lib) override
    {
        // The views stand in order of preference. A netlist view wins here, whereas write-netlist
        // tries the schematic first.
        const cdb::cellView& cv = findCellView(lib, m_cell, m_view, {"netlist", "schematic", "extracted"});
        io_CDLOut(m_file.c_str(), m_settings).write(&cv);
    }

    io_CDLOut::Options m_settings;
};

class WriteNetlist : public WriteStep {
    void declare(Options& options) override
    {
        declareTarget(options, "Its view; by default schematic, extracted or netlist");
        options.names("--switch-views", m_settings.switchViews, "The views to descend into, in order of preference");
        options.names("--stop-views", m_settings.stopViews, "The views that make a cell a leaf; each needs one");
        options.flag("--top-as-subckt", m_settings.topAsSubckt, "Put the top into a .SUBCKT block, if it has pins");
        options.flag("--end", m_settings.writeEnd, "End the netlist with .END");
        options.flag("--microns", m_settings.useMicrons, "Say MICRONS on the *.SCALE line; no value is scaled");
        declareCommon(options, m_settings);
    }

    void run(cdb::library& lib) override
    {
        const cdb::cellView& top = findCellView(lib, m_cell, m_view, {"schematic", "extracted", "netlist"});
        io_HNLOut(m_file.c_str()).write(&top, m_settings);
    }

    io_HNLOut::Options m_settings;
};

class FlattenCdl : public Step {
    // Works from file to file, so run() ignores the library it is given.
    bool usesLibrary() const override { return false; }
    // Depends on the parsed options, so the answer counts only after parsing; the caller asks just
    // before run(). With either print option the step's plain messages become the listing on
    // standard output.
    bool printsListing() const override { return m_printsHierarchy || !m_printedDevice.empty(); }

    void declare(Options& options) override
    {
        options.input("IN", m_input, "The hierarchical netlist to read");
        options.output("OUT", m_output, "The flat netlist to write");
        options.required("--cell", m_cell, "The top subcircuit");
        options.optional("--separator", m_separator, "The text between the parts of a flat name");
        options.flag("--print-hierarchy", m_printsHierarchy, "Print the top subcircuit and everything below it");
        options.optional("--print-device", m_printedDevice, "Print this subcircuit or model and everything below it");
    }

    void run(cdb::library& /*lib*/) override
    {
        io_CDLFlatten flattener;
        // Has to come first: the printing, the lookup of the device and the writing below work on
        // what this loads.
        flattener.read(m_input.c_str(), m_cell.c_str());
        if (m_printsHierarchy) flattener.printHierachy(m_cell.c_str());
        if (!m_printedDevice.empty()) {
            const cdlDevice* device = flattener.findDevice(m_printedDevice);
            // An unknown name ends the step here, before write(), so no flat netlist is written,
            // though a hierarchy that was asked for has already been printed.
            if (!device)
                cppRaise(cppFormat("%s has no subcircuit or model %s\n", m_input.c_str(), m_printedDevice.c_str()));
            flattener.printDevice(device);
        }
        flattener.write(m_output.c_str(), m_cell.c_str(), m_separator.c_str());
    }

    std::string m_input;
    std::string m_output;
    std::string m_cell;
    // With this default, the parts X1 and M2 make the flat name X1|M2.
    std::string m_separator = "|";
    bool m_printsHierarchy = false;
    std::string m_printedDevice;
};

class ReadDspf : public Step {
    void declare(Options& options) override
    {
        options.input("FILE", m_file, "The parasitic netlist to read");
        declareText(options, "--nets", m_settings.netFilter, "Read only these nets");
        // This setting and the next two say what is read, while their options say what is left
        // out, so the sense is reversed: readCapacitors has to be false for the capacitors to be
        // skipped.
        options.flag("--no-capacitors", m_settings.readCapacitors, "Leave out the capacitors");
        options.flag("--no-resistors", m_settings.readResistors, "Leave out the resistors");
        options.flag("--no-devices", m_settings.readDevices, "Leave out the devices");
        options.flag("--replace", m_settings.replaceLayoutView, "Empty an existing layout instead of adding to it");
        options.optional("--purpose", m_settings.layerPurpose, "The purpose of the layers that resistors are drawn on");
    }

    void run(cdb::library& lib) override { io_DSPFIn(m_file.c_str(), lib.libName().c_str(), m_settings).read(); }

    std::string m_file;
    io_DSPFIn::Options m_settings;
};

class WriteDspf : public WriteStep {
    void declare(Options& options) override { declareTarget(options, "Its view; by default layout"); }

    void run(cdb::library& lib) override
    {
        // Passes no list of views, unlike the other writing steps, so the default comes from
        // findCellView() itself.
        const cdb::cellView& cv = findCellView(lib, m_cell, m_view);
        io_DSPFOut(m_file.c_str()).write(&cv);
    }
};

} // namespace

// The step classes are local to this file, so this list is how the rest of the program reaches
// them, and a new step needs an entry here. Entries are appended; what kinds already holds stays.
void addNetlistSteps(StepKinds& kinds)
{
    kinds.push_back(stepKind<ReadCdl>("read-cdl", "Read a CDL or SPICE netlist"));
    kinds.push_back(stepKind<WriteCdl>("write-cdl", "Write one cell as a CDL subcircuit"));
    kinds.push_back(
        stepKind<WriteNetlist>("write-netlist", "Write a cell and its hierarchy through netlisting templates"));
    kinds.push_back(stepKind<FlattenCdl>("flatten-cdl", "Flatten a CDL netlist, from file to file"));
    kinds.push_back(stepKind<ReadDspf>("read-dspf", "Read a DSPF parasitic netlist into a layout"));
    kinds.push_back(stepKind<WriteDspf>("write-dspf", "Create a DSPF file; the file stays empty"));
}

} // namespace app
