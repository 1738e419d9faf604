#pragma once

#include "platform/cdb/codes.h"
#include "platform/cdb/geometry.h"

namespace cdb {

// How a centre line is widened into metal; paths, segments and multi-part paths share it.
struct stroke {
    int width = 0;
    db_PathStyle style = db_PathStyle::Flush;
    int beginExt = 0;
    int endExt = 0;

    auto operator<=>(const stroke&) const = default;

    // How far the metal reaches past an end with this stored extension. Flush and round ends ignore the stored
    // value; half-width and octagonal ends take it, and half the width when it is 0.
    double reach(int storedExtension) const;

    // The outline, counter-clockwise. Bends up to a right angle are mitred, sharper ones squared off; an odd width
    // puts its extra unit above and to the right. Where the metal folds over itself, so does the ring: fill it by
    // the non-zero rule. A negative extension takes away no more than its own leg. `sideOffset` moves the centre
    // line to its left.
    void outline(std::span<const Point> centreLine, std::vector<Point>& ring, double sideOffset = 0) const;
    Rect bBox(std::span<const Point> centreLine) const;
};

} // namespace cdb
