// Colours, stipples, line styles and packets, and the displays of layers that use them.

#include "platform/utility/cppNumber.h"
#include "skill/sections.h"

namespace skill {

namespace {

int integerOf(const SkillObj* object)
{
    return cppClampToInt(numberOf(object).value_or(0));
}

// Entries start with a device and a name. Those of the device "display" go to `define`, which tells if it used them.
template <class Define>
void readResources(Skill* interp, const SkillObj* call, const char* what, Define define)
{
    const char* lastDevice = "";
    int used = 0;
    const std::optional<int> count = readEntries(interp, call, [&](Elements entry) {
        const char* device = symbolOf(entry.take());
        const char* name = symbolOf(entry.take());
        if (device) lastDevice = device;
        if (name && cppText(device) == "display") used += define(*interp, name, entry);
    });
    db::info("Found %d %s, %d used for display %s.\n", count.value_or(0), what, used, lastDevice);
}

// red green blue
bool defineColour(Skill& interp, const char* name, Elements entry)
{
    cdb::techFile& tech = *interp.techfile;
    const int red = integerOf(entry.take());
    const int green = integerOf(entry.take());
    if (tech.colours.LookupHashBucket(name))
        interp.messages.warn("Ignoring colour %s as already defined\n", name);
    else
        tech.colours.InsertNoCheck(name, qRgb(red, green, integerOf(entry.take())));
    return true;
}

// stipple lineStyle fill outline
bool definePacket(Skill& interp, const char* name, Elements entry)
{
    cdb::techFile& tech = *interp.techfile;
    const auto takeName = [&] { return std::string(cppText(symbolOf(entry.take()))); };
    const cdb::skillpacket packet{takeName(), takeName(), takeName(), takeName()};
    if (packet.stipple.empty() || packet.lineStyle.empty() || packet.fillColour.empty()) return false;
    if (tech.packets.LookupHashBucket(name))
        interp.messages.warn("Ignoring packet %s as already defined\n", name);
    else
        tech.packets.InsertNoCheck(name, packet);
    return true;
}

void packRow(Elements cells, int width, uint8_t* bytes)
{
    for (int column = 0, bit = 0; column < width && !cells.atEnd(); ++column) {
        const SkillObj* cell = cells.take();
        if (!isNumber(cell)) continue;
        bytes[bit / 8] |= static_cast<uint8_t>(static_cast<unsigned>(integerOf(cell)) << bit % 8);
        ++bit;
    }
}

// ((cells) (cells) ...); any size but 4 x 4 is padded to multiples of 8.
bool defineStipple(Skill& interp, const char* name, Elements entry)
{
    cdb::techFile& tech = *interp.techfile;
    constexpr int64_t kMaxCells = 1024 * 1024;
    const SkillObj* pattern = entry.take();
    Elements rows(pattern);
    while (!rows.atEnd() && !isList(rows.peek())) rows.take();
    if (rows.atEnd()) return false;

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
        if (isList(row)) packRow(Elements(row), stipple.width, stipple.bits.data() + rowBytes * filled++);
    }
    tech.addStipple(stipple);
    return true;
}

// The lengths of the runs of ones and zeros, starting with ones.
std::vector<double> dashesOf(const SkillObj* bits)
{
    if (!isList(bits)) return {};
    std::vector<double> runs{0};
    for (const SkillObj* element : Elements(bits)) {
        const size_t bit = integerOf(element) & 0xff;
        if (!isNumber(element) || bit > 1) continue;
        if (runs.size() % 2 != bit) runs.push_back(0);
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
bool defineLineStyle(Skill& interp, const char* name, Elements entry)
{
    cdb::techFile& tech = *interp.techfile;
    const int width = integerOf(entry.take());
    const std::vector<double> dashes = dashesOf(entry.take());
    tech.addLine({name, width, dashes.size() > 1 ? penOf(name) : Qt::SolidLine, dashes});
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
