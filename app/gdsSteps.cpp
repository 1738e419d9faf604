/*
 * Makes steps of the GDSII reader and writer. Most options are parsed straight into GdsReadOptions
 * or GdsWriteOptions; run() then fills in the fields that follow from other arguments, such as
 * compression, the cell map and the filters, and hands the whole struct to the stream class. Those
 * derived fields must be set before that call. Writing also checks the cells named on the command
 * line first, so that a wrong name stops the step before the writer exists.
 */
#include "platform/cdb/Layer.h"
#include "platform/cdb/openLibraries.h"
#include "platform/utility/cppException.h"
#include "steps.h"
#include "stream/io_GdsIn.h"
#include "stream/io_GdsOut.h"
#include "streamArguments.h"

namespace app {

namespace {

class ReadGds : public Step {
public:
    void declare(Options& options) override
    {
        options.input("FILE", m_file, "The GDSII file, plain or gzip", Options::Need::Required,
                      Options::Content::Binary);
        options.optional("--view", m_read.viewName, "The view that the structures become");
        declareExistingCellMode(options, m_read.existingCellMode);
        m_cellMap.declare(options, "Read the structure NAME into this cellView; may be repeated");
        options.optional("--ref-lib", m_read.refLibs,
                         "Take the cells that this library has from there, not from the file; may be repeated");
        declareCaseMode(options, m_read.caseMode);
        options.flag("--rename-lib", m_read.renameLib, "Give the library the name that the file has for it");

        options.flag("--no-file-units", m_read.useGdsUnits,
                     "Keep the library's units, and scale the coordinates to them");
        options.optional("--scale", m_read.scaleFactor,
                         "Multiply all sizes; a coordinate that needs rounding is an error");
        options.optional("--x-offset", m_read.xOffset, "Microns to add to every x, in every structure");
        options.optional("--y-offset", m_read.yOffset, "Microns to add to every y, in every structure");

        // This option and --layer below both set layerInput, so when both are given the one that
        // is stored last decides.
        options.choice("--layers", m_read.layerInput, {{"all", gdsLayerInput::All}, {"mapped", gdsLayerInput::Mapped}},
                       "Read all stream layers, or only those that the technology maps");
        // The callback keeps a pointer to this step, which must therefore stay alive and in place
        // until parsing is over.
        options.custom(
            "--layer", "LAYER/DATATYPE", [this](const std::string& text) { return takePair(text); },
            "Read only this stream layer");
        declarePathConversion(options, m_read.pathConv);
        options.flag("--detect-vias", m_read.detectVias,
                     "Also make a via of each structure that has two routing layers and a cut layer");

        options.optional("--net-attr", m_read.netNameAttr, "The property number that names a shape's net");
        options.optional("--device-attr", m_read.devNameAttr, "The property number that names a shape's device");
        options.optional("--inst-attr", m_read.instNameAttr, "The property number that names an instance");
        options.flag("--cell-props", m_read.cellProps,
                     "Take the properties 11 to 20 as cell properties and PCell data");

        options.flag("--check", m_read.checkMode, "Report wrong record lengths, doubtful vertices and missing masters");
        options.flag("--verbose", m_read.verboseCells, "Name each cell as it is read");
        options.output("--dump", m_read.dumpFile, "Write every record, readably, to this file",
                       Options::Need::Optional);
    }

    void run(cdb::library& lib) override
    {
        // An empty name means that no dump was asked for. This can be settled only here, once the
        // options are parsed.
        m_read.dumpRecords = !m_read.dumpFile.empty();
        m_read.cellMapList = m_cellMap.entries();
        io_GdsIn reader;
        // The name alone picks the reader, not the content: "chip.gds.gz" goes to gdsReadZip(),
        // "chip.gds" to gdsRead(). The test for ".gz" minds the case of the letters.
        if (isGzipName(m_file))
            reader.gdsReadZip(&lib, m_file.c_str(), m_read);
        else
            reader.gdsRead(&lib, m_file.c_str(), m_read);
    }

private:
    // Takes the text of --layer: "68/20" sets gdsLayer to 68, gdsDatatype to 20 and the input mode
    // to Single. Text that is no pair returns false and leaves m_read as it was. There is room for
    // one pair, so a later call replaces an earlier one.
    bool takePair(const std::string& text)
    {
        const std::optional<cdb::StreamPair> pair = parseStreamPair(text);
        if (!pair) return false;
        m_read.layerInput = gdsLayerInput::Single;
        m_read.gdsLayer = pair->layer;
        m_read.gdsDatatype = pair->datatype;
        return true;
    }

