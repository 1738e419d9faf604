#pragma once

#include "foundation/cppObjectAlloc.h"
#include "platform/cdb/geometry.h"
#include "platform/cdb/nameTable.h"

#include <deque>
#include <string>

namespace cdb {

// The records name their nodes, so deleting a net leaves those of its neighbours valid.
struct resistor {
    std::string name;
    std::string node1;
    std::string node2;
    float value = 0;
};

struct capacitor {
    std::string name;
    std::string node1;
    std::string node2;
    float value = 0;
};

// A node of a net's parasitic network.
class subNet : public cppObjectAlloc {
public:
    subNet(cppText name, Point place) : origin(place), m_name(name) {}

    const std::string& name() const { return m_name; }

    Point origin;
    float capacitance = 0;
    std::vector<resistor*> resistors;
    std::vector<capacitor*> capacitors;

private:
    std::string m_name;
};

struct netParasitics {
    float totalCapacitance = 0;
    nameTable<subNet> subNets;
};

// A record stands in the lists of two nodes, which may be of different nets, so the cellView owns it.
struct cellParasitics {
    std::deque<resistor> resistors;
    std::deque<capacitor> capacitors;
};

} // namespace cdb
