#pragma once

// What the GDSII and OASIS code asks alike of layers, arrays, paths and ellipses.

#include "platform/cdb/ellipse.h"
#include "platform/cdb/inst.h"
#include "platform/cdb/stroke.h"

#include <optional>

namespace cdb {
class techFile;
}

// Whether shapes on the layer pass a writer's layer selection (see kAllLayers).
bool isLayerSelected(short selection, const cdb::techFile& tech, short layer);

// Whether the columns step along x alone and the rows along y alone. True for a plain instance.
bool isOrthogonalArray(const cdb::inst& instance);

// The origin + row x the row step + column x the column step; nothing when that leaves the 32-bit range.
std::optional<cdb::Point> arrayPoint(const cdb::inst& instance, int row, int column);

// The metal of a horizontal or vertical path between two distinct points; nothing when it leaves the 32-bit range.
std::optional<cdb::Rect> pathRectangle(cdb::Point from, cdb::Point to, int64_t halfWidth, int64_t beginExt,
                                       int64_t endExt);

// Whether the style is one whose ends a stream file gives as numbers.
bool hasExtensions(const cdb::stroke& pen);
// The same metal with both extensions spelt out.
cdb::stroke withVariableEnds(const cdb::stroke& pen);

// Whether the outline stays within the 32-bit range.
bool ellipseFits(cdb::Point centre, int xRadius, int yRadius);
// `count` points, counter-clockwise from the right.
void ellipseOutline(const cdb::ellipse& ellipse, unsigned count, std::vector<cdb::Point>& ring);
