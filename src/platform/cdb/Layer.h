#pragma once

#include "platform/cdb/codes.h"

#include <QColor>

#include <compare>
#include <string>
#include <vector>

namespace cdb {

// A GDSII or OASIS layer and datatype.
struct StreamPair {
    uint16_t layer = 0;
    uint16_t datatype = 0;

    auto operator<=>(const StreamPair&) const = default;
};

// Packed rows from the top, each a whole number of bytes, the low bit leftmost.
struct Stipple {
    std::string name;
    int width = 0;
    int height = 0;
    std::vector<uint8_t> bits;
};

struct LineStyle {
    std::string name;
    int width = 0;
    Qt::PenStyle pen = Qt::SolidLine;
    std::vector<double> dashes;
};

// The spacings go row by row: for each width, its spacing at each parallel-run length.
struct SpacingTable {
    std::vector<int> lengths;
    std::vector<int> widths;
    std::vector<int> spacings;
};

struct EolSpacing {
    int spacing = 0;
    int width = 0;
    int within = 0;
};

// The display settings and rules of a layer-purpose pair. Lengths are in database units; a rule not set is 0.
struct Layer {
    bool visible = true;
    bool selectable = true;
    bool valid = true;
    QColor color;
    lyrFillType fillType = lyrFillType::Outline;
    Stipple stipple;
    LineStyle line;

    lyrType type = lyrType::Other;
    db_RouteDir direction = db_RouteDir::None;
    int width = 0;
    // Negative when not set.
    int wrongWayWidth = -1;
    int spacing = 0;
    int diagWidth = 0;
    int diagSpacing = 0;
    int area = 0;
    int holeArea = 0;
    int pitch = 0;
    int offset = 0;
    double height = 0;
    double thickness = 0;
    double resistance = 0;
    double areaCap = 0;
    double edgeCap = 0;
    EolSpacing eolSpacing;
    SpacingTable spacingTable;
};

} // namespace cdb
