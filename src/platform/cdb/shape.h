#pragma once

#include "platform/cdb/figure.h"

namespace cdb {

// A figure that may belong to a net and be the port of a pin: all but the instances of cells.
class shape : public figure {
public:
    // The net must be of the shape's cellView; null takes the shape off its net.
    void setNet(net* newNet) final;
    net* getNet() const final { return storedNet(); }

    bool isSpecial() const final { return Special::get(m_flags); }
    void setSpecial(bool special) final { Special::set(m_flags, special); }
    WiringType wiringType() const { return Wiring::get(m_flags); }
    void wiringType(WiringType type) { Wiring::set(m_flags, type); }
    WireShape wireShape() const { return Purpose::get(m_flags); }
    void wireShape(WireShape code) { Purpose::set(m_flags, code); }
    const char* getTypeStr() const { return keyword(wiringType()); }
    // Null without a shape code.
    const char* getShapeStr() const { return keyword(wireShape()); }

protected:
    using figure::figure;
    using Style = BitField<db_PathStyle, 0, 4>;
    using Wiring = BitField<WiringType, 4, 2>;
    using Special = BitField<bool, 7>;
    using Purpose = BitField<WireShape, 8, 4>;
    using Orient = BitField<orient_t, 12, 4>;

    // Routing shapes, which nearly all have a net, keep it in themselves.
    virtual net* storedNet() const { return sideNet(); }
    virtual void storeNet(net* owner) { sideNet(owner); }

private:
    friend class cellView;
};

} // namespace cdb
