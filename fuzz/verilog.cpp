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
    sandbox.attempt([&] { io_VerilogIn().read(sandbox.inputFile(), sandbox.lib(), options); });

    if (const cdb::cellView* top = sandbox.lib()->dbFindCellViewByName("top", "verilog"))
        io_VerilogOut("/dev/null", false, "verilog").writeVerilog(top);
    return 0;
}
