/*
 * Splits the plane into a grid, lists for each tile the polygons that can affect it, computes the
 * tiles independently and reports their results in tile order. TileBoolean drives this: distribute
 * builds the tiles, Tile::compute works out one of them, cut to its box, and runInOrder spreads
 * the work over threads while the calling thread alone talks to the reporter. The tiles point into
 * m_operands, so the operands must not change while an operation runs.
 */
#include "platform/geom/geom_Tiles.h"

#include "platform/geom/kernels.h"
#include "platform/utility/cppException.h"
#include "platform/utility/cppNumber.h"
#include "platform/utility/cppScopeExit.h"

#include <sched.h>

#include <atomic>
#include <cerrno>
#include <future>
#include <memory>
#include <numeric>
#include <thread>

using namespace geom;

namespace {

constexpr size_t kMaxThreads = 256;
constexpr size_t kMaxProcessors = size_t{1} << 16;

// How far outside a tile a shape, or the cut through one, can be and still show in the tile.
int64_t haloFor(tiled_operation_type operation, int distance)
{
    // For a distance of 10 this gives 41: a false edge left by the cut can move 20 towards the
    // tile and still stays outside it. Widening before std::abs keeps INT_MIN from overflowing.
    return operation == tiled_operation_type::Size ? 2 * kMitreLimit * std::abs(int64_t{distance}) + 1 : 0;
}

// Computes the results on worker threads, and consumes them in order on this one.
template <class Compute, class Consume>
void runInOrder(size_t count, size_t numThreads, Compute compute, Consume consume)
{
    // This also takes the case of no tiles, where the caller's minimum is 0.
    if (numThreads <= 1) {
        for (size_t i = 0; i < count; ++i) consume(compute(i));
        return;
    }
    std::vector<std::packaged_task<geom_EdgeLayer()>> tasks;
    std::vector<std::future<geom_EdgeLayer>> results;
    // All tasks exist before the first worker starts, so the vector does not move its elements
    // while they are in use.
    for (size_t i = 0; i < count; ++i)
        results.push_back(tasks.emplace_back([&compute, i] { return compute(i); }).get_future());

    std::atomic<size_t> next = 0;
    std::vector<std::jthread> workers;
    // Declared after the workers, this is destroyed before they are joined. If consume or a result
    // throws, the workers finish the task in hand and find no other, instead of computing all the
    // rest first.
    const cppScopeExit stop([&] { next = count; });
    for (size_t i = 0; i < numThreads; ++i) {
        workers.emplace_back([&] {
            // The atomic increment gives each index to one worker. An exception in a task is kept
            // in its future and rethrown by get.
            for (size_t task = next++; task < count; task = next++) tasks[task]();
        });
    }
    for (std::future<geom_EdgeLayer>& result : results) consume(result.get());
}

} // namespace

// It refers to whole polygons: cutting slanted ones beforehand would round the two operands differently.
struct geom_Tiles::Tile {
    Rect box;
    std::array<Polygons, 2> operands;

    // `pastRange` counts the polygons that sizing took past the limits of 32 bits.
    geom_EdgeLayer compute(tiled_operation_type type, const Options& options, size_t& pastRange) const
    {
        const bool markSlivers = options.slivers == geom_Boolean::Slivers::Mark;
        const auto combined = [&](Operation operation) {
            return combine(operands[0], operands[1], {operation, box, markSlivers});
        };
        switch (type) {
        case tiled_operation_type::And: return combined(Operation::And);
        case tiled_operation_type::Or: return combined(Operation::Or);
        case tiled_operation_type::Not:
        case tiled_operation_type::Invert: return combined(Operation::Not);
        case tiled_operation_type::Xor: return combined(Operation::Xor);
        case tiled_operation_type::Merge: return merge(operands[0], box);
        case tiled_operation_type::Size: break;
        }
        // The first merge keeps the halo, so that shapes beyond the border can grow into the tile.
        // Sized shapes may overlap each other, so a second merge joins them and cuts them to the
        // tile.
        const geom_EdgeLayer sized =
            resize(merge(operands[0], box.grown(haloFor(type, options.distance))), options.distance, &pastRange);
        return merge(polygonsOf(sized), box);
    }
};

