// Minimum spacings by width, or by width and parallel-run length:
//
//     (minSpacing "layer" (("width" nil nil "length" nil nil) default) ((width length) space ...))

#include "skill/sections.h"

#include <algorithm>

namespace skill {

namespace {

// Scattered entries multiply: 2000 of them, each with its own width and length, would need 4
// million cells. storeTable checks this before fillSpacings allocates.
constexpr size_t kMaxCells = 1'000'000;
constexpr int kUnset = -1;

// One entry of the file in database units, its width and length already lowered by indexOf.
struct Cell {
    int width;
    int length;
    int spacing;
};

// Whether the table is indexed by length too. Nothing, with a message, for indexes that are not supported.
std::optional<bool> readIndexNames(const char* layer, const SkillObj* list)
{
    // Only strings are kept, which skips the nil places: ("width" nil nil "length" nil nil) gives
    // width and length.
    std::vector<std::string> names;
    for (const SkillObj* element : Elements(list)) {
        if (isString(element)) names.push_back(element->text);
    }
    const bool isPair = names.size() == 2;
    if (!names.empty() && names[0] == "width" && (names.size() == 1 || (isPair && names[1] == "length"))) return isPair;
    db::info("Ignoring minSpacing table for layer %s: index %s%s%s not supported\n", layer,
             names.empty() ? "?" : names[0].c_str(), isPair ? " x " : "", isPair ? names[1].c_str() : "");
    return std::nullopt;
}

// A file's bound applies from that value on, the technology's above it.
std::optional<int> indexOf(const Skill* interp, const SkillObj* bound)
{
    const std::optional<int> units = toUnits(interp, numberOf(bound));
    // With 1000 units to the user unit, 0.5 becomes 500 and then 499. Bounds of 0 and 1 unit both
    // give 0, so an index is never negative and can meet the 0 that indexRow adds.
    return units ? std::optional(std::max(*units, 1) - 1) : std::nullopt;
}

// None when any is malformed or out of range.
std::vector<Cell> readCells(const Skill* interp, Elements table, bool byLength)
{
    std::vector<Cell> cells;
    // Keys and spacings alternate. One bad value drops the whole table, and the caller sees the
    // same empty list as for a table without entries.
    while (!table.atEnd()) {
        const SkillObj* key = table.take();
        const std::optional<int> width = indexOf(interp, byLength ? skill_nthelem(1, key) : key);
        // A constant 0 leaves one length, and so a single column, in a table by width alone.
        const std::optional<int> length = byLength ? indexOf(interp, skill_nthelem(2, key)) : 0;
        const std::optional<int> spacing = toUnits(interp, numberOf(table.take()));
        if (!width || !length || !spacing) return {};
        cells.push_back({*width, *length, *spacing});
    }
    return cells;
}

// Makes the index of rows or columns from one member of the cells: 499, 199, 499 with a zero start
// gives 0, 199, 499. Both unique and the lower_bound in fillSpacings need the sorted order.
std::vector<int> indexRow(const std::vector<Cell>& cells, int Cell::*index, bool startsAtZero)
{
    std::vector<int> row(startsAtZero ? 1 : 0, 0);
    for (const Cell& cell : cells) row.push_back(cell.*index);
    std::sort(row.begin(), row.end());
    row.erase(std::unique(row.begin(), row.end()), row.end());
    return row;
}

// A cell that is not given takes the larger of the ones above and to its left. Returns how many were.
int fillSpacings(cdb::SpacingTable& table, const std::vector<Cell>& cells, int fallback)
{
    const auto position = [](const std::vector<int>& row, int value) {
        return std::lower_bound(row.begin(), row.end(), value) - row.begin();
    };
    const size_t columns = table.lengths.size();
    std::vector<int>& values = table.spacings;
    values.assign(table.widths.size() * columns, kUnset);
    // Widths are the rows and lengths the columns. Of two entries with the same indexes the later
    // one wins.
    for (const Cell& cell : cells)
        values[position(table.widths, cell.width) * columns + position(table.lengths, cell.length)] = cell.spacing;

    int filled = 0;
    // Going forward matters: the cells above and to the left are filled before they are read. With
    // 100 120 over 150 and a gap, the gap becomes 150.
    for (size_t i = 0; i < values.size(); ++i) {
        if (values[i] >= 0) continue;
        // The first row has nothing above it, and the first column must not read the end of the
        // previous row.
        const int neighbour =
            std::max(i >= columns ? values[i - columns] : kUnset, i % columns ? values[i - 1] : kUnset);
        // Just the top left cell lacks both neighbours, so the fallback enters there and spreads.
        values[i] = neighbour >= 0 ? neighbour : fallback;
        ++filled;
    }
    return filled;
}

// Drops the first row, and then the first column, where it only repeats the second.
void dropRedundantStart(cdb::SpacingTable& table)
{
    std::vector<int>& values = table.spacings;
    const size_t columns = table.lengths.size();
    if (table.widths.size() > 1 && std::equal(values.begin(), values.begin() + columns, values.begin() + columns)) {
        table.widths.erase(table.widths.begin());
        values.erase(values.begin(), values.begin() + columns);
    }
    if (columns < 2) return;
    std::vector<int> narrower;
    // The table's lengths stay untouched until each row has shown equal first and second values.
    // With two columns, 100 100 150 150 shrinks to 100 150.
    for (size_t i = 0; i < values.size(); ++i) {
        if (i % columns != 0)
            narrower.push_back(values[i]);
        else if (values[i] != values[i + 1])
            return;
    }
    table.lengths.erase(table.lengths.begin());
    values = std::move(narrower);
}

bool refuse(Skill* interp, const char* layer, const char* reason)
{
    interp->messages.warn("Bad minSpacing table for layer %s: %s\n", layer, reason);
    return false;
}

bool storeTable(Skill* interp, const char* name, const std::vector<Cell>& cells, std::optional<int> defaultSpacing)
{
    const bool hasDefault = defaultSpacing.has_value();
    // A default of 100 and one width entry at 199 with spacing 150 give widths 0 and 199, spacings
    // 100 and 150, and one filled entry.
    cdb::SpacingTable table{indexRow(cells, &Cell::length, hasDefault), indexRow(cells, &Cell::width, hasDefault), {}};
    if (table.lengths.size() * table.widths.size() > kMaxCells) return refuse(interp, name, "too large");
    const short layer = drawingLayer(interp, name);
    const int filled = fillSpacings(table, cells, defaultSpacing.value_or(interp->techfile->getLayerSpacing(layer)));
    // The added zero row or column is of no use when its spacings equal the next ones. Without a
    // default, the indexes stay as the file gave them.
    if (hasDefault) dropRedundantStart(table);

    if (!interp->techfile->setLayerSpacingTable(layer, table.lengths, table.widths, table.spacings)) {
        interp->messages.error("Failed to set minSpacing table for layer %s\n", name);
        return false;
    }
    db::info("Layer %s minSpacing table %zu widths x %zu lengths from group %s (%d entries filled)\n", name,
             table.widths.size(), table.lengths.size(), skill_get_constraint_group(interp), filled);
    return true;
}

// Returns whether the table was used.
bool readTable(Skill* interp, Elements entry)
{
    const cppText rule = symbolOf(entry.take());
    const char* name = stringOf(entry.take());
    if (rule != "minSpacing" || !name) return false;
    if (const char* other = stringOf(entry.peek())) {
        db::info("Ignoring two layer minSpacing table %s %s\n", name, other);
        return false;
    }

    if (!isList(entry.peek())) return refuse(interp, name, "no index definitions");
    Elements definitions(entry.take());
    const std::optional<bool> byLength = readIndexNames(name, definitions.take());
    if (!byLength) return false;
    const std::optional<int> defaultSpacing = toUnits(interp, numberOf(definitions.peek()));
    // A default that is absent or not a number is accepted as none; just a number that cannot be
    // converted refuses the table.
    if (isNumber(definitions.peek()) && !defaultSpacing) return refuse(interp, name, "default out of range");

    if (!isList(entry.peek())) return refuse(interp, name, "no table");
    const std::vector<Cell> cells = readCells(interp, Elements(entry.take()), *byLength);
    if (cells.empty())
        return refuse(interp, name, *byLength ? "expecting (width length) space ..." : "expecting width space ...");
    return storeTable(interp, name, cells, defaultSpacing);
}

void skill_spacingtables_func(void*, Skill* interp, SkillObj* call)
{
    if (!skill_in_selected_constraint_group(interp)) return skill_set_result(interp, interp->t);
    int count = 0;
    int used = 0;
    readEntries(interp, call, [&](Elements entry) {
        // Empty entries are not counted. readTable takes from its own copy of the entry.
        count += !entry.atEnd();
        used += readTable(interp, entry);
    });
    db::info("Found %d spacingTables entries in group %s, %d minSpacing tables used.\n", count,
             skill_get_constraint_group(interp), used);
}

} // namespace

void addSpacingTables(Skill* interp)
{
    addSectionBuiltins(interp, {{"spacingTables", skill_spacingtables_func}});
}

} // namespace skill
