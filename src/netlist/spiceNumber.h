#pragma once

// Numbers with SPICE's scale suffixes, in any case: meg, t, g, k, m (milli), u, n, p, f and a.

#include <optional>
#include <string_view>

namespace netlist {

inline constexpr double kMicronsPerMetre = 1e6;

// The factor of the suffix that `text` starts with, which is taken off it; 1 when there is none.
double takeScale(std::string_view& text);

// The whole text as a number with at most one suffix, so "10uF" is not one.
std::optional<double> getValue(std::string_view text);

} // namespace netlist
