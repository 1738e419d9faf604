#include "platform/cdb/shape.h"

#include "platform/cdb/net.h"
#include "platform/cdb/objectRange.h"

namespace cdb {

void shape::setNet(net* newNet)
{
    net* const oldNet = storedNet();
    if (newNet == oldNet) return;
    if (oldNet) eraseLast(oldNet->m_shapes, this);
    storeNet(newNet);
    if (newNet) newNet->m_shapes.push_back(this);
}

} // namespace cdb
