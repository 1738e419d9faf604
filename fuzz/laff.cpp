/*
 * Reads the input with io_LaffIn outside attempt, so any exception that leaves the reader ends the
 * process.
 */
#include "drawing/io_LaffIn.h"
#include "support/Sandbox.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::Sandbox sandbox(data, size);
    io_LaffIn().read(sandbox.inputFile().c_str());
    return 0;
}
