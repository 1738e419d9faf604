#pragma once

#include "platform/cdb/geometry.h"

namespace skill {

// In degrees, counter-clockwise.
struct ArcAngles {
    double start;
    double sweep;
};

// The part of an ellipse around `centre` that a sweep box cuts out, found from where its sides cross those of the
// ellipse's box. Unless they cross twice, it reports an error and gives the right half.
ArcAngles arcAngles(const cdb::Rect& ellipseBox, const cdb::Rect& sweepBox, cdb::Point centre);

} // namespace skill
