/*
 * Writes a library's technology, sites and macros as LEF text to one stream. The constructor opens
 * the output and fixes the scale and decimals by which all lengths are printed; writeLef() then
 * runs the blocks in file order. Layers that get a block are noted in m_definedLayers, against
 * which usedLayer() checks the layers that vias and shapes name later. Content that is left out is
 * reported to m_omissions and does not end the run, whereas an exception does.
 */
#include "lefdef/io_LefOut.h"

#include "lefdef/io_LefDefOutput.h"
#include "platform/cdb/techFile.h"
#include "platform/host/messages.h"
#include "platform/utility/cppException.h"
#include "platform/utility/cppNumber.h"

namespace {

// Counts the decimals that show one database unit exactly, at least 3: 1000 units give 3, and 2000
// give 4, as one unit is 0.0005. A number such as 3000 never divides a power of ten and stops at
// 9, which also keeps `power` within an int. The argument must not be 0.
int decimalsFor(int unitsPerMicron)
{
    int decimals = 3;
    for (int power = 1000; decimals < 9 && power % unitsPerMicron != 0; power *= 10) ++decimals;
    return decimals;
}

// A null return means that the type gets no LAYER block; writeTechnology() filters by it.
const char* typeWord(cdb::lyrType type)
{
    switch (type) {
    case cdb::lyrType::Routing: return "ROUTING";
    case cdb::lyrType::Cut: return "CUT";
    case cdb::lyrType::MasterSlice: return "MASTERSLICE";
    case cdb::lyrType::Overlap: return "OVERLAP";
    default: return nullptr;
    }
}

// The property by which a layer's wires get other widths than its WIDTH, which the LEF reader takes.
constexpr const char* kWidthTable = "LEF58_WIDTHTABLE";

} // namespace

io_LefOut::io_LefOut(cdb::library* library, const char* fileName, const char* cellName, const char* viewName)
    : m_library(library)
{
    CPP_CHECK_NULL(library);
    m_out = io_openOutput(fileName, "LEF out file");
    // Stays null if there is no such cellView, which makes selectMacros() fall back to the
    // abstracts.
    m_cellView = library->dbFindCellViewByName(cellName, viewName);
    // Never below 1, because decimalsFor() and the conversions to microns divide by it.
    m_scale = library->lefUnits > 0 ? library->lefUnits : std::max(library->dbuPerUU, 1);
    m_precision = decimalsFor(m_scale);
}

// Defined here because the header only declares cppStreamWriter, and the unique_ptr needs the
// whole type to delete it.
io_LefOut::~io_LefOut() = default;

std::string io_LefOut::microns(int64_t length) const
{
    // Enough for any length: a sign, 19 digits, the point and at most 9 decimals. With 2000 units
    // per micron, 1234 becomes "0.6170".
    char text[32];
    const double value = static_cast<double>(length) / m_scale;
    return {text, std::to_chars(text, std::end(text), value, std::chars_format::fixed, m_precision).ptr};
}

std::string io_LefOut::squareMicrons(int64_t area) const
{
    char text[48];
    // Divided twice, since the square of the scale could overflow an int. One square unit at a
    // scale of 2000 is 0.00000025, which is why the area needs twice the decimals of a length.
    const double value = static_cast<double>(area) / m_scale / m_scale;
    return {text, std::to_chars(text, std::end(text), value, std::chars_format::fixed, 2 * m_precision).ptr};
}

std::string io_LefOut::microns(const cdb::Rect& box) const
{
    return microns(box.left) + ' ' + microns(box.bottom) + ' ' + microns(box.right) + ' ' + microns(box.top);
}

