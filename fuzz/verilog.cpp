/*
 * Reads the input as Verilog against the leaf cells INV and BUF, then writes top as Verilog from
 * each of two views in which it exists. After a refused read, it still writes what is there.
 */
#include "logic/io_VerilogIn.h"
#include "logic/io_VerilogOut.h"
#include "support/Sandbox.h"
#include "support/gates.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::Sandbox sandbox(data, size);
    fuzz::createGates(sandbox.lib());
    io_VerilogIn::Options options;
    options.flatten = true;
    options.topCell = "top";
    constexpr double kRatios[] = {1, 0.01, 300, 1e-18, 0};
    // The two lowest base-5 digits of the size pick the ratios independently: 13 gives index 3
    // (1e-18) for aspectRatio and index 2 (300) for utilisation.
    options.aspectRatio = kRatios[size % std::size(kRatios)];
    options.utilisation = kRatios[size / std::size(kRatios) % std::size(kRatios)];
    if (size % 7 == 0) options.powerNet = "a";
    sandbox.attempt([&] { io_VerilogIn().read(sandbox.inputFile(), sandbox.lib(), options); });

    for (const char* view : {"verilog", "autoLayout"}) {
        if (const cdb::cellView* top = sandbox.lib()->dbFindCellViewByName("top", view))
            io_VerilogOut("/dev/null", size % 3 == 0, "verilog").writeVerilog(top);
    }
    return 0;
}
