/*
 * Reads the input as DSPF with options drawn from its size, then deletes the nets of each
 * cellView.
 */
#include "netlist/io_DSPFIn.h"
#include "support/Sandbox.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::Sandbox sandbox(data, size);
    io_DSPFIn::Options options;
    options.replaceLayoutView = size % 2 != 0;
    options.readDevices = size % 5 != 0;
    if (size % 7 == 0) options.layerPurpose.clear();
    if (size % 3 == 0) options.netFilter = "a out";
    sandbox.attempt([&] { io_DSPFIn(sandbox.inputFile().c_str(), sandbox.lib()->libName().c_str(), options).read(); });
    // This also runs after a refused read, on whatever that left behind.
    for (cdb::cellView* cv : sandbox.lib()->cellViews()) {
        for (cdb::net* signal : cv->nets()) cv->deleteNet(signal);
    }
    return 0;
}
