/*
 * Splits names such as "d<6:0:2>" into a base and a range of bits; whatever doesn't parse
 * completely is returned as a scalar with its whole name.
 */
#include "platform/cdb/busbits.h"

#include "platform/utility/cppNumber.h"

#include <algorithm>
#include <array>
#include <cstdlib>

namespace cdb {

int BusRange::count() const
{
    // "<6:0:2>" has 6 / 2 + 1 = 4 bits. The step is at least 1 in what busbits returns, so the
    // division holds.
    return std::abs(last - first) / step + 1;
}

BusRange busbits(cppText name, char open, char close)
{
    const BusRange scalar{name};
    const size_t start = name.ends_with(close) ? name.rfind(open) : std::string_view::npos;
    if (start == std::string_view::npos) return scalar;

    std::string_view rest = name.substr(start + 1);
    std::array<int, 3> numbers{0, 0, 1};
    for (size_t count = 1; count <= numbers.size(); ++count) {
        const std::optional<int64_t> number = cppTakeInt64(rest);
        if (!number || *number < INT16_MIN || *number > INT16_MAX) break;
        numbers[count - 1] = static_cast<int>(*number);
        // Only the closing character is left. With a single number, as in "d<5>", numbers[count >
        // 1] is the first one again, so last equals first.
        if (rest.size() == 1)
            return {name.substr(0, start), numbers[0], numbers[count > 1], std::max(1, std::abs(numbers[2])), true};
        if (!rest.starts_with(':')) break;
        rest.remove_prefix(1);
    }
    return scalar;
}

} // namespace cdb
