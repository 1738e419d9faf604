#include "platform/cdb/shape.h"

#include "platform/cdb/net.h"
#include "platform/cdb/objectRange.h"

namespace cdb {

void shape::setNet(net* newNet)
{
    net* const oldNet = storedNet();
    if (newNet == oldNet) return;
    // Joining the new net's list and, for a shape that keeps its net aside, that table may fail; both come first,
    // and the first is undone when the second fails.
    if (newNet) newNet->m_shapes.push_back(this);
    try {
        storeNet(newNet);
    } catch (...) {
        if (newNet) newNet->m_shapes.pop_back();
        throw;
    }
    if (oldNet) eraseLast(oldNet->m_shapes, this);
}

} // namespace cdb
