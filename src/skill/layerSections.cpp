// Parameters and grids, and the numbers, functions and properties of layers.

#include "platform/utility/cppNumber.h"
#include "skill/sections.h"

#include <cmath>
#include <utility>

namespace skill {

namespace {

// Reads the technology file sections for parameters, the manufacturing grid and the layers, and
// writes what it accepts into the interpreter's symbols and its techfile. A section's handler
// passes readEntries a lambda that takes one entry apart, element by element. Layers are mostly
// looked up by name through drawingLayer, whose number the setters then take. An entry of the
// wrong shape or with an unusable number is passed over, in some cases with a warning.
// addLayerSections ties the handlers to the section names.
std::optional<uint16_t> sixteenBitsOf(const SkillObj* number)
{
    const cppNumberRead<uint16_t> value =
        isNumber(number) ? cppReadNumber<uint16_t>(number->text) : cppNumberRead<uint16_t>{};
    // A number that does not fit, such as 65536, gives nothing instead of a wrapped value.
    // isNumber is asked again because a default-constructed read must not pass for a number.
    return isNumber(number) && value ? std::optional(value.value) : std::nullopt;
}

// (name value)
void skill_techparams_func(void*, Skill* interp, SkillObj* call)
{
    const std::optional<int> count = readEntries(interp, call, [&](Elements entry) {
        SkillObj* name = entry.take();
        // The value is stored without being evaluated here, and techParam reads it back from the
        // same symbol. An entry with a name alone leaves the symbol as it was.
        if (isSymbol(name) && !entry.atEnd()) skill_assign_value(interp, name, entry.take());
    });
    db::info("Found %d techParams.\n", count.value_or(0));
}

// (value)
void skill_mfggridresolution_func(void*, Skill* interp, SkillObj* call)
{
    readEntries(interp, call, [&](Elements entry) {
        const std::optional<double> grid = numberOf(entry.take());
        // toUnits serves as a range test here; what is stored is the number as the file gives it,
        // so 0.005 stays 0.005 and is not turned into units.
        if (grid && toUnits(interp, grid))
            interp->techfile->manufacturingGrid = *grid;
        else if (grid)
            interp->messages.warn("Ignoring manufacturing grid %g as out of range\n", *grid);
    });
}

// (name number [abbreviation])
void skill_techlayers_func(void*, Skill* interp, SkillObj* call)
{
    auto& names = interp->techfile->layerNumberNames;
    const std::optional<int> count = readEntries(interp, call, [&](Elements entry) {
        const char* name = symbolOf(entry.take());
        if (!name || !isNumber(entry.peek())) return;
        const std::optional<uint16_t> number = sixteenBitsOf(entry.peek());
        // The first definition of a number wins: after (a 10), an entry (b 10) draws a warning and
        // is dropped. The lookup has to come before InsertNoCheck.
        if (!number)
            interp->messages.warn("Ignoring layer %s as its number is out of range\n", name);
        else if (names.LookupHashBucket(*number))
            interp->messages.warn("Ignoring layer %s as already defined\n", name);
        else
            names.InsertNoCheck(*number, name);
    });
    db::info("Found %d layer definitions.\n", count.value_or(0));
}

// (name "function" [mask])
void skill_functions_func(void*, Skill* interp, SkillObj* call)
{
    using cdb::lyrType;
    static constexpr std::pair<const char*, lyrType> kFunctions[] = {
        {"pwell", lyrType::Well},     {"nwell", lyrType::Well},   {"well", lyrType::Well},
        {"diff", lyrType::Diffusion}, {"poly", lyrType::Poly},    {"nplus", lyrType::Implant},
        {"pplus", lyrType::Implant},  {"nimp", lyrType::Implant}, {"pimp", lyrType::Implant},
        {"cut", lyrType::Cut},        {"metal", lyrType::Routing}};
    const std::optional<int> count = readEntries(interp, call, [&](Elements entry) {
        const short layer = drawingLayer(interp, symbolOf(entry.take()));
        // The comparison ignores case, and a word outside the table leaves the layer's type
        // unchanged.
        for (const auto& [word, type] : kFunctions) {
            if (cppEqualsNoCase(word, stringOf(entry.peek()))) interp->techfile->setLayerType(layer, type);
        }
    });
    db::info("Found %d layerFunctions.\n", count.value_or(0));
}

// (name "direction")
void skill_routingdirections_func(void*, Skill* interp, SkillObj* call)
{
    using Direction = cdb::db_RouteDir;
    static constexpr std::pair<std::string_view, Direction> kDirections[] = {
        {"horizontal", Direction::Horizontal}, {"vertical", Direction::Vertical}, {"none", Direction::None}};
    readEntries(interp, call, [&](Elements entry) {
        const short layer = drawingLayer(interp, symbolOf(entry.take()));
        // Case matters here, unlike in the functions section: "Horizontal" matches nothing and
        // leaves the direction as it was.
        for (const auto& [word, direction] : kDirections) {
            if (word == cppText(stringOf(entry.peek()))) interp->techfile->setLayerDir(layer, direction);
        }
    });
}

// ((layer purpose) stream datatype translate)
void skill_streamlayers_func(void*, Skill* interp, SkillObj* call)
{
    int count = 0;
    readEntries(interp, call, [&](Elements entry) {
        if (!isList(entry.peek())) return;
        // Counted before the checks below, so the message also includes entries that are not
        // mapped.
        ++count;
        Elements pair(entry.take());
        const char* name = symbolOrStringOf(pair.take());
        const char* purpose = symbolOrStringOf(pair.take());
        const std::optional<uint16_t> stream = sixteenBitsOf(entry.takeIf(SKILL_NUMBER));
        const std::optional<uint16_t> datatype = sixteenBitsOf(entry.takeIf(SKILL_NUMBER));
        // Entries not marked `t` end here, ahead of createLayer and of the warning, so a bad
        // number in them goes unmentioned.
        if (!name || !purpose || entry.take() != interp->t) return;
        // Both numbers must fit 16 bits before a layer is created: ((a b) 70000 0 t) draws the
        // warning and creates nothing.
        if (stream && datatype)
            interp->techfile->mapLayer(interp->techfile->createLayer(name, purpose), {*stream, *datatype});
        else
            interp->messages.warn("Ignoring stream numbers of layer %s purpose %s as missing or out of range\n", name,
                                  purpose);
    });
    db::info("Found %d streamLayers.\n", count);
}

// property name value
void readLayerProperty(Skill* interp, Elements entry)
{
    // Ties a property's name to the member it sets. isLength marks numbers that toUnits must
    // convert before they are stored.
    struct Property {
        std::string_view name;
        double cdb::Layer::*field;
        bool isLength;
    };
    static constexpr Property kProperties[] = {{"areaCapacitance", &cdb::Layer::areaCap, false},
                                               {"edgeCapacitance", &cdb::Layer::edgeCap, false},
                                               {"sheetResistance", &cdb::Layer::resistance, false},
                                               {"height", &cdb::Layer::height, true},
                                               {"thickness", &cdb::Layer::thickness, true}};

    const char* property = symbolOf(entry.take());
    const char* name = symbolOf(entry.take());
    if (!property || !name) return;
    const short layer = drawingLayer(interp, name);
    for (const Property& known : kProperties) {
        if (known.name != property) continue;
        std::optional<double> value = numberOf(entry.peek());
        // An out-of-range length comes back empty and ends in the warning. The other properties
        // skip this conversion, so isfinite below is what keeps an infinite value out of the
        // layer.
        if (known.isLength) value = toUnits(interp, value);
        if (value && std::isfinite(*value))
            interp->techfile->edit(layer).*known.field = *value;
        else
            warnIgnoredRule(property, name);
    }
}

void skill_techlayerproperties_func(void*, Skill* interp, SkillObj* call)
{
    if (const auto count = readEntries(interp, call, [&](Elements entry) { readLayerProperty(interp, entry); }))
        db::info("Found %d layerProperties.\n", *count);
}

// rule "layer" value; an entry whose expression fails is passed over.
void readRoutingGrid(Skill* interp, Elements entry)
{
    const cppText rule = symbolOf(entry.take());
    if (rule.empty()) return;
    const char* name = stringOf(entry.takeIf(SKILL_STRING));
    const std::optional<double> value = evaluatedNumber(interp, entry.take());
    // dropFailure comes first in the test so that it runs even when the name or value is missing;
    // a failure left in the status would outlast this entry.
    if (!dropFailure(interp) || !value || !name) return;

    const short layer = drawingLayer(interp, name);
    const std::optional<int> units = toUnits(interp, value);
    // The range is tested before the rule's name, so an unknown rule with an unusable value is
    // warned about too, while one with a good value is ignored silently. Horizontal and vertical
    // rules reach the same setter, without their direction.
    if (!units)
        warnIgnoredRule(rule.data(), name);
    else if (rule == "horizontalPitch" || rule == "verticalPitch")
        interp->techfile->setLayerPitch(layer, *units);
    else if (rule == "horizontalOffset" || rule == "verticalOffset")
        interp->techfile->setLayerOffset(layer, *units);
}

void skill_routinggrids_func(void*, Skill* interp, SkillObj* call)
{
    readEntries(interp, call, [&](Elements entry) { readRoutingGrid(interp, entry); });
}

} // namespace

void addLayerSections(Skill* interp)
{
    // "functions" and "layerFunctions" are two names for one kind of section and share a handler.
    addSectionBuiltins(interp, {{"techParams", skill_techparams_func},
                                {"mfgGridResolution", skill_mfggridresolution_func},
                                {"techLayers", skill_techlayers_func},
                                {"functions", skill_functions_func},
                                {"layerFunctions", skill_functions_func},
                                {"routingDirections", skill_routingdirections_func},
                                {"streamLayers", skill_streamlayers_func},
                                {"techLayerProperties", skill_techlayerproperties_func},
                                {"routingGrids", skill_routinggrids_func}});
}

} // namespace skill
