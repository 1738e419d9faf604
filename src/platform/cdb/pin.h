#pragma once

#include "platform/cdb/dbObj.h"

namespace cdb {

class shape;

// A terminal of a cellView, with the shapes (its ports) by which it can be reached.
class pin final : public dbObj {
public:
    pin(cellView* owner, cppText name, db_PinDirection direction) : dbObj(ObjType::Pin), m_owner(owner), m_name(name)
    {
        pinDir(direction);
    }

    cellView* owner() const { return m_owner; }
    const std::string& name() const { return m_name; }
    // False, and the name stays, when another pin has it.
    bool rename(cppText name);

    net* getNet() const { return m_net; }
    // The ports keep the nets they have.
    void setNet(net* newNet);

    uint16_t pinFlags() const { return m_flags; }
    void pinFlags(uint16_t flags) { m_flags = flags; }
    db_PinDirection pinDir() const { return Direction::get(m_flags); }
    void pinDir(db_PinDirection direction) { Direction::set(m_flags, direction); }
    SigType pinUse() const { return Use::get(m_flags); }
    void pinUse(SigType use) { Use::set(m_flags, use); }
    PinShape pinShape() const { return Shape::get(m_flags); }
    void pinShape(PinShape code) { Shape::set(m_flags, code); }
    bool isSpecial() const { return Special::get(m_flags); }
    void setSpecial(bool special) { Special::set(m_flags, special); }
    // Null where the code has no word.
    const char* getDirStr() const { return keyword(pinDir()); }
    const char* getUseStr() const { return keyword(pinUse()); }
    const char* getShapeStr() const { return keyword(pinShape()); }

    // The declared range of a bus, such as "[7:0]"; empty for a single pin.
    const std::string& busRange() const { return m_busRange; }
    void busRange(cppText range) { m_busRange = range; }

    // Ignores null and a shape that is a port of this pin already. The ports of one access point (one PORT of a LEF
    // or DEF pin) share its number.
    void addPort(shape* port, unsigned accessPoint = 0);
    // In the order added; copy the list before deleting its shapes.
    const std::vector<shape*>& ports() const { return m_ports; }
    // Of the port ports()[index].
    unsigned accessPoint(size_t index) const { return m_accessPoints.empty() ? 0 : m_accessPoints[index]; }

private:
    friend class cellView;

    void erasePort(const shape* port);

    using Direction = BitField<db_PinDirection, 0, 4>;
    using Use = BitField<SigType, 4, 4>;
    using Shape = BitField<PinShape, 8, 4>;
    using Special = BitField<bool, 13>;

    cellView* m_owner;
    std::string m_name;
    std::string m_busRange;
    net* m_net = nullptr;
    std::vector<shape*> m_ports;
    // Beside m_ports once a port has a number other than 0.
    std::vector<unsigned> m_accessPoints;
    uint16_t m_flags = 0;
};

} // namespace cdb
