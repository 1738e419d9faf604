#pragma once

#include "platform/host/messages.h"
#include "verify/LayerRef.h"
#include "verify/geom_ShapeDedup.h"

namespace verify {

// The manufacturing grid in the cellView's database units; 0 without one.
int manufacturingGrid(const cdb::cellView& cv);

// Flattens one layer of a cellView, with the boxes of its vias and the parts of its multi-part paths, into polygons.
// In a master of another technology the layer goes by its name and purpose.
class ShapeGatherer {
public:
    // The tools differ in what they say about shapes and instances that are of no use.
    enum class Tool { Boolean, Compare };

    struct Options {
        Tool tool = Tool::Boolean;
        bool hierarchical = true;
        // Given for a tiled run, where it is the grid of all multi-part paths and duplicates are not filtered.
        std::optional<int> tileGrid = std::nullopt;
        // Applied after the placement, and rounded.
        double scale = 1.0;
    };

    ShapeGatherer(cdb::cellView* cv, const LayerRef& layer, const Options& options);
    ShapeGatherer(cdb::cellView* cv, short layer, const Options& options) : ShapeGatherer(cv, {*cv, layer}, options) {}

    // How many shapes there are, without flattening; some of them may prove useless.
    unsigned shapesForCell() const;
    // Returns how many shapes were taken, duplicates included.
    unsigned addShapes(geom_EdgeLayer& target);
    // The shapes that lay out of range or that the scale did not map exactly.
    unsigned numInexact() const { return m_numInexact; }

private:
    // What a cellView holds, with all below it.
    struct Contents {
        double shapes = 0;
        bool unbound = false;
    };

    bool isTiled() const { return m_options.tileGrid.has_value(); }
    std::vector<cdb::mpp::Part> partsOf(const cdb::cellView& cv, const cdb::figure& object, short layer) const;
    size_t getShapesOnLayer(const cdb::cellView& cv) const;
    bool processInst(const cdb::inst& instance);
    void addAllLppShapes(const cdb::cellView& cv, const cdb::transform& map);
    void addShape(cdb::figure& object, const cdb::transform& map);
    void addPath(const cdb::path& wire, const cdb::transform& map);
    void addPolygon(const cdb::polygon& shape, const cdb::transform& map);
    void addEllipse(cdb::ellipse& shape, const cdb::transform& map);
    void addBox(const cdb::Rect& box, const cdb::transform& map);
    bool hasExtent(const cdb::Rect& box) const;
    bool keepsOffLimits(const char* kind, std::span<const cdb::Point> points);
    bool mapRing(const char* kind, std::span<const cdb::Point> points, const cdb::transform& map);
    void skipBadVertex(const char* kind, size_t count, cdb::Point vertex);
    void addRing(std::span<const cdb::Point> ring);

    cdb::cellView* m_top;
    LayerRef m_layer;
    Options m_options;
    std::unordered_map<const cdb::cellView*, Contents> m_contents;
    geom_EdgeLayer* m_target = nullptr;
    std::optional<geom_ShapeDedup> m_dedup;
    unsigned m_count = 0;
    unsigned m_numInexact = 0;
    // A shape's outline as it is stored, and as it is placed.
    std::vector<cdb::Point> m_points;
    std::vector<cdb::Point> m_ring;
    // For the faults that each shape or instance may repeat.
    mutable db::MessageCaps m_messages;
};

bool hasShapes(cdb::cellView* cv, const LayerRef& layer, bool hierarchical);

} // namespace verify
