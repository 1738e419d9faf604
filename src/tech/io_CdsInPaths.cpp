// Multi-part path templates: the name on a line, the master path on the next, then one line for each further part.

#include "platform/cdb/library.h"
#include "platform/cdb/techFile.h"
#include "platform/host/messages.h"
#include "tech/io_CdsIn.h"

#include <algorithm>
#include <cmath>

using namespace tech;

namespace {

// A line of a template: a layer, and the values after it by position.
class PathFields {
public:
    PathFields(const Tokens& words, int dbuPerUU) : m_dbuPerUU(dbuPerUU)
    {
        size_t next = 0;
        layer = takeLayerName(words, next).value_or(LayerName());
        for (; next < words.size(); ++next) m_values.push_back(without(words[next], "()"));
    }

    size_t size() const { return m_values.size(); }
    std::string_view text(size_t index) const { return index < size() ? m_values[index] : std::string_view(); }
    bool isNumber(size_t index) const { return realOf(text(index)).has_value(); }
    // Whole database units, of any size; 0 for what is missing or no number.
    double units(size_t index) const { return std::round(realOf(text(index)).value_or(0) * m_dbuPerUU); }
    bool hasTechParam(std::initializer_list<size_t> indexes) const
    {
        return std::any_of(indexes.begin(), indexes.end(), [&](size_t i) { return holdsTechParam(text(i)); });
    }

    LayerName layer;

private:
    Tokens m_values;
    int m_dbuPerUU;
};

double half(double units)
{
    return std::trunc(units / 2);
}

// "(name" or "( name"; empty for any other line.
std::string templateName(const Tokens& words)
{
    if (words.size() == 1) return words[0].substr(1);
    return words.size() == 2 && words[0] == "(" ? words[1] : "";
}

} // namespace

struct io_CdsIn::PathTemplate {
    // The groups of a template, in their order. A line's form, or a "nil" for an empty group, moves it on.
    enum class Kind { OffsetSubPath, EnclosureSubPath, SubRectangle };

    std::string name;
    double masterWidth = 0;
    Kind kind = Kind::OffsetSubPath;
};

// An mppLayer before its range is checked.
struct io_CdsIn::PathPart {
    double width = 0;
    double beginExt = 0;
    double endExt = 0;
    double length = 0;
    double space = 0;
};

void io_CdsIn::parseMPPs()
{
    int count = 0;
    for (const int section = m_lines.section(); m_lines.readLineIn(section);) {
        if (!isEntry()) continue;
        const int entry = m_lines.section();
        PathTemplate path{templateName(tokensOf(m_lines.code()))};
        PathLine last = !path.name.empty() && m_lines.readLineIn(entry) ? parseMasterPath(path) : PathLine::Skipped;
        if (last == PathLine::Skipped) {
            m_lines.skipSection(entry);
            continue;
        }
        ++count;
        while (last != PathLine::Unsupported && m_lines.readLineIn(entry)) last = parseSubPath(path);
        if (last == PathLine::Unsupported) return m_messages.error("MPP techParams not supported yet!\n");
    }
    reportTotal(count, "multipart paths");
}

std::optional<cdb::mppLayer> io_CdsIn::checkedPart(const LayerName& layer, const PathPart& part) const
{
    for (const double units : {part.width, part.length, part.space, part.beginExt, part.endExt}) {
        if (!checked(units)) return std::nullopt;
    }
    return cdb::mppLayer{dbRound(part.width),    dbRound(part.length), dbRound(part.space),
                         dbRound(part.beginExt), dbRound(part.endExt), findLayer(layer)};
}

// layer width choppable endType beginExt endExt justification offset
io_CdsIn::PathLine io_CdsIn::parseMasterPath(PathTemplate& path)
{
    const PathFields fields(tokensOf(m_lines.code()), m_dbuPerUU);
    if (fields.hasTechParam({0, 3, 4, 6})) return PathLine::Unsupported;
    for (const auto& [index, field] :
         {std::pair<size_t, const char*>{0, "width"}, {3, "begin extension"}, {4, "end extension"}}) {
        if (index < fields.size() && !fields.isNumber(index) && !numberField<double>(field, fields.text(index)))
            return PathLine::Skipped;
    }
    PathPart part{fields.units(0), fields.units(3), fields.units(4)};
    if (fields.text(2) == "extend") part.beginExt = part.endExt = half(part.width);
    const std::optional<cdb::mppLayer> record = checkedPart(fields.layer, part);
    if (!record) return PathLine::Skipped;

    path.masterWidth = part.width;
    m_techFile->lib()->createMPPRule(path.name);
    if (record->layer >= 0) m_techFile->lib()->addMPPLayer(path.name, *record);
    return PathLine::Read;
}

// Offset sub-path:    layer width choppable separation justification begin end
// Enclosure sub-path: layer width choppable begin end
// Sub-rectangle:      layer width length choppable separation justification space begin end
io_CdsIn::PathLine io_CdsIn::parseSubPath(PathTemplate& path)
{
    using Kind = PathTemplate::Kind;
    const Tokens words = tokensOf(m_lines.code());
    if (words.size() == 1 && !words[0].starts_with(')') && words[0].find("nil") != std::string::npos)
        path.kind = path.kind == Kind::OffsetSubPath ? Kind::EnclosureSubPath : Kind::SubRectangle;
    const PathFields fields(words, m_dbuPerUU);
    if (fields.size() == 0) return PathLine::Skipped;

    const bool hasLength = fields.isNumber(1);
    const size_t separation = hasLength ? 3 : 2;
    if (hasLength) path.kind = Kind::SubRectangle;
    size_t begin = fields.size();
    if (fields.isNumber(separation + 1)) {
        path.kind = Kind::EnclosureSubPath;
        begin = separation;
    } else if (path.kind != Kind::EnclosureSubPath) {
        begin = separation + (path.kind == Kind::SubRectangle ? 3 : 2);
    }
    if (fields.hasTechParam({0, separation, begin, begin + 1})) return PathLine::Unsupported;
    if (!fields.isNumber(0) && !numberField<double>("width", fields.text(0))) return PathLine::Skipped;

    PathPart part{fields.units(0)};
    double extension = half(path.masterWidth - part.width);
    if (path.kind == Kind::SubRectangle) {
        part.length = hasLength ? fields.units(1) : 0;
        part.space = fields.units(separation + 2);
        extension = -half(part.length);
    }
    part.beginExt = fields.units(begin) + extension;
    part.endExt = fields.units(begin + 1) + extension;
    const std::optional<cdb::mppLayer> record = checkedPart(fields.layer, part);
    if (!record || record->layer < 0) return PathLine::Skipped;
    m_techFile->lib()->addMPPLayer(path.name, *record);
    return PathLine::Read;
}
