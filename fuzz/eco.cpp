/*
 * Builds a top cell with two INV gates whose A pins are on n1, then runs the input on it as an
 * ECO.
 */
#include "logic/io_EcoIn.h"
#include "support/Sandbox.h"
#include "support/gates.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::Sandbox sandbox(data, size);
    fuzz::createGates(sandbox.lib());
    cdb::cellView* top = sandbox.lib()->dbOpenCellView("top", "abstract", 'w');
    const auto place = [top](const char* name, cdb::Point origin) {
        cdb::inst* gate = top->dbCreateInst("work", "INV", "abstract", origin, cdb::orient_t::R0, 1.0, name);
        gate->dbCreateInstPin(top->dbCreateNet("n1"), "A");
    };
    // Each x fits a 32-bit int, but the gates lie 4'000'000'000 apart, and that distance doesn't.
    place("u1", {-2'000'000'000, 5});
    place("u2", {2'000'000'000, 7});
    top->dbCreatePin("n1", top->dbCreateNet("n1"), cdb::db_PinDirection::Input);
    sandbox.attempt([&] { io_EcoIn(sandbox.inputFile()).runECO(0, top); });
    return 0;
}
