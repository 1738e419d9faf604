/*
 * Translates pin directions to and from their letters, and adds pins, nets and elements by name,
 * returning the existing object when the name is already there.
 */
#include "netlist/cdlModel.h"

#include <iterator>

namespace {

// Indexed by cdlPin::Direction, so the order must match: "B" at 2 is InOut.
constexpr const char* kDirections[] = {"I", "O", "B"};

} // namespace

void cdlPin::setDirection(cppText dir)
{
    for (size_t code = 0; code < std::size(kDirections); ++code) {
        if (dir == kDirections[code]) m_dir = static_cast<Direction>(code);
    }
}

const char* cdlPin::dirAsString() const
{
    const auto code = static_cast<size_t>(m_dir);
    return code < std::size(kDirections) ? kDirections[code] : "U";
}

cdlPin* cdlDevice::addPin(cppText name)
{
    return cdlFindOrAdd(m_pins, name);
}

cdlNet* cdlSubckt::addNet(cppText name)
{
    return cdlFindOrAdd(m_nets, name);
}

cdlElement* cdlSubckt::addElem(cppText name)
{
    return cdlFindOrAdd(m_elements, name);
}
