/*
 * Makes steps of the LEF and DEF readers and writers. Arguments are parsed into the Options struct
 * of the io_ class concerned, or into fields of the step where run() must first resolve a default.
 * run() settles what depends on the file name or the library, such as compression, the view and
 * the bus brackets, and then makes a short-lived reader or writer and passes it the struct. The
 * readers fill the library that they are given, and the writers take a library or one cellView of
 * it.
 */
#include "lefdef/io_DefIn.h"
#include "lefdef/io_DefOut.h"
#include "lefdef/io_LefIn.h"
#include "lefdef/io_LefOut.h"
#include "platform/cdb/techFile.h"
#include "steps.h"

namespace app {

namespace {

// The LEF and DEF readers have option structs of different types that share these three member
// names. The template binds either one, so a member renamed in one struct must be renamed in the
// other too.
template <class ReaderOptions>
void declareLabels(Options& options, ReaderOptions& reader)
{
    options.flag("--no-pin-labels", reader.pinLabels, "Put no label with its name on a pin");
    options.optional("--label-height", reader.labelHeight, "The height of pin labels, in microns");
    options.flag("--labels-on-text-purpose", reader.labelsOnTextPurpose,
                 "Put pin labels on the purpose \"text\" of the pin's layer, not on the label layer");
}

// The overrides are private in this class and those below, but they are called through Step, where
// they are public.
class ReadLef : public Step {
    void declare(Options& options) override
    {
        options.input("FILE", m_file, "The LEF file, plain or gzip", Options::Need::Required,
                      Options::Content::TextOrGzip);
        declareLabels(options, m_options);
        options.flag("--label-every-shape", m_options.labelEveryShape,
                     "Label every shape of a pin, not only the first");
    }

    void run(cdb::library& lib) override
    {
        // Set from the name and not from the content: "cells.lef.gz" gives true, "cells.lef"
        // false.
        m_options.gz = isGzipName(m_file);
        io_LefIn(m_file.c_str(), &lib).parse(m_options);
    }

    std::string m_file;
    io_LefIn::Options m_options;
};

class ReadDef : public Step {
    void declare(Options& options) override
    {
        options.input("FILE", m_file, "The DEF file, plain or gzip", Options::Need::Required,
                      Options::Content::TextOrGzip);
        options.optional("--view", m_view, "The view that receives the design");
        // The order matters to the user as well as the names, so the list is kept as it was given.
        options.names("--master-views", m_options.viewList, "The views in which masters are sought, in order");
        options.flag("--update-placement", m_options.updatePlacement,
                     "Only move the instances and pins of a design that is there already");
        options.flag("--no-net-routing", m_options.readNetRouting, "Leave out the wiring of NETS");
        options.flag("--no-special-net-routing", m_options.readSNetRouting, "Leave out the wiring of SPECIALNETS");
        options.flag("--report-missing-pins", m_options.reportMissingPins,
                     "Report special connections to pins that the master lacks");
        options.flag("--warn-unplaced", m_options.warnUnplaced, "Warn of unplaced components");
        declareLabels(options, m_options);
        options.optional("--copy-pins-to", m_options.copyPurpose, "A purpose that gets a copy of each pin shape");
    }

    void run(cdb::library& lib) override
    {
        m_options.gz = isGzipName(m_file);
        // The purpose has no switch of its own: naming one with --copy-pins-to turns the copying
        // on, and an empty name leaves it off.
        m_options.pinCopyToPurpose = !m_options.copyPurpose.empty();
        io_DefIn(m_file.c_str(), &lib, m_view.c_str()).parse(m_options);
    }

