#include "support/Sandbox.h"
#include "tech/io_LakerIn.h"

// One input is the display file, the technology file and the layer map.
int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::Sandbox sandbox(data, size);
    const std::string file = sandbox.inputFile();
    sandbox.attempt([&] { io_LakerIn().read(sandbox.lib()->libName(), file, file, 1000, true, file); });
    return 0;
}
