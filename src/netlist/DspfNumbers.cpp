#include "netlist/DspfNumbers.h"

#include "platform/utility/cppNumber.h"
#include "platform/utility/cppString.h"

#include <cmath>

namespace netlist {

namespace {

double takeNumber(std::string_view& text)
{
    if (const std::optional<double> number = cppTakeDouble(text)) return *number;
    // Digits that gave no double are beyond its range, and must not pass for 0.
    const size_t start = text.find_first_not_of("+-.");
    return start != std::string_view::npos && cppIsDigit(text[start]) ? HUGE_VAL : 0;
}

} // namespace

double DspfNumbers::plain(std::string_view text)
{
    return takeNumber(text);
}

double DspfNumbers::scaled(std::string_view text)
{
    const double number = takeNumber(text);
    return number * takeScale(text);
}

template <class Number>
Number DspfNumbers::narrowed(double value)
{
    if (value >= std::numeric_limits<Number>::lowest() && value <= std::numeric_limits<Number>::max())
        return static_cast<Number>(value);
    m_allFit = false;
    return 0;
}

int DspfNumbers::toInt(double value)
{
    return narrowed<int>(std::round(value));
}

float DspfNumbers::toFloat(double value)
{
    return narrowed<float>(value);
}

short DspfNumbers::level(std::string_view text)
{
    return narrowed<short>(cppAtoi(text));
}

} // namespace netlist