unsigned geom_Tiles::availableProcessors()
{
    // A set of the default size holds 1024 processors; a larger machine needs a larger one.
    for (size_t count = CPU_SETSIZE; count <= kMaxProcessors; count *= 2) {
        const std::unique_ptr<cpu_set_t, void (*)(cpu_set_t*)> set(CPU_ALLOC(count), [](cpu_set_t* s) { CPU_FREE(s); });
        if (!set) break;
        const size_t bytes = CPU_ALLOC_SIZE(count);
        if (sched_getaffinity(0, bytes, set.get()) == 0) return std::max(1, CPU_COUNT_S(bytes, set.get()));
        // EINVAL tells that the set is too small for the kernel's mask, so the next round doubles
        // it; other errors won't go away with size.
        if (errno != EINVAL) break;
    }
    return std::max(1U, std::thread::hardware_concurrency());
}

unsigned geom_Tiles::Axis::tileOf(int coordinate) const
{
    // With origin 0, step 100 and 3 tiles, 250 falls in tile 2, while -250 and 999 are clamped to
    // tiles 0 and 2.
    return static_cast<unsigned>(std::clamp<int64_t>((coordinate - origin) / step, 0, count - 1));
}

int geom_Tiles::Axis::border(unsigned tile) const
{
    // For the same 3 tiles the borders are INT_MIN, 100, 200 and INT_MAX, so neighbours share a
    // border and leave no gap.
    return tile == 0 ? INT_MIN : tile == count ? INT_MAX : cppClampToInt(origin + tile * step);
}

geom_Tiles::geom_Tiles(unsigned nx, unsigned ny, int64_t x0, int64_t y0, int64_t tileWidth, int64_t tileHeight)
    : m_x{nx, x0, tileWidth}, m_y{ny, y0, tileHeight}
{
    // The product is taken in 64 bits so that it can't wrap; its limit also keeps the tile index
    // in distribute within 32 bits.
    CPP_CHECK_RANGE(nx > 0 && ny > 0 && uint64_t{nx} * ny <= kMaxTiles);
    CPP_CHECK_RANGE(tileWidth > 0 && tileHeight > 0);
}

std::vector<geom_Tiles::Tile> geom_Tiles::distribute(int64_t halo) const
{
    std::vector<Tile> tiles;
    tiles.reserve(size_t{m_x.count} * m_y.count);
    for (unsigned row = 0; row < m_y.count; ++row) {
        for (unsigned column = 0; column < m_x.count; ++column)
            tiles.push_back({{m_x.border(column), m_y.border(row), m_x.border(column + 1), m_y.border(row + 1)}, {}});
    }
    for (size_t side = 0; side < m_operands.size(); ++side) {
        for (const Polygon& polygon : polygonsOf(m_operands[side])) {
            // A polygon goes to every tile that its grown box reaches, even if its outline misses
            // the tile.
            const Rect box = polygon.bBox().grown(halo);
            const unsigned firstColumn = m_x.tileOf(box.left);
            const unsigned lastColumn = m_x.tileOf(box.right);
            const unsigned lastRow = m_y.tileOf(box.top);
            for (unsigned row = m_y.tileOf(box.bottom); row <= lastRow; ++row) {
                for (unsigned column = firstColumn; column <= lastColumn; ++column)
                    tiles[row * m_x.count + column].operands[side].push_back(polygon);
            }
        }
    }
    // Tiles without operands would give nothing. The others keep their order, on which the order
    // of the report rests.
    std::erase_if(tiles, [](const Tile& tile) { return tile.operands[0].empty() && tile.operands[1].empty(); });
    return tiles;
}

size_t geom_Tiles::TileBoolean(tiled_operation_type operation, geom_TilePolygonReporter& reporter,
                               const Options& options) const
{
    // Equal layers differ nowhere, so no tile needs to be computed.
    if (operation == tiled_operation_type::Xor && m_operands[0].hasSameRings(m_operands[1])) return 0;
    const std::vector<Tile> tiles = distribute(haloFor(operation, options.distance));
    // Each worker writes the counts of its own tiles.
    std::vector<size_t> pastRange(tiles.size());
    const size_t wanted = !threaded ? 1 : numThreads > 0 ? numThreads : availableProcessors();
    const auto compute = [&](size_t index) {
        geom_EdgeLayer result = tiles[index].compute(operation, options, pastRange[index]);
        if (options.trapezoids) result = trapezoids(result, options.slivers == geom_Boolean::Slivers::Mark);
        return result;
    };
    runInOrder(tiles.size(), std::min({wanted, tiles.size(), kMaxThreads}), compute,
               [&](const geom_EdgeLayer& result) { geom_Boolean().FeedThru(result, reporter); });
    // The sum runs over tiles, so a polygon stopped at the limits in two tiles counts twice.
    return std::reduce(pastRange.begin(), pastRange.end());
}
