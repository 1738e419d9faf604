#pragma once

#include "platform/utility/cppException.h"
#include "platform/utility/cppSystem.h"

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
// a bitmap of each chunk marks where live objects start. Places, which order the objects as they were created, fit
// 32 bits and may stand for an object in an index.
//
// Room is not reused, so that creation order stays the order in memory and a place stands for one object only: a
// deleted object's room comes back when its whole chunk is empty and another chunk follows, or on clear().
template <class T>
class cppOrderedHeap {
    static constexpr unsigned kOffsetBits = 17;
    static constexpr uint32_t kMaxChunkWords = uint32_t{1} << kOffsetBits;
    static constexpr uint32_t kFirstChunkWords = 8;
    static constexpr size_t kMaxChunks = size_t{1} << (32 - kOffsetBits);
    // The window in which a large chunk's pages are asked for.
    static constexpr uint32_t kPrefaultWords = 4096;

    using Word = uint64_t;

    struct Chunk {
        std::unique_ptr<Word[]> words;
        // One bit per word: a live object starts there.
        std::unique_ptr<Word[]> starts;
        uint32_t capacity = 0;
        uint32_t used = 0;
        uint32_t live = 0;
        // The end of the window being filled, whose pages were asked for.
        uint32_t prefaulted = 0;
    };

public:
    using Place = uint32_t;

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
            Iterator(const cppOrderedHeap* heap, Place place, Place end)
                : m_heap(heap), m_place(heap ? heap->nextLive(place, end) : end), m_end(end)
            {}
            T* operator*() const { return m_heap->at(m_place); }
            Place place() const { return m_place; }
            bool operator==(const Iterator& other) const { return m_place == other.m_place; }
            Iterator& operator++()
            {
                m_place = m_heap->nextLive(m_place + 1, m_end);
                return *this;
            }
            Iterator operator++(int)
            {
                const Iterator before = *this;
                ++*this;
                return before;
            }

