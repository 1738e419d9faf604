#pragma once

#include "netlist/spiceNumber.h"

#include <cstdint>
#include <string_view>

namespace netlist {

// Converts the numbers of one DSPF line, and remembers whether all of them fitted. Each is read from the start of its
// text; a text that starts with no number gives 0.
class DspfNumbers {
public:
    explicit DspfNumbers(int dbuPerUU) : m_dbuPerUU(dbuPerUU) {}

    bool allFit() const { return m_allFit; }

    static double plain(std::string_view text);
    // With a scale suffix applied; a unit after it is ignored.
    static double scaled(std::string_view text);

    // To database units.
    int fromMicrons(double microns) { return toInt(microns * m_dbuPerUU); }
    int fromMetres(double metres) { return toInt(metres * m_dbuPerUU * kMicronsPerMetre); }
    int coordinate(std::string_view text) { return fromMicrons(plain(text)); }

    int toInt(double value);
    float toFloat(double value);
    short level(std::string_view text);

private:
    template <class Number>
    Number narrowed(double value);

    int m_dbuPerUU;
    bool m_allFit = true;
};

} // namespace netlist
