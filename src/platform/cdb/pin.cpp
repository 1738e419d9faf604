/*
 * Keeps the links of a pin in step on both sides: a net lists its pins, and the cellView's
 * m_portPins lists the pins of each port. Changes to one side here go with the matching change to
 * the other, except in erasePort(), which leaves m_portPins as it is.
 */
#include "platform/cdb/pin.h"

#include "foundation/cppReserve.h"
#include "platform/cdb/cellView.h"

namespace cdb {

bool pin::rename(cppText name)
{
    return m_owner->m_pins.rename(*this, name, [this](cppText newName) { m_name = newName; });
}

void pin::setNet(net* newNet)
{
    if (newNet == m_net) return;
    // The one step that may fail comes first.
    if (newNet) newNet->m_pins.push_back(this);
    if (m_net) eraseLast(m_net->m_pins, this);
    m_net = newNet;
}

void pin::addPort(shape* port, unsigned accessPoint)
{
    if (!port) return;
    const auto [entry, isNew] = m_owner->m_portPins.try_emplace(port);
    std::vector<pin*>& pinsOfPort = entry->second;
    if (std::find(pinsOfPort.begin(), pinsOfPort.end(), this) != pinsOfPort.end()) return;
    // All that may fail comes first, so that a failure leaves the pin and the port as they were.
    try {
        cppReserveOneMore(pinsOfPort);
        cppReserveOneMore(m_ports);
        // Room for as many numbers as m_ports can hold, so the resize and push_back below need no
        // allocation.
        if (accessPoint != 0 || !m_accessPoints.empty()) m_accessPoints.reserve(m_ports.capacity());
    } catch (...) {
        // Otherwise the port would stay in the map with an empty list.
        if (isNew) m_owner->m_portPins.erase(entry);
        throw;
    }
    pinsOfPort.push_back(this);
    // Ports added earlier get number 0, so this must run before m_ports grows. Two plain ports
    // followed by one with number 2 give 0, 0, 2.
    if (accessPoint != 0 && m_accessPoints.empty()) m_accessPoints.resize(m_ports.size());
    m_ports.push_back(port);
    if (!m_accessPoints.empty()) m_accessPoints.push_back(accessPoint);
}

void pin::erasePort(const shape* port)
{
    const auto found = std::find(m_ports.rbegin(), m_ports.rend(), port);
    if (found == m_ports.rend()) return;
    const auto index = std::next(found).base() - m_ports.begin();
    m_ports.erase(m_ports.begin() + index);
    // The same index leaves both lists, or accessPoint() would answer for the wrong port.
    if (!m_accessPoints.empty()) m_accessPoints.erase(m_accessPoints.begin() + index);
}

} // namespace cdb
