#pragma once

#include "foundation/cppObjectAlloc.h"

#include <functional>
#include <unordered_map>

namespace cdb {

class dbObj;

// Nodes come from the free lists, without a header each.
template <class T>
struct NodeAllocator {
    using value_type = T;

    NodeAllocator() = default;
    template <class U>
    NodeAllocator(const NodeAllocator<U>&)
    {}
    T* allocate(size_t count) { return static_cast<T*>(cppOAAllocQuantized(count * sizeof(T))); }
    void deallocate(T* block, size_t count) { cppOAFreeQuantized(block, count * sizeof(T)); }
    bool operator==(const NodeAllocator&) const = default;
};

// What few objects have, kept beside them and keyed by their address, which is stable while they live. An entry
// costs its node and a share of a bucket, and nothing more; a value keeps its address until its entry goes. The
// owner of a table guards it with a lock, since objects of all threads share it, and a bit of each object says
// whether it has an entry, so that the others never look.
template <class Value>
using SideTable = std::unordered_map<const dbObj*, Value, std::hash<const dbObj*>, std::equal_to<const dbObj*>,
                                     NodeAllocator<std::pair<const dbObj* const, Value>>>;

} // namespace cdb
