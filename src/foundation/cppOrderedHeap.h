#pragma once

#include "foundation/cppReserve.h"
#include "foundation/cppReturnPages.h"
#include "platform/utility/cppException.h"
#include "platform/utility/cppSystem.h"

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <map>
#include <memory>
#include <new>
#include <type_traits>
#include <utility>
#include <vector>

#ifdef __SANITIZE_ADDRESS__
#include <sanitizer/asan_interface.h>
#endif

// Objects of T and of classes derived from it, laid one after another in creation order in chunks that never move.
// An object costs its own size and no more: there is no allocation of its own, no header and no list of pointers, as
// a bitmap of each chunk marks where live objects start. A place, which may stand for an object in an index, fits 32
// bits; a mark orders everything that the heap has held in creation order and is never given twice.
//
// Room comes back a chunk at a time: a chunk whose objects are all deleted is given back, its pages to the system, or,
// when it is the last one, filled again from its start. The chunks keep the order in which they were filled, so that
// the room of deleted objects is reused without disturbing creation order; a place that was given back may be given
// again, with a later mark, which tells a stale entry of an index from the new object.
//
// Every failure to get memory leaves the heap as it was. The chunks come from `Allocator`, which must be stateless.
template <class T, class Allocator = std::allocator<uint64_t>>
class cppOrderedHeap {
    static constexpr unsigned kOffsetBits = 17;
    static constexpr uint32_t kMaxChunkWords = uint32_t{1} << kOffsetBits;
    static constexpr uint32_t kFirstChunkWords = 8;
    static constexpr size_t kMaxChunks = size_t{1} << (32 - kOffsetBits);
    // The window in which a large chunk's pages are asked for.
    static constexpr uint32_t kPrefaultWords = 4096;

    using Word = uint64_t;
    static_assert(std::is_same_v<typename std::allocator_traits<Allocator>::value_type, Word>);
    static_assert(std::allocator_traits<Allocator>::is_always_equal::value);

    // The general allocator would keep a large chunk's memory, and the process would stay as large as it was.
    static constexpr size_t kLeastReturnedBytes = size_t{64} * 1024;

    struct Release {
        size_t count = 0;
        void operator()(Word* words) const
        {
            if (count * sizeof(Word) >= kLeastReturnedBytes) cppReturnPages(words, count * sizeof(Word));
            Allocator allocator;
            std::allocator_traits<Allocator>::deallocate(allocator, words, count);
        }
    };
    using Words = std::unique_ptr<Word[], Release>;

    static Words allocateWords(size_t count)
    {
        Allocator allocator;
        return Words(std::allocator_traits<Allocator>::allocate(allocator, count), Release{count});
    }

    // A slot of the heap. One whose sequence is 0 holds no memory and waits to be taken again.
    struct Chunk {
        Words words;
        // One bit per word: a live object starts there.
        Words starts;
        // Ranks the chunk among all that the heap has filled; the high bits of the marks of its objects.
        uint64_t sequence = 0;
        uint32_t capacity = 0;
        uint32_t used = 0;
        uint32_t live = 0;
        // The end of the window being filled, whose pages were asked for.
        uint32_t prefaulted = 0;
    };

public:
    using Place = uint32_t;
    using Mark = uint64_t;

    // A walk in creation order. The loop's body may create and delete objects: those it creates are not visited, nor
    // are those it deletes before their turn.
    class Range {
    public:
        class Iterator {
        public:
            using iterator_category = std::forward_iterator_tag;
            using value_type = T*;
            using difference_type = std::ptrdiff_t;
            using pointer = void;
            using reference = T*;

            Iterator() = default;
            Iterator(const cppOrderedHeap* heap, Mark from, Mark end) : m_heap(heap), m_mark(end), m_end(end)
            {
                if (heap) seek(from, kMaxChunks);
            }
            T* operator*() const { return m_heap->at(m_place); }
            Place place() const { return m_place; }
            Mark mark() const { return m_mark; }
            bool operator==(const Iterator& other) const { return m_mark == other.m_mark; }
            Iterator& operator++()
            {
                // Most steps stay in the chunk of the object before, while it holds the objects it held then.
                const size_t slot = m_place >> kOffsetBits;
                if (slot < m_heap->m_chunks.size() && m_heap->m_chunks[slot].sequence == m_mark >> kOffsetBits) {
                    const Chunk& chunk = m_heap->m_chunks[slot];
                    const uint32_t offset = m_place & (kMaxChunkWords - 1);
                    const uint32_t next = nextStart(chunk, offset + 1);
                    if (next < chunk.used) {
                        m_mark += next - offset;
                        m_place += next - offset;
                        if (m_mark >= m_end) {
                            m_place = 0;
                            m_mark = m_end;
                        }
                        return *this;
                    }
                    // Nothing follows the last chunk.
                    if (slot == m_heap->m_order.back()) {
                        m_place = 0;
                        m_mark = m_end;
                        return *this;
                    }
                }
                seek(m_mark + 1, slot);
                return *this;
            }
            Iterator operator++(int)
            {
                const Iterator before = *this;
                ++*this;
                return before;
            }

