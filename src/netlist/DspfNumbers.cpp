/*
 * Reads the number fields of a line and narrows doubles to int, float or short without raising on
 * bad input. A failure clears m_allFit, which nothing sets again, so a caller can convert a whole
 * line and ask allFit() once at its end. Only text that holds no number also leaves a message.
 */
#include "netlist/DspfNumbers.h"

#include "platform/utility/cppNumber.h"

#include <cmath>

namespace netlist {

template <class Number>
double DspfNumbers::fault(const char* field, std::string_view text, cppNumberFault fault, Number)
{
    if (m_fault.empty()) m_fault = cppNumberFaultText<Number>(field, text, fault);
    m_allFit = false;
    return 0;
}

template double DspfNumbers::fault(const char*, std::string_view, cppNumberFault, double);
template double DspfNumbers::fault(const char*, std::string_view, cppNumberFault, short);

double DspfNumbers::asWritten(const char* field, std::string_view text)
{
    // The whole text must pass as a SPICE number first; only then is its numeric part read again
    // alone, so "1.5p" gives 1.5.
    const cppNumberRead<double> number = readSpiceNumber(text);
    if (!number) return checked(field, text, number);
    return cppReadNumber<double>(text.substr(0, cppNumberLength(text))).value;
}

template <class Number>
Number DspfNumbers::narrowed(double value)
{
    // The range is tested before the cast, which is undefined for a value out of range. A NaN
    // fails both comparisons and so counts as not fitting.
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
    const float narrow = narrowed<float>(value);
    // A value too small for a float must not pass for 0.
    if (narrow == 0 && value != 0) m_allFit = false;
    return narrow;
}

short DspfNumbers::level(const char* field, std::string_view text)
{
    return checked(field, text, cppReadNumber<short>(text));
}

} // namespace netlist
