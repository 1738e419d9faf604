/*
 * Holds a text with its origin and display properties, as a shape whose place is a single point.
 * Moving the origin therefore moves the box too, with nothing else to update.
 */
#pragma once

#include "platform/cdb/shape.h"

namespace cdb {

// A text. It covers no area: its box is its origin.
class label final : public shape {
public:
    label(Point origin, cppText text, orient_t orientation, double height, db_TextAlign align, short layer)
        : shape(ObjType::Label, layer), m_text(text), m_origin(origin), m_height(height), m_align(align)
    {
        // The orientation lives in the flags inherited from the base, not in a member here, so it
        // is set in the body.
        orient(orientation);
    }

    using shape::bBox;
    // Declaring bBox here would hide the base's overloads of that name without the
    // using-declaration above. The box has no width or height.
    Rect bBox() const { return {m_origin, m_origin}; }

    const std::string& theLabel() const { return m_text; }
    void theLabel(cppText text) { m_text = text; }
    Point origin() const { return m_origin; }
    orient_t orient() const { return flag<Orient>(); }
    void orient(orient_t orientation) { flag<Orient>(orientation); }
    // In user units.
    double height() const { return m_height; }
    void height(double newHeight) { m_height = newHeight; }
    db_TextAlign align() const { return m_align; }
    void align(db_TextAlign newAlign) { m_align = newAlign; }
    // Tells a schematic editor what the label shows.
    uint16_t attribute() const { return m_attribute; }
    void attribute(uint16_t newAttribute) { m_attribute = newAttribute; }
    bool hasOverbar() const { return m_overbar; }
    void setOverbar(bool overbar) { m_overbar = overbar; }

private:
    friend class figure;

    // Text, height and orientation stay as they are.
    void translate(Point offset) { m_origin = moved(m_origin, offset.x, offset.y); }

    std::string m_text;
    Point m_origin;
    double m_height;
    uint16_t m_attribute = 0;
    db_TextAlign m_align;
    bool m_overbar = false;
};

} // namespace cdb
