#pragma once

// The statements of a DEF file, as far as anyone listens to them. Lengths are in the file's units, with every "*"
// resolved; keywords are in upper case, and a text that the file doesn't give is empty.

#include "platform/lefdef/coordinates.h"

#include <cstdint>
#include <optional>
#include <span>

namespace LefDefParser {

enum class defiOrient : uint8_t { N, W, S, E, FN, FW, FS, FE };

struct defiPlacement {
    // UNPLACED, PLACED, FIXED or COVER.
    std::string status;
    Point point;
    defiOrient orient = defiOrient::N;
};

// A rectangle by two opposite corners, or a polygon.
struct defiShape {
    std::string layer;
    int mask = 0;
    bool isPolygon = false;
    std::vector<Point> points;
};

struct defiRow {
    std::string name;
    std::string site;
    Point origin;
    defiOrient orient = defiOrient::N;
    Point count{1, 1};
    Point step;
};

// TRACKS, or GCELLGRID without layers.
struct defiGrid {
    std::string axis;
    double start = 0;
    int count = 0;
    double step = 0;
    // Of tracks: the mask of the first, 0 for none, and whether all take it.
    int mask = 0;
    bool sameMask = false;
    std::vector<std::string> layers;
};

struct defiRegion {
    std::string name;
    // Of its name; so for the others.
    long line = 0;
    std::vector<Box> rects;
    std::string type;
};

struct defiGroup {
    std::string name;
    long line = 0;
    std::vector<std::string> members;
    std::string region;
};

struct defiComponent {
    std::string name;
    long line = 0;
    std::string model;
    std::string source;
    defiPlacement placement;
};

struct defiPinPort {
    struct Via {
        std::string name;
        Point point;
    };

    std::vector<defiShape> shapes;
    std::vector<Via> vias;
    defiPlacement placement;
};

struct defiPin {
    std::string name;
    long line = 0;
    std::string net;
    std::string direction;
    std::string use;
    // The first holds what stands before any PORT.
    std::vector<defiPinPort> ports;
};

struct defiVia {
    using Rule = ViaRule;

    std::string name;
    std::string patternName;
    std::vector<defiShape> shapes;
    std::optional<Rule> rule;
};

struct defiNonDefault {
    std::string name;
    std::vector<RuleLayer> layers;
};

struct defiBlockage {
    // Empty for a placement blockage.
    std::string layer;
    std::string name;
    std::string component;
    // Of a placement blockage: the most that may be placed there, as a percentage.
    std::optional<double> partial;
    bool soft = false;
    bool pushdown = false;
    std::vector<defiShape> shapes;
};

struct defiStyles {
    int number = 0;
    std::vector<Point> points;
};

struct defiPathElement {
    enum class Kind : uint8_t {
        Layer, // name
        Width, // value
        Taper,
        TaperRule,    // name
        Shape,        // name
        Style,        // value
        Point,        // point
        FlushPoint,   // point, and its extension as the value
        VirtualPoint, // point
        Rect,         // point and corner, both relative to the point before
        Mask,         // value; holds for what follows
        ViaMask,      // value; of the via that follows
        Via,          // name and orient
        ViaData,      // the via before it is an array
    };

    Kind kind = Kind::Layer;
    defiOrient orient = defiOrient::N;
    double value = 0;
    Point point;
    Point corner;
    std::string name;
};

struct defiNet {
    struct Connection {
        std::string component;
        std::string pin;
    };
    // The wiring after a status word or NEW: a run of `elements`.
    struct Path {
        // ROUTED, FIXED, COVER, SHIELD or NOSHIELD.
        std::string status;
        size_t begin = 0;
        size_t end = 0;
    };
    struct Vias {
        std::string name;
        std::string status;
        std::string shape;
        defiOrient orient = defiOrient::N;
        std::vector<Point> points;
    };
    // A RECT or POLYGON of special wiring, with the status and SHAPE before it.
    struct Shape {
        defiShape geometry;
        std::string status;
        std::string shape;
    };

    std::span<const defiPathElement> elementsOf(const Path& path) const
    {
        return {elements.data() + path.begin, path.end - path.begin};
    }

    // Empty for a MUSTJOIN entry, which is no net.
    std::string name;
    long line = 0;
    std::vector<Connection> connections;
    std::string use;
    std::string source;
    std::string nonDefaultRule;
    // Their connections and wiring are skipped.
    bool hasSubnets = false;
    std::vector<Path> paths;
    std::vector<defiPathElement> elements;
    // Of special nets alone.
    std::vector<Shape> shapes;
    std::vector<Vias> vias;
};

} // namespace LefDefParser
