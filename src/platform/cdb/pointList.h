#pragma once

#include "platform/cdb/geometry.h"

#include <cstring>

namespace cdb {

// The vertices of a shape. A ring whose edges are horizontal and vertical in turn may be kept compressed, by its
// vertices at even positions alone.
class pointList {
public:
    static constexpr size_t kMaxPoints = (size_t{1} << 26) - 1;

    enum class Storage { Plain, CompressIfManhattan };

    pointList(std::span<const Point> vertices, Storage storage);
    pointList(const pointList&) = delete;
    pointList& operator=(pointList&& other) noexcept;
    ~pointList();

    unsigned size() const { return m_word & kMaxPoints; }
    bool isCompressed() const { return (m_word & kCompressed) != 0; }
    Rect bBox() const { return boundingBox(stored()); }

    // All vertices; a compressed list is expanded into `buffer`.
    std::span<const Point> vertices(std::vector<Point>& buffer) const;
    // All vertices, in an array that stays the list's. A compressed list turns plain for it.
    const Point* points();
    // The points as kept: for a plain list, the vertices.
    std::span<const Point> stored() const
    {
        const size_t count = isCompressed() ? size() / 2 : size();
        return {count <= kInlineCount ? m_inside : outside(), count};
    }

    void translate(Point offset);

private:
    static constexpr uint32_t kFirstEdgeHorizontal = uint32_t{1} << 30;
    static constexpr uint32_t kCompressed = uint32_t{1} << 31;

    // Most shapes of a layout are boxes or single wires, whose two points need no block of their own.
    static constexpr size_t kInlineCount = 2;

    // A longer list keeps the address of its block where the points would be. Without a pointer as a member, the
    // list needs no more than the alignment of its points, and fits in the tail of a figure.
    Point* outside() const
    {
        Point* block;
        std::memcpy(&block, static_cast<const void*>(m_inside), sizeof block);
        return block;
    }
    Point* storedData() { return const_cast<Point*>(stored().data()); }

    uint32_t m_word;
    Point m_inside[kInlineCount];
};

} // namespace cdb
