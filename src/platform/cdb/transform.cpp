/*
 * Builds placements from an orientation, an origin and a magnification, composes them, and maps
 * points and boxes through them. Points are computed in doubles by exact() and become integers
 * only at the end, where checked() refuses a result out of range and operator() clamps it. The
 * identity flag is carried along with the matrix, so that points which stay put skip the
 * arithmetic.
 */
#include "platform/cdb/transform.h"

#include "platform/utility/cppNumber.h"

namespace cdb {

transform::transform(orient_t orient, Point origin, double magnification)
    : tx(origin.x), ty(origin.y), identity(orient == orient_t::R0 && origin == Point() && magnification == 1.0)
{
    // Each row is a, b, c, d; the last four rows mirror y before they turn. Row 1 takes (3, 1) to
    // (-1, 3), and row 5 takes it to (1, 3).
    static constexpr int kMatrices[8][4] = {{1, 0, 0, 1},  {0, 1, -1, 0}, {-1, 0, 0, -1}, {0, -1, 1, 0},
                                            {1, 0, 0, -1}, {0, 1, 1, 0},  {-1, 0, 0, 1},  {0, -1, -1, 0}};
    const auto& matrix = kMatrices[static_cast<int>(orient) & 7];
    a = matrix[0] * magnification;
    b = matrix[1] * magnification;
    c = matrix[2] * magnification;
    d = matrix[3] * magnification;
}

transform transform::operator*(const transform& inner) const
{
    transform result;
    result.a = a * inner.a + c * inner.b;
    result.b = b * inner.a + d * inner.b;
    result.c = a * inner.c + c * inner.d;
    result.d = b * inner.c + d * inner.d;
    result.tx = a * inner.tx + c * inner.ty + tx;
    result.ty = b * inner.tx + d * inner.ty + ty;
    result.identity = identity && inner.identity;
    return result;
}

transform transform::moved(double dx, double dy) const
{
    transform result = *this;
    result.tx += dx;
    result.ty += dy;
    result.identity = identity && dx == 0 && dy == 0;
    return result;
}

std::optional<Point> transform::checked(Point p) const
{
    if (identity) return p;
    const PointF mapped = exact(p);
    if (!cppFitsInt(mapped.x) || !cppFitsInt(mapped.y)) return std::nullopt;
    return Point(static_cast<int>(mapped.x), static_cast<int>(mapped.y));
}

Point transform::operator()(Point p) const
{
    if (identity) return p;
    const PointF mapped = exact(p);
    return {cppClampToInt(mapped.x), cppClampToInt(mapped.y)};
}

Rect transform::operator()(const Rect& box) const
{
    if (box == Rect()) return box;
    // Two corners are enough because turns go by quarters, but they may not stay lower left and
    // upper right: row 1 takes (0, 0) and (4, 2) to (0, 0) and (-2, 4).
    return {(*this)(box.lowerLeft()), (*this)(box.upperRight())};
}

orient_t operator*(orient_t outer, orient_t inner)
{
    // A mirror reverses the sense of every turn that came before it.
    const int innerTurns = isMirrored(outer) ? -static_cast<int>(inner) : static_cast<int>(inner);
    // An outer 4 with an inner 1 gives 4 - 1 = 3 turns, mirrored.
    return makeOrient(static_cast<int>(outer) + innerTurns, isMirrored(outer) != isMirrored(inner));
}

} // namespace cdb