void io_LefOut::writeLef(const Options& options)
{
    m_options = options;
    // Power names go in first and emplace() keeps an existing entry, so a pin named in both lists
    // is written as POWER.
    for (const std::string_view name : cppSplit(options.powerPins)) m_supplyPins.emplace(name, cdb::SigType::Power);
    for (const std::string_view name : cppSplit(options.groundPins)) m_supplyPins.emplace(name, cdb::SigType::Ground);
    try {
        // Chosen before anything is written, because writeTechnology() looks through the macros
        // for the vias that it has to define.
        const std::vector<const cdb::cellView*> macros = selectMacros();
        writeDesignInfo();
        if (options.writeTech) writeTechnology(macros);
        *m_out << '\n';
        for (const cdb::cell* cell : m_library->cells()) {
            const cdb::cellView* site = cell->dbFindCellViewByView("site");
            // The view's name alone is not enough; the property that io_LefInSite sets must be
            // true as well.
            if (site && site->dbGetBoolProp("site")) writeSite(*site);
        }
        for (const cdb::cellView* macro : macros) writeMacro(*macro);
        *m_out << "END LIBRARY\n";
        // Within the try, so that an exception on closing is reported like one on writing.
        m_out->close();
    } catch (...) {
        db::reportException();
    }
}

std::vector<const cdb::cellView*> io_LefOut::selectMacros() const
{
    // The named cellView is taken whatever its view is; only the search below is bound to
    // "abstract".
    if (m_cellView && !m_options.allMacros) return {m_cellView};
    std::vector<const cdb::cellView*> macros;
    for (const cdb::cell* cell : m_library->cells()) {
        const cdb::cellView* macro = cell->dbFindCellViewByView("abstract");
        if (macro && !macro->dbGetBoolProp("site")) macros.push_back(macro);
    }
    return macros;
}

void io_LefOut::writeDesignInfo()
{
    io_writeHeader(*m_out);
    if (m_options.namesCaseSensitive == NamesCase::Sensitive) *m_out << "NAMESCASESENSITIVE ON ;\n";
    if (m_options.namesCaseSensitive == NamesCase::Insensitive) *m_out << "NAMESCASESENSITIVE OFF ;\n";
    m_out->print("BUSBITCHARS \"%s\" ;\n", m_options.busBitChars.c_str());
    m_out->print("DIVIDERCHAR \"%s\" ;\n", m_options.dividerChar.c_str());
}

void io_LefOut::writeTechnology(const std::vector<const cdb::cellView*>& macros)
{
    cppStreamWriter& out = *m_out;
    // Does not scale the numbers in this file: lengths are printed as decimal microns by m_scale.
    out.print("UNITS\n    DATABASE MICRONS %d ;\nEND UNITS\n", std::max(m_library->defUnits, m_library->dbuPerUU));

    const cdb::techFile& tech = *m_library->tech();
    if (tech.manufacturingGrid > 0) out << "MANUFACTURINGGRID " << cppShortestText(tech.manufacturingGrid) << " ;\n";
    std::vector<short> layers;
    for (short layer = 0; layer < tech.numUserLayers(); ++layer) {
        // The type is tested first, so that a layer without a block never enters m_definedLayers
        // and usedLayer() can still report it. Of several layers with one name, only the first is
        // written.
        if (typeWord(tech.getLayerType(layer)) && m_definedLayers.emplace(tech.getLayerName(layer)).second)
            layers.push_back(layer);
    }
    // A property has to be defined before a LAYER uses it, so all layers are asked for their table
    // ahead of the first block.
    if (std::ranges::any_of(layers, [&](short layer) { return !widthTable(layer).empty(); }))
        out << "PROPERTYDEFINITIONS\n    LAYER " << kWidthTable << " STRING ;\nEND PROPERTYDEFINITIONS\n";
    for (const short layer : layers) writeLayer(layer);

    // A design's wiring may place any via that a LEF defined, and its DEF leaves those to the LEF.
    std::unordered_set<const cdb::via*> placed;
    for (const cdb::cellView* macro : macros) {
        for (const cdb::viaInst* via : writtenVias(*macro)) placed.insert(via->getVia());
    }
    for (const cdb::via* via : m_library->vias()) {
        const bool inRule = m_options.writeNonDefRules && m_library->getNonDefRule(via->ruleName);
        // A rule's via waits for writeNonDefRule(), but if rules are not written it is treated
        // like any other. The rest are written if they are default, came from a LEF or are placed
        // in a macro. admit() comes last, so that it reports only vias that would otherwise have
        // been written.
        if (inRule || !(via->isViaDefault() || via->fromLef || placed.contains(via)) || !admit(*via)) continue;
        out << "VIA " << via->name() << (via->isViaDefault() ? " DEFAULT\n" : "\n");
        writeViaBody(*via, "    ");
        out << "END " << via->name() << "\n\n";
    }

    if (!m_options.writeNonDefRules) return;
    for (const cdb::nonDefRule* rule : m_library->nonDefRules()) writeNonDefRule(*rule);
    out << '\n';
}

