/*
 * Builds a balanced tree over boxes by recursive halving, then answers area queries with whole
 * leaves of ids. Both recursions must halve a run alike, since the nodes store no ranges.
 */
#include "platform/cdb/kdtree.h"

#include <bit>

namespace cdb {

namespace {

constexpr size_t kLeafSize = 32;

} // namespace

void kdtree::build(std::vector<Item> items)
{
    // A full binary tree with enough leaves: 100 items need 4 leaves, hence 7 nodes. No items
    // still give 1 node.
    m_nodes.assign(2 * std::bit_ceil((items.size() + kLeafSize - 1) / kLeafSize) - 1, Rect());
    build(0, items);
    m_ids.resize(items.size());
    std::transform(items.begin(), items.end(), m_ids.begin(), [](const Item& item) { return item.id; });
}

void kdtree::build(size_t node, std::span<Item> items)
{
    // Left plus right is twice the centre; 64 bits keep the sum from overflowing.
    const auto doubleCentre = [](const Item& item, bool alongX) {
        return alongX ? int64_t{item.box.left} + item.box.right : int64_t{item.box.bottom} + item.box.top;
    };
    Rect centres;
    for (const Item& item : items) {
        m_nodes[node].extend(item.box);
        centres.extend(
            Point(static_cast<int>(doubleCentre(item, true) / 2), static_cast<int>(doubleCentre(item, false) / 2)));
    }
    if (items.size() <= kLeafSize) return;

    // The query's `middle` repeats this rounding: 65 items split into 32 and 33.
    const size_t half = items.size() / 2;
    const bool alongX = centres.width() >= centres.height();
    std::nth_element(items.begin(), items.begin() + half, items.end(),
                     [&](const Item& a, const Item& b) { return doubleCentre(a, alongX) < doubleCentre(b, alongX); });
    build(2 * node + 1, items.first(half));
    build(2 * node + 2, items.subspan(half));
}

void kdtree::query(size_t node, size_t begin, size_t end, const Rect& area, std::vector<uint32_t>& ids) const
{
    if (begin == end || !m_nodes[node].overlaps(area)) return;
    if (end - begin <= kLeafSize) {
        // The leaf's boxes are not tested one by one, hence the extra candidates.
        ids.insert(ids.end(), m_ids.begin() + begin, m_ids.begin() + end);
        return;
    }
    const size_t middle = begin + (end - begin) / 2;
    query(2 * node + 1, begin, middle, area, ids);
    query(2 * node + 2, middle, end, area, ids);
}

} // namespace cdb
