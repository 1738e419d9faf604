#include "lefdef/DefNetLines.h"

#include "platform/utility/cppNumber.h"

DefNetLines::Definition DefNetLines::define(cppText name, long line)
{
    const size_t numbersBefore = m_cellView.netNumbersGiven();
    cdb::net* net = m_cellView.dbCreateNet(name);
    // A net made just now has the last number; only one that was there already is looked up.
    const size_t number = m_cellView.netNumbersGiven() > numbersBefore ? numbersBefore : m_cellView.netNumber(*net);
    if (number < m_firstNumber) {
        const auto [first, isNew] = m_earlierNets.try_emplace(net, line);
        return {net, isNew ? std::nullopt : std::optional<long>(first->second)};
    }
    const size_t index = number - m_firstNumber;
    if (index >= m_lines.size()) m_lines.resize(index + 1);
    int32_t& first = m_lines[index];
    if (first != 0) return {net, first};
    first = std::max(1, cppClampToInt(line));
    return {net, std::nullopt};
}
