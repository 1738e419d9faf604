#pragma once

#include "foundation/cppObjectAlloc.h"
#include "platform/utility/cppException.h"
#include "platform/utility/cppString.h"

#include <cstdint>
#include <utility>
#include <vector>

// For string keys a null pointer and "" are the same key.
template <class Key>
struct cppHasherString {
    uint32_t operator()(cppText key) const { return cppXorHashString(key); }
};

struct db_CompareString {
    bool operator()(cppText a, cppText b) const { return cppStrcmp(a, b) == 0; }
};

// Hashes a key as its own value, seen as an `Integer`.
template <class Integer>
struct cppHasherToInt {
    uint32_t operator()(Integer key) const { return static_cast<uint32_t>(key); }
};

struct db_CompareInt {
    bool operator()(int64_t a, int64_t b) const { return a == b; }
};

// A chained hash table. Keys and values are copied as they are: with `char*` keys the texts stay the caller's, with
// `std::string` keys the table owns them. Either kind is searched with any kind of string. Nodes never move. A walk
// visits the buckets in index order, which is the same on every run but is not the order of insertion.
template <class Key, class Value, class Hasher = cppHasherString<Key>, class Compare = db_CompareString,
          class Alloc = cppObjectAlloc>
class cppHashTable : public Alloc {
public:
    struct Node : Alloc {
        Node(Key nodeKey, Value nodeValue) : key(std::move(nodeKey)), value(std::move(nodeValue)) {}

        const Key key;
        Value value;
        Node* next = nullptr;
    };

    class Iterator {
    public:
        Iterator(const cppHashTable& table, size_t bucket) : m_table(&table), m_nextBucket(bucket) { findChain(); }
        Node& operator*() const { return *m_node; }
        bool operator==(const Iterator& other) const { return m_node == other.m_node; }
        Iterator& operator++()
        {
            m_node = m_node->next;
            findChain();
            return *this;
        }

    private:
        void findChain()
        {
            while (!m_node && m_nextBucket < m_table->m_buckets.size()) m_node = m_table->m_buckets[m_nextBucket++];
        }

        const cppHashTable* m_table;
        size_t m_nextBucket;
        Node* m_node = nullptr;
    };

    cppHashTable() { GrowTable(cppNextHashSize(0)); }
    cppHashTable(const cppHashTable&) = delete;
    cppHashTable& operator=(const cppHashTable&) = delete;
    ~cppHashTable() { Clear(); }

    unsigned count() const { return m_count; }
    unsigned bucketCount() const { return static_cast<unsigned>(m_buckets.size()); }
    unsigned nextSize() const { return m_nextSize; }
    unsigned growCount() const { return m_growCount; }
    Iterator begin() const { return {*this, 0}; }
    Iterator end() const { return {*this, m_buckets.size()}; }

    template <class Probe>
    Node* LookupHashBucket(const Probe& key) const
    {
        Node* node = m_buckets[Hasher{}(key) % bucketCount()];
        while (node && !Compare{}(node->key, key)) node = node->next;
        return node;
    }

    // Leaves `value` alone when the key is absent.
    template <class Probe>
    bool Lookup(const Probe& key, Value& value) const
    {
        const Node* node = LookupHashBucket(key);
        if (node) value = node->value;
        return node != nullptr;
    }

    // Raises a cppException, and changes nothing, when the key is present.
    Node* Insert(Key key, Value value)
    {
        if (LookupHashBucket(key)) cppRaiseCheck("Duplicate hash table entry!", "!Lookup(key)");
        return InsertNoCheck(std::move(key), std::move(value));
    }

    // For keys known to be absent; a present key would get a second entry.
    Node* InsertNoCheck(Key key, Value value)
    {
        if (m_count >= m_nextSize) GrowTable(m_nextSize);
        Node* node = new Node(std::move(key), std::move(value));
        link(node);
        ++m_count;
        return node;
    }

    void GrowTable(unsigned size)
    {
        if (size <= bucketCount()) return;
        for (Node* chain : std::exchange(m_buckets, std::vector<Node*>(size))) {
            while (chain) link(std::exchange(chain, chain->next));
        }
        m_nextSize = cppNextHashSize(size + 1);
        ++m_growCount;
    }

    void Clear()
    {
        for (Node*& chain : m_buckets) {
            while (chain) delete std::exchange(chain, chain->next);
        }
        m_count = 0;
    }

private:
    void link(Node* node) { node->next = std::exchange(m_buckets[Hasher{}(node->key) % bucketCount()], node); }

    std::vector<Node*> m_buckets;
    unsigned m_count = 0;
    unsigned m_nextSize = 0;
    unsigned m_growCount = 0;
};
