#pragma once

#include <algorithm>
#include <cstddef>
#include <iterator>
#include <memory>
#include <vector>

namespace cdb {

// The deleter of slots whose objects belong to someone else.
struct Borrowed {
    void operator()(const void*) const {}
};

// The objects of a table or layer in creation order; a deleted one leaves a null.
template <class T, class Deleter = std::default_delete<T>>
using Slots = std::vector<std::unique_ptr<T, Deleter>>;

// A walk over slots. The loop's body may create and delete objects: those it creates are not visited, nor are those
// it deletes before their turn.
template <class T, class Deleter = std::default_delete<T>>
class objectRange {
public:
    class Iterator {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = T*;
        using difference_type = std::ptrdiff_t;
        using pointer = void;
        using reference = T*;

        Iterator() = default;
        Iterator(const Slots<T, Deleter>* slots, size_t index, size_t end) : m_slots(slots), m_index(index), m_end(end)
        {
            skipGaps();
        }
        T* operator*() const { return (*m_slots)[m_index].get(); }
        bool operator==(const Iterator& other) const { return m_index == other.m_index; }
        Iterator& operator++()
        {
            ++m_index;
            skipGaps();
            return *this;
        }
        Iterator operator++(int)
        {
            const Iterator before = *this;
            ++*this;
            return before;
        }

    private:
        void skipGaps()
        {
            while (m_index < m_end && (m_index >= m_slots->size() || !(*m_slots)[m_index])) ++m_index;
        }

        const Slots<T, Deleter>* m_slots = nullptr;
        size_t m_index = 0;
        size_t m_end = 0;
    };

    objectRange() = default;
    objectRange(const Slots<T, Deleter>& slots, size_t count) : m_slots(&slots), m_end(slots.size()), m_count(count) {}

    Iterator begin() const { return {m_slots, 0, m_end}; }
    Iterator end() const { return {m_slots, m_end, m_end}; }
    size_t size() const { return m_count; }
    bool empty() const { return m_count == 0; }
    // Null when there is none.
    T* first() const { return empty() ? nullptr : *begin(); }
    std::vector<T*> toVector() const { return {begin(), end()}; }

private:
    const Slots<T, Deleter>* m_slots = nullptr;
    size_t m_end = 0;
    size_t m_count = 0;
};

// Takes an object out of a list of borrowed ones. Recent entries are the likeliest to go.
template <class T>
void eraseLast(std::vector<T*>& list, const T* object)
{
    const auto found = std::find(list.rbegin(), list.rend(), object);
    if (found != list.rend()) list.erase(std::next(found).base());
}

} // namespace cdb
