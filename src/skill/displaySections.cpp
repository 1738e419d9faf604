// Colours, stipples, line styles and packets, and the displays of layers that use them.

#include "platform/utility/cppNumber.h"
#include "skill/sections.h"

namespace skill {

namespace {

// Entries start with a device and a name. Those of the device "display" go to `define`, which tells if it used them.
template <class Define>
void readResources(Skill* interp, const SkillObj* call, const char* what, Define define)
{
    const char* lastDevice = "";
    int used = 0;
    const std::optional<int> count = readEntries(interp, call, [&](Elements entry, const SkillObj* list) {
        const char* device = symbolOf(entry.take());
        const char* name = symbolOf(entry.take());
        if (device) lastDevice = device;
        if (name && cppText(device) == "display") used += define(*interp, name, entry, list);
    });
    db::info("Found %d %s, %d used for display %s.\n", count.value_or(0), what, used, lastDevice);
}

// Says that the first definition of a name holds.
void warnDefinedTwice(Skill& interp, const SkillObj* list, const char* what, const char* name)
{
    interp.messages.warn("%s: Ignoring %s %s as already defined\n", placeOf(&interp, list).c_str(), what, name);
}

// red green blue
bool defineColour(Skill& interp, const char* name, Elements entry, const SkillObj* list)
{
    cdb::techFile& tech = *interp.techfile;
    std::array<int, 3> parts{};
    for (size_t i = 0; i < parts.size(); ++i) {
        static constexpr const char* kParts[] = {"red value", "green value", "blue value"};
        const std::optional<int> part = wholeNumberArgument(&interp, entry.take(), list, kParts[i], 0, 255);
        if (!part) return false;
        parts[i] = *part;
    }
    if (tech.colours.LookupHashBucket(name))
        warnDefinedTwice(interp, list, "colour", name);
    else
        tech.colours.InsertNoCheck(name, qRgb(parts[0], parts[1], parts[2]));
    return true;
}

// stipple lineStyle fill outline
bool definePacket(Skill& interp, const char* name, Elements entry, const SkillObj* list)
{
    cdb::techFile& tech = *interp.techfile;
    const auto takeName = [&] { return std::string(cppText(symbolOf(entry.take()))); };
    const cdb::skillpacket packet{takeName(), takeName(), takeName(), takeName()};
    if (packet.stipple.empty() || packet.lineStyle.empty() || packet.fillColour.empty()) return false;
    if (tech.packets.LookupHashBucket(name))
        warnDefinedTwice(interp, list, "packet", name);
    else
        tech.packets.InsertNoCheck(name, packet);
    return true;
}

// 0 or 1; nothing, after an error, for anything else. Most are written as one digit.
std::optional<int> bitOf(Skill& interp, const SkillObj* bit, const SkillObj* around, const char* field)
{
    if (isNumber(bit) && (bit->text == "0" || bit->text == "1")) return bit->text[0] - '0';
    return wholeNumberArgument(&interp, bit, around, field, 0, 1);
}

// False, after an error, for a cell that is neither 0 nor 1.
bool packRow(Skill& interp, const SkillObj* row, int width, uint8_t* bytes)
{
    Elements cells(row);
    for (int bit = 0; bit < width && !cells.atEnd(); ++bit) {
        const std::optional<int> cell = bitOf(interp, cells.take(), row, "stipple cell");
        if (!cell) return false;
        bytes[bit / 8] |= static_cast<uint8_t>(*cell << bit % 8);
    }
    return true;
}

// ((cells) (cells) ...); any size but 4 x 4 is padded to multiples of 8.
bool defineStipple(Skill& interp, const char* name, Elements entry, const SkillObj* list)
{
    cdb::techFile& tech = *interp.techfile;
    constexpr int64_t kMaxCells = 1024 * 1024;
    const SkillObj* pattern = entry.take();
    Elements rows(pattern);
    while (!rows.atEnd() && !isList(rows.peek())) rows.take();
    if (rows.atEnd()) return false;
    if (tech.getStipple(name)) {
        warnDefinedTwice(interp, list, "stipple", name);
        return false;
    }

    cdb::Stipple stipple{name, skill_list_length(rows.peek()), skill_list_length(pattern), {}};
    const int rowBytes = (stipple.width + 7) / 8;
    if (stipple.width != 4 || stipple.height != 4) {
        stipple.width = rowBytes * 8;
        stipple.height = (stipple.height + 7) / 8 * 8;
    }
    if (int64_t{stipple.width} * stipple.height > kMaxCells) {
        interp.messages.warn("Ignoring stipple %s as too large\n", name);
        return false;
    }
    stipple.bits.resize(rowBytes * stipple.height);
    int filled = 0;
    for (const SkillObj* row : rows) {
        if (isList(row) && !packRow(interp, row, stipple.width, stipple.bits.data() + rowBytes * filled++))
            return false;
    }
    tech.addStipple(stipple);
    return true;
}

// The lengths of the runs of ones and zeros, starting with ones. Nothing, after an error, for a bit that is neither.
std::optional<std::vector<double>> dashesOf(Skill& interp, const SkillObj* bits)
{
    if (!isList(bits)) return std::vector<double>();
    std::vector<double> runs{0};
    for (const SkillObj* element : Elements(bits)) {
        const std::optional<int> bit = bitOf(interp, element, bits, "line style bit");
        if (!bit) return std::nullopt;
        if (runs.size() % 2 != static_cast<size_t>(*bit)) runs.push_back(0);
        ++runs.back();
    }
    return runs;
}

Qt::PenStyle penOf(std::string_view name)
{
    static constexpr std::pair<std::string_view, Qt::PenStyle> kPens[] = {{"solid", Qt::SolidLine},
                                                                          {"dashed", Qt::DashLine},
                                                                          {"dotted", Qt::DotLine},
                                                                          {"dashdot", Qt::DashDotLine},
                                                                          {"dashdotdot", Qt::DashDotDotLine}};
    for (const auto& [word, pen] : kPens) {
        if (word == name) return pen;
    }
    return Qt::CustomDashLine;
}

// width (bits)
bool defineLineStyle(Skill& interp, const char* name, Elements entry, const SkillObj* list)
{
    cdb::techFile& tech = *interp.techfile;
    const std::optional<int> width =
        wholeNumberArgument(&interp, entry.take(), list, "line width", 0, std::numeric_limits<int>::max());
    const std::optional<std::vector<double>> dashes = width ? dashesOf(interp, entry.take()) : std::nullopt;
    if (!dashes) return false;
    if (tech.getLine(name)) {
        warnDefinedTwice(interp, list, "line style", name);
        return false;
    }
    tech.addLine({name, *width, dashes->size() > 1 ? penOf(name) : Qt::SolidLine, *dashes});
    return true;
}

cdb::lyrFillType fillTypeOf(cppText stipple)
{
    using Fill = cdb::lyrFillType;
    static constexpr std::pair<const char*, Fill> kFills[] = {{"solid", Fill::Solid},   {"outline", Fill::Outline},
                                                              {"empty", Fill::Outline}, {"blank", Fill::Outline},
                                                              {"X", Fill::Cross},       {"cross", Fill::Cross}};
    for (const auto& [word, fill] : kFills) {
        if (cppEqualsNoCase(word, stipple)) return fill;
    }
    return Fill::Stipple;
}

// layer purpose packet visible selectable changeable draggable valid
void readDisplay(Skill* interp, Elements entry)
{
    cdb::techFile& tech = *interp->techfile;
    const auto takeFlag = [&] {
        const SkillObj* flag = entry.take();
        return !isSymbol(flag) || skill_symbol_value(flag) == interp->t;
    };
    const char* name = symbolOf(entry.take());
    const char* purpose = symbolOf(entry.take());
    const char* packetName = symbolOf(entry.take());
    const short layer = purpose && packetName ? tech.createLayer(name, purpose) : cdb::kNoLayer;
    if (layer < 0) return;
    cdb::Layer& settings = tech.edit(layer);
    settings.visible = takeFlag();
    settings.selectable = takeFlag();
    entry.skip(2);

    cdb::skillpacket packet;
    QRgb colour = 0;
    if (!tech.packets.Lookup(packetName, packet)) return interp->messages.error("Packet %s not found!\n", packetName);
    if (!tech.colours.Lookup(packet.fillColour, colour))
        return interp->messages.error("Colour %s not found!\n", packet.fillColour.c_str());
    tech.color(layer, QColor(colour));
    tech.setStipple(layer, packet.stipple);
    tech.setLine(layer, packet.lineStyle);
    tech.setFillType(layer, fillTypeOf(packet.stipple));
    settings.valid = takeFlag();
}

void skill_drdefinecolor_func(void*, Skill* interp, SkillObj* call)
{
    readResources(interp, call, "colours", defineColour);
}

void skill_drdefinestipple_func(void*, Skill* interp, SkillObj* call)
{
    readResources(interp, call, "stipples", defineStipple);
}

void skill_drdefinelinestyle_func(void*, Skill* interp, SkillObj* call)
{
    readResources(interp, call, "linestyles", defineLineStyle);
}

void skill_drdefinepacket_func(void*, Skill* interp, SkillObj* call)
{
    readResources(interp, call, "packets", definePacket);
}

void skill_techdisplays_func(void*, Skill* interp, SkillObj* call)
{
    if (const auto count = readEntries(interp, call, [&](Elements entry) { readDisplay(interp, entry); }))
        db::info("Found %d layerDisplays.\n", *count);
}

} // namespace

void addDisplaySections(Skill* interp)
{
    addSectionBuiltins(interp, {{"drDefineColor", skill_drdefinecolor_func},
                                {"drDefineStipple", skill_drdefinestipple_func},
                                {"drDefineLineStyle", skill_drdefinelinestyle_func},
                                {"drDefinePacket", skill_drdefinepacket_func},
                                {"techDisplays", skill_techdisplays_func}});
}

} // namespace skill