        private:
            void seek(Mark from, size_t slot)
            {
                const auto [place, mark] = m_heap->nextLive(from, m_end, slot);
                m_place = place;
                m_mark = mark;
            }

            const cppOrderedHeap* m_heap = nullptr;
            Place m_place = 0;
            Mark m_mark = 0;
            Mark m_end = 0;
        };

        Range() = default;
        Range(const cppOrderedHeap& heap, Mark begin, Mark end, size_t count)
            : m_heap(&heap), m_begin(begin), m_end(end), m_count(count)
        {}

        Iterator begin() const { return {m_heap, m_begin, m_end}; }
        Iterator end() const { return {nullptr, m_end, m_end}; }
        // Of the whole heap, when the walk began.
        size_t size() const { return m_count; }
        bool empty() const { return m_count == 0; }
        // Null when there is none.
        T* first() const { return begin() == end() ? nullptr : *begin(); }
        std::vector<T*> toVector() const { return {begin(), end()}; }

    private:
        const cppOrderedHeap* m_heap = nullptr;
        Mark m_begin = 0;
        Mark m_end = 0;
        size_t m_count = 0;
    };

    cppOrderedHeap() = default;
    cppOrderedHeap(const cppOrderedHeap&) = delete;
    cppOrderedHeap& operator=(const cppOrderedHeap&) = delete;
    ~cppOrderedHeap() { clear(); }

    size_t size() const { return m_count; }
    bool empty() const { return m_count == 0; }
    // The chunks that hold memory.
    size_t chunks() const { return m_order.size(); }
    Range objects() const { return objects(0); }
    // Those created at `from` or later.
    Range objects(Mark from) const { return {*this, from, endMark(), m_count}; }
    // The mark that the next object will come at or after.
    Mark endMark() const
    {
        if (m_order.empty()) return 0;
        const Chunk& last = m_chunks[m_order.back()];
        return markOf(last, last.used);
    }

    template <class Derived, class... Arguments>
    Derived* create(Arguments&&... arguments)
    {
        static_assert(std::is_base_of_v<T, Derived> && alignof(Derived) <= sizeof(Word));
        constexpr uint32_t words = (sizeof(Derived) + sizeof(Word) - 1) / sizeof(Word);
        static_assert(words <= kMaxChunkWords);
        if (m_order.empty() || last().capacity - last().used < words) addChunk(words);
        Chunk& chunk = last();
        while (chunk.used + words > chunk.prefaulted) prefaultMore(chunk);
        // Until the constructor returns nothing is recorded: a chunk just added stays empty at the end, where the
        // next object goes.
        Word* const room = chunk.words.get() + chunk.used;
        Derived* const created = ::new (room) Derived(std::forward<Arguments>(arguments)...);
        // An object is found by the address of its first word, so that is where its T must be.
        CPP_ASSERT(static_cast<void*>(static_cast<T*>(created)) == static_cast<void*>(room));
        chunk.starts[chunk.used / 64] |= Word{1} << (chunk.used % 64);
        chunk.used += words;
        ++chunk.live;
        ++m_count;
        return created;
    }

    // The object must be one of this heap's.
    void destroy(const T* object)
    {
        const auto [slot, offset] = locate(object);
        CPP_ASSERT(slot < m_chunks.size() && isLive(m_chunks[slot], offset));
        Chunk& chunk = m_chunks[slot];
        chunk.starts[offset / 64] &= ~(Word{1} << (offset % 64));
        destroyAt(const_cast<T*>(object));
        --chunk.live;
        --m_count;
        if (chunk.live != 0)
            poisonDead(chunk, offset);
        else if (slot == m_order.back())
            refill(chunk);
        else
            release(slot);
    }

