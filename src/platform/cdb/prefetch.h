#pragma once

#include "platform/cdb/path.h"
#include "platform/cdb/polygon.h"

namespace cdb {

// Visits the figures of a long list. Those of one layer lie scattered among all others, and their points elsewhere
// again, so a plain walk spends most of its time waiting for memory; this one asks for both ahead of their turn.
// The list holds pointers of any kind, which may be null.
template <class Iterator, class Visit>
void forEachPrefetched(Iterator begin, Iterator end, Visit visit)
{
    constexpr int kLead = 12;
    const auto leadOf = [&](Iterator position) {
        for (int i = 0; i < kLead && position != end; ++i) ++position;
        return position;
    };
    Iterator near = leadOf(begin);
    Iterator far = leadOf(near);
    for (; begin != end; ++begin) {
        if (far != end) {
            if (const figure* object = std::to_address(*far++)) {
                __builtin_prefetch(object);
                __builtin_prefetch(reinterpret_cast<const char*>(object) + sizeof(figure) + sizeof(Rect));
            }
        }
        if (const figure* object = near != end ? std::to_address(*near++) : nullptr) {
            const ObjType type = object->objType();
            if (type == ObjType::Polygon)
                __builtin_prefetch(static_cast<const polygon*>(object)->storedPoints().data());
            if (type == ObjType::Path) __builtin_prefetch(static_cast<const path*>(object)->points().data());
        }
        if (*begin) visit(**begin);
    }
}

} // namespace cdb
