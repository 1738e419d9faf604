#pragma once

#include "platform/cdb/cdb.h"
#include "platform/geom/geom_Reporters.h"
#include "platform/host/messages.h"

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
    // Database units per user unit, of the comparison and of the cellView. Into coarser units, each marker is rounded
    // outwards, so that it still covers its difference.
    struct Units {
        int compared = 1;
        int marked = 1;
    };

    cmpPolygonReporter(cdb::cellView* cv, short layer, Units units) : PolygonReporter(cv, layer), m_units(units) {}

    void operator()(std::span<const cdb::Point> ring, bool isHole) override;
    int count() const { return m_count; }

private:
    void scale(std::span<const cdb::Point> ring);

    Units m_units;
    int m_count = 0;
    std::vector<cdb::Point> m_scaled;
    db::MessageCap m_warnings;
};

} // namespace verify
