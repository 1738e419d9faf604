#pragma once

#include "platform/cdb/shape.h"
#include "platform/cdb/transform.h"
#include "platform/cdb/via.h"

namespace cdb {

// A via of the library, placed. It stands on kViaInstLayer whatever the layers of its boxes.
class viaInst final : public shape {
public:
    viaInst(const via* definition, Point origin, orient_t orient)
        : shape(ObjType::ViaInst, kViaInstLayer), m_via(definition), m_origin(origin)
    {
        flag<Orient>(orient);
    }

    using shape::bBox;
    Rect bBox() const { return placement()(m_via->bBox()); }

    const via* getVia() const { return m_via; }
    Point origin() const { return m_origin; }
    orient_t orient() const { return flag<Orient>(); }
    // Maps the via's boxes into the cellView.
    cdb::transform placement() const { return {orient(), m_origin}; }

private:
    friend class figure;
    friend class shape;

    void translate(Point offset) { m_origin = moved(m_origin, offset.x, offset.y); }
    net* storedNet() const { return m_net; }
    void storeNet(net* owner) { m_net = owner; }

    const via* m_via;
    Point m_origin;
    net* m_net = nullptr;
};

} // namespace cdb
