/*
 * Registers the steps that combine layers, compare layouts and read verification results back as
 * markers. In each step, declare binds options to members, and run turns those into cellViews,
 * layer numbers and tile settings for a tool class that does the work. The boolean and compare
 * steps share two groups of options: one names a further cellView and borrows missing names from
 * the first, the other gives the tile size and the thread count. Clashing options are raised
 * before a cell is looked up or a layer created.
 */
#include "platform/geom/geom_Tiles.h"
#include "platform/host/messages.h"
#include "platform/utility/cppException.h"
#include "platform/utility/cppNumber.h"
#include "steps.h"
#include "verify/io_Boolean.h"
#include "verify/io_CalibreIn.h"
#include "verify/io_Compare.h"
#include "verify/io_HercIn.h"

namespace app {

namespace {

using Need = Options::Need;

// A cellView that defaults, name by name, to another.
struct OtherCellView {
    // The prefix makes three options, so "--with" gives --with-lib, --with-cell and --with-view. A
    // name that stays empty counts as not given in the methods below.
    void declare(Options& options, const std::string& prefix, const std::string& role)
    {
        options.optional(prefix + "-lib", lib, "The library of " + role + ", if it is another");
        options.optional(prefix + "-cell", cell, "The cell of " + role + ", if it is another");
        options.optional(prefix + "-view", view, "The view of " + role + ", if it is another");
    }

    // One name of the three is enough, since nameBeside fills in the others.
    bool isGiven() const { return !lib.empty() || !cell.empty() || !view.empty(); }

    // Only builds the name and looks nothing up, so it also serves for cellViews that don't exist
    // yet. With just the cell B given, beside work/A/layout, the result is work/B/layout.
    io_Compare::CellViewName nameBeside(const cdb::cellView& cv) const
    {
        return {lib.empty() ? cv.libName() : lib, cell.empty() ? cv.cellName() : cell,
                view.empty() ? cv.viewName() : view};
    }

    // `givenView` is the view that the command line asked of `cv`, if any.
    cdb::cellView& findBeside(cdb::cellView& cv, const std::string& givenView) const
    {
        const io_Compare::CellViewName name = nameBeside(cv);
        const cdb::library* found = db::getLibByName(name.lib);
        // A library to read from must be there already; unlike the targets of results, it is not
        // created.
        if (!found) cppRaise(cppFormat("Unknown library %s\n", name.lib.c_str()));
        // The view falls back to the one asked for on the command line, not to the view that cv
        // turned out to have. When neither is given, findCellView chooses for this cell by itself,
        // so the two cells may end up with different views.
        return findCellView(*found, name.cell, view.empty() ? givenView : view);
    }

    std::string lib;
    std::string cell;
    std::string view;
};

// Tiles go by the number of shapes unless they are given a size.
class TileArguments {
public:
    void declare(Options& options)
    {
        // The callback writes through a reference to the member, so this object must stay where it
        // is until the options are parsed. Text that is no number leaves the side empty and is
        // refused.
        const auto add = [&](const std::string& name, std::optional<double>& side, const std::string& help) {
            options.custom(
                name, "MICRONS", [&side](const std::string& text) { return (side = cppParseDouble(text)).has_value(); },
                help);
        };
        add("--tile-width", m_width,
            "The width of a tile, in microns; without a size, a tile holds about 10000 shapes");
        add("--tile-height", m_height, "The height of a tile, in microns, if it is not the width");
        options.optional("--threads", m_threads,
                         "How many tiles to work on at once; 0 for one on each core that it may use");
    }

    verify::Tiling tiling() const
    {
        // The first value is true when no size was given, and both sides are then 0. One side
        // alone makes a square: --tile-width 50 gives 50 by 50, while a height of 20 added to it
        // gives 50 by 20.
        return {!m_width && !m_height, m_width.value_or(m_height.value_or(0)), m_height.value_or(m_width.value_or(0))};
    }
    // Zero and negative counts both mean one thread per available processor.
    int threads() const { return m_threads > 0 ? m_threads : static_cast<int>(geom_Tiles::availableProcessors()); }

private:
    std::optional<double> m_width;
    std::optional<double> m_height;
    int m_threads = 0;
};

// Runs one layer operation from up to two operand cellViews into a target, which may be the first
// operand's own cellView. The first operand is in the library that run gets, while the second
// operand and the target may each be in another one.
class BooleanStep : public Step {
public:
    void declare(Options& options) override
    {
        options.choice("OP", m_op,
                       {{"and", Op::And},
                        {"or", Op::Or},
                        {"merge", Op::Merge},
                        {"not", Op::Not},
                        {"invert", Op::Invert},
                        {"xor", Op::Xor},
                        {"size", Op::Size},
                        {"over-under", Op::OverUnderSize},
                        {"touch", Op::SelectTouch},
                        {"overlap", Op::SelectOverlap},
                        {"abut", Op::SelectAbut}},
                       "The operation; touch, overlap and abut keep the polygons of --with that do so to --layer",
                       Need::Required);
        options.required("--cell", m_cell, "The cell to work on");
        options.optional("--view", m_view, "Its view, if not the layout");
        m_layer.declare(options, "--layer", "The first operand", Need::Required);
        m_with.declare(options, "--with", "The second operand; merge, invert, size and over-under have none");
        m_second.declare(options, "--with", "the second operand");
        m_out.declare(options, "--out", "The layer that gets the result; it is created when missing", Need::Required);
        m_target.declare(options, "--out", "the result");
        options.optional(
            "--size", m_options.size,
            "Microns to grow by, or to shrink by if negative; after another operation, it sizes the result");
        options.flag("--no-hierarchical", m_options.hierarchical, "Leave out the shapes of placed cells");
        options.flag("--trapezoids", m_options.trapezoids, "Write the result as trapezoids");
        options.flag("--tiled", m_tiled,
                     "Work tile by tile, on several threads; not for over-under and the selections");
        m_tiles.declare(options);
    }

