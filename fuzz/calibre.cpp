/*
 * Parses the input with io_CalibreIn against the sandbox's library; a cppException counts as a
 * refused file.
 */
#include "support/Sandbox.h"
#include "verify/io_CalibreIn.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::Sandbox sandbox(data, size);
    sandbox.attempt([&] { io_CalibreIn(sandbox.inputFile(), sandbox.lib()->libName(), "top", "layout").parse(); });
    return 0;
}
