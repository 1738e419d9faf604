/*
 * Defines the steps that read and write OASIS files, and registers them under their command names.
 * Each step creates its reader or writer at once, because declare() binds most options straight to
 * that object's fields. Then run() takes the object over, adds what depends on the library or on
 * several options together, and starts the transfer. The object is gone when run() ends, so a step
 * can run once, and its options must be parsed before that.
 */
#include "steps.h"
#include "stream/io_OasisIn.h"
#include "stream/io_OasisOut.h"
#include "streamArguments.h"

namespace app {

namespace {

class ReadOasis : public Step {
public:
    bool printsListing() const override { return m_listProperties; }

    void declare(Options& options) override
    {
        // The options below keep references into the reader, which stays at one address on the
        // heap until run() is done with it.
        io_OasisIn& in = *m_reader;
        options.input("FILE", m_file, "The OASIS file", Options::Need::Required, Options::Content::Binary);
        options.optional("--view", m_view, "The view that the cells become");
        declareExistingCellMode(options, in.existingCellMode);
        m_cellMap.declare(options, "Read the cell NAME into this cellView; may be repeated");
        declareCaseMode(options, in.caseMode);

        options.optional("--scale", in.scaleFactor, "Multiply all sizes, cutting the results towards zero");
        options.optional("--x-offset", in.coordOffset.x, "Database units to add to every x, in every cell");
        options.optional("--y-offset", in.coordOffset.y, "Database units to add to every y, in every cell");
        options.optional("--top-x-offset", in.topCellOffset.x, "Whole microns to add to every x in the top cells");
        options.optional("--top-y-offset", in.topCellOffset.y, "Whole microns to add to every y in the top cells");

        options.flag("--layer-names", in.createLayers, "Name the layers as the file does; layers of one name merge");
        declarePathConversion(options, in.pathMode);
        options.optional("--net-attr", in.netNameAttr, "The GDSII property number that names a shape's net");
        options.optional("--device-attr", in.devNameAttr, "The GDSII property number that names a shape's device");
        options.optional("--inst-attr", in.instNameAttr, "The GDSII property number that names an instance");

        options.flag("--no-warn-degenerate", in.warnDegenerate, "Say nothing of shapes without area or length");
        options.flag("--no-warn-unbound", in.warnUnbound, "Say nothing of instances whose master is missing");
        options.flag("--verbose", in.verboseCells, "Name each cell as it is read");
        options.flag("--list-properties", m_listProperties, "Show each property of the file, its cells and elements");
    }

    void run(cdb::library& lib) override
    {
        // Leaves m_reader null and destroys the reader at the end of this call, also when an
        // exception passes through.
        const std::unique_ptr<io_OasisIn> in = std::move(m_reader);
        in->library = &lib;
        in->techFile = lib.tech();
        in->viewName = m_view.c_str();
        in->cellMapList = m_cellMap.entries();
        // Not the same as --verbose, which sets verboseCells: this one follows --list-properties,
        // the option that also makes printsListing() true.
        in->setVerbose(m_listProperties);
        // A false result merely keeps this line from being shown. The step still returns normally,
        // and the caller judges failure by the error messages it saw.
        if (in->oaReadFile(m_file) && !in->topCellName.empty()) db::info("Top cell %s\n", in->topCellName.c_str());
    }

private:
    std::unique_ptr<io_OasisIn> m_reader = std::make_unique<io_OasisIn>();
    std::string m_file;
    std::string m_view = "layout";
    CellMapArgument m_cellMap;
    bool m_listProperties = false;
};

class WriteOasis : public Step {
public:
    void declare(Options& options) override
    {
        io_OasisOut& out = *m_writer;
        // Both are switched on before their options are bound, since --no-strict and --no-cblocks
        // exist to switch them off.
        out.strictMode = out.cblock = true;
        options.output("FILE", m_file, "The OASIS file to write");
        options.optional("--cell", m_cells, "Write this cell and those below it, not all cells; may be repeated");
        options.flag("--no-hierarchy", out.addHierarchy,
                     "Leave out the cells below those named, and with a choice of layers also the instances");
        declareViewList(options, m_views);
        m_cellMap.declare(options, "Write this cellView as the cell NAME; may be repeated");
        m_layers.declare(options);

        options.flag("--no-strict", out.strictMode,
                     "Put the name tables before the cells, and don't give their offsets");
        options.flag("--no-cblocks", out.cblock, "Don't compress");
        options.flag("--no-repetitions", m_repetitions, "Write equal objects one by one, not as one with a repetition");
        // The callback holds this, so the step must not be moved or copied between declare() and
        // the end of parsing.
        options.custom(
            "--repeat", "KIND", [this](const std::string& kind) { return takeKind(kind); },
            "Use repetitions only for rectangles, polygons, paths, labels, instances, hsegs, vsegs or ellipses; may be "
            "repeated");
        options.flag("--no-vias-as-cells", out.viasAsCells, "Write vias as their rectangles, not as placed cells");
        options.flag("--no-segments-as-paths", out.segsAsPaths, "Write wire segments as rectangles");
        options.flag("--no-keep-non-ortho-arrays", out.keepNonOrthoArrays,
                     "Write an array whose columns don't run along x as single placements");

        options.flag("--implicit-refs", out.implicitRefs, "Number the names by their order alone");
        options.flag("--cell-offsets", out.writeCellOffsets, "In a strict file, record where each cell starts");
        options.flag("--bounding-boxes", out.writeBoundingBoxes, "Record the box of each cell");
        options.flag("--layer-names", out.writeLayerTable, "Record the names of the layers");
        options.flag("--verbose", out.verboseCells, "Name each cell as it is written");
    }

