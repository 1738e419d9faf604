#pragma once

#include "platform/cdb/dbObj.h"

namespace cdb {

class inst;
class instPin;
class pin;
class shape;
class subNet;
struct netParasitics;

// A net of a cellView. Its lists are in the order their members joined it; copy one before changing its members.
class net final : public dbObj {
public:
    net(cellView* owner, cppText name);
    ~net();

    cellView* owner() const { return m_owner; }
    const std::string& name() const { return m_name; }
    // False, and the name stays, when another net has it.
    bool rename(cppText name);
    // How many bits a name such as "d<7:0>" stands for; 1 for a plain name.
    int numBits() const;

    uint16_t netFlags() const { return m_flags; }
    void netFlags(uint16_t flags) { m_flags = flags; }
    SigType sigType() const { return Type::get(m_flags); }
    void sigType(SigType type) { Type::set(m_flags, type); }
    const char* getUseStr() const { return keyword(sigType()); }
    NetSource netSource() const { return Source::get(m_flags); }
    void netSource(NetSource source) { Source::set(m_flags, source); }
    bool isGlobal() const { return Global::get(m_flags); }
    void setGlobal(bool global) { Global::set(m_flags, global); }
    bool isSpecial() const { return Special::get(m_flags); }
    void setSpecial(bool special) { Special::set(m_flags, special); }
    // Of the library's non-default rules; negative without one.
    int ruleIndex() const { return m_ruleIndex; }
    void ruleIndex(int index) { m_ruleIndex = index; }

    const std::vector<pin*>& pins() const { return m_pins; }
    const std::vector<instPin*>& instPins() const { return m_instPins; }
    // Wires, via instances and ports.
    const std::vector<shape*>& shapes() const { return m_shapes; }

    // As inst::dbCreateInstPin; null when the cellView has no such instance.
    instPin* dbCreateInstPin(cppText instName, cppText terminal);
    // False when the terminal is not on this net.
    bool dbDeleteInstPin(inst* instance, cppText terminal);

    // The single nets of a bundle, which an editor sets; they must be nets of the same cellView.
    std::span<net* const> memberNets() const;
    void memberNets(std::vector<net*> members);

    float totalCapacitance() const;
    void totalCapacitance(float farads);
    // Finds or creates a node of the net's parasitic network; an existing one keeps its place.
    subNet* createSubNet(cppText name, int x, int y);
    subNet* getSubNet(cppText name) const;
    std::vector<subNet*> subNets() const;

private:
    friend class cellView;
    friend class instPin;
    friend class pin;
    friend class shape;

    using Type = BitField<SigType, 0, 4>;
    using Source = BitField<NetSource, 4, 4>;
    using Global = BitField<bool, 12>;
    using Special = BitField<bool, 13>;

    netParasitics& parasitics();

    cellView* m_owner;
    std::string m_name;
    uint16_t m_flags = 0;
    int m_ruleIndex = -1;
    std::vector<pin*> m_pins;
    std::vector<instPin*> m_instPins;
    std::vector<shape*> m_shapes;
    std::unique_ptr<netParasitics> m_parasitics;
};

} // namespace cdb
