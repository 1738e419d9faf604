#pragma once

#include "platform/cdb/dbObj.h"

namespace cdb {

class inst;
class pin;

// The connection of an instance's terminal to a net. It goes by the terminal's name, so it outlasts any change of
// the master or its pins.
class instPin final : public dbObj {
public:
    instPin(inst* instance, cppText terminal);

    inst* getInst() const { return m_inst; }
    const std::string& name() const { return *m_terminal; }
    // The master's pin of that name; null when the instance is unbound or the master has none.
    pin* getPin() const;
    // Whether that pin's use is power or ground.
    bool isSupplyPin() const;

    net* getNet() const { return m_net; }
    void setNet(net* newNet);
    // Set on a connection that a special or supply net made.
    bool isSpecial() const { return m_special; }
    void setSpecial(bool special) { m_special = special; }

private:
    friend class cellView;

    bool m_special = false;
    inst* m_inst;
    net* m_net = nullptr;
    // The library's one copy: a design has many connections but few terminal names.
    const std::string* m_terminal;
};

} // namespace cdb
