#pragma once

// What the records of both formats are made of. Numbers stand as the file gives them.

#include <string>
#include <vector>

namespace LefDefParser {

struct Point {
    double x = 0;
    double y = 0;
};

// Any two opposite corners.
struct Box {
    Point from;
    Point to;
};

// The parameters of a via that its rule generates: an array of cuts with a box around it on the layers below and above.
struct ViaRule {
    Point cutSize;
    std::string bottomLayer;
    std::string cutLayer;
    std::string topLayer;
    Point cutSpacing;
    Point bottomEnclosure;
    Point topEnclosure;
    int rows = 1;
    int columns = 1;
    Point origin;
    Point bottomOffset;
    Point topOffset;
    std::string cutPattern;
};

// One layer of a non-default rule; a value that is not given is 0.
struct RuleLayer {
    std::string name;
    double width = 0;
    double diagWidth = 0;
    double spacing = 0;
    double extension = 0;
};

} // namespace LefDefParser
