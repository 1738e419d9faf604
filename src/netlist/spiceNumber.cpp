/*
 * Reads numbers with SPICE scale suffixes and units. readSpiceNumber does the work: it splits off
 * the leading number, lets takeScale consume the suffix and accepts only letters after it. The
 * other functions present its value or its fault in the form their callers need.
 */
#include "netlist/spiceNumber.h"

#include "platform/utility/cppString.h"

#include <algorithm>
#include <cmath>

namespace netlist {

double takeScale(std::string_view& text)
{
    // "meg" has to stand before "m", or "1meg" would be read as 1 milli with the unit "eg".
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

cppNumberRead<double> readSpiceNumber(std::string_view text)
{
    // Without a letter at its end, a value is a plain number or none.
    if (text.empty() || !cppIsAlpha(text.back())) return cppReadNumber<double>(text);
    const size_t length = cppNumberLength(text);
    if (length == 0) return {{}, cppNumberFault::Word};
    cppNumberRead<double> number = cppReadNumber<double>(text.substr(0, length));
    if (!number) return number;
    std::string_view unit = text.substr(length);
    // takeScale shortens `unit`, so it must run before the check for letters: "10kohm" becomes 10
    // * 1e3 and leaves "ohm".
    const double scaled = number.value * takeScale(unit);
    if (!std::all_of(unit.begin(), unit.end(), [](char c) { return cppIsAlpha(c); }))
        return {{}, cppNumberFault::TrailingText};
    // Scaling can leave the range of a double although the number alone was within it: "1e308k"
    // becomes infinite, and "1e-307a" becomes 0. A written zero stays valid.
    if (!std::isfinite(scaled)) return {{}, cppNumberFault::OutOfRange};
    if (scaled == 0 && number.value != 0) return {{}, cppNumberFault::Underflow};
    return {scaled, cppNumberFault::None};
}

std::optional<double> getValue(std::string_view text)
{
    const cppNumberRead<double> number = readSpiceNumber(cppTrim(text));
    return number ? std::optional(number.value) : std::nullopt;
}

bool isBrokenNumber(std::string_view text)
{
    const cppNumberFault fault = readSpiceNumber(text).fault;
    // A word may be a name and an empty text is no value at all, so neither counts as broken.
    return fault != cppNumberFault::None && fault != cppNumberFault::Word && fault != cppNumberFault::Empty;
}

std::string brokenValueText(std::string_view text)
{
    return cppNumberFaultText<double>("value", text, readSpiceNumber(text).fault);
}

} // namespace netlist
