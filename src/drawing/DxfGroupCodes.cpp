#include "drawing/DxfGroupCodes.h"

#include "platform/utility/cppNumber.h"
#include "platform/utility/cppString.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <string>

namespace {

struct CodeRange {
    int first;
    int last;
    DxfValueKind kind;
};

// The numeric ranges of the format, in order; 290 to 299 are flags of 0 or 1. Handles, though written in
// hexadecimal, count as text.
constexpr CodeRange kNumericRanges[] = {
    {10, 59, DxfValueKind::Real},      {60, 79, DxfValueKind::Integer},     {90, 99, DxfValueKind::Integer},
    {110, 149, DxfValueKind::Real},    {160, 179, DxfValueKind::Integer},   {210, 239, DxfValueKind::Real},
    {270, 299, DxfValueKind::Integer}, {370, 389, DxfValueKind::Integer},   {400, 409, DxfValueKind::Integer},
    {420, 429, DxfValueKind::Integer}, {440, 459, DxfValueKind::Integer},   {460, 469, DxfValueKind::Real},
    {1010, 1059, DxfValueKind::Real},  {1060, 1071, DxfValueKind::Integer},
};

std::optional<double> nonFinite(std::string_view text)
{
    const bool negative = text.starts_with('-');
    if (negative || text.starts_with('+')) text.remove_prefix(1);
    if (cppEqualsNoCase(text, "nan")) return std::nan("");
    if (cppEqualsNoCase(text, "inf") || cppEqualsNoCase(text, "infinity")) return negative ? -HUGE_VAL : HUGE_VAL;
    return std::nullopt;
}

} // namespace

DxfValueKind dxfValueKind(int code)
{
    const auto* range = std::ranges::find_if(kNumericRanges, [code](const CodeRange& r) { return code <= r.last; });
    return range != std::end(kNumericRanges) && code >= range->first ? range->kind : DxfValueKind::Text;
}

std::optional<double> dxfNumber(DxfValueKind kind, std::string_view value)
{
    const std::string_view text = cppTrim(value);
    std::optional<double> number = cppParseDouble(text);
    if (!number && text.find(',') != std::string_view::npos) {
        std::string pointed(text);
        std::ranges::replace(pointed, ',', '.');
        number = cppParseDouble(pointed);
    }
    if (kind == DxfValueKind::Integer) return number && std::trunc(*number) == *number ? number : std::nullopt;
    return number ? number : nonFinite(text);
}