    void run(cdb::library& lib) override
    {
        requireCells(lib);
        const std::unique_ptr<io_OasisOut> out = std::move(m_writer);
        out->library = &lib;
        out->setViews(m_views.c_str());
        // Without --cell the first argument is true and the list is empty, which selects all
        // cells.
        out->setCells(m_cells.empty(), joinNameList(m_cells).c_str());
        // The writer would pass over a mistyped name, and leave a file without the cell.
        for (const std::string& cell : splitNameList(joinNameList(m_cells))) {
            // Needs the views and cells set above, and comes before oaOpen(), so a wrong name
            // raises before the output file is opened.
            if (!out->findCellViewToWrite(cell))
                cppRaise(cppFormat("Library %s has no cell %s with a view of '%s'\n", lib.libName().c_str(),
                                   cell.c_str(), m_views.c_str()));
        }
        out->cellRenameList = m_cellMap.entries();
        // The selection needs the library, so it is worked out here and not while the options are
        // parsed.
        out->layerFilter = m_layers.selection(lib);
        // Without --repeat, every kind gets the value of m_repetitions. With --repeat paths alone,
        // the array is left as takeKind() made it, with just that kind on. With --no-repetitions
        // every kind is turned off, even those that --repeat named.
        if (!m_kindsGiven || !m_repetitions) out->repetitionKinds.fill(m_repetitions);
        out->oaOpen(m_file);
        out->write();
    }

private:
    // Matches the word exactly, so "Paths" is refused. A refused word changes nothing, not even
    // m_kindsGiven.
    bool takeKind(std::string_view word)
    {
        // The position of a word is its index in repetitionKinds, so the order must follow the
        // writer's order of kinds.
        constexpr std::array<std::string_view, io_OasisOut::kKindCount> kWords{
            "rectangles", "polygons", "paths", "labels", "instances", "hsegs", "vsegs", "ellipses"};
        const auto* found = std::find(kWords.begin(), kWords.end(), word);
        if (found == kWords.end()) return false;
        // The first accepted word clears the writer's defaults and later ones add to it: "paths"
        // and then "labels" leave entries 2 and 3 on and the others off.
        if (!std::exchange(m_kindsGiven, true)) m_writer->repetitionKinds.fill(false);
        m_writer->repetitionKinds[found - kWords.begin()] = true;
        return true;
    }

    std::unique_ptr<io_OasisOut> m_writer = std::make_unique<io_OasisOut>();
    std::string m_file;
    std::vector<std::string> m_cells;
    std::string m_views;
    CellMapArgument m_cellMap;
    LayerSelectionArgument m_layers;
    bool m_repetitions = true;
    // Tells a choice made with --repeat from the writer's own defaults, which run() overwrites
    // when no kind was given.
    bool m_kindsGiven = false;
};

} // namespace

// Appends to the list that the command line is parsed against; a step class without an entry here
// can't be reached from outside.
void addOasisSteps(StepKinds& kinds)
{
    kinds.push_back(stepKind<ReadOasis>("read-oasis", "Read an OASIS file"));
    kinds.push_back(stepKind<WriteOasis>("write-oasis", "Write an OASIS file"));
}

} // namespace app
