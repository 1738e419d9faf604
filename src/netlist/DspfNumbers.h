#pragma once

#include "netlist/spiceNumber.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace netlist {

// Converts the numbers of one DSPF line, and remembers whether all of them were numbers that fitted. Coordinates and
// areas are decimal numbers; values are SPICE numbers, with a scale and a unit. A field that holds no number counts
// as 0, and its fault is kept for the message about the line.
class DspfNumbers {
public:
    explicit DspfNumbers(int dbuPerUU) : m_dbuPerUU(dbuPerUU) {}

    bool allFit() const { return m_allFit; }
    // What was wrong with the first field that held no number, as cppNumberFaultText says it; empty when none.
    const std::string& fault() const { return m_fault; }

    double plain(const char* field, std::string_view text) { return checked(field, text, cppReadNumber<double>(text)); }
    // With its scale applied.
    double scaled(const char* field, std::string_view text) { return checked(field, text, readSpiceNumber(text)); }
    // A SPICE number as it is written, without its scale: the file's own unit stays.
    double asWritten(const char* field, std::string_view text);

    // To database units.
    int fromMicrons(double microns) { return toInt(microns * m_dbuPerUU); }
    int fromMetres(double metres) { return toInt(metres * m_dbuPerUU * kMicronsPerMetre); }
    int coordinate(const char* field, std::string_view text) { return fromMicrons(plain(field, text)); }

    int toInt(double value);
    float toFloat(double value);
    short level(const char* field, std::string_view text);

private:
    template <class Number>
    Number narrowed(double value);
    template <class Number>
    Number checked(const char* field, std::string_view text, cppNumberRead<Number> number)
    {
        return number ? number.value : static_cast<Number>(fault(field, text, number.fault, number.value));
    }
    // Keeps the first fault; 0.
    template <class Number>
    double fault(const char* field, std::string_view text, cppNumberFault fault, Number);

    int m_dbuPerUU;
    bool m_allFit = true;
    std::string m_fault;
};

} // namespace netlist
