#include "lefdef/io_DefInVia.h"

#include "platform/cdb/techFile.h"

#include <charconv>
#include <cmath>

using LefDefParser::defiVia;

namespace {

// 0 for a text that is no such number.
int hexadecimal(std::string_view text)
{
    int value = 0;
    const char* const end = text.data() + text.size();
    return std::from_chars(text.data(), end, value, 16).ptr == end ? value : 0;
}

// Each digit stands for four cuts, the high bit first; "Rnd" is the digit d, n times.
std::vector<bool> decodeRow(std::string_view text, size_t columns)
{
    const auto takeDigit = [&text] {
        const std::string_view digit = text.substr(0, 1);
        text.remove_prefix(digit.size());
        return hexadecimal(digit);
    };
    std::vector<bool> cuts;
    while (!text.empty() && cuts.size() < columns) {
        const bool repeated = text.starts_with('R');
        if (repeated) text.remove_prefix(1);
        const int count = repeated ? takeDigit() : 1;
        const int digit = takeDigit();
        for (int i = 0; i < 4 * count; ++i) cuts.push_back((digit & (8 >> i % 4)) != 0);
    }
    cuts.resize(columns);
    return cuts;
}

// "count_row_count_row...", from the bottom row up. The result goes row by row.
std::vector<bool> decodeCutPattern(std::string_view pattern, size_t rows, size_t columns)
{
    std::vector<bool> cuts;
    for (size_t split = pattern.find('_'); split != std::string_view::npos && cuts.size() < rows * columns;
         split = pattern.find('_')) {
        const int count = hexadecimal(pattern.substr(0, split));
        pattern.remove_prefix(split + 1);
        const std::string_view text = pattern.substr(0, pattern.find('_'));
        pattern.remove_prefix(std::min(text.size() + 1, pattern.size()));
        if (count < 1) continue;
        const std::vector<bool> row = decodeRow(text, columns);
        for (int i = 0; i < count && cuts.size() < rows * columns; ++i) cuts.insert(cuts.end(), row.begin(), row.end());
    }
    cuts.resize(rows * columns);
    return cuts;
}

} // namespace

void io_DefInVia::parse(const defiVia& record)
{
    cdb::via via(record.name);
    via.pattern = record.patternName;
    const int routingBoxes = parseLayers(record, via);
    if (record.rule)
        parseViaRule(*record.rule, via);
    else if (routingBoxes == 0 || routingBoxes > 3)
        db::warnNoPrompt("Via %s has %d layers\n", record.name.c_str(), routingBoxes);
    m_reader.addVia(std::move(via));
}

// Returns how many of the rectangles lie on routing layers.
int io_DefInVia::parseLayers(const defiVia& record, cdb::via& via)
{
    int routingBoxes = 0;
    for (const LefDefParser::defiShape& shape : record.shapes) {
        if (shape.isPolygon) {
            m_reader.omissions().report("The polygons of vias are not read", "via", record.name);
            continue;
        }
        const short layer = m_reader.openLayer(shape.layer, "net");
        if (layer != cdb::kNoLayer) via.addViaLayer(layer, m_reader.toBox(shape.points[0], shape.points[1]));
        if (m_reader.tech().getLayerType(layer) == cdb::lyrType::Routing) ++routingBoxes;
    }
    return routingBoxes;
}

void io_DefInVia::parseViaRule(const defiVia::Rule& rule, cdb::via& via)
{
    using LefDefParser::Point;
    if (rule.rows < 1 || rule.columns < 1 || 1.0 * rule.rows * rule.columns > io_LefDefBase::kMaxCopies)
        throw io_LefDefBase::OutOfRange();
    const short bottom = m_reader.openLayer(rule.bottomLayer, "net");
    const short cut = m_reader.openLayer(rule.cutLayer, "net");
    const short top = m_reader.openLayer(rule.topLayer, "net");
    if (std::min({bottom, cut, top}) == cdb::kNoLayer) return;

    const Point pitch{rule.cutSize.x + rule.cutSpacing.x, rule.cutSize.y + rule.cutSpacing.y};
    const Point size{pitch.x * rule.columns - rule.cutSpacing.x, pitch.y * rule.rows - rule.cutSpacing.y};
    const Point corner{rule.origin.x - std::trunc(size.x / 2), rule.origin.y - std::trunc(size.y / 2)};
    const auto addBox = [&](short layer, Point offset, Point extent, Point margin) {
        const Point low{corner.x + offset.x, corner.y + offset.y};
        via.addViaLayer(layer, m_reader.toBox({low.x - margin.x, low.y - margin.y},
                                              {low.x + extent.x + margin.x, low.y + extent.y + margin.y}));
    };

    const std::vector<bool> cuts = decodeCutPattern(rule.cutPattern, rule.rows, rule.columns);
    for (int column = 0; column < rule.columns; ++column) {
        for (int row = 0; row < rule.rows; ++row) {
            if (rule.cutPattern.empty() || cuts[row * rule.columns + column])
                addBox(cut, {column * pitch.x, row * pitch.y}, rule.cutSize, {});
        }
    }
    addBox(bottom, rule.bottomOffset, size, rule.bottomEnclosure);
    addBox(top, rule.topOffset, size, rule.topEnclosure);
    if (!rule.cutPattern.empty()) via.pattern = rule.cutPattern;
}
