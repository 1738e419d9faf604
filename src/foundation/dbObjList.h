#pragma once

#include "foundation/cppObjectAlloc.h"

#include <algorithm>
#include <iterator>
#include <utility>
#include <vector>

// A singly linked list of database objects. It borrows them and never holds null. A walk also reaches the objects
// that are appended during it.
template <class T>
class dbObjList {
    struct Node : cppObjectAlloc {
        Node(T* nodeObject, Node* nextNode) : object(nodeObject), next(nextNode) {}

        T* object;
        Node* next;
    };

public:
    class Iterator {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = T*;
        using difference_type = std::ptrdiff_t;
        using pointer = T* const*;
        using reference = T* const&;

        explicit Iterator(const Node* node = nullptr) : m_node(node) {}
        reference operator*() const { return m_node->object; }
        bool operator==(const Iterator&) const = default;
        Iterator& operator++()
        {
            m_node = m_node->next;
            return *this;
        }
        Iterator operator++(int) { return Iterator(std::exchange(m_node, m_node->next)); }

    private:
        const Node* m_node;
    };

    constexpr dbObjList() = default;
    dbObjList(const dbObjList&) = delete;
    dbObjList& operator=(const dbObjList&) = delete;
    ~dbObjList() { clear(); }

    int size() const { return m_count; }
    bool empty() const { return m_count == 0; }
    T* first() const { return m_head ? m_head->object : nullptr; }
    T* last() const { return m_tail ? m_tail->object : nullptr; }
    Iterator begin() const { return Iterator(m_head); }
    Iterator end() const { return Iterator(); }

    void append(T* object)
    {
        if (!object) return;
        Node*& link = m_tail ? m_tail->next : m_head;
        m_tail = link = new Node(object, nullptr);
        ++m_count;
    }

    // Removes the first node that holds the object, if any.
    void remove(const T* object)
    {
        Node* previous = nullptr;
        Node* node = m_head;
        while (node && node->object != object) previous = std::exchange(node, node->next);
        if (!node) return;
        (previous ? previous->next : m_head) = node->next;
        if (node == m_tail) m_tail = previous;
        delete node;
        --m_count;
    }

    void clear()
    {
        while (m_head) delete std::exchange(m_head, m_head->next);
        m_tail = nullptr;
        m_count = 0;
    }

    // compare(a, b) tells whether a comes before b; it must be a strict ordering.
    void sort(bool (*compare)(T*, T*))
    {
        m_compare = compare;
        std::vector<T*> objects(begin(), end());
        sort_objs(0, m_count - 1, objects.data());
        Node* node = m_head;
        for (T* object : objects) std::exchange(node, node->next)->object = object;
    }

    // Sorts items[lo] to items[hi] by the ordering of the last sort().
    void sort_objs(int lo, int hi, T** items) const
    {
        if (m_compare && lo < hi) std::stable_sort(items + lo, items + hi + 1, m_compare);
    }

private:
    Node* m_head = nullptr;
    Node* m_tail = nullptr;
    int m_count = 0;
    bool (*m_compare)(T*, T*) = nullptr;
};
