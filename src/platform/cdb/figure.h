#pragma once

#include "platform/cdb/dbObj.h"

namespace cdb {

// An object that stands on a layer of a cellView: a shape or an instance.
class figure : public dbObj {
public:
    using dbObj::bBox;

    int left() const { return bBox().left; }
    int right() const { return bBox().right; }
    int bottom() const { return bBox().bottom; }
    int top() const { return bBox().top; }
    // Coordinates stop at the limits of 32 bits; a caller that must not lose them tests the box first.
    void Move(cellView* owner, Point offset);

    // A figure lives in its layer's chunks, and only its cellView deletes it.
    static void operator delete(figure*, std::destroying_delete_t) = delete;

protected:
    // The cellView makes figures only on layers from 0 to kLayerCount - 1, which fit in the header.
    figure(ObjType type, short layer) : dbObj(type) { layerBits(static_cast<unsigned>(layer)); }

    // Each class moves what it holds.
    void translate(Point offset);
};

} // namespace cdb
