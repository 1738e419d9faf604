#pragma once

#include "foundation/cpp_hashtableimpl.h"

#include <optional>
#include <string>

// Names with their reference numbers, walked in the order they were added.
class OasisNameTable {
    using Table = cppHashTable<std::string, unsigned>;

public:
    using Entry = Table::Node;

    unsigned count() const { return m_table.count(); }
    const std::vector<const Entry*>& entries() const { return m_entries; }

    std::optional<unsigned> find(cppText name) const
    {
        const Entry* entry = m_table.LookupHashBucket(name);
        return entry ? std::optional(entry->value) : std::nullopt;
    }
    // Raises a cppException when the name is there already.
    void add(cppText name, unsigned ref) { m_entries.push_back(m_table.Insert(std::string(name), ref)); }
    // Gives a new name the next number.
    void addIfAbsent(cppText name)
    {
        if (!find(name)) add(name, count());
    }

private:
    Table m_table;
    std::vector<const Entry*> m_entries;
};
