/*
 * Resolves an instance terminal by name to a pin of the current master, and keeps each
 * connection's net pointer in step with that net's own list of instPins.
 */
#include "platform/cdb/instPin.h"

#include "platform/cdb/cellView.h"
#include "platform/cdb/library.h"

namespace cdb {

instPin::instPin(inst* instance, cppText terminal)
    : dbObj(ObjType::InstPin), m_inst(instance), m_terminal(&instance->owner()->lib()->internTerminalName(terminal))
{}

pin* instPin::getPin() const
{
    const cellView* master = m_inst->getMaster();
    return master ? master->dbFindPinByName(*m_terminal) : nullptr;
}

bool instPin::isSupplyPin() const
{
    const pin* terminal = getPin();
    return terminal && (terminal->pinUse() == SigType::Power || terminal->pinUse() == SigType::Ground);
}

void instPin::setNet(net* newNet)
{
    if (newNet == m_net) return;
    // The one step that may fail comes first.
    if (newNet) newNet->m_instPins.push_back(this);
    // With a null newNet this step alone runs, so the connection just leaves its old net.
    if (m_net) eraseLast(m_net->m_instPins, this);
    m_net = newNet;
}

} // namespace cdb
