// Clipper rounds at every step of its sweep. So it works here on a grid many times finer than the layout's, where
// its errors are far smaller than any real feature and can be told from one, and the result is rounded once.

#include "platform/geom/kernels.h"
#include "platform/utility/cppException.h"

#include <polyclipping/clipper.hpp>

#include <bit>
#include <cmath>

namespace geom {

namespace {

namespace cl = ClipperLib;

// Fine coordinates stay a few bits short of a double's precision.
constexpr int kFineBits = 48;
// In fine units: what comes closer than this to a straight line is straight.
constexpr int kNoise = 4;

class FineGrid {
public:
    FineGrid(const Rect& box, int64_t margin) : m_origin(box.lowerLeft())
    {
        const auto extent = static_cast<uint64_t>(std::max(box.width(), box.height()) + margin + 1);
        m_shift = kFineBits - static_cast<int>(std::bit_width(extent));
    }

    cl::cInt scale() const { return cl::cInt{1} << m_shift; }

    cl::Path refined(std::span<const Point> ring) const
    {
        cl::Path path;
        path.reserve(ring.size());
        for (const Point p : ring)
            path.emplace_back((cl::cInt{p.x} - m_origin.x) * scale(), (cl::cInt{p.y} - m_origin.y) * scale());
        return path;
    }

    // Halves go up, also when the noise has left one a little short.
    Point rounded(const cl::IntPoint& p) const
    {
        const cl::cInt half = scale() / 2 + kNoise;
        return cdb::moved(m_origin, (p.X + half) >> m_shift, (p.Y + half) >> m_shift);
    }

    Ring rounded(const cl::Path& path) const
    {
        Ring ring;
        ring.reserve(path.size());
        for (const cl::IntPoint& p : path) ring.push_back(rounded(p));
        return ring;
    }

private:
    Point m_origin;
    int m_shift;
};

cl::Paths clip(cl::ClipType type, const cl::Paths& subject, const cl::Paths& other,
               cl::PolyFillType fill = cl::pftPositive)
{
    cl::Clipper clipper;
    const bool hasSubject = clipper.AddPaths(subject, cl::ptSubject, true);
    const bool hasOther = clipper.AddPaths(other, cl::ptClip, true);
    cl::Paths result;
    if ((hasSubject || hasOther) && !clipper.Execute(type, result, fill, fill)) cppRaise("Polygon clipping failed\n");
    return result;
}

// Rings whose winding number is positive just where one of the polygons is filled.
cl::Paths refine(const Polygons& polygons, const FineGrid& grid)
{
    cl::Paths paths;
    for (const Polygon& polygon : polygons) {
        const int winding = polygon.winding();
        if (winding == 0) {
            for (cl::Path& path : clip(cl::ctUnion, {grid.refined(polygon.outline())}, {}, cl::pftNonZero))
                paths.push_back(std::move(path));
            continue;
        }
        for (uint32_t i = polygon.first; i < polygon.end; ++i) paths.push_back(grid.refined(polygon.layer->ring(i)));
        if (winding < 0) cl::ReversePath(paths.back());
    }
    return paths;
}

// Whether the area is more than errors along the outline could add up to.
bool hasRealArea(std::span<const cl::Path> paths)
{
    __int128 doubleArea = 0;
    double perimeter = 0;
    for (const cl::Path& path : paths) {
        cl::IntPoint from = path.back();
        for (const cl::IntPoint& to : path) {
            doubleArea += static_cast<__int128>(from.X) * to.Y - static_cast<__int128>(to.X) * from.Y;
            perimeter += std::hypot(static_cast<double>(to.X - from.X), static_cast<double>(to.Y - from.Y));
            from = to;
        }
    }
    return static_cast<double>(doubleArea) > kNoise * perimeter;
}

std::vector<Point> appendRounded(cl::Paths paths, const FineGrid& grid, std::vector<Ring>& rings)
{
    cl::CleanPolygons(paths, kNoise);
    std::erase_if(paths, [](const cl::Path& path) { return path.size() < 3; });
    if (!hasRealArea(paths)) return {};

    std::vector<Point> wipedOut;
    __int128 total = 0;
    for (const cl::Path& path : paths) {
        Ring ring = grid.rounded(path);
        const __int128 area = cdb::doubleArea(ring);
        if (area <= 0 && hasRealArea({&path, 1})) wipedOut.push_back(ring[0]);
        if (area == 0 || (area > 0) != cl::Orientation(path)) continue;
        total += area;
        rings.push_back(std::move(ring));
    }
    // A thin frame is lost when its hole rounds to its outline.
    if (total <= 0 && wipedOut.empty()) wipedOut.push_back(grid.rounded(paths[0][0]));
    return wipedOut;
}

} // namespace

std::vector<Point> combineAnyAngle(const Polygons& a, const Polygons& b, const Task& task, std::vector<Ring>& rings)
{
    // In the order of Operation.
    static constexpr cl::ClipType kTypes[] = {cl::ctIntersection, cl::ctUnion, cl::ctDifference, cl::ctXor};

    Rect box;
    for (const Polygons* operand : {&a, &b}) {
        for (const Polygon& polygon : *operand) box.extend(polygon.bBox());
    }
    const Rect visible = intersection(box, task.window);
    if (visible.isEmpty()) return {};

    const FineGrid grid(box, 0);
    cl::Paths paths = clip(kTypes[static_cast<int>(task.operation)], refine(a, grid), refine(b, grid));
    if (visible != box) {
        cl::CleanPolygons(paths, kNoise);
        paths = clip(cl::ctIntersection, paths, {grid.refined(geom_corners(visible))});
    }
    return appendRounded(std::move(paths), grid, rings);
}

void resizeAnyAngle(const Polygon& merged, int distance, std::vector<Ring>& rings)
{
    const FineGrid grid(merged.bBox(), kMitreLimit * std::abs(int64_t{distance}));
    cl::ClipperOffset offset(kMitreLimit);
    // Rounding may have left the polygon with a tiny twist, which an offset would blow up.
    offset.AddPaths(clip(cl::ctUnion, refine({merged}, grid), {}), cl::jtMiter, cl::etClosedPolygon);
    cl::Paths paths;
    offset.Execute(paths, static_cast<double>(distance * grid.scale()));
    appendRounded(std::move(paths), grid, rings);
}

} // namespace geom
