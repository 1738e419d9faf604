#pragma once

// How the geometry engine hands over results. Reporters are called one at a time, on the thread that started the
// operation, and an exception that one raises ends the operation.

#include "platform/geom/geom_EdgeLayer.h"

#include <memory>

class geom_PartitionReporter {
public:
    virtual ~geom_PartitionReporter() = default;
    // An outer ring runs counter-clockwise. Its holes run clockwise and come right after it.
    virtual void operator()(std::span<const cdb::Point> ring, bool isHole) = 0;
};

// The tiled operations keep the same promises.
using geom_TilePolygonReporter = geom_PartitionReporter;

class geom_SelectionReporter {
public:
    virtual ~geom_SelectionReporter() = default;
    // Two polygons in contact, each by the index of its outer ring in its operand.
    virtual void operator()(unsigned first, unsigned second) = 0;
};

// Collects a result as the operand of a further operation.
class geom_PolygonReporter final : public geom_PartitionReporter {
public:
    void operator()(std::span<const cdb::Point> ring, bool isHole) override;
    // Hands over what was collected, and starts anew.
    std::unique_ptr<geom_EdgeLayer> getBaseLayer();

private:
    geom_EdgeLayer m_collected;
};

// Collects the selected polygons of the second operand, each once and in that operand's order.
class geom_SelectionPolygonReporter final : public geom_SelectionReporter {
public:
    explicit geom_SelectionPolygonReporter(const geom_EdgeLayer& second)
        : m_second(second), m_selected(second.numRings())
    {}

    void operator()(unsigned /*first*/, unsigned second) override { m_selected.at(second) = true; }
    std::unique_ptr<geom_EdgeLayer> getBaseLayer() const;

private:
    const geom_EdgeLayer& m_second;
    std::vector<bool> m_selected;
};
