#include "platform/cdb/shape.h"

#include "platform/cdb/net.h"
#include "platform/cdb/objectRange.h"

namespace cdb {

void shape::setNet(net* newNet)
{
    if (newNet == m_net) return;
    if (m_net) eraseLast(m_net->m_shapes, this);
    m_net = newNet;
    if (m_net) m_net->m_shapes.push_back(this);
}

} // namespace cdb