    void run(cdb::library& lib) override
    {
        // Four operations work on --layer alone: size, over-under, merge and invert. All the
        // others need --with.
        const bool isSizing = m_op == Op::Size || m_op == Op::OverUnderSize;
        const bool hasOneOperand = isSizing || m_op == Op::Merge || m_op == Op::Invert;
        // Both mistakes show up as equality: merge with --with compares true with true, and xor
        // without it compares false with false.
        if (hasOneOperand == m_with.isGiven())
            cppRaise(hasOneOperand ? "This operation takes no --with\n" : "This operation needs --with\n");
        // The one --size value has two uses. For size and over-under it is the amount of the
        // operation itself; for the others, a value other than 0 asks for a further sizing of the
        // result.
        m_options.sizeResult = !isSizing && m_options.size != 0;
        if (m_tiled && m_options.sizeResult) cppRaise("A tiled operation can't size its result\n");

        cdb::cellView& first = findCellView(lib, m_cell, m_view);
        // Both operands are found before the target is opened, so an unknown library for the
        // second one stops the step before anything is created.
        cdb::cellView& second = m_second.findBeside(first, m_view);
        const io_Compare::CellViewName name = m_target.nameBeside(first);
        // Without --out-lib this is the name of the first operand's library, so createLib is
        // regularly called for a library that exists.
        cdb::cellView* target = db::createLib(name.lib)->dbOpenCellView(name.cell, name.view, 'a');
        // A layer number holds only within one technology, so each layer is looked up in the
        // library of the cellView that it is used with.
        const short layer1 = m_layer.find(lib);
        // With one operand the first layer is passed twice, as the tool takes two layer numbers in
        // any case.
        const short layer2 = hasOneOperand ? layer1 : m_with.find(*second.lib());
        const short outLayer = m_out.findOrCreate(*target->lib());

        io_Boolean tool(&first, &second, target);
        // Only the untiled run reports an empty result, and only if the tool has not failed, so
        // that a failure isn't explained as missing shapes.
        if (m_tiled)
            tool.tiledBoolean(layer1, layer2, outLayer, m_op, m_options, {m_tiles.tiling(), true, m_tiles.threads()});
        else if (tool.run(layer1, layer2, outLayer, m_op, m_options) == 0 && !tool.failed())
            db::error("No result was written: an operand has no shapes\n");
    }

private:
    using Op = io_Boolean::Op;

    Op m_op = Op::Merge;
    std::string m_cell;
    std::string m_view;
    LayerArgument m_layer;
    LayerArgument m_with;
    LayerArgument m_out;
    OtherCellView m_second;
    OtherCellView m_target;
    io_Boolean::Options m_options{.size = 0};
    bool m_tiled = false;
    TileArguments m_tiles;
};

// Compares two cellViews and remembers whether they differ. After the checks, run completes
// m_options, and compare then picks one of three tool calls by how layers are matched and where
// the markers go.
class CompareStep : public Step {
public:
    void declare(Options& options) override
    {
        options.required("--cell", m_cell, "The first cell");
        options.optional("--view", m_view, "Its view, if not the layout");
        m_second.declare(options, "--with", "the second layout");
        m_layer.declare(options, "--layer", "The one layer to compare, in place of all");
        options.flag("--no-hierarchical", m_options.hierarchical, "Leave out the shapes of placed cells");
        options.flag("--by-number", m_byNumber,
                     "Match layers by their number in the technology, and compare without tiles or a change of units");
        options.flag("--check-counts", m_options.checkCounts, "With --by-number: compare the numbers of shapes too");
        options.choice("--markers", m_markersIn, {{"first", 1}, {"second", 2}, {"none", 0}},
                       "The layout that gets the markers");
        m_markers.declare(options, "--marker", "a cellView for the markers alone, which is emptied first");
        m_out.declare(options, "--out", "The layer of the markers, in place of the marker layer");
        options.flag("--out-on-compared", m_outOnCompared, "Put each marker on the layer where the difference is");
        m_tiles.declare(options);
    }

