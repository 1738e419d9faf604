#pragma once

#include "platform/cdb/shape.h"

namespace cdb {

// The sides answer as they were given; only bBox() is normalised.
class rectangle final : public shape {
public:
    rectangle(const Rect& box, short layer) : shape(ObjType::Rectangle, layer), m_box(box) {}

    using shape::bBox;
    Rect bBox() const { return m_box.normalised(); }
    int left() const { return m_box.left; }
    int right() const { return m_box.right; }
    int bottom() const { return m_box.bottom; }
    int top() const { return m_box.top; }

private:
    friend class figure;

    void translate(Point offset) { m_box = m_box.moved(offset.x, offset.y); }

    Rect m_box;
};

} // namespace cdb
