#pragma once

#include "platform/cdb/objectRange.h"
#include "platform/utility/cppString.h"
#include "platform/utility/cppSystem.h"

#include <cstdint>
#include <utility>

namespace cdb {

// Holds objects with distinct names (`T::name()`), finds them by hash and walks them in creation order.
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

    // The object that was inserted as number `index`, counted from 0; null when there is none.
    T* at(int index) const
    {
        return index >= 0 && static_cast<size_t>(index) < m_slots.size() ? m_slots[index].get() : nullptr;
    }

    // Null, and an owned object is destroyed, when its name is taken.
    T* insert(std::unique_ptr<T, Deleter> object)
    {
        if (2 * (m_count + 1) > m_index.size()) grow();
        if (!enter(object->name(), static_cast<uint32_t>(m_slots.size()))) return nullptr;
        ++m_count;
        return m_slots.emplace_back(std::move(object)).get();
    }

    void erase(const T* object)
    {
        const uint32_t slot = withdraw(object->name());
        --m_count;
        m_slots[slot].reset();
    }

    // `storedName` is the object's own name field. The object keeps its place. False when the name is taken.
    bool rename(std::string& storedName, cppText name)
    {
        if (find(name)) return storedName == name;
        const uint32_t slot = withdraw(storedName);
        storedName = std::string(name);
        return enter(storedName, slot);
    }

    void clear() { *this = {}; }

private:
    struct Entry {
        static constexpr uint32_t kFree = UINT32_MAX;

        bool isFree() const { return slot == kFree; }

        uint32_t hash = 0;
        uint32_t slot = kFree;
    };

    size_t wrap(size_t position) const { return position & (m_index.size() - 1); }

    // The entry of the name, or the free one where it belongs.
    size_t probe(std::string_view name, uint32_t hash) const
    {
        for (size_t position = wrap(hash);; position = wrap(position + 1)) {
            const Entry& entry = m_index[position];
            if (entry.isFree() || (entry.hash == hash && m_slots[entry.slot]->name() == name)) return position;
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