    void run(cdb::library& lib) override
    {
        // With none of the three names given, findBeside would come back to the first layout,
        // which would then be compared with itself.
        if (!m_second.isGiven()) cppRaise("Name the second layout with --with-lib, --with-cell or --with-view\n");
        if (m_byNumber && (m_markers.isGiven() || m_outOnCompared))
            cppRaise("With --by-number the markers go on one layer of one of the two layouts\n");
        cdb::cellView& first = findCellView(lib, m_cell, m_view);
        cdb::cellView& second = m_second.findBeside(first, m_view);
        // Assigns only the Tiling part, so that the values which the command line put in the rest
        // of m_options stay.
        static_cast<verify::Tiling&>(m_options) = m_tiles.tiling();
        m_options.numThreads = m_tiles.threads();
        m_options.outCellView = m_markersIn;
        if (m_layer.isGiven()) m_options.layer = m_layer.find(lib);
        if (m_options.layer >= cdb::kFirstReservedLayer) cppRaise("The database's own layers can't be compared\n");
        // The layer number comes from the second library only if the markers go into the second
        // layout itself. With a separate marker cellView, or with no markers, it comes from the
        // first.
        if (m_out.isGiven())
            m_options.outLayer = outLayer(m_markersIn == 2 && !m_markers.isGiven() ? second : first, first, second);
        // Has to follow the assignment above, so that --out-on-compared wins when --out is given
        // too.
        if (m_outOnCompared) m_options.outLayer = cdb::kNoLayer;

        const int differences = compare(first, second);
        // Only a count above 0 is a difference; a negative result leaves this false, just as 0
        // does.
        m_differs = differences > 0;
        // A layer that is skipped for having shapes on one side only draws no more than a warning.
        if (m_differs && m_byNumber && m_layer.isGiven()) db::error("The layouts differ\n");
    }

    // Meaningful only after run; until then it is false.
    bool differs() const override { return m_differs; }

private:
    // A layer that only one technology had would itself count as a difference.
    short outLayer(cdb::cellView& marked, cdb::cellView& first, cdb::cellView& second) const
    {
        // The layer is made in both libraries before its number is taken from the marked one, as
        // the same layer may have different numbers in the two.
        for (const cdb::cellView* cv : {&first, &second}) m_out.findOrCreate(*cv->lib());
        return m_out.find(*marked.lib());
    }

    int compare(const cdb::cellView& first, const cdb::cellView& second) const
    {
        io_Compare tool;
        const io_Compare::CellViewName one{first.libName(), first.cellName(), first.viewName()};
        const io_Compare::CellViewName other{second.libName(), second.cellName(), second.viewName()};
        // Comes first because this way of comparing takes no separate marker cellView; run has
        // already refused that combination.
        if (m_byNumber) return tool.compareCells(one, other, m_options);
        if (!m_markers.isGiven()) return tool.compareCells2(one, other, m_options);
        // Names left out come from the first layout, so --marker-cell alone puts the markers in
        // its library, under its view name.
        const io_Compare::CellViewName markers = m_markers.nameBeside(first);
        db::createLib(markers.lib);
        return tool.compareCells3(one, other, markers, m_options);
    }

    std::string m_cell;
    std::string m_view;
    OtherCellView m_second;
    OtherCellView m_markers;
    LayerArgument m_layer;
    LayerArgument m_out;
    bool m_byNumber = false;
    bool m_outOnCompared = false;
    bool m_differs = false;
    int m_markersIn = 1;
    io_Compare::Options m_options;
    TileArguments m_tiles;
};

// One step for every results format. A Reader must be constructible from the file, library, cell
// and view names, in that order, and do its work in parse.
template <class Reader>
class ReadResultsStep : public Step {
public:
    void declare(Options& options) override
    {
        options.input("FILE", m_file, "The results to read");
        options.required("--cell", m_cell, "The cell that gets the markers; it is created when missing");
        options.optional("--view", m_view, "Its view");
    }

    void run(cdb::library& lib) override { Reader(m_file, lib.libName(), m_cell, m_view).parse(); }

private:
    std::string m_file;
    std::string m_cell;
    std::string m_view = "layout";
};

} // namespace

void addVerifySteps(StepKinds& kinds)
{
    kinds.push_back(stepKind<BooleanStep>("boolean", "Combine, merge, size or select the shapes of layers"));
    kinds.push_back(stepKind<CompareStep>("compare", "Compare two layouts by XOR, and mark the differences"));
    // The two formats differ only in the reader class, so a further one needs just another line
    // like these.
    kinds.push_back(stepKind<ReadResultsStep<io_CalibreIn>>("read-calibre", "Read Calibre DRC results as markers"));
    kinds.push_back(stepKind<ReadResultsStep<io_HercIn>>("read-hercules", "Read a Hercules error listing as markers"));
}

} // namespace app
