/*
 * Reads numbers from text with std::from_chars and tells precisely why a text is none.
 * readNumber() does the strict work, where the whole text must be one number within bounds; the
 * public readers and parse() build on it. take() is the lenient way, which accepts a number at the
 * front and leaves the rest. numberLength() measures a number without converting it, so that
 * faults and their messages can tell the number from what follows it.
 */
#include "platform/utility/cppNumber.h"

#include "platform/utility/cppString.h"

#include <array>
#include <charconv>
#include <cmath>
#include <type_traits>

namespace {

// Takes a number off the front of `text`: "12abc" gives 12 and leaves "abc". On failure, an
// out-of-range number included, `text` is unchanged.
template <class Number>
std::optional<Number> take(std::string_view& text)
{
    // from_chars refuses a plus sign and accepts "inf" and "nan"; files need the opposite.
    const size_t signLength = text.starts_with('+') || text.starts_with('-') ? 1 : 0;
    // Asking for a digit or a point after the sign keeps out "inf", "nan" and "+-5". A lone "."
    // gets past this, but from_chars then finds no number in it.
    if (text.size() == signLength || !(cppIsDigit(text[signLength]) || text[signLength] == '.')) return std::nullopt;

    Number value{};
    const auto result = std::from_chars(text.data() + (text[0] == '+'), text.data() + text.size(), value);
    if (result.ec != std::errc{}) return std::nullopt;
    text.remove_prefix(result.ptr - text.data());
    return value;
}

// Whether a number that from_chars found out of range was too small rather than too large: its decimal exponent,
// the digits before its point and the zeros after it, is negative.
bool isTiny(std::string_view number)
{
    if (number.starts_with('+') || number.starts_with('-')) number.remove_prefix(1);
    // An estimate is enough: a number out of range is so far from 1 that being off by one in the
    // exponent can't change the sign. 1e-400 gives -400 + 1, tiny; 1e400 gives 400 + 1, not.
    long exponent = 0;
    if (const size_t e = number.find_first_of("eE"); e != std::string_view::npos) {
        std::string_view digits = number.substr(e + 1);
        const bool negative = digits.starts_with('-');
        if (negative || digits.starts_with('+')) digits.remove_prefix(1);
        // The cap keeps a very long exponent from overflowing the sum.
        for (const char c : digits) exponent = std::min(exponent * 10 + (c - '0'), 100000L);
        if (negative) exponent = -exponent;
        number = number.substr(0, e);
    }
    // Without a point, the digits end where the number does.
    const size_t point = std::min(number.find('.'), number.size());
    const size_t firstDigit = number.find_first_not_of("0.");
    if (firstDigit == std::string_view::npos) return true;
    // Digits before the point count up and zeros after it count down: "123" gives 3 and "0.00123"
    // gives -3.
    const long magnitude =
        firstDigit < point ? static_cast<long>(point - firstDigit) : -static_cast<long>(firstDigit - point);
    return exponent + magnitude <= 0;
}

// The length of the number that from_chars would take at the start of `text`, whatever its range.
size_t numberLength(std::string_view text)
{
    size_t at = text.starts_with('+') || text.starts_with('-') ? 1 : 0;
    const auto digits = [&] {
        while (at < text.size() && cppIsDigit(text[at])) ++at;
    };
    digits();
    if (at < text.size() && text[at] == '.') {
        ++at;
        digits();
    }
    if (at < text.size() && (text[at] == 'e' || text[at] == 'E')) {
        size_t exponent = at + 1;
        if (exponent < text.size() && (text[exponent] == '+' || text[exponent] == '-')) ++exponent;
        // An exponent counts only if it has a digit, as for from_chars: of "1e+" only the "1" is
        // the number.
        if (exponent < text.size() && cppIsDigit(text[exponent])) {
            at = exponent;
            digits();
        }
    }
    return at;
}

// Checks in a fixed order, so that each text gets the most telling fault: empty, no number, text
// after the number, and only then the range.
template <class Number>
cppNumberRead<Number> readNumber(std::string_view text, Number min, Number max)
{
    if (text.empty()) return {{}, cppNumberFault::Empty};
    const size_t signLength = text.starts_with('+') || text.starts_with('-') ? 1 : 0;
    // A fraction without a leading 0, such as ".5", is a number for floating-point types only; for
    // integers it is a Word.
    const bool startsAsNumber =
        text.size() > signLength &&
        (cppIsDigit(text[signLength]) || (std::is_floating_point_v<Number> && text[signLength] == '.' &&
                                          text.size() > signLength + 1 && cppIsDigit(text[signLength + 1])));
    if (!startsAsNumber) return {{}, cppNumberFault::Word};

    // An unsigned field takes no sign, but a negative number is a number out of its range.
    if constexpr (std::is_unsigned_v<Number>) {
        // Read again as a signed number to find the right fault: "-5" is OutOfRange, "-5x"
        // TrailingText and "-1.5" a Fraction. "-0" is accepted as 0 where the range starts there.
        if (text[0] == '-') {
            const cppNumberRead<long long> read = readNumber<long long>(text, std::numeric_limits<long long>::lowest(),
                                                                        std::numeric_limits<long long>::max());
            if (read.fault != cppNumberFault::None && read.fault != cppNumberFault::OutOfRange) return {{}, read.fault};
            if (read.value == 0 && read.fault == cppNumberFault::None && min == 0) return {0, cppNumberFault::None};
            return {{}, cppNumberFault::OutOfRange};
        }
    }
    Number value{};
    const auto result = std::from_chars(text.data() + (text[0] == '+'), text.data() + text.size(), value);
    // from_chars reports too large and too small alike and leaves the value unset, so the text
    // itself must tell them apart. Text after the number goes first: "1e999x" is TrailingText.
    if (result.ec == std::errc::result_out_of_range) {
        const std::string_view number = text.substr(0, numberLength(text));
        if (number.size() != text.size()) return {{}, cppNumberFault::TrailingText};
        if (std::is_floating_point_v<Number> && isTiny(number)) return {{}, cppNumberFault::Underflow};
        return {{}, cppNumberFault::OutOfRange};
    }
    if (result.ptr != text.data() + text.size()) {
        // "1.5" where a whole number belongs is a fraction; "1.0" and "1.5x" just have more after the number.
        if constexpr (std::is_integral_v<Number>) {
            const std::string_view rest(result.ptr, text.data() + text.size() - result.ptr);
            if (rest.starts_with('.') && numberLength(text) == text.size() &&
                rest.find_first_of("123456789") != std::string_view::npos)
                return {{}, cppNumberFault::Fraction};
        }
        return {{}, cppNumberFault::TrailingText};
    }
    if (value < min || value > max) return {{}, cppNumberFault::OutOfRange};
    return {value, cppNumberFault::None};
}

// For callers that need no reason: the whole range of the type is allowed, and any fault becomes
// nullopt.
template <class Number>
std::optional<Number> parse(std::string_view text)
{
    const cppNumberRead<Number> read =
        readNumber(text, std::numeric_limits<Number>::lowest(), std::numeric_limits<Number>::max());
    return read ? std::optional<Number>(read.value) : std::nullopt;
}

std::string boundText(double bound)
{
    // Whole bounds are written out in full, as %g would turn 2147483647 into 2.14748e+09.
    if (std::abs(bound) < 1e18 && bound == std::trunc(bound)) return cppFormat("%.0f", bound);
    return cppFormat("%g", bound);
}

} // namespace

