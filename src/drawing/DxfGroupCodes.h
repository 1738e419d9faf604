#pragma once

#include <optional>
#include <string_view>

// What a DXF group code says its value is. The ranges are those of the format: codes 10 to 59 are reals, 60 to 79
// integers, and so on; a code that no range names holds text.
enum class DxfValueKind { Text, Real, Integer };

DxfValueKind dxfValueKind(int code);

// The number that the value of a real or integer code gives, or nothing when it is malformed: a word, a blank, or a
// fraction where an integer must stand. A real may be "nan" or "inf", as C writes them. Like dxflib, this takes a
// comma for a decimal point.
std::optional<double> dxfNumber(DxfValueKind kind, std::string_view value);

// Whether the value is what its code says it must be.
inline bool dxfIsWellFormed(int code, std::string_view value)
{
    const DxfValueKind kind = dxfValueKind(code);
    return kind == DxfValueKind::Text || dxfNumber(kind, value).has_value();
}
