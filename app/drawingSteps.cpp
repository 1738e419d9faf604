/*
 * Turns the drawing formats DXF, Gerber and LAFF into command-line steps, thin adapters between
 * the parsed arguments and the io_ classes that do the work. declare() binds a step's fields to
 * its options, and run() passes those fields on, so they are the only link between the two. The
 * DXF and Gerber steps hand the library over by its name, while the LAFF step hands over just its
 * file. addDrawingSteps() appends the steps to the caller's list.
 */
#include "drawing/io_DxfIn.h"
#include "drawing/io_DxfOut.h"
#include "drawing/io_GerberIn.h"
#include "drawing/io_LaffIn.h"
#include "steps.h"

namespace app {

namespace {

class ReadDxf final : public Step {
public:
    void declare(Options& options) override
    {
        options.input("FILE", m_file, "The ASCII DXF file; its values are taken as microns");
        options.required("--cell", m_cell, "The new cell for all that stands outside the blocks");
        options.optional("--units", m_units,
                         "Database units per micron, for a library without cells; 0 keeps the library's");
        options.flag("--merge-layers", m_mergeLayers, "In the new cells, join lines and arcs and add them as polygons");
    }

    void run(cdb::library& lib) override
    {
        // Without --units, m_units is still 0 and the library's own dbuPerUU is used: for a
        // library of 1000 units, no option gives 1000 and --units 2000 gives 2000.
        io_DxfIn reader(lib.libName().c_str(), m_cell.c_str(), m_units != 0 ? m_units : lib.dbuPerUU);
        // Merging needs a read that returned true, as it goes through the cellViews that this
        // reader lists as created.
        if (!reader.read(m_file.c_str()) || !m_mergeLayers) return;
        for (cdb::cellView* cv : reader.createdCellViews()) io_DxfIn::mergeLayers(cv);
    }

private:
    std::string m_file;
    std::string m_cell;
    int m_units = 0;
    bool m_mergeLayers = false;
};

class WriteDxf final : public Step {
public:
    void declare(Options& options) override
    {
        options.output("FILE", m_file, "The DXF file to write, in microns");
        options.required("--cell", m_cell, "The cell whose layout view is written; the cells below it become blocks");
        options.flag("--no-labels", m_options.writeLabels, "Leave labels out");
        options.flag("--no-invisible-layers", m_options.allLayers, "Leave out the layers that the technology hides");
        options.flag("--net-names", m_options.writeNetNames, "Write the net's name on each rectangle and polygon");
        options.optional("--text-height", m_options.textHeight, "The height of those names, in microns");
    }

    void run(cdb::library& lib) override
    {
        io_DxfOut().write(lib.libName().c_str(), m_cell.c_str(), m_file.c_str(), m_options);
    }

private:
    std::string m_file;
    std::string m_cell;
    DxfOutOptions m_options;
};

class ReadGerber final : public Step {
public:
    void declare(Options& options) override
    {
        options.input("FILE", m_file, "The Gerber RS-274X file");
        options.required("--cell", m_cell, "The new cell, which stays empty");
        options.optional("--view", m_view, "Its view");
    }

    void run(cdb::library& lib) override
    {
        // m_view needs no check for a missing --view, as it starts out as "layout".
        io_GerberIn().read(m_file.c_str(), lib.libName().c_str(), m_cell.c_str(), m_view.c_str());
    }

private:
    std::string m_file;
    std::string m_cell;
    std::string m_view = "layout";
};

class ReadLaff final : public Step {
public:
    bool usesLibrary() const override { return false; }

    void declare(Options& options) override
    {
        options.input("FILE", m_file, "The LAFF text file. Its cells go to the library it names, else to \"default\"");
    }

    // The parameter has no name because usesLibrary() is false: nothing here may rely on the
    // library passed in.
    void run(cdb::library&) override { io_LaffIn().read(m_file.c_str()); }

private:
    std::string m_file;
};

} // namespace

// The step classes are local to this file, so a new one can be reached only through a line here.
void addDrawingSteps(StepKinds& kinds)
{
    kinds.push_back(stepKind<ReadDxf>("read-dxf", "Read a DXF drawing into a new cell, and its blocks into others"));
    kinds.push_back(stepKind<WriteDxf>("write-dxf", "Write a cell and the cells below it as a DXF drawing"));
    kinds.push_back(stepKind<ReadGerber>("read-gerber", "Parse a Gerber file and log it; this makes no shapes"));
    kinds.push_back(stepKind<ReadLaff>("read-laff", "Read a LAFF file in this program's text form"));
}

} // namespace app