template <class Number>
cppNumberRead<Number> cppReadNumber(std::string_view text, Number min, Number max)
{
    return readNumber(text, min, max);
}

// The template's body is only in this file, so a further number type needs its own line here to
// link.
template cppNumberRead<int> cppReadNumber(std::string_view, int, int);
template cppNumberRead<unsigned> cppReadNumber(std::string_view, unsigned, unsigned);
template cppNumberRead<short> cppReadNumber(std::string_view, short, short);
template cppNumberRead<unsigned short> cppReadNumber(std::string_view, unsigned short, unsigned short);
template cppNumberRead<long> cppReadNumber(std::string_view, long, long);
template cppNumberRead<unsigned long> cppReadNumber(std::string_view, unsigned long, unsigned long);
template cppNumberRead<long long> cppReadNumber(std::string_view, long long, long long);
template cppNumberRead<float> cppReadNumber(std::string_view, float, float);
template cppNumberRead<double> cppReadNumber(std::string_view, double, double);

// Reads by way of double, so that "4.0" and "1e3" are whole numbers here, while cppReadNumber()
// refuses them for an integer type.
template <class Integer>
cppNumberRead<Integer> cppReadWholeNumber(std::string_view text, Integer min, Integer max)
{
    const cppNumberRead<double> read =
        readNumber<double>(text, std::numeric_limits<double>::lowest(), std::numeric_limits<double>::max());
    // A number too small for a double is still not 0, so it can't be whole.
    if (!read) return {{}, read.fault == cppNumberFault::Underflow ? cppNumberFault::Fraction : read.fault};
    if (read.value != std::trunc(read.value)) return {{}, cppNumberFault::Fraction};
    // Compared as doubles, the bounds of a 64-bit type round outwards, so the value is checked against them first.
    if (!(read.value >= static_cast<double>(min) && read.value <= static_cast<double>(max)) || read.value >= 0x1p63 ||
        read.value < -0x1p63)
        return {{}, cppNumberFault::OutOfRange};
    // Converting a double that the type can't hold is undefined, so this must stay below the range
    // check.
    const auto value = static_cast<Integer>(read.value);
    // The exact check catches what the rounding let through: a max of 9007199254740995 becomes
    // 9007199254740996 as a double, so that value passes above and is refused here.
    if (value < min || value > max) return {{}, cppNumberFault::OutOfRange};
    return {value, cppNumberFault::None};
}

