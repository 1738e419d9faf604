#pragma once

#include "platform/cdb/shape.h"
#include "platform/cdb/transform.h"
#include "platform/cdb/via.h"

namespace cdb {

// A via of the library, placed. It stands on kViaInstLayer whatever the layers of its boxes.
class viaInst final : public shape {
public:
    viaInst(const via* definition, Point origin, orient_t orient)
        : shape(kViaInstLayer), m_via(definition), m_origin(origin)
    {
        Orient::set(m_flags, orient);
    }

    using shape::bBox;
    ObjType objType() const override { return ObjType::ViaInst; }
    Rect bBox() const override { return placement()(m_via->bBox()); }

    const via* getVia() const { return m_via; }
    Point origin() const { return m_origin; }
    orient_t orient() const { return Orient::get(m_flags); }
    // Maps the via's boxes into the cellView.
    cdb::transform placement() const { return {orient(), m_origin}; }

private:
    void translate(Point offset) override { m_origin = moved(m_origin, offset.x, offset.y); }
    net* storedNet() const override { return m_net; }
    void storeNet(net* owner) override { m_net = owner; }

    const via* m_via;
    Point m_origin;
    net* m_net = nullptr;
};

} // namespace cdb
