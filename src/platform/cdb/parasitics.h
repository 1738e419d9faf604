#pragma once

#include "foundation/cppObjectAlloc.h"
#include "platform/cdb/codes.h"
#include "platform/cdb/geometry.h"
#include "platform/cdb/nameTable.h"

#include <deque>
#include <string>

namespace cdb {

class subNet;

// What resistors and capacitors share. An end is null once the net of its node has been deleted.
struct parasitic {
    std::string name;
    subNet* first = nullptr;
    subNet* second = nullptr;
    // For a resistor with a shape, the shape's lower left corner.
    Point origin;
    float value = 0;
};

struct resistor : parasitic {
    short layer = kNoLayer;
    uint8_t flag = 0;
    // Of the shape; 0 without one.
    int width = 0;
    int height = 0;
};

struct capacitor : parasitic {
    // The extractor's numbers for the layers of the two plates; negative when it gave none.
    short firstLevel = -1;
    short secondLevel = -1;
};

// A node of a net's parasitic network.
class subNet : public cppObjectAlloc {
public:
    subNet(cppText name, Point place) : origin(place), m_name(name) {}

    const std::string& name() const { return m_name; }
    // Moves this node's ends of all its records to `heir`, or with null leaves those ends open.
    void handOver(subNet* heir);

    Point origin;
    // The sum of its capacitors.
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
    // Both store the record and hang it on its two nodes, which must be given.
    resistor* add(resistor record);
    capacitor* add(capacitor record);

    std::deque<resistor> resistors;
    std::deque<capacitor> capacitors;
};

} // namespace cdb
