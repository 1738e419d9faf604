#pragma once

// The global allocation functions of a test program that refuses a chosen request for memory and counts what each
// thread holds. Include it in one source file of the program: it defines them, and they serve the whole program.

#include <malloc.h>

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <new>

namespace test {

// Counts down to the request that is refused; none is while it is negative. Other threads go on as usual.
thread_local long refuseIn = -1;
// What this thread holds through operator new, and the largest that it asked for since this was last set to 0.
thread_local long long heldBytes = 0;
thread_local size_t largestRequest = 0;

} // namespace test

void* operator new(size_t size)
{
    if (test::refuseIn >= 0 && test::refuseIn-- == 0) throw std::bad_alloc();
    test::largestRequest = std::max(test::largestRequest, size);
    void* block = std::malloc(size == 0 ? 1 : size);
    if (!block) throw std::bad_alloc();
    test::heldBytes += static_cast<long long>(malloc_usable_size(block));
    return block;
}

void* operator new[](size_t size)
{
    return operator new(size);
}

// The forms that give null in place of raising, which the library's sort buffers use; they must come from the same
// place as the rest, or a sanitizer sees a block freed by another allocator than its own.
void* operator new(size_t size, const std::nothrow_t&) noexcept
{
    try {
        return operator new(size);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

void* operator new[](size_t size, const std::nothrow_t& tag) noexcept
{
    return operator new(size, tag);
}

void operator delete(void* block) noexcept
{
    if (block) test::heldBytes -= static_cast<long long>(malloc_usable_size(block));
    std::free(block);
}

void operator delete[](void* block) noexcept
{
    operator delete(block);
}

void operator delete(void* block, size_t) noexcept
{
    operator delete(block);
}

void operator delete[](void* block, size_t) noexcept
{
    operator delete(block);
}

void operator delete(void* block, const std::nothrow_t&) noexcept
{
    operator delete(block);
}

void operator delete[](void* block, const std::nothrow_t&) noexcept
{
    operator delete(block);
}
