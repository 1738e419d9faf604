#pragma once

#include "platform/geom/geom_Tiles.h"

#include <optional>

namespace verify {

// How a caller wants a layout cut into tiles.
struct Tiling {
    // About 10000 shapes to a tile; otherwise the size holds, in user units.
    bool autoTiles = true;
    double tileW = 0;
    double tileH = 0;
};

// The tiles over a layout's box and a margin around it.
class TileGrid {
public:
    // Nothing, after an error message, for a size that is not positive or that makes too many tiles.
    static std::optional<TileGrid> plan(const cdb::Rect& box, const Tiling& tiling, int dbuPerUU, unsigned numShapes);

    unsigned nx() const { return m_nx; }
    unsigned ny() const { return m_ny; }
    // Their sides are multiples of the manufacturing grid, if there is one.
    geom_Tiles makeTiles(int grid) const;

private:
    explicit TileGrid(const cdb::Rect& box);

    int64_t m_left;
    int64_t m_bottom;
    int64_t m_width;
    int64_t m_height;
    unsigned m_nx = 1;
    unsigned m_ny = 1;
};

} // namespace verify
