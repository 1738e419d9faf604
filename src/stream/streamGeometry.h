#pragma once

// What the GDSII and OASIS code asks alike of layers, arrays and paths.

#include "platform/cdb/inst.h"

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
