#include "foundation/cppHeapCSO.h"

#include "foundation/cppObjectAlloc.h"

#include <algorithm>

namespace {

constexpr size_t sizeClass(size_t size)
{
    return (size + 7) & ~size_t{7};
}

} // namespace

void* cppHeapCSO::Alloc(size_t size)
{
    const std::scoped_lock lock(m_mutex);
    void*& head = m_freeLists[sizeClass(size)];
    if (!head) populateFreeList(sizeClass(size));
    void* const block = head;
    head = *static_cast<void**>(block);
    return block;
}

void cppHeapCSO::Dealloc2(void* block, size_t size)
{
    const std::scoped_lock lock(m_mutex);
    void*& head = m_freeLists[sizeClass(size)];
    *static_cast<void**>(block) = head;
    head = block;
}

void cppHeapCSO::populateFreeList(size_t size)
{
    // Even a block of no bytes needs room for its link.
    m_freeLists[size] = cppOACarveBlocks(std::max(size, sizeof(void*)), m_freeLists[size]);
}
