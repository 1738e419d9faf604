#include "foundation/cppObjectAlloc.h"

#include "platform/utility/cppException.h"
#include "platform/utility/cppSystem.h"

#include <algorithm>
#include <array>
#include <memory>
#include <mutex>
#include <vector>

namespace {

// A sanitizer sees a use after free only in memory from the general allocator.
#ifdef LAYOUTIO_NO_FREE_LISTS
constexpr bool kUseFreeLists = false;
#else
constexpr bool kUseFreeLists = true;
#endif

constexpr size_t kChunkSize = size_t{64} * 1024;

using FreeLists = std::array<void*, kMaxQuantizedSize + 1>;

// Owns the memory of all threads. The lists of a thread that has ended wait here for the next new thread.
struct Reserve {
    std::mutex mutex;
    std::vector<std::unique_ptr<std::byte[]>> chunks;
    std::vector<std::unique_ptr<FreeLists>> lists;
    std::vector<FreeLists*> idleLists;
};

Reserve& reserve()
{
    // Never destroyed: objects with static lifetime may release their blocks at any point of the exit.
    static auto* const instance = new Reserve;
    return *instance;
}

[[gnu::tls_model("initial-exec")]] thread_local FreeLists* threadLists = nullptr;

struct ListsReturner {
    ~ListsReturner()
    {
        const std::scoped_lock lock(reserve().mutex);
        reserve().idleLists.push_back(threadLists);
        threadLists = nullptr;
    }
};

[[gnu::noinline]] void adoptLists()
{
    Reserve& shared = reserve();
    const std::scoped_lock lock(shared.mutex);
    if (shared.idleLists.empty())
        shared.idleLists.push_back(shared.lists.emplace_back(std::make_unique<FreeLists>()).get());
    threadLists = shared.idleLists.back();
    shared.idleLists.pop_back();
    thread_local const ListsReturner returner;
}

constexpr bool isListSize(size_t size)
{
    return size != 0 && size <= kMaxQuantizedSize && size % sizeof(void*) == 0;
}

void*& nextOf(void* block)
{
    return *static_cast<void**>(block);
}

} // namespace

void** cppOAThreadFreeLists()
{
    if (!threadLists) adoptLists();
    return threadLists->data();
}

void* cppOACarveBlocks(size_t size, void* rest)
{
    const size_t count = std::max<size_t>(1, kChunkSize / size);
    auto chunk = std::make_unique_for_overwrite<std::byte[]>(count * size);
    std::byte* const first = chunk.get();
    cppPrefault(first, count * size);
    {
        const std::scoped_lock lock(reserve().mutex);
        reserve().chunks.push_back(std::move(chunk));
    }
    // In address order, so that objects made one after the other lie side by side.
    for (size_t i = 0; i + 1 < count; ++i) nextOf(first + i * size) = first + (i + 1) * size;
    nextOf(first + (count - 1) * size) = rest;
    return first;
}

void cppOAPopulateFreeList(size_t size)
{
    CPP_ASSERT(isListSize(size));
    void*& head = cppOAThreadFreeLists()[size];
    head = cppOACarveBlocks(size, head);
}

void* cppOAAllocQuantized(size_t size)
{
    if (!kUseFreeLists || !isListSize(size)) return ::operator new(size);
    void*& head = cppOAThreadFreeLists()[size];
    if (!head) cppOAPopulateFreeList(size);
    void* const block = head;
    head = nextOf(block);
    return block;
}

void cppOAFreeQuantized(void* block, size_t size)
{
    if (!block) return;
    if (!kUseFreeLists || !isListSize(size)) return ::operator delete(block);
    void*& head = cppOAThreadFreeLists()[size];
    nextOf(block) = head;
    head = block;
}