    std::string m_file;
    // The default stands here, so run() can pass the field on without a test.
    std::string m_view = "autoLayout";
    io_DefIn::Options m_options;
};

class WriteLef : public Step {
    void declare(Options& options) override
    {
        using Case = io_LefOut::NamesCase;
        options.output("FILE", m_file, "The LEF file to write");
        options.optional("--cell", m_cell, "Write only this cell as a macro, not every abstract");
        options.optional("--view", m_view, "The view of that cell; by default its abstract, else its layout");
        options.flag("--all-macros", m_options.allMacros, "Write every abstract, also when a cell is named");
        options.flag("--no-technology", m_options.writeTech, "Leave out the units, layers, vias and rules");
        options.flag("--no-rules", m_options.writeNonDefRules, "Leave out the non-default rules");
        options.names("--power-pins", m_options.powerPins, "Pins to write with USE POWER");
        options.names("--ground-pins", m_options.groundPins, "Pins to write with USE GROUND");
        options.flag("--port-per-shape", m_options.optPorts, "Write a PORT for each shape of a pin");
        options.choice("--names-case-sensitive", m_options.namesCaseSensitive,
                       {{"unstated", Case::Unstated}, {"on", Case::Sensitive}, {"off", Case::Insensitive}},
                       "What the NAMESCASESENSITIVE statement says");
        // Parsed into a field of the step and not into m_options, so that an empty string still
        // shows that the option was not given.
        options.optional("--bus-bit-chars", m_busBitChars, "The bus brackets; by default those of the LEF read, or []");
        options.optional("--divider-char", m_options.dividerChar, "The character between the levels of a name");
    }

    void run(cdb::library& lib) override
    {
        // A library of technology alone makes a LEF file of its own.
        if (lib.tech()->numUserLayers() == 0) requireCells(lib);
        // With --cell, the writer gets the name of a view that exists: the one asked for, else
        // "abstract", else "layout", else the cell's first. A cell or view that isn't there raises
        // here, before the writer is made. Without --cell, m_view is passed on as it was given.
        if (!m_cell.empty()) m_view = findCellView(lib, m_cell, m_view, {"abstract", "layout"}).viewName();
        // The first source that has a value wins: the option, then the brackets that the library
        // holds, then the default in m_options. With "<>" on the command line and "[]" in the
        // library, "<>" is written.
        if (m_busBitChars.empty()) m_busBitChars = lib.lefBusBitChars;
        // The test keeps an empty string from wiping out the default when neither source has a
        // value.
        if (!m_busBitChars.empty()) m_options.busBitChars = m_busBitChars;
        io_LefOut(&lib, m_file.c_str(), m_cell.c_str(), m_view.c_str()).writeLef(m_options);
    }

    std::string m_file;
    std::string m_cell;
    std::string m_view;
    std::string m_busBitChars;
    io_LefOut::Options m_options;
};

class WriteDef : public Step {
    void declare(Options& options) override
    {
        options.output("FILE", m_file, "The DEF file to write");
        options.required("--cell", m_cell, "The design");
        options.optional("--view", m_view, "Its view; by default autoLayout, else layout");
        // The switches are named for what they leave out, but the fields for what is written; keep
        // that in mind when adding one. --placement-keepouts is the exception, as it asks for
        // something more.
        options.flag("--no-components", m_options.comps, "Leave out COMPONENTS");
        options.flag("--no-pins", m_options.pins, "Leave out PINS");
        options.flag("--no-blockages", m_options.blockages, "Leave out BLOCKAGES");
        options.flag("--no-nets", m_options.nets, "Leave out NETS");
        options.flag("--no-special-nets", m_options.specialNets, "Leave out SPECIALNETS");
        options.flag("--no-net-routing", m_options.netRouting, "Leave out the wiring of NETS");
        options.flag("--no-special-net-routing", m_options.specialNetRouting, "Leave out the wiring of SPECIALNETS");
        options.flag("--placement-keepouts", m_options.placementKeepouts,
                     "Clip the rows to the die, and block placement at pins, fixed blocks and power stripes");
    }

    void run(cdb::library& lib) override
    {
        // The writer takes only the cellView, not the library. The view is the one named, else
        // "autoLayout", else "layout", else the cell's first; findCellView() raises if there is
        // none, before the writer is made.
        io_DefOut(&findCellView(lib, m_cell, m_view, {"autoLayout", "layout"}), m_file.c_str()).writeDef(m_options);
    }

    std::string m_file;
    std::string m_cell;
    std::string m_view;
    io_DefOut::Options m_options;
};

} // namespace

// The words given here are what the user types, so changing one breaks existing command lines.
void addLefDefSteps(StepKinds& kinds)
{
    kinds.push_back(stepKind<ReadLef>("read-lef", "Read layers, vias, sites and macros from a LEF file"));
    kinds.push_back(stepKind<WriteLef>("write-lef", "Write the technology, sites and macros as LEF"));
    kinds.push_back(stepKind<ReadDef>("read-def", "Read a placed and routed design from a DEF file"));
    kinds.push_back(stepKind<WriteDef>("write-def", "Write a design as DEF"));
}

} // namespace app