void io_LefOut::writeLayer(short layer)
{
    cppStreamWriter& out = *m_out;
    const cdb::techFile& tech = *m_library->tech();
    const cdb::Layer& rules = tech.layerTable(layer);
    const char* name = tech.getLayerName(layer);
    out << "LAYER " << name << "\n    TYPE " << typeWord(rules.type) << " ;\n";
    // Only what was given: a rule of 0 is one that no file stated.
    if (rules.type == cdb::lyrType::Routing) {
        if (rules.width > 0) out << "    WIDTH " << microns(rules.width) << " ;\n";
        if (rules.spacing > 0) out << "    SPACING " << microns(rules.spacing) << " ;\n";
        writeSpacingRules(layer);
        if (rules.pitch > 0) out << "    PITCH " << microns(rules.pitch) << " ;\n";
        // With a pitch, an offset of 0 is stated too; without one, only an offset that differs
        // from 0.
        if (rules.pitch > 0 || rules.offset != 0) out << "    OFFSET " << microns(rules.offset) << " ;\n";
        out.print("    DIRECTION %s ;\n", tech.getLayerDirAsStr(layer));
        if (rules.direction == cdb::db_RouteDir::None)
            m_omissions.report("Routing layers without a direction are written HORIZONTAL", "layer", name);
        if (rules.area > 0) out << "    AREA " << squareMicrons(rules.area) << " ;\n";
        if (rules.holeArea > 0) out << "    MINENCLOSEDAREA " << squareMicrons(rules.holeArea) << " ;\n";
        if (rules.resistance != 0) out << "    RESISTANCE RPERSQ " << cppShortestText(rules.resistance) << " ;\n";
        if (rules.areaCap != 0) out << "    CAPACITANCE CPERSQDIST " << cppShortestText(rules.areaCap) << " ;\n";
        if (rules.edgeCap != 0) out << "    EDGECAPACITANCE " << cppShortestText(rules.edgeCap) << " ;\n";
    } else if (rules.type == cdb::lyrType::Cut) {
        if (rules.width > 0) out << "    WIDTH " << microns(rules.width) << " ;\n";
        if (rules.spacing > 0) out << "    SPACING " << microns(rules.spacing) << " ;\n";
        const cdb::EolSpacing& endOfLine = rules.eolSpacing;
        // The plain SPACING above is all that a cut layer keeps of its spacing rules.
        if (!rules.spacingTable.spacings.empty() || endOfLine.spacing || endOfLine.width || endOfLine.within)
            m_omissions.report("Spacing tables and end-of-line spacings of cut layers are not written", "layer", name);
    }
    if (const std::string table = widthTable(layer); !table.empty())
        out << "    PROPERTY " << kWidthTable << " \"\n" << table << "    \" ;\n";
    out << "END " << name << "\n\n";
}

// The end-of-line rule and the spacing table of a routing layer, beside its plain SPACING, which a reader takes over
// the table's first spacing.
void io_LefOut::writeSpacingRules(short layer)
{
    cppStreamWriter& out = *m_out;
    const cdb::Layer& rules = m_library->tech()->layerTable(layer);
    const cdb::EolSpacing& endOfLine = rules.eolSpacing;
    // One value that is not 0 is enough for the statement, and the others are then written as 0.
    if (endOfLine.spacing || endOfLine.width || endOfLine.within)
        out << "    SPACING " << microns(endOfLine.spacing) << " ENDOFLINE " << microns(endOfLine.width) << " WITHIN "
            << microns(endOfLine.within) << " ;\n";

    const cdb::SpacingTable& table = rules.spacingTable;
    if (table.spacings.empty()) return;
    out << "    SPACINGTABLE\n        PARALLELRUNLENGTH";
    for (const int length : table.lengths) out << ' ' << microns(length);
    for (size_t row = 0; row < table.widths.size(); ++row) {
        out << "\n        WIDTH " << microns(table.widths[row]);
        // The spacings lie row by row, one row for each width: with 3 lengths, row 1 and column 2
        // give index 5. A table with too few spacings makes at() throw, which ends the writing in
        // writeLef()'s catch.
        for (size_t column = 0; column < table.lengths.size(); ++column)
            out << ' ' << microns(table.spacings.at(row * table.lengths.size() + column));
    }
    out << " ;\n";
}

