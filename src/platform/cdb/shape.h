#pragma once

#include "platform/cdb/figure.h"

namespace cdb {

// A figure that may belong to a net and be the port of a pin: all but the instances of cells.
class shape : public figure {
public:
    // The net must be of the shape's cellView; null takes the shape off its net.
    void setNet(net* newNet);
    net* getNet() const { return storedNet(); }

    bool isSpecial() const { return flag<Special>(); }
    void setSpecial(bool special) { flag<Special>(special); }
    WiringType wiringType() const { return flag<Wiring>(); }
    void wiringType(WiringType type) { flag<Wiring>(type); }
    WireShape wireShape() const { return flag<Purpose>(); }
    void wireShape(WireShape code) { flag<Purpose>(code); }
    const char* getTypeStr() const { return keyword(wiringType()); }
    // Null without a shape code.
    const char* getShapeStr() const { return keyword(wireShape()); }

protected:
    using figure::figure;
    // A path's style and a placed text's orientation share their bits: no class has both.
    using Style = BitField<db_PathStyle, kFlagBits, 4>;
    using Orient = BitField<orient_t, kFlagBits, 4>;
    using Wiring = BitField<WiringType, kFlagBits + 4, 2>;
    using Special = BitField<bool, kFlagBits + 6>;
    using Purpose = BitField<WireShape, kFlagBits + 7, 4>;

    // Routing shapes, which nearly all have a net, keep it in themselves.
    net* storedNet() const;
    void storeNet(net* owner);

private:
    friend class cellView;
};

} // namespace cdb
