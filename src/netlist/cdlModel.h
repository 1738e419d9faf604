#pragma once

// The netlist as the flattener holds it, apart from the cell database. Tables are walked in the order of the file.

#include "foundation/cppObjectAlloc.h"
#include "platform/cdb/nameTable.h"

#include <string>
#include <vector>

struct cdlDevice;
struct cdlElement;
struct cdlInstPin;
struct cdlNet;

struct cdlNamed : cppObjectAlloc {
    explicit cdlNamed(cppText name) : m_name(name) {}

    const std::string& name() const { return m_name; }

    const std::string m_name;
};

struct cdlPin : cdlNamed {
    enum class Direction { Input, Output, InOut };

    using cdlNamed::cdlNamed;

    // Takes exactly "I", "O" and "B"; anything else changes nothing.
    void setDirection(cppText dir);
    const char* dirAsString() const;

    Direction m_dir = Direction::InOut;
    // Null until a terminal names it.
    cdlNet* m_net = nullptr;
    // Its position on the .SUBCKT line; the last one for a name given twice.
    size_t m_index = 0;
};

struct cdlNet : cdlNamed {
    using cdlNamed::cdlNamed;

    std::vector<cdlInstPin*> m_connections;
    // The subcircuit's pin of the same name, if it has one.
    cdlPin* m_pin = nullptr;
};

// One terminal of an element.
struct cdlInstPin {
    cdlElement* m_element;
    cdlNet* m_net;
    int m_index;
};

// One line of a subcircuit's body.
struct cdlElement : cdlNamed {
    // Only the dumps show it. Diodes and bipolar transistors have no code of their own.
    enum class Type { Resistor = 0, Capacitor = 1, Inductor = 2, Mos = 4, Instance = 7, Other = 0 };

    using cdlNamed::cdlNamed;

    // A model, a subcircuit, or the element's letter when it has a value instead; empty when the line names none.
    std::string m_deviceName;
    Type m_type = Type::Other;
    // Null until bound.
    cdlDevice* m_master = nullptr;
    // Filled once, as nets point into it.
    std::vector<cdlInstPin> m_instPins;
    std::vector<std::string> m_properties;
    // Where the file gives it.
    int m_lineNo = 0;
};

// A leaf device, and the base of subcircuits. Here and below, an add finds or creates.
struct cdlDevice : cdlNamed {
    using cdlNamed::cdlNamed;
    virtual ~cdlDevice() = default;

    virtual bool isSubCkt() const { return false; }
    cdlPin* findPin(cppText name) const { return m_pins.find(name); }
    cdlPin* addPin(cppText name);

    // In the order of the .SUBCKT line.
    cdb::nameTable<cdlPin> m_pins;
};

struct cdlSubckt final : cdlDevice {
    using cdlDevice::cdlDevice;

    bool isSubCkt() const override { return true; }
    // Global nets are not among a subcircuit's own.
    cdlNet* findNet(cppText name) const { return m_nets.find(name); }
    cdlNet* addNet(cppText name);
    cdlElement* findElem(cppText name) const { return m_elements.find(name); }
    cdlElement* addElem(cppText name);

    cdb::nameTable<cdlNet> m_nets;
    cdb::nameTable<cdlElement> m_elements;
};

// Null for a leaf device and for null.
inline const cdlSubckt* cdlAsSubckt(const cdlDevice* device)
{
    return device && device->isSubCkt() ? static_cast<const cdlSubckt*>(device) : nullptr;
}

template <class T>
T* cdlFindOrAdd(cdb::nameTable<T>& table, cppText name)
{
    T* existing = table.find(name);
    return existing ? existing : table.insert(std::make_unique<T>(name));
}
