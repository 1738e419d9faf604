/*
 * Keeps resistors and capacitors linked with the nodes at their two ends, both when a record is
 * added and when a node gives its records away.
 */
#include "platform/cdb/parasitics.h"

namespace cdb {

void subNet::handOver(subNet* heir)
{
    const auto moveEnds = [&](auto list) {
        // A record with both ends on this node is listed twice: the first visit moves `first`, the
        // second moves `second`.
        for (auto* record : std::exchange(this->*list, {})) {
            (record->first == this ? record->first : record->second) = heir;
            if (heir) (heir->*list).push_back(record);
        }
    };
    moveEnds(&subNet::resistors);
    moveEnds(&subNet::capacitors);
    if (heir) heir->capacitance += capacitance;
    capacitance = 0;
}

resistor* cellParasitics::add(resistor record)
{
    // A deque that grows at its end does not move its elements, so the nodes can keep this
    // pointer.
    resistor* stored = &resistors.emplace_back(std::move(record));
    for (subNet* node : {stored->first, stored->second}) node->resistors.push_back(stored);
    return stored;
}

capacitor* cellParasitics::add(capacitor record)
{
    capacitor* stored = &capacitors.emplace_back(std::move(record));
    for (subNet* node : {stored->first, stored->second}) {
        node->capacitors.push_back(stored);
        node->capacitance += stored->value;
    }
    return stored;
}

} // namespace cdb
