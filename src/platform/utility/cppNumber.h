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
std::optional<double> cppParseDouble(std::string_view text);

// The number at the start of `text`, which is left holding what follows it; untouched when there is none.
std::optional<int64_t> cppTakeInt64(std::string_view& text);

// What a field that must hold a number holds instead.
enum class cppNumberFault : uint8_t {
    None,
    Empty,
    // No number where it starts: "abc", "inf", "nan".
    Word,
    // More after the number: "12x", "1.2.3", "0x10", "1,5".
    TrailingText,
    // A fraction where the field takes a whole number: "1.5".
    Fraction,
    // Past the field's range or the type's: "256" for a colour, "4294967296" for 32 bits, "1e400".
    OutOfRange,
    // Not 0, but too small to be told from it: "1e-400".
    Underflow,
};

template <class Number>
struct cppNumberRead {
    Number value{};
    cppNumberFault fault = cppNumberFault::None;
    explicit operator bool() const { return fault == cppNumberFault::None; }
};

// The one way a text reader reads a field that must hold a number: its whole text, with an optional sign, in
// decimal; digits alone for an integral Number, and also a point and an exponent for a floating one. The value lies
// within [min, max], which default to the type's own range.
template <class Number>
cppNumberRead<Number> cppReadNumber(std::string_view text, Number min = std::numeric_limits<Number>::lowest(),
                                    Number max = std::numeric_limits<Number>::max());

// For hot loops: the text as an int when it is one to nine digits after an optional minus sign, the form that nearly
// every number of a large file takes; nothing for any other text, which cppReadNumber then reads.
constexpr std::optional<int> cppReadShortInt(std::string_view text)
{
    const bool negative = !text.empty() && text[0] == '-';
    text.remove_prefix(negative ? 1 : 0);
    if (text.empty() || text.size() > 9) return std::nullopt;
    int value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        value = 10 * value + (c - '0');
    }
    return negative ? -value : value;
}

// For formats that may write a whole number as a decimal, such as "2.0" or "1e3": a fraction is a fault.
template <class Integer>
cppNumberRead<Integer> cppReadWholeNumber(std::string_view text, Integer min = std::numeric_limits<Integer>::lowest(),
                                          Integer max = std::numeric_limits<Integer>::max());

// What is wrong with a field, for a message that names it: "the width '12x' has 'x' after its number". The range
// is the one the field was read with.
std::string cppNumberFaultText(std::string_view field, std::string_view text, cppNumberFault fault, double min,
                               double max);
template <class Number>
std::string cppNumberFaultText(std::string_view field, std::string_view text, cppNumberFault fault,
                               Number min = std::numeric_limits<Number>::lowest(),
                               Number max = std::numeric_limits<Number>::max())
{
    return cppNumberFaultText(field, text, fault, static_cast<double>(min), static_cast<double>(max));
}

// The length of the decimal number, with sign, point and exponent, that `text` starts with, whatever its range; 0 for
// none. For formats that write a unit right after a number.
size_t cppNumberLength(std::string_view text);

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
