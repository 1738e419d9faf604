#include "platform/cdb/shape.h"

#include "platform/cdb/net.h"
#include "platform/cdb/objectRange.h"

namespace cdb {

void shape::setNet(net* newNet)
{
    net* const oldNet = storedNet();
    if (newNet == oldNet) return;
    // The one step that may fail comes first.
    if (newNet) newNet->m_shapes.push_back(this);
    if (oldNet) eraseLast(oldNet->m_shapes, this);
    storeNet(newNet);
}

} // namespace cdb