    // Places start again from the beginning.
    void clear()
    {
        for (T* object : objects()) destroyAt(object);
        for (Chunk& chunk : m_chunks) unpoison(chunk);
        m_chunks.clear();
        m_order.clear();
        m_freeSlots.clear();
        m_byAddress.clear();
        m_count = 0;
    }

    bool holds(const T* object) const
    {
        const auto [slot, offset] = locate(object);
        return slot < m_chunks.size() && isLive(m_chunks[slot], offset);
    }

    // The object must be one of this heap's.
    Place placeOf(const T* object) const
    {
        const auto [slot, offset] = locate(object);
        CPP_ASSERT(slot < m_chunks.size());
        return placeOf(slot, offset);
    }

    // Null when no live object starts there.
    T* at(Place place) const
    {
        const size_t slot = place >> kOffsetBits;
        if (slot >= m_chunks.size() || !isLive(m_chunks[slot], place & (kMaxChunkWords - 1))) return nullptr;
        return std::launder(reinterpret_cast<T*>(m_chunks[slot].words.get() + (place & (kMaxChunkWords - 1))));
    }

    // The mark of the object at a place; a live object must start there.
    Mark markOf(Place place) const { return markOf(m_chunks[place >> kOffsetBits], place & (kMaxChunkWords - 1)); }

private:
    // A class without virtual destructor destroys its objects as what they are.
    static void destroyAt(T* object)
    {
        if constexpr (requires { T::destroyAt(object); }) {
            T::destroyAt(object);
        } else {
            static_assert(std::has_virtual_destructor_v<T> || std::is_final_v<T>);
            object->~T();
        }
    }

    static Place placeOf(size_t slot, uint32_t offset) { return static_cast<Place>((slot << kOffsetBits) + offset); }
    // The end of a full chunk is the mark where the next sequence would start.
    static Mark markOf(const Chunk& chunk, uint32_t offset) { return (chunk.sequence << kOffsetBits) + offset; }

    Chunk& last() { return m_chunks[m_order.back()]; }

    static bool isLive(const Chunk& chunk, uint32_t offset)
    {
        return offset < chunk.used && (chunk.starts[offset / 64] >> (offset % 64) & 1) != 0;
    }

    // The first word from `offset` on where a live object starts, or the end of the chunk's objects.
    static uint32_t nextStart(const Chunk& chunk, uint32_t offset)
    {
        for (uint32_t word = offset / 64; word * 64 < chunk.used; ++word) {
            const Word bits = chunk.starts[word] & (~Word{0} << (word == offset / 64 ? offset % 64 : 0));
            if (bits != 0) return std::min(chunk.used, word * 64 + static_cast<uint32_t>(std::countr_zero(bits)));
        }
        return chunk.used;
    }

    // The first live object at `from` or later and before `end`, or {0, end}. `slot` is where the one before was.
    std::pair<Place, Mark> nextLive(Mark from, Mark end, size_t slot) const
    {
        if (from >= end) return {0, end};
        // The chunk of the object before, as long as it is the same chunk, saves a search.
        size_t rank = m_order.size();
        if (slot >= m_chunks.size() || m_chunks[slot].sequence != from >> kOffsetBits) {
            rank = firstAfter(from >> kOffsetBits);
            if (rank == m_order.size()) return {0, end};
            slot = m_order[rank];
            from = std::max(from, markOf(m_chunks[slot], 0));
        }
        while (from < end) {
            const Chunk& chunk = m_chunks[slot];
            const uint32_t offset = nextStart(chunk, static_cast<uint32_t>(from & (kMaxChunkWords - 1)));
            if (offset < chunk.used)
                return markOf(chunk, offset) < end ? std::pair(placeOf(slot, offset), markOf(chunk, offset))
                                                   : std::pair(Place{0}, end);
            rank = rank < m_order.size() ? rank + 1 : firstAfter(chunk.sequence + 1);
            if (rank == m_order.size()) break;
            slot = m_order[rank];
            from = markOf(m_chunks[slot], 0);
        }
        return {0, end};
    }

    // The rank of the first chunk whose sequence is `sequence` or later.
    size_t firstAfter(uint64_t sequence) const
    {
        const auto found = std::lower_bound(m_order.begin(), m_order.end(), sequence,
                                            [this](size_t slot, uint64_t s) { return m_chunks[slot].sequence < s; });
        return static_cast<size_t>(found - m_order.begin());
    }

