#include "netlist/io_CDLFlatten.h"
#include "support/Sandbox.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // A flat netlist and a dump may rightly be exponential in size. The full device ends the one at its first
    // buffer, and the other is made of short inputs only.
    constexpr size_t kMaxDumpedSize = 300;

    fuzz::Sandbox sandbox(data, size);
    sandbox.attempt([&] {
        io_CDLFlatten flattener;
        flattener.read(sandbox.inputFile().c_str());
        flattener.write("/dev/full", "top");
        if (size <= kMaxDumpedSize) flattener.printHierachy("top");
    });
    return 0;
}
