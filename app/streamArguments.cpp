/*
 * Declares command-line options that several steps share, and turns their values into what the
 * stream readers and writers take. The two classes keep what was parsed for a later call, while
 * the free functions bind an option straight to a variable of the caller, which must outlive the
 * parsing.
 */
#include "streamArguments.h"

namespace app {

void CellMapArgument::declare(Options& options, const std::string& help)
{
    const auto take = [this](std::string_view text) {
        const size_t equals = text.find('=');
        // The first equals sign ends the name, so TOP=work/cpu/layout maps TOP to the three names
        // work, cpu and layout. Text with no sign, or with nothing before it, is refused.
        if (equals == 0 || equals == std::string_view::npos) return false;
        const std::vector<std::string_view> names = cppSplit(text.substr(equals + 1), "/");
        if (names.size() != 3) return false;

        // The entries point into these strings. A std::list never moves its elements as it grows;
        // in a vector, a short string would move and leave its pointer dangling.
        const auto keep = [this](std::string_view name) { return m_texts.emplace_back(name).c_str(); };
        m_entries.push_back({keep(names[0]), keep(names[1]), keep(names[2]), keep(text.substr(0, equals))});
        return true;
    };
    options.custom("--map", "NAME=LIB/CELL/VIEW", take, help);
}

void LayerSelectionArgument::declare(Options& options)
{
    m_layer.declare(options, "--layer", "Write only this layer");
    options.flag("--visible-layers", m_visibleOnly, "Write only the layers that are marked visible");
}

short LayerSelectionArgument::selection(cdb::library& lib) const
{
    // A named layer wins over --visible-layers when both are given.
    if (m_layer.isGiven()) return m_layer.find(lib);
    return m_visibleOnly ? kVisibleLayers : kAllLayers;
}

void declareCaseMode(Options& options, CaseMode& mode)
{
    options.choice("--case", mode, {{"keep", CaseMode::Keep}, {"upper", CaseMode::Upper}, {"lower", CaseMode::Lower}},
                   "The case of names and texts");
}

void declareExistingCellMode(Options& options, ExistingCellMode& mode)
{
    options.choice("--existing", mode,
                   {{"overwrite", ExistingCellMode::Overwrite},
                    {"ignore", ExistingCellMode::Ignore},
                    {"merge", ExistingCellMode::Merge}},
                   "What to do with a cell of the file that the library has already");
}

void declarePathConversion(Options& options, gdsPathConv& conversion)
{
    options.choice(
        "--paths", conversion,
        {{"keep", gdsPathConv::Path}, {"rectangles", gdsPathConv::Rectangle}, {"segments", gdsPathConv::Segment}},
        "What horizontal and vertical paths of two points become");
}

void declareViewList(Options& options, std::string& views)
{
    // Replaces whatever the caller had in views, so a caller's own default would have to be set
    // after this call.
    views = "layout,autoLayout";
    options.names("--views", views, "The views to write; a cell's first of them is written, whichever view is placed",
                  ',');
}

} // namespace app
