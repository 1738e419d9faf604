#include "foundation/cppReturnPages.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>

void cppReturnPages(void* begin, size_t bytes)
{
    static const auto pageSize = static_cast<uintptr_t>(sysconf(_SC_PAGESIZE));
    // The first and last pages may hold the allocator's own bytes.
    const uintptr_t from = (reinterpret_cast<uintptr_t>(begin) + pageSize - 1) & ~(pageSize - 1);
    const uintptr_t to = (reinterpret_cast<uintptr_t>(begin) + bytes) & ~(pageSize - 1);
    if (from < to) madvise(reinterpret_cast<void*>(from), to - from, MADV_DONTNEED);
}
