#pragma once

#include "platform/cdb/shape.h"

namespace cdb {

// The sides answer as they were given; only bBox() is normalised.
class rectangle final : public shape {
public:
    rectangle(const Rect& box, short layer) : shape(layer), m_box(box) {}

    using shape::bBox;
    ObjType objType() const override { return ObjType::Rectangle; }
    Rect bBox() const override { return m_box.normalised(); }
    int left() const override { return m_box.left; }
    int right() const override { return m_box.right; }
    int bottom() const override { return m_box.bottom; }
    int top() const override { return m_box.top; }

private:
    void translate(Point offset) override { m_box = m_box.moved(offset.x, offset.y); }

    Rect m_box;
};

} // namespace cdb
