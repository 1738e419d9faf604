#pragma once

#include "platform/cdb/dbObj.h"

namespace cdb {

// An object that stands on a layer of a cellView: a shape or an instance.
class figure : public dbObj {
public:
    using dbObj::bBox;

    short layer() const final { return static_cast<short>(classBits()); }
    int left() const override { return bBox().left; }
    int right() const override { return bBox().right; }
    int bottom() const override { return bBox().bottom; }
    int top() const override { return bBox().top; }
    // Coordinates stop at the limits of 32 bits; a caller that must not lose them tests the box first.
    void Move(cellView* owner, Point offset) final;

protected:
    // The cellView makes figures only on layers from 0 to kLayerCount - 1, which fit in the class's bits.
    explicit figure(short layer) { classBits(static_cast<unsigned>(layer)); }

    virtual void translate(Point offset) = 0;

    uint16_t m_flags = 0;

private:
    static_assert(kLayerCount <= 1 << kClassBits);
};

} // namespace cdb
