/*
 * Turns names into codes by comparing them, without regard to case, with a list of known words. An
 * unknown view type falls back to a mask layout, while an unknown orientation or alignment gives
 * no value.
 */
#include "platform/host/codeNames.h"

#include <iterator>

cdb::ViewType getViewTypeByName(cppText name)
{
    using cdb::ViewType;
    static constexpr std::pair<const char*, ViewType> kTypes[] = {
        {"schematic", ViewType::Schematic}, {"schematicSymbol", ViewType::Symbol}, {"symbol", ViewType::Symbol},
        {"netlist", ViewType::Symbol},      {"abstract", ViewType::Abstract},
    };
    for (const auto& [word, type] : kTypes) {
        if (cppEqualsNoCase(word, name)) return type;
    }
    return ViewType::MaskLayout;
}

std::optional<cdb::orient_t> setOrient(cppText name)
{
    // Needs the codes of orient_t to run from 0 without a gap, with MYR90 last.
    for (int code = 0; code <= static_cast<int>(cdb::orient_t::MYR90); ++code) {
        const auto orient = static_cast<cdb::orient_t>(code);
        if (cppEqualsNoCase(cdb::getOrient(orient), name)) return orient;
    }
    return std::nullopt;
}

std::optional<cdb::db_TextAlign> setPresentation(cppText name)
{
    // In the order of db_TextAlign.
    static constexpr const char* kNames[] = {"upperLeft",   "centerLeft", "lowerLeft",   "upperCenter", "centerCenter",
                                             "lowerCenter", "upperRight", "centerRight", "lowerRight"};
    // The position is the code: "centerCenter" stands at index 4 and gives code 4.
    for (size_t code = 0; code < std::size(kNames); ++code) {
        if (cppEqualsNoCase(kNames[code], name)) return static_cast<cdb::db_TextAlign>(code);
    }
    return std::nullopt;
}
