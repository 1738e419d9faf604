#pragma once

#include "platform/cdb/cdb.h"

// Works out where a placer should put no cells: at the signal pins on the die's edges, around fixed blocks and
// pads, and under special wiring but for the rails. Only the lowest two routing layers count.
class io_DefKeepouts {
public:
    explicit io_DefKeepouts(const cdb::cellView& design);

    // Snapped to the rows and sorted; none lies within another.
    std::vector<cdb::Rect> placementKeepouts();

private:
    // Nothing for a layer that doesn't count.
    std::optional<int> spacingOn(short layer) const;
    void addPinAccess(const cdb::Rect& die);
    void addBlocks();
    void addSpecialWiring();
    void snapToRows(cdb::Rect& keepout) const;
    void dropContained();

    const cdb::cellView& m_design;
    // The spacing of each routing layer that counts, by name, and their largest pitch.
    cppStringMap<int> m_spacings;
    int64_t m_pitch = 0;
    std::vector<cdb::Rect> m_keepouts;
};
