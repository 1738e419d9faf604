#pragma once

#include "foundation/cppReserve.h"
#include "platform/cdb/objectRange.h"
#include "platform/utility/cppString.h"
#include "platform/utility/cppSystem.h"

#include <cstdint>
#include <utility>

namespace cdb {

// The name under which a table holds an object. A class whose names are partly made on demand gives its own
// overload, which returns something that converts to a view and lives to the end of the expression.
template <class T>
const std::string& tableName(const T& object)
{
    return object.name();
}

// Holds objects with distinct names (`tableName(object)`), finds them by hash and walks them in creation order.
template <class T, class Deleter = std::default_delete<T>>
class nameTable {
public:
    size_t size() const { return m_count; }
    objectRange<T, Deleter> objects() const { return {m_slots, m_count}; }

    T* find(cppText name) const
    {
        if (m_count == 0) return nullptr;
        const Entry& entry = m_index[probe(name, cppXorHashString(name))];
        return entry.isFree() ? nullptr : m_slots[entry.slot].get();
    }

    // How many objects were ever inserted: the number that the next one gets.
    size_t numbersGiven() const { return m_slots.size(); }
    // The number of an object of the table.
    size_t numberOf(const T& object) const
    {
        return m_index[probe(keyOf(object), cppXorHashString(keyOf(object)))].slot;
    }

    // The object that was inserted as number `index`, counted from 0; null when there is none.
    T* at(int index) const
    {
        return index >= 0 && static_cast<size_t>(index) < m_slots.size() ? m_slots[index].get() : nullptr;
    }

    // Null, and an owned object is destroyed, when its name is taken.
    T* insert(std::unique_ptr<T, Deleter> object)
    {
        // All that may fail comes first, so that a failure leaves the table as it was.
        if (2 * (m_count + 1) > m_index.size()) grow();
        cppReserveOneMore(m_slots);
        if (!enter(keyOf(*object), static_cast<uint32_t>(m_slots.size()))) return nullptr;
        ++m_count;
        return m_slots.emplace_back(std::move(object)).get();
    }

    void erase(const T* object)
    {
        const uint32_t slot = withdraw(keyOf(*object));
        --m_count;
        m_slots[slot].reset();
    }

    // `store(name)` gives the object its new name. The object keeps its place. False when another has the name.
    template <class Store>
    bool rename(const T& object, cppText name, Store&& store)
    {
        if (const T* holder = find(name)) return holder == &object;
        const uint32_t slot = withdraw(keyOf(object));
        store(name);
        return enter(keyOf(object), slot);
    }

    void clear() { *this = {}; }

private:
    struct Entry {
        static constexpr uint32_t kFree = UINT32_MAX;

        bool isFree() const { return slot == kFree; }

        uint32_t hash = 0;
        uint32_t slot = kFree;
    };

    // To be viewed within one expression: the name may live in a temporary.
    static decltype(auto) keyOf(const T& object) { return tableName(object); }

    size_t wrap(size_t position) const { return position & (m_index.size() - 1); }

    // The entry of the name, or the free one where it belongs.
    size_t probe(std::string_view name, uint32_t hash) const
    {
        for (size_t position = wrap(hash);; position = wrap(position + 1)) {
            const Entry& entry = m_index[position];
            if (entry.isFree() || (entry.hash == hash && std::string_view(keyOf(*m_slots[entry.slot])) == name))
                return position;
        }
    }

    bool enter(std::string_view name, uint32_t slot)
    {
        const uint32_t hash = cppXorHashString(name);
        Entry& entry = m_index[probe(name, hash)];
        if (!entry.isFree()) return false;
        entry = {hash, slot};
        return true;
    }

    uint32_t withdraw(std::string_view name)
    {
        size_t position = probe(name, cppXorHashString(name));
        const uint32_t slot = std::exchange(m_index[position], {}).slot;
        // The entries behind it may have been pushed past it, and must stay reachable.
        for (position = wrap(position + 1); !m_index[position].isFree(); position = wrap(position + 1))
            place(std::exchange(m_index[position], {}));
        return slot;
    }

    void place(Entry entry)
    {
        size_t position = wrap(entry.hash);
        while (!m_index[position].isFree()) position = wrap(position + 1);
        m_index[position] = entry;
    }

    void grow()
    {
        // Its pages are asked for at once, before it is filled.
        const size_t size = std::max<size_t>(4, 2 * m_index.size());
        std::vector<Entry> grown;
        grown.reserve(size);
        cppPrefault(grown.data(), size * sizeof(Entry));
        grown.resize(size);
        for (const Entry& entry : std::exchange(m_index, std::move(grown))) {
            if (!entry.isFree()) place(entry);
        }
    }

    Slots<T, Deleter> m_slots;
    std::vector<Entry> m_index;
    size_t m_count = 0;
};

} // namespace cdb