// The lines of a width table that give the layer's wires a width that its WIDTH statement does not: one for the
// wires that run against the preferred direction, and one for a layer of a type that has no WIDTH statement.
std::string io_LefOut::widthTable(short layer) const
{
    const cdb::Layer& rules = m_library->tech()->layerTable(layer);
    const bool statesWidth = rules.type == cdb::lyrType::Routing || rules.type == cdb::lyrType::Cut;
    std::string lines;
    // A masterslice layer of width 200 at 2000 units per micron gives "WIDTHTABLE 0.1000 ;".
    if (!statesWidth && rules.width > 0) lines += "        WIDTHTABLE " + microns(rules.width) + " ;\n";
    // Here 0 counts as given and only a negative value as unset, unlike the layer's other rules.
    if (rules.wrongWayWidth >= 0) lines += "        WIDTHTABLE " + microns(rules.wrongWayWidth) + " WRONGDIRECTION ;\n";
    return lines;
}

// The name of a layer that a shape stands on.
const char* io_LefOut::usedLayer(short layer)
{
    const char* name = m_library->tech()->getLayerName(layer);
    // Without the technology no layer is defined in this file, so there is nothing to check
    // against.
    if (m_options.writeTech && !m_definedLayers.contains(std::string_view(name)))
        m_omissions.report("Layers of no routing, cut, masterslice or overlap type are used but not defined", "layer",
                           name);
    return name;
}

// LEF has no via without layers.
bool io_LefOut::admit(const cdb::via& via)
{
    if (via.layers().empty()) m_omissions.report("Vias without shapes are not written", "via", via.name());
    return !via.layers().empty();
}

void io_LefOut::writeViaBody(const cdb::via& via, const char* indent)
{
    if (via.resistance != 0) *m_out << "    RESISTANCE " << cppShortestText(via.resistance) << " ;\n";
    short layer = cdb::kNoLayer;
    for (const cdb::viaLayer& entry : via.layers()) {
        // A reader counts the LAYER statements, and takes more than three for a fault.
        if (std::exchange(layer, entry.layer) != entry.layer)
            *m_out << indent << "LAYER " << usedLayer(entry.layer) << " ;\n";
        *m_out << indent << "RECT " << microns(entry.box) << " ;\n";
    }
}

void io_LefOut::writeNonDefRule(const cdb::nonDefRule& rule)
{
    cppStreamWriter& out = *m_out;
    out << "NONDEFAULTRULE " << rule.name() << '\n';
    for (const cdb::nonDefRule::LayerRule& entry : rule.layers) {
        const char* layer = m_library->tech()->getLayerName(entry.layer);
        // A rule may hold an entry for a layer number that has no name; it is passed over.
        if (!layer) continue;
        out << "    LAYER " << layer << '\n';
        const std::pair<const char*, int> values[] = {{"WIDTH ", entry.width},
                                                      {"DIAGWIDTH ", entry.diagWidth},
                                                      {"SPACING ", entry.spacing},
                                                      {"WIREEXTENSION ", entry.extension}};
        for (const auto& [word, value] : values) {
            // As with layers, 0 stands for a value that was not given.
            if (value > 0) out << "        " << word << microns(value) << " ;\n";
        }
        out << "    END " << layer << '\n';
    }
    out << '\n';
    for (const cdb::via* via : m_library->vias()) {
        // The counterpart of `inRule` in writeTechnology(): the vias held back there are written
        // here, so a change to one test needs the same change to the other.
        if (via->ruleName != rule.name() || !admit(*via)) continue;
        out << "    VIA " << via->name() << '\n';
        writeViaBody(*via, "        ");
        out << "    END " << via->name() << "\n\n";
    }
    out << "END " << rule.name() << '\n';
}
