#include "netlist/io_CDLIn.h"
#include "netlist/io_CDLOut.h"
#include "support/Sandbox.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::Sandbox sandbox(data, size);
    sandbox.attempt([&] {
        const std::string file = sandbox.inputFile();
        // The second read replaces cellViews that are placed already.
        for (int round = 0; round < 2; ++round) io_CDLIn(file.c_str(), sandbox.lib()->libName().c_str()).read();
        io_CDLOut writer("/dev/null");
        for (const cdb::cellView* cv : sandbox.lib()->cellViews()) writer.write(cv);
    });
    return 0;
}
