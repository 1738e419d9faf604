/*
 * Helps steps turn words of the command line into layers and cell views of a library.
 * LayerArgument works in two stages: declare checks only the form of the text and keeps it, and
 * resolve looks it up once there is a library, relying on that check. What can't be found is
 * raised as an error that names the library or the cell.
 */
#include "Step.h"

#include "platform/cdb/techFile.h"
#include "platform/utility/cppException.h"
#include "platform/utility/cppNumber.h"

namespace app {

std::optional<cdb::StreamPair> parseStreamPair(std::string_view text)
{
    const size_t slash = text.find('/');
    if (slash == std::string_view::npos) return std::nullopt;
    // A half that is no number becomes -1, so one range test covers bad text and bad values:
    // "17/0" passes, while "x/0" and "70000/0" give nothing.
    const int layer = cppParseInt(text.substr(0, slash)).value_or(-1);
    const int datatype = cppParseInt(text.substr(slash + 1)).value_or(-1);
    if (std::min(layer, datatype) < 0 || std::max(layer, datatype) > UINT16_MAX) return std::nullopt;
    return cdb::StreamPair{static_cast<uint16_t>(layer), static_cast<uint16_t>(datatype)};
}

void LayerArgument::declare(Options& options, const std::string& name, const std::string& help, Options::Need need)
{
    // The callback keeps `this`, so the LayerArgument must stay where it is until the parse is
    // over.
    const auto take = [this](const std::string& text) {
        m_text = text;
        // The last colon divides the text, here and in resolve, so a name may hold colons: "a:b:c"
        // is name "a:b" with purpose "c". Neither side may be empty.
        const size_t colon = text.rfind(':');
        return parseStreamPair(text) || (colon != std::string::npos && colon != 0 && colon + 1 != text.size());
    };
    options.custom(name, "NAME:PURPOSE|LAYER/DATATYPE", take, help, need);
}

short LayerArgument::resolve(cdb::library& lib, bool create) const
{
    cdb::techFile& tech = *lib.tech();
    short layer = cdb::kNoLayer;
    // Numbers are tried first, so "17/0" is a stream pair and not a name.
    if (const std::optional<cdb::StreamPair> pair = parseStreamPair(m_text)) {
        layer = tech.getLayerNum(*pair, create);
    } else {
        const size_t colon = m_text.rfind(':');
        const std::string name = m_text.substr(0, colon);
        const std::string purpose = m_text.substr(colon + 1);
        layer = create ? tech.createLayer(name, purpose) : tech.getLayerNum(name, purpose);
    }
    if (layer < 0) cppRaise(cppFormat("Library %s has no layer %s\n", lib.libName().c_str(), m_text.c_str()));
    return layer;
}

void requireCells(const cdb::library& lib)
{
    if (lib.cells().empty()) cppRaise(cppFormat("Library %s holds no cell\n", lib.libName().c_str()));
}

// A view that is asked for must exist, with no fallback. Without one, the preferred views are
// tried in the order given, and then the cell's first view is taken.
cdb::cellView& findCellView(const cdb::library& lib, const std::string& cell, const std::string& view,
                            std::initializer_list<const char*> preferredViews)
{
    const cdb::cell* found = lib.dbFindCellByName(cell);
    if (!found) cppRaise(cppFormat("Library %s has no cell %s\n", lib.libName().c_str(), cell.c_str()));
    if (!view.empty()) {
        cdb::cellView* named = found->dbFindCellViewByView(view);
        if (!named) cppRaise(cppFormat("Cell %s has no view %s\n", cell.c_str(), view.c_str()));
        return *named;
    }
    for (const char* preferred : preferredViews) {
        if (cdb::cellView* cv = found->dbFindCellViewByView(preferred)) return *cv;
    }
    return *found->cellViews().front();
}

} // namespace app
