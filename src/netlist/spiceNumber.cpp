#include "netlist/spiceNumber.h"

#include "platform/utility/cppNumber.h"
#include "platform/utility/cppString.h"

#include <cmath>

namespace netlist {

double takeScale(std::string_view& text)
{
    static constexpr std::pair<std::string_view, double> kSuffixes[] = {
        {"meg", 1e6}, {"t", 1e12}, {"g", 1e9},   {"k", 1e3},   {"m", 1e-3},
        {"u", 1e-6},  {"n", 1e-9}, {"p", 1e-12}, {"f", 1e-15}, {"a", 1e-18}};
    if (text.empty()) return 1;
    for (const auto& [suffix, factor] : kSuffixes) {
        if (!cppStartsWithNoCase(text, suffix)) continue;
        text.remove_prefix(suffix.size());
        return factor;
    }
    return 1;
}

std::optional<double> getValue(std::string_view text)
{
    text = cppTrim(text);
    const std::optional<double> number = cppTakeDouble(text);
    if (!number) return std::nullopt;
    const double value = *number * takeScale(text);
    return text.empty() && std::isfinite(value) ? std::optional(value) : std::nullopt;
}

} // namespace netlist
