#pragma once

// The statements of a LEF file, as far as anyone listens to them. Lengths are in microns, keywords in upper case;
// a text that the file doesn't give is empty.

#include "platform/lefdef/coordinates.h"

#include <optional>
#include <string>

namespace LefDefParser {

struct lefiUnits {
    std::string databaseName;
    double databaseNumber = 0;
};

struct lefiProp {
    std::string objectType;
    std::string name;
    // 'I', 'R', 'S', or 'N' for a name map.
    char dataType = 'S';
    std::optional<double> number;
    std::optional<std::pair<double, double>> range;
    std::optional<std::string> text;
};

// A PARALLELRUNLENGTH table: for each width, a spacing at each length.
struct lefiSpacingTable {
    std::vector<double> lengths;
    std::vector<double> widths;
    std::vector<double> spacings;
};

struct lefiLayer {
    struct Spacing {
        double value = 0;
        bool endOfLine = false;
        double eolWidth = 0;
        double eolWithin = 0;
        bool parallelEdge = false;
    };
    struct EnclosedArea {
        double area = 0;
        bool hasWidth = false;
    };
    struct Property {
        std::string name;
        std::string value;
    };

    std::string name;
    // Of its name.
    long line = 0;
    std::string type;
    std::string direction;
    std::optional<double> width;
    std::optional<double> area;
    // A single value is given as both x and y.
    std::optional<Point> pitch;
    std::optional<Point> offset;
    std::optional<double> resistance;
    std::optional<double> areaCap;
    std::optional<double> edgeCap;
    std::vector<Spacing> spacings;
    std::vector<lefiSpacingTable> spacingTables;
    std::vector<EnclosedArea> enclosedAreas;
    std::vector<Property> properties;
};

struct lefiVia {
    struct Layer {
        std::string name;
        std::vector<Box> rects;
    };

    std::string name;
    // Of its name.
    long line = 0;
    bool isDefault = false;
    std::optional<double> resistance;
    std::vector<Layer> layers;
    // Polygons are skipped.
    bool hasPolygons = false;
    // The parameters of a generated via.
    std::optional<ViaRule> rule;
};

struct lefiSymmetry {
    bool x = false;
    bool y = false;
    bool r90 = false;
};

struct lefiSite {
    std::string name;
    // Of its name.
    long line = 0;
    std::string siteClass;
    lefiSymmetry symmetry;
    std::optional<Point> size;
};

struct lefiNonDefault {
    std::string name;
    // Of its name.
    long line = 0;
    std::vector<RuleLayer> layers;
    std::vector<lefiVia> vias;
};

struct lefiGeometry {
    // Class is a PORT's CLASS.
    enum class Kind { Layer, Width, Path, Rect, Polygon, Via, Class };

    Kind kind = Kind::Layer;
    // Of the layer or via, or the class.
    std::string name;
    double width = 0;
    // Two corners for a rectangle, one point for a via.
    std::vector<Point> points;
    // ITERATE: the copies along x and y, and their distances.
    Point count{1, 1};
    Point step;
};

// One PORT or OBS, in the file's order.
using lefiGeometries = std::vector<lefiGeometry>;

struct lefiPin {
    std::string name;
    // Of its name.
    long line = 0;
    std::string direction;
    std::string use;
    std::string shape;
    std::vector<lefiGeometries> ports;
};

struct lefiMacro {
    std::vector<Point> foreignPoints;
    std::string siteName;
    lefiSymmetry symmetry;
};

} // namespace LefDefParser
