/*
 * Reads the input as LEF and writes the sandbox's library out as LEF, both with options drawn from
 * the input's size.
 */
#include "lefdef/io_LefIn.h"
#include "lefdef/io_LefOut.h"
#include "support/Sandbox.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::Sandbox sandbox(data, size);
    io_LefIn::Options options;
    options.gz = true;
    // A size of 35, for instance, turns on both label options and optPorts, and turns
    // writeNonDefRules off.
    options.labelsOnTextPurpose = size % 2 != 0;
    options.labelEveryShape = size % 3 != 0;
    io_LefIn(sandbox.inputFile().c_str(), sandbox.lib()).parse(options);

    io_LefOut::Options output;
    output.optPorts = size % 5 == 0;
    output.writeNonDefRules = size % 7 != 0;
    io_LefOut(sandbox.lib(), "/dev/null", nullptr, nullptr).writeLef(output);
    return 0;
}