    // The slot and word of an address, or a slot past the last when the heap has no such address.
    std::pair<size_t, uint32_t> locate(const T* object) const
    {
        const auto address = reinterpret_cast<uintptr_t>(object);
        auto found = m_byAddress.upper_bound(address);
        if (found == m_byAddress.begin()) return {m_chunks.size(), 0};
        --found;
        const Chunk& chunk = m_chunks[found->second];
        const uintptr_t offset = (address - found->first) / sizeof(Word);
        if (offset >= chunk.used || (address - found->first) % sizeof(Word) != 0) return {m_chunks.size(), 0};
        return {found->second, static_cast<uint32_t>(offset)};
    }

    void addChunk(uint32_t words)
    {
        const bool newSlot = m_freeSlots.empty();
        CPP_CHECK_RANGE(!newSlot || m_chunks.size() < kMaxChunks);
        const uint32_t grown = m_order.empty() ? kFirstChunkWords : std::min(kMaxChunkWords, 2 * last().capacity);
        const uint32_t capacity = std::max(grown, words);

        // All that may fail comes first.
        Words room = allocateWords(capacity);
        Words starts = allocateWords((capacity + 63) / 64);
        std::fill_n(starts.get(), (capacity + 63) / 64, Word{0});
        cppReserveOneMore(m_order);
        if (newSlot) {
            cppReserveOneMore(m_chunks);
            // Giving a slot back never asks for memory.
            m_freeSlots.reserve(m_chunks.capacity());
        }
        const size_t slot = newSlot ? m_chunks.size() : m_freeSlots.back();
        m_byAddress.emplace(reinterpret_cast<uintptr_t>(room.get()), slot);

        if (newSlot)
            m_chunks.emplace_back();
        else
            m_freeSlots.pop_back();
        Chunk& chunk = m_chunks[slot];
        chunk.words = std::move(room);
        chunk.starts = std::move(starts);
        chunk.sequence = m_nextSequence++;
        chunk.capacity = capacity;
        chunk.used = 0;
        chunk.live = 0;
        // A small chunk shares its pages with other memory, which is in use already.
        chunk.prefaulted = capacity < kPrefaultWords ? capacity : 0;
        m_order.push_back(slot);
    }

    // The last chunk, now empty, takes new objects from its start, after all that came before.
    void refill(Chunk& chunk)
    {
        unpoison(chunk);
        chunk.sequence = m_nextSequence++;
        chunk.used = 0;
    }

    void release(size_t slot)
    {
        Chunk& chunk = m_chunks[slot];
        m_order.erase(m_order.begin() + static_cast<std::ptrdiff_t>(firstAfter(chunk.sequence)));
        m_byAddress.erase(reinterpret_cast<uintptr_t>(chunk.words.get()));
        unpoison(chunk);
        chunk = Chunk();
        m_freeSlots.push_back(slot);
    }

    // A large chunk is filled a window of words at a time. The pages of its first window are asked for when it is
    // entered, those of each further window ahead, while the one before it is filled.
    static void prefaultMore(Chunk& chunk)
    {
        const auto window = [&chunk](uint32_t from) {
            return (std::min(chunk.capacity, from + kPrefaultWords) - from) * sizeof(Word);
        };
        if (chunk.prefaulted == 0) cppPrefault(chunk.words.get(), window(0));
        const uint32_t next = std::min(chunk.capacity, chunk.prefaulted + kPrefaultWords);
        if (next < chunk.capacity) cppPrefaultAhead(chunk.words.get() + next, window(next));
        chunk.prefaulted = next;
    }

    // Up to the next live object everything is dead, and stays so until the chunk is filled again.
    static void poisonDead(const Chunk& chunk, uint32_t offset)
    {
#ifdef __SANITIZE_ADDRESS__
        ASAN_POISON_MEMORY_REGION(chunk.words.get() + offset, (nextStart(chunk, offset) - offset) * sizeof(Word));
#else
        (void)chunk;
        (void)offset;
#endif
    }

    static void unpoison(const Chunk& chunk)
    {
#ifdef __SANITIZE_ADDRESS__
        if (chunk.words) ASAN_UNPOISON_MEMORY_REGION(chunk.words.get(), chunk.capacity * sizeof(Word));
#else
        (void)chunk;
#endif
    }

    std::vector<Chunk> m_chunks;
    // The slots of the chunks that hold memory, in the order of their sequences.
    std::vector<size_t> m_order;
    std::vector<size_t> m_freeSlots;
    std::map<uintptr_t, size_t> m_byAddress;
    uint64_t m_nextSequence = 1;
    size_t m_count = 0;
};
