#pragma once

// Small objects come from free lists that belong to the calling thread: no lock, no header, no call into the
// general allocator while a list holds blocks. A block may be released on another thread than the one that took
// it, also after that thread has ended. Blocks are aligned to 8 bytes.

#include <cstddef>
#include <new>

// Larger blocks, and sizes that are no multiple of a word, go to the general allocator.
inline constexpr size_t kMaxQuantizedSize = 256;

// The calling thread's list heads, indexed by block size in bytes. A free block's first word is the next block.
void** cppOAThreadFreeLists();
// Leaves the calling thread's list for `size` not empty.
void cppOAPopulateFreeList(size_t size);

void* cppOAAllocQuantized(size_t size);
void cppOAFreeQuantized(void* block, size_t size);

// Carves fresh blocks of `size` bytes, which live as long as the process, and chains them in front of `rest`.
void* cppOACarveBlocks(size_t size, void* rest);

// The base of the classes whose objects come from the free lists.
class cppObjectAlloc {
public:
    static void* operator new(size_t size) { return cppOAAllocQuantized(size); }
    static void operator delete(void* block, size_t size) { cppOAFreeQuantized(block, size); }
};
