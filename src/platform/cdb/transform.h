#pragma once

#include "platform/cdb/codes.h"
#include "platform/cdb/geometry.h"

#include <optional>

namespace cdb {

// A placement: (x, y) maps to (a x + c y + tx, b x + d y + ty). Integer results are cut towards zero.
struct transform {
    double a = 1;
    double b = 0;
    double c = 0;
    double d = 1;
    double tx = 0;
    double ty = 0;
    bool identity = true;

    transform() = default;
    transform(orient_t orient, Point origin, double magnification = 1.0);

    // First `inner`, then this.
    transform operator*(const transform& inner) const;
    // First this, then a move.
    transform moved(double dx, double dy) const;

    PointF exact(Point p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    // Nothing when the result leaves the 32-bit range.
    std::optional<Point> checked(Point p) const;
    // These stop at the limits of 32 bits. A box comes out normalised, and the default box stays empty.
    Point operator()(Point p) const;
    Rect operator()(const Rect& box) const;
};

// The orientation of something placed as `inner` in a cell that is placed as `outer`.
orient_t operator*(orient_t outer, orient_t inner);

} // namespace cdb
