#pragma once

#include "platform/geom/geom_Boolean.h"

enum class tiled_operation_type { And, Or, Not, Xor, Merge, Invert, Size };

// Runs an operation tile by tile on worker threads. The results come cut at the tiles' borders, row by row from the
// lower left, and are the same whatever the number of threads.
class geom_Tiles {
public:
    static constexpr unsigned kMaxTiles = 1U << 22;

    struct Options {
        bool trapezoids = false;
        // Of Size.
        int distance = 0;
        geom_Boolean::Slivers slivers = geom_Boolean::Slivers::Drop;
    };

    // The outer rows and columns reach to the ends of the plane, so nothing lies outside the tiles.
    geom_Tiles(unsigned nx, unsigned ny, int64_t x0, int64_t y0, int64_t tileWidth, int64_t tileHeight);

    // The processors that this process may run on, which its CPU affinity (taskset, a container) may narrow to fewer
    // than the machine has. At least 1.
    static unsigned availableProcessors();

    bool threaded = true;
    // As many as availableProcessors(), when not positive.
    int numThreads = 0;

    // Merge and Size take the first operand alone; Invert is Not, with the frame as the first operand.
    void aTileGeom(bool firstOperand, std::span<const cdb::Point> ring) { operand(firstOperand).AddPolygon(ring); }
    geom_EdgeLayer& operand(bool first) { return m_operands[first ? 0 : 1]; }

    // An exception on a worker reaches the caller. Returns, of Size, the count of pieces that grow past the limits of
    // 32 bits and stop there.
    size_t TileBoolean(tiled_operation_type operation, geom_TilePolygonReporter& reporter,
                       const Options& options) const;

private:
    struct Axis {
        unsigned count;
        int64_t origin;
        int64_t step;

        unsigned tileOf(int coordinate) const;
        int border(unsigned tile) const;
    };
    struct Tile;

    std::vector<Tile> distribute(int64_t halo) const;

    Axis m_x;
    Axis m_y;
    std::array<geom_EdgeLayer, 2> m_operands;
};
