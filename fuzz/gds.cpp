#include "stream/io_GdsIn.h"
#include "stream/io_GdsOut.h"
#include "support/Sandbox.h"

// Reads the input and writes what it gave. Bytes after ENDLIB are free, so the last two choose the options.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::Sandbox sandbox(data, size);
    const unsigned choices = size < 2 ? 0 : data[size - 2] << 8 | data[size - 1];
    const auto chosen = [choices](int bit) { return (choices >> bit & 1) != 0; };

    GdsReadOptions read;
    read.checkMode = chosen(0);
    read.useGdsUnits = !chosen(1);
    read.scaleFactor = chosen(2) ? -2.5 : 1;
    read.xOffset = chosen(3) ? 1000 : 0;
    read.dumpRecords = chosen(4);
    read.dumpFile = "/dev/null";
    read.pathConv = static_cast<gdsPathConv>((choices >> 8) % 3);
    read.existingCellMode = static_cast<ExistingCellMode>((choices >> 8) / 3 % 3);
    read.cellProps = read.detectVias = true;
    read.netNameAttr = read.devNameAttr = read.instNameAttr = 1;
    sandbox.attempt([&] { io_GdsIn().gdsReadZip(sandbox.lib(), sandbox.inputFile().c_str(), read); });

    GdsWriteOptions write;
    write.maxVertices = chosen(5) ? 4 : write.maxVertices;
    write.segsAsPaths = !chosen(6);
    write.writeInstNames = write.writeNetNames = write.writeDevNames = write.writePCellInfo = true;
    // A few bytes can ask for billions of elements.
    write.keepNonOrthoArrays = true;
    sandbox.attempt([&] { io_GdsOut("/dev/null").gdsWrite(sandbox.lib(), write); });
    return 0;
}