        private:
            const cppOrderedHeap* m_heap = nullptr;
            Place m_place = 0;
            Place m_end = 0;
        };

        Range() = default;
        Range(const cppOrderedHeap& heap, Place begin, Place end, size_t count)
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
        Place m_begin = 0;
        Place m_end = 0;
        size_t m_count = 0;
    };

    cppOrderedHeap() = default;
    cppOrderedHeap(const cppOrderedHeap&) = delete;
    cppOrderedHeap& operator=(const cppOrderedHeap&) = delete;
    ~cppOrderedHeap() { clear(); }

    size_t size() const { return m_count; }
    bool empty() const { return m_count == 0; }
    Range objects() const { return objects(0); }
    // Those created at `from` or later.
    Range objects(Place from) const { return {*this, from, endPlace(), m_count}; }
    // The place that the next object will come after.
    Place endPlace() const { return m_chunks.empty() ? 0 : placeOf(m_chunks.size() - 1, m_chunks.back().used); }

    template <class Derived, class... Arguments>
    Derived* create(Arguments&&... arguments)
    {
        static_assert(std::is_base_of_v<T, Derived> && alignof(Derived) <= sizeof(Word));
        constexpr uint32_t words = (sizeof(Derived) + sizeof(Word) - 1) / sizeof(Word);
        static_assert(words <= kMaxChunkWords);
        if (m_chunks.empty() || m_chunks.back().capacity - m_chunks.back().used < words) addChunk(words);
        Chunk& chunk = m_chunks.back();
        while (chunk.used + words > chunk.prefaulted) prefaultMore(chunk);
        Derived* const created = ::new (chunk.words.get() + chunk.used) Derived(std::forward<Arguments>(arguments)...);
        chunk.starts[chunk.used / 64] |= Word{1} << (chunk.used % 64);
        chunk.used += words;
        ++chunk.live;
        ++m_count;
        return created;
    }

    // The object must be one of this heap's.
    void destroy(const T* object)
    {
        const auto [index, offset] = locate(object);
        CPP_ASSERT(index < m_chunks.size() && isLive(index, offset));
        Chunk& chunk = m_chunks[index];
        chunk.starts[offset / 64] &= ~(Word{1} << (offset % 64));
        destroyAt(const_cast<T*>(object));
        --chunk.live;
        --m_count;
        if (chunk.live == 0 && index + 1 < m_chunks.size()) {
            m_byAddress.erase(reinterpret_cast<uintptr_t>(chunk.words.get()));
            releaseWords(chunk);
        } else {
            poisonDead(index, offset);
        }
    }

    // Places start again from the beginning.
    void clear()
    {
        for (T* object : objects()) destroyAt(object);
        for (Chunk& chunk : m_chunks) releaseWords(chunk);
        m_chunks.clear();
        m_byAddress.clear();
        m_count = 0;
    }

    bool holds(const T* object) const
    {
        const auto [index, offset] = locate(object);
        return index < m_chunks.size() && isLive(index, offset);
    }

    // The object must be one of this heap's.
    Place placeOf(const T* object) const
    {
        const auto [index, offset] = locate(object);
        CPP_ASSERT(index < m_chunks.size());
        return placeOf(index, offset);
    }

    // Null when no live object starts there.
    T* at(Place place) const
    {
        const size_t index = place >> kOffsetBits;
        const uint32_t offset = place & (kMaxChunkWords - 1);
        if (index >= m_chunks.size() || !isLive(index, offset)) return nullptr;
        return std::launder(reinterpret_cast<T*>(m_chunks[index].words.get() + offset));
    }

    // The first live place from `place` on, or `end`.
    Place nextLive(Place place, Place end) const
    {
        size_t index = place >> kOffsetBits;
        uint32_t offset = place & (kMaxChunkWords - 1);
        for (; place < end && index < m_chunks.size(); ++index, offset = 0, place = placeOf(index, 0)) {
            const Chunk& chunk = m_chunks[index];
            if (chunk.live == 0) continue;
            for (uint32_t word = offset / 64; word * 64 < chunk.used; ++word) {
                const Word bits = chunk.starts[word] & (~Word{0} << (word == offset / 64 ? offset % 64 : 0));
                if (bits != 0) return std::min(end, placeOf(index, word * 64 + std::countr_zero(bits)));
            }
        }
        return end;
    }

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

    static Place placeOf(size_t index, uint32_t offset) { return static_cast<Place>((index << kOffsetBits) + offset); }

    bool isLive(size_t index, uint32_t offset) const
    {
        const Chunk& chunk = m_chunks[index];
        return offset < chunk.used && (chunk.starts[offset / 64] >> (offset % 64) & 1) != 0;
    }

    // The chunk and word of an address, or a chunk past the last when the heap has no such address.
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
        CPP_CHECK_RANGE(m_chunks.size() < kMaxChunks);
        const uint32_t grown =
            m_chunks.empty() ? kFirstChunkWords : std::min(kMaxChunkWords, 2 * m_chunks.back().capacity);
        Chunk& chunk = m_chunks.emplace_back();
        chunk.capacity = std::max(grown, words);
        chunk.words = std::make_unique_for_overwrite<Word[]>(chunk.capacity);
        chunk.starts = std::make_unique<Word[]>((chunk.capacity + 63) / 64);
        // A small chunk shares its pages with other memory, which is in use already.
        if (chunk.capacity < kPrefaultWords) chunk.prefaulted = chunk.capacity;
        m_byAddress.emplace(reinterpret_cast<uintptr_t>(chunk.words.get()), m_chunks.size() - 1);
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

    // Up to the next live object everything is dead, and stays so.
    void poisonDead(size_t index, uint32_t offset) const
    {
#ifdef __SANITIZE_ADDRESS__
        const Chunk& chunk = m_chunks[index];
        const Place next = nextLive(placeOf(index, offset), placeOf(index, chunk.used));
        const uint32_t stop = (next >> kOffsetBits) == index ? next & (kMaxChunkWords - 1) : chunk.used;
        ASAN_POISON_MEMORY_REGION(chunk.words.get() + offset, (stop - offset) * sizeof(Word));
#else
        (void)index;
        (void)offset;
#endif
    }

    static void releaseWords(Chunk& chunk)
    {
#ifdef __SANITIZE_ADDRESS__
        if (chunk.words) ASAN_UNPOISON_MEMORY_REGION(chunk.words.get(), chunk.capacity * sizeof(Word));
#endif
        chunk.words.reset();
    }

    std::vector<Chunk> m_chunks;
    std::map<uintptr_t, size_t> m_byAddress;
    size_t m_count = 0;
};
