#pragma once

// Numbers as SPICE writes them: a decimal number, then perhaps a scale suffix in any case (meg, t, g, k, m for milli,
// u, n, p, f and a), then perhaps the letters of a unit: "1u", "10kohm" and "0.5fF" are numbers.

#include "platform/utility/cppNumber.h"

#include <optional>
#include <string>
#include <string_view>

namespace netlist {

inline constexpr double kMicronsPerMetre = 1e6;

// The factor of the suffix that `text` starts with, which is taken off it; 1 when there is none.
double takeScale(std::string_view& text);

// The whole text as such a number; a fault as cppReadNumber gives it otherwise, so that "1.2.3k" and "1k2" have more
// after their number, and "abc" is a word.
cppNumberRead<double> readSpiceNumber(std::string_view text);

// The same, with white space around it; nothing for a text that is no number.
std::optional<double> getValue(std::string_view text);

// Whether a text starts as a number but is none, as "1.2.3k" or "1e999": neither a value nor a name.
bool isBrokenNumber(std::string_view text);
// What is wrong with such a value, for its message: "the value '1.2.3k' has '.3k' after its number".
std::string brokenValueText(std::string_view text);

} // namespace netlist
