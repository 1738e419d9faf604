#pragma once

// Numbers from and to text, whatever the locale, and conversions that can't overflow.

#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

// The whole text as a decimal number with an optional sign; nothing when it is anything else or out of range.
// A double is always finite: "inf" and "nan" are words.
std::optional<int> cppParseInt(std::string_view text);
std::optional<int64_t> cppParseInt64(std::string_view text);
std::optional<double> cppParseDouble(std::string_view text);

// The number at the start of `text`, which is left holding what follows it; untouched when there is none.
std::optional<int64_t> cppTakeInt64(std::string_view& text);
std::optional<double> cppTakeDouble(std::string_view& text);

// As atoi and atof: leading white space is skipped, the rest ignored, and no number gives 0. An int saturates.
int cppAtoi(std::string_view text);
double cppAtof(std::string_view text);

// The shortest text that reads back as the same double.
std::string cppShortestText(double value);

// Whether a value, cut towards zero, is a 32-bit integer. NaN is not.
template <class Number>
constexpr bool cppFitsInt(Number value)
{
    return value > int64_t{std::numeric_limits<int>::min()} - 1 && value < int64_t{std::numeric_limits<int>::max()} + 1;
}

// A value cut towards zero and held within 32 bits. NaN gives 0.
template <class Number>
constexpr int cppClampToInt(Number value)
{
    if (cppFitsInt(value)) return static_cast<int>(value);
    return value > 0 ? std::numeric_limits<int>::max() : value < 0 ? std::numeric_limits<int>::min() : 0;
}
