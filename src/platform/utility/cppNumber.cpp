#include "platform/utility/cppNumber.h"

#include "platform/utility/cppString.h"

#include <array>
#include <charconv>

namespace {

template <class Number>
std::optional<Number> take(std::string_view& text)
{
    // from_chars refuses a plus sign and accepts "inf" and "nan"; files need the opposite.
    const size_t signLength = text.starts_with('+') || text.starts_with('-') ? 1 : 0;
    if (text.size() == signLength || !(cppIsDigit(text[signLength]) || text[signLength] == '.')) return std::nullopt;

    Number value{};
    const auto result = std::from_chars(text.data() + (text[0] == '+'), text.data() + text.size(), value);
    if (result.ec != std::errc{}) return std::nullopt;
    text.remove_prefix(result.ptr - text.data());
    return value;
}

template <class Number>
std::optional<Number> parse(std::string_view text)
{
    const std::optional<Number> value = take<Number>(text);
    return text.empty() ? value : std::nullopt;
}

} // namespace

std::optional<int> cppParseInt(std::string_view text)
{
    return parse<int>(text);
}

std::optional<int64_t> cppParseInt64(std::string_view text)
{
    return parse<int64_t>(text);
}

std::optional<double> cppParseDouble(std::string_view text)
{
    return parse<double>(text);
}

std::optional<int64_t> cppTakeInt64(std::string_view& text)
{
    return take<int64_t>(text);
}

std::optional<double> cppTakeDouble(std::string_view& text)
{
    return take<double>(text);
}

int cppAtoi(std::string_view text)
{
    text = cppTrim(text);
    const bool negative = text.starts_with('-');
    if (negative || text.starts_with('+')) text.remove_prefix(1);

    double magnitude = 0;
    for (size_t i = 0; i < text.size() && cppIsDigit(text[i]); ++i) magnitude = magnitude * 10 + (text[i] - '0');
    return cppClampToInt(negative ? -magnitude : magnitude);
}

double cppAtof(std::string_view text)
{
    text = cppTrim(text);
    return take<double>(text).value_or(0.0);
}

std::string cppShortestText(double value)
{
    std::array<char, 32> buffer;
    return {buffer.data(), std::to_chars(buffer.data(), buffer.data() + buffer.size(), value).ptr};
}