    std::string m_file;
    GdsReadOptions m_read;
    CellMapArgument m_cellMap;
};

class WriteGds : public Step {
public:
    void declare(Options& options) override
    {
        options.output("FILE", m_file, "The GDSII file to write; gzip if its name ends in .gz");
        options.optional("--cell", m_cells, "Write this cell and those below it, not all cells; may be repeated");
        options.flag("--no-hierarchy", m_write.addHierarchy, "Leave out the cells below those named");
        // Held as one string of names, which run() splits again for its check of the cells.
        declareViewList(options, m_write.viewList);
        m_cellMap.declare(options, "Write this cellView as the structure NAME; may be repeated");
        options.optional("--ref-lib", m_write.refLibs, "Leave out the cells of this library; may be repeated");
        m_layers.declare(options);
        options.optional("--net", m_nets, "Write only the shapes and vias of this net; may be repeated");

        options.flag("--vias-as-cells", m_write.viasAsCells, "Write vias as placed structures, not as boundaries");
        options.flag("--no-segments-as-paths", m_write.segsAsPaths, "Write wire segments as boundaries");
        options.flag("--keep-non-ortho-arrays", m_write.keepNonOrthoArrays,
                     "Write an array whose columns don't run along x as one element, not as single placements");
        options.optional("--max-vertices", m_write.maxVertices,
                         "Split polygons and paths with more vertices (4 to 8190)");
        options.optional("--arc-grid", m_write.arcGrid,
                         "Snap the points of circles and arcs to this many database units");

        options.flag("--net-names", m_write.writeNetNames, "Write the net names of shapes as properties");
        options.flag("--device-names", m_write.writeDevNames, "Write the device names of shapes as properties");
        options.flag("--inst-names", m_write.writeInstNames, "Write the names of instances as properties");
        options.optional("--net-attr", m_write.netNameAttr, "The property number of net names");
        options.optional("--device-attr", m_write.devNameAttr, "The property number of device names");
        options.optional("--inst-attr", m_write.instNameAttr, "The property number of instance names");
        options.flag("--pcell-info", m_write.writePCellInfo,
                     "Write PCell names and parameters as structure properties");
        options.flag("--verbose", m_write.verboseCells, "Name each cell as it is written");
    }

    void run(cdb::library& lib) override
    {
        // Comes before the check of names, so that an empty library is reported as such and not as
        // one that lacks the first cell named.
        requireCells(lib);
        // The writer would report a mistyped name, and still write the file without the cell.
        const std::vector<std::string> views = splitNameList(m_write.viewList);
        // With no --cell this loop does nothing, and allCells is set below.
        for (const std::string& given : m_cells) {
            // A value may be one name or a list of names. If this library has a cell of exactly
            // that name, the value is taken whole, even where splitNameList() would cut it;
            // otherwise it is split and the parts are looked up one by one. Only `lib` is asked
            // about the whole value, not the other open libraries.
            const bool isOneName = lib.dbFindCellByName(given) != nullptr;
            for (const std::string& name : isOneName ? std::vector{given} : splitNameList(given)) {
                // Having the cell is not enough: it must also have one of the listed views. A cell
                // with just a "schematic" fails when the list holds only "layout".
                const auto hasIt = [&](const cdb::library* other) {
                    const cdb::cell* cell = other->dbFindCellByName(name);
                    return cell && firstListedView(*cell, views);
                };
                // Looks in the step's own library first, then in the other open ones, so a cell
                // that only one of those holds passes too. The first name found nowhere raises.
                if (!hasIt(&lib) && std::none_of(db::m_libs.begin(), db::m_libs.end(), hasIt))
                    cppRaise(cppFormat("Library %s has no cell %s with a view of '%s'\n", lib.libName().c_str(),
                                       name.c_str(), m_write.viewList.c_str()));
            }
        }
        m_write.useGzip = isGzipName(m_file);
        m_write.allCells = m_cells.empty();
        // GdsWriteOptions takes names as single strings, so the repeated values are joined here;
        // with no --cell the list is empty and allCells speaks for it.
        m_write.topCells = joinNameList(m_cells);
        m_write.cellMapList = m_cellMap.entries();
        // Has to wait for run(), as it needs the library, which declare() doesn't get.
        m_write.layerSel = m_layers.selection(lib);
        // Without this switch an empty filter could not be told from one that matches no net.
        m_write.useNetFilter = !m_nets.empty();
        // Joined with a blank, given explicitly, while the cell names above use the default
        // separator of joinNameList(). Nets "VDD" and "VSS" become "VDD VSS".
        m_write.netFilter = joinNameList(m_nets, ' ');
        io_GdsOut(m_file.c_str()).gdsWrite(&lib, m_write);
    }

private:
    std::string m_file;
    GdsWriteOptions m_write;
    // Kept apart from m_write because the options may be repeated; run() needs the single values
    // for its check before it joins them.
    std::vector<std::string> m_cells;
    std::vector<std::string> m_nets;
    CellMapArgument m_cellMap;
    LayerSelectionArgument m_layers;
};

} // namespace

void addGdsSteps(StepKinds& kinds)
{
    kinds.push_back(stepKind<ReadGds>("read-gds", "Read a GDSII stream file"));
    kinds.push_back(stepKind<WriteGds>("write-gds", "Write a GDSII stream file"));
}

} // namespace app
