#pragma once

// The choices that the GDSII and OASIS readers and writers have in common. Hosts rely on the values.

#include "platform/utility/cppString.h"

#include <string>
#include <vector>

enum class CaseMode : int { Keep, Upper, Lower };

// What becomes of a cell of the file whose cellView exists already.
enum class ExistingCellMode : int { Overwrite, Ignore, Merge };

// What becomes of a horizontal or vertical path of two points.
enum class gdsPathConv : int { Rectangle, Segment, Path };

// A writer's layer selection is one of these, or the number of the one layer to write.
inline constexpr short kAllLayers = -1;
inline constexpr short kVisibleLayers = -2;

// Ties a cellView to the name that it has in a stream file. The texts stay the caller's.
struct gdsReadCellMap {
    const char* libName;
    const char* cellName;
    const char* viewName;
    const char* streamName;
};
using gdsWriteCellMap = gdsReadCellMap;

// An unknown mode changes nothing.
void convertCase(std::string& text, CaseMode mode);

// The names of a list that is separated by white space or commas. Double quotes are dropped.
std::vector<std::string> splitNameList(cppText list);
std::string joinNameList(const std::vector<std::string>& names, char separator = ',');

// The one warning of a read that dropped properties: how many, and the first twenty of their kinds, which `kindWord`
// names in the singular ("attribute number").
void warnDroppedProperties(long count, const std::vector<std::string>& kinds, const char* kindWord);
