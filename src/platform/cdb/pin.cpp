#include "platform/cdb/pin.h"

#include "platform/cdb/cellView.h"

namespace cdb {

bool pin::rename(cppText name)
{
    return m_owner->m_pins.rename(m_name, name);
}

void pin::setNet(net* newNet)
{
    if (newNet == m_net) return;
    if (m_net) eraseLast(m_net->m_pins, this);
    m_net = newNet;
    if (m_net) m_net->m_pins.push_back(this);
}

void pin::addPort(shape* port)
{
    if (!port) return;
    std::vector<pin*>& pinsOfPort = m_owner->m_portPins[port];
    if (std::find(pinsOfPort.begin(), pinsOfPort.end(), this) != pinsOfPort.end()) return;
    pinsOfPort.push_back(this);
    m_ports.push_back(port);
}

} // namespace cdb
