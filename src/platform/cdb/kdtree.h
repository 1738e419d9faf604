#pragma once

#include "platform/cdb/geometry.h"

namespace cdb {

// A static tree of boxes, built in bulk by halving at the median. It keeps ids, not the boxes themselves, so a query
// gives candidates that the caller tests.
class kdtree {
public:
    struct Item {
        Rect box;
        uint32_t id;
    };

    // The boxes must not be empty.
    void build(std::vector<Item> items);
    // Appends the ids of all boxes that overlap or touch `area`, and of some that lie near it.
    void query(const Rect& area, std::vector<uint32_t>& ids) const { query(0, 0, m_ids.size(), area, ids); }

private:
    void build(size_t node, std::span<Item> items);
    void query(size_t node, size_t begin, size_t end, const Rect& area, std::vector<uint32_t>& ids) const;

    // The children of node n are 2n + 1 and 2n + 2, and share its run of ids half and half.
    std::vector<Rect> m_nodes;
    std::vector<uint32_t> m_ids;
};

} // namespace cdb
