#pragma once

#include "verify/LayerRef.h"

namespace verify {

// An XOR is blind to what it was not given. This collects what a comparison could not see, so that finding no
// difference is not taken for there being none.
class BlindSpots {
public:
    // Shapes that lay out of range, or that a change of units has rounded.
    void addInexactShapes(size_t count) { m_numInexact += count; }
    // One of the database's own layers, or one with shapes that can't be matched.
    void addLayer(const LayerRef& layer);
    // A layer that gets the markers, though it holds shapes of its own.
    void addMarkerLayer(const LayerRef& layer);
    void addUnscaledUnits(const cdb::cellView& cv1, const cdb::cellView& cv2);
    // Masters that are missing, or that one layout takes from the library of the other.
    void addMasters(cdb::cellView& cv1, cdb::cellView& cv2);

    // Gives an error for each, and tells whether there was any.
    bool report() const;

private:
    void addBorrowedMasters(cdb::cellView& top, int side, const cdb::library& lender);

    size_t m_numInexact = 0;
    std::vector<std::string> m_messages;
};

} // namespace verify
