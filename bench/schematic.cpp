// Builds a schematic of 50,000 gates and wired nets (times the scale given) and writes it as EDIF.

#include "logic/io_EdifOut.h"
#include "platform/utility/cppNumber.h"

#include <QString>

// Takes the output file and then the scale, and returns 2 if either is missing. The gates form one
// chain, each driving the next.
int main(int argc, char** argv)
{
    using namespace cdb;
    if (argc != 3) return 2;
    library* lib = db::createLib("work");
    cellView* gate = lib->dbOpenCellView("gate", "symbol", 'w');
    gate->dbCreateRect({0, -20, 60, 20}, kSymbolLayer);
    gate->dbCreatePin("A", gate->dbCreateNet("A"), db_PinDirection::Input);
    gate->dbCreatePin("Z", gate->dbCreateNet("Z"), db_PinDirection::Output);

    cellView* top = lib->dbOpenCellView("top", "schematic", 'w');
    const int count = dbRound(50000 * cppAtof(argv[2]));
    net* previous = nullptr;
    for (int i = 0; i < count; ++i) {
        // Places 250 gates to a row, 100 units apart, so gate 251 is at (100, 100).
        const Point at(i % 250 * 100, i / 250 * 100);
        inst* placed = top->dbCreateInst(gate, at, orient_t::R0, 1.0, "u" + std::to_string(i));
        // The width property runs through seven values, from 1e-6 to 7e-6.
        placed->dbAddProp("w", 1e-6 * (1 + i % 7));
        net* output = top->dbCreateNet("n<" + std::to_string(i) + ">");
        // The first gate has no predecessor, so its A stays unconnected.
        if (previous) placed->dbCreateInstPin(previous, "A");
        placed->dbCreateInstPin(output, "Z");
        const Point junction = moved(at, 80, 0);
        // Three wires meet at the junction: one from the gate's right edge at 60, one to the next
        // gate's origin at 100, and a stub of 40 upwards.
        for (const Point end : {moved(at, 60, 0), moved(at, 100, 0), moved(at, 80, 40)})
            top->dbCreateLine(std::array{junction, end}, kWireLayer)->setNet(output);
        top->dbCreateLabel(junction, output->name(), orient_t::R0, 1.0, db_TextAlign::BottomLeft, kWireLayer);
        previous = output;
    }
    io_EdifOut().write("work", "top", "schematic", argv[1], "");
}
