#pragma once

#include "platform/cdb/cdb.h"
#include "platform/geom/geom_Reporters.h"

namespace verify {

// Writes the engine's results into a cellView, each ring with its holes as one polygon. It raises an exception
// rather than lose one that the database refuses.
class PolygonReporter : public geom_PartitionReporter {
public:
    PolygonReporter(cdb::cellView* cv, short layer) : m_cv(cv), m_layer(layer) {}

    void operator()(std::span<const cdb::Point> ring, bool isHole) override;
    // Cuts the holes of the last polygon. To be called when the operation has returned.
    void finish();

protected:
    cdb::cellView* target() const { return m_cv; }
    cdb::shape* lastPolygon() const { return m_last; }

private:
    cdb::cellView* m_cv;
    short m_layer;
    cdb::shape* m_last = nullptr;
    std::vector<std::vector<cdb::Point>> m_holes;
};

// Counts the differences that an XOR reports, and writes them as markers if there is a cellView for them. Without
// one, holes count too.
class cmpPolygonReporter final : public PolygonReporter {
public:
    // `scale` leads from the units of the comparison to those of the cellView.
    cmpPolygonReporter(cdb::cellView* cv, short layer, double scale) : PolygonReporter(cv, layer), m_scale(scale) {}

    void operator()(std::span<const cdb::Point> ring, bool isHole) override;
    int count() const { return m_count; }

private:
    double m_scale;
    int m_count = 0;
    std::vector<cdb::Point> m_scaled;
};

} // namespace verify
