/*
 * Reads the input as DXF, merges the layers of the first cellView created, and writes top as DXF.
 * The write lies outside attempt, so it runs even after a refused read.
 */
#include "drawing/io_DxfIn.h"
#include "drawing/io_DxfOut.h"
#include "support/Sandbox.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::Sandbox sandbox(data, size);
    sandbox.attempt([&] {
        io_DxfIn reader("work", "top", size % 2 == 0 ? 1000 : 1);
        reader.read(sandbox.inputFile().c_str());
        io_DxfIn::mergeLayers(reader.createdCellViews().front());
    });
    io_DxfOut().write("work", "top", "/dev/null", {.writeLabels = size % 3 != 0, .allLayers = size % 5 != 0});
    return 0;
}
