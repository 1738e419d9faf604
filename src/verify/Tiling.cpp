/*
 * Divides a layout's box, widened by a margin, into a grid of tiles. TileGrid::plan settles how
 * many there are, from the number of shapes or the wanted size, and makeTiles then derives their
 * sides.
 */
#include "verify/Tiling.h"

#include "platform/host/messages.h"

#include <cmath>

namespace verify {

namespace {

constexpr int64_t kMargin = 1000;
constexpr double kShapesPerTile = 10000;

// Rounds to the nearest multiple, but to one grid step at least: on a grid of 5, 1234 gives 1235
// and 1 gives 5.
int64_t onGrid(int64_t side, int64_t grid)
{
    return std::max<int64_t>((2 * side + grid) / (2 * grid), 1) * grid;
}

} // namespace

TileGrid::TileGrid(const cdb::Rect& box)
    : m_left(box.left - kMargin), m_bottom(box.bottom - kMargin), m_width(box.width() + 2 * kMargin),
      m_height(box.height() + 2 * kMargin)
{}

std::optional<TileGrid> TileGrid::plan(const cdb::Rect& box, const Tiling& tiling, int dbuPerUU, unsigned numShapes)
{
    TileGrid grid(box);
    if (tiling.autoTiles) {
        // 250000 shapes make 25 tiles, 5 by 5.
        grid.m_nx = grid.m_ny = static_cast<unsigned>(std::ceil(std::sqrt(std::max(1.0, numShapes / kShapesPerTile))));
        return grid;
    }
    // Written as a negation so that a NaN is refused too.
    if (!(tiling.tileW > 0 && tiling.tileH > 0)) {
        db::error("Invalid tile size %f x %f\n", tiling.tileW, tiling.tileH);
        return std::nullopt;
    }
    if (box.isEmpty()) return grid;
    // The counts stay doubles until their product has passed the limit, since a tiny tile size
    // could overflow an unsigned.
    const double nx = std::max(1.0, std::ceil(static_cast<double>(grid.m_width) / (tiling.tileW * dbuPerUU)));
    const double ny = std::max(1.0, std::ceil(static_cast<double>(grid.m_height) / (tiling.tileH * dbuPerUU)));
    if (nx * ny > geom_Tiles::kMaxTiles) {
        db::error("Too many tiles: %.0f of %g x %g microns cover the layout, and at most %u can\n", nx * ny,
                  tiling.tileW, tiling.tileH, geom_Tiles::kMaxTiles);
        return std::nullopt;
    }
    grid.m_nx = static_cast<unsigned>(nx);
    grid.m_ny = static_cast<unsigned>(ny);
    return grid;
}

geom_Tiles TileGrid::makeTiles(int grid) const
{
    const int step = std::max(grid, 1);
    return {m_nx, m_ny, m_left, m_bottom, onGrid(m_width / m_nx, step), onGrid(m_height / m_ny, step)};
}

} // namespace verify