template cppNumberRead<int> cppReadWholeNumber(std::string_view, int, int);
template cppNumberRead<short> cppReadWholeNumber(std::string_view, short, short);
template cppNumberRead<long> cppReadWholeNumber(std::string_view, long, long);
template cppNumberRead<long long> cppReadWholeNumber(std::string_view, long long, long long);
template cppNumberRead<unsigned> cppReadWholeNumber(std::string_view, unsigned, unsigned);

// Words a fault for the user. The bounds matter only for OutOfRange, and are left out if they are
// the whole range of double.
std::string cppNumberFaultText(std::string_view field, std::string_view text, cppNumberFault fault, double min,
                               double max)
{
    // A string_view need not end in a NUL, so each is passed with its length.
    const std::string quoted = cppFormat("the %.*s '%.*s'", static_cast<int>(field.size()), field.data(),
                                         static_cast<int>(text.size()), text.data());
    switch (fault) {
    case cppNumberFault::None: return quoted + " is a number";
    case cppNumberFault::Empty: return cppFormat("the %.*s is empty", static_cast<int>(field.size()), field.data());
    case cppNumberFault::Word: return quoted + " is not a number";
    case cppNumberFault::TrailingText: {
        // For "12abc" this is "abc". For "4.0" nothing is left, as the measure includes decimals,
        // and the message shows ".0" instead.
        std::string_view rest = text.substr(numberLength(text));
        // A decimal in a field of whole numbers, such as "4.0": what follows its digits.
        if (rest.empty()) {
            size_t digits = text.starts_with('+') || text.starts_with('-') ? 1 : 0;
            while (digits < text.size() && cppIsDigit(text[digits])) ++digits;
            rest = text.substr(digits);
        }
        return quoted + cppFormat(" has '%.*s' after its number", static_cast<int>(rest.size()), rest.data());
    }
    case cppNumberFault::Fraction: return quoted + " is not a whole number";
    case cppNumberFault::OutOfRange:
        if (min == std::numeric_limits<double>::lowest() && max == std::numeric_limits<double>::max())
            return quoted + " is out of range";
        return quoted + " is out of its range, " + boundText(min) + " to " + boundText(max);
    case cppNumberFault::Underflow: return quoted + " is too small to be told from 0";
    }
    return quoted;
}

size_t cppNumberLength(std::string_view text)
{
    return numberLength(text);
}

// The whole text must be the number: "5 " and " 5" give nullopt.
std::optional<int> cppParseInt(std::string_view text)
{
    return parse<int>(text);
}

std::optional<double> cppParseDouble(std::string_view text)
{
    return parse<double>(text);
}

// Spaces aren't skipped: after taking 10 from "10 20", the caller must remove the space before the
// next call.
std::optional<int64_t> cppTakeInt64(std::string_view& text)
{
    return take<int64_t>(text);
}

// Never fails: it reads the digits up to the first other character, so "12abc" is 12, and a text
// without digits counts as 0.
int cppAtoi(std::string_view text)
{
    text = cppTrim(text);
    const bool negative = text.starts_with('-');
    if (negative || text.starts_with('+')) text.remove_prefix(1);

    // Summed as a double, which holds every int exactly and has no undefined overflow when the
    // digits run on.
    double magnitude = 0;
    for (size_t i = 0; i < text.size() && cppIsDigit(text[i]); ++i) magnitude = magnitude * 10 + (text[i] - '0');
    return cppClampToInt(negative ? -magnitude : magnitude);
}

double cppAtof(std::string_view text)
{
    text = cppTrim(text);
    // Text after the number is ignored, and a number out of range gives 0.0 just as a missing one
    // does.
    return take<double>(text).value_or(0.0);
}

std::string cppShortestText(double value)
{
    // Without a precision, to_chars writes the fewest digits that read back as the same double, 24
    // characters at most, as in -2.2250738585072014e-308, so the buffer can't run out.
    std::array<char, 32> buffer;
    return {buffer.data(), std::to_chars(buffer.data(), buffer.data() + buffer.size(), value).ptr};
}
