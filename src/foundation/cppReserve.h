#pragma once

#include <algorithm>
#include <cstddef>

// Makes room for one more item, so that adding it cannot fail: a change that must not stop halfway asks for its
// memory first. The capacity grows by doubling, as it would by adding.
template <class Vector>
void cppReserveOneMore(Vector& items)
{
    if (items.size() == items.capacity()) items.reserve(std::max<size_t>(8, 2 * items.size()));
}
