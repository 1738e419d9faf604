#pragma once

#include "platform/utility/cppString.h"

namespace cdb {

// A name taken apart at its trailing range. The step is at least 1, and the range may run either way.
struct BusRange {
    std::string_view base;
    int first = 0;
    int last = 0;
    int step = 1;
    bool hasIndex = false;

    int count() const;
    // The index of the bit at `position`, counted from 0.
    int bit(int position) const { return first <= last ? first + position * step : first - position * step; }
};

// Parses "a<3>", "a<7:0>" and "a<0:6:2>". Any other name, and one with an index beyond 16 bits, is a scalar: its
// base is the whole name. The base is a view into `name`.
BusRange busbits(cppText name, char open = '<', char close = '>');

} // namespace cdb
