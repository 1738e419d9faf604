#pragma once

#include "platform/cdb/shape.h"
#include "platform/cdb/stroke.h"

#include <array>

namespace cdb {

// What the many segments of a routed design have in common; the library keeps each distinct record once.
struct dbSegParam {
    short layer = kNoLayer;
    stroke pen;

    auto operator<=>(const dbSegParam&) const = default;
};

// A straight horizontal or vertical wire. It starts at its left or lower end, whichever way it was given; the
// extensions stay with the ends they were given for.
class wireSeg : public shape {
public:
    using shape::bBox;
    Rect bBox() const;

    Point start() const { return m_ends[0]; }
    Point end() const { return m_ends[1]; }
    std::span<const Point> centreLine() const { return m_ends; }
    int64_t length() const { return int64_t{end().x} - start().x + end().y - start().y; }

    int width() const { return getStroke().width; }
    db_PathStyle style() const { return getStroke().style; }
    int beginExt() const { return getStroke().beginExt; }
    int endExt() const { return getStroke().endExt; }
    const stroke& getStroke() const { return m_param->pen; }

    void createPolygon(std::vector<Point>& ring) const;

protected:
    wireSeg(ObjType type, Point start, Point end, const dbSegParam* param);

private:
    friend class figure;
    friend class shape;

    void translate(Point offset);
    net* storedNet() const { return m_net; }
    void storeNet(net* owner) { m_net = owner; }

    std::array<Point, 2> m_ends;
    const dbSegParam* m_param;
    net* m_net = nullptr;
};

class HSeg final : public wireSeg {
public:
    HSeg(Point start, Point end, const dbSegParam* param) : wireSeg(ObjType::HSeg, start, end, param) {}

    unsigned nPoints() const { return style() == db_PathStyle::Octagon ? 8 : 4; }
};

class VSeg final : public wireSeg {
public:
    VSeg(Point start, Point end, const dbSegParam* param) : wireSeg(ObjType::VSeg, start, end, param) {}

    unsigned nPoints() const { return 4; }
};

} // namespace cdb
