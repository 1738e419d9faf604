/*
 * Makes steps of the EDIF reader and writer, converting the std::string arguments to the QString
 * that both take. Reading ignores the library passed to run(), while writing starts from one top
 * cellView of it.
 */
#include "logic/io_EdifIn.h"
#include "logic/io_EdifOut.h"
#include "steps.h"

#include <QString>

namespace app {

namespace {

class ReadEdif final : public Step {
public:
    bool usesLibrary() const override { return false; }

    void declare(Options& options) override
    {
        options.input("FILE", m_file, "The EDIF file; it names the libraries to fill");
        options.flag("--no-file-units", m_fileUnits, "Give new libraries 160 units per inch, whatever the file says");
    }

    void run(cdb::library&) override { io_EdifIn().read(QString::fromStdString(m_file), m_fileUnits); }

private:
    std::string m_file;
    // Starts true, so a run without the switch asks the reader to honour the file's units.
    bool m_fileUnits = true;
};

class WriteEdif final : public Step {
public:
    void declare(Options& options) override
    {
        options.output("FILE", m_file, "The EDIF file to write");
        options.required("--cell", m_cell, "The top cell");
        options.optional("--view", m_view, "Its view, if not its schematic");
        options.optional("--external", m_externalLibs,
                         "A library of which only the ports are declared; may be repeated");
    }

    void run(cdb::library& lib) override
    {
        // Raises for an unknown cell before the writer is made. Without --view it takes the
        // schematic, else the cell's first view, so the name passed on below is top.viewName() and
        // not m_view, which may be empty.
        const cdb::cellView& top = findCellView(lib, m_cell, m_view, {"schematic"});
        std::string externalLibs;
        // A blank follows every name, the last one too: "a" and "b" become "a b ".
        for (const std::string& name : m_externalLibs) externalLibs += name + " ";
        const auto text = QString::fromStdString;
        io_EdifOut().write(text(lib.libName()), text(m_cell), text(top.viewName()), text(m_file), text(externalLibs));
    }

private:
    std::string m_file;
    std::string m_cell;
    std::string m_view;
    std::vector<std::string> m_externalLibs;
};

} // namespace

void addEdifSteps(StepKinds& kinds)
{
    kinds.push_back(stepKind<ReadEdif>("read-edif", "Read EDIF 2 0 0 schematics and symbols"));
    kinds.push_back(stepKind<WriteEdif>("write-edif", "Write a schematic hierarchy as EDIF 2 0 0"));
}

} // namespace app
