/*
 * Reads the input with io_GerberIn as the layout of top; a cppException counts as a refusal.
 */
#include "drawing/io_GerberIn.h"
#include "support/Sandbox.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::Sandbox sandbox(data, size);
    sandbox.attempt([&] { io_GerberIn().read(sandbox.inputFile().c_str(), "work", "top", "layout"); });
    return 0;
}
