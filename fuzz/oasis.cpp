/*
 * Reads the input as OASIS, writes the resulting library to a file in memory, and reads that file
 * into a second library. The result of the first read is ignored, as an input may be malformed,
 * but a written file that can't be read back aborts the process.
 */
#include "stream/io_OasisIn.h"
#include "stream/io_OasisOut.h"
#include "support/Sandbox.h"

#include <cstdlib>

namespace {

void aim(io_OasisIn& in, cdb::library* lib, uint64_t objectLimit)
{
    in.library = lib;
    in.techFile = lib->tech();
    in.viewName = "layout";
    in.objectLimit = objectLimit;
}

} // namespace

// The size of the input chooses the options. Whatever was read must give a file that can be read again.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::Sandbox sandbox(data, size);
    const auto option = [size](int bit) { return (size >> bit & 1) != 0; };

    io_OasisIn in;
    aim(in, sandbox.lib(), 5000);
    in.createLayers = option(4);
    // The three lowest base-3 digits of the size set these modes, so 27 successive sizes cover
    // every combination of the values 0 to 2. A size of 14 gives 2, 1 and 1.
    in.pathMode = static_cast<gdsPathConv>(size % 3);
    in.existingCellMode = static_cast<ExistingCellMode>(size / 3 % 3);
    in.caseMode = static_cast<CaseMode>(size / 9 % 3);
    // With INT32_MAX as the offset, any positive y leaves the 32-bit range once the offset is
    // added.
    in.coordOffset = {0, option(5) ? INT32_MAX : 0};
    in.scaleFactor = size % 5 == 0 ? -2.5 : 1.0;
    in.topCellOffset = {option(1) ? 1000 : 0, 0};
    in.netNameAttr = 1;
    in.devNameAttr = 2;
    in.instNameAttr = 3;
    in.setVerbose(option(2));
    in.oaReadFile(sandbox.inputFile());

    io_OasisOut out;
    out.library = sandbox.lib();
    out.strictMode = out.writeCellOffsets = option(0);
    out.cblock = out.segsAsPaths = option(1);
    out.repetitionKinds.fill(option(2));
    out.writeBoundingBoxes = out.writeLayerTable = out.implicitRefs = option(3);
    const std::string written = sandbox.file("");
    out.oaOpen(written);
    out.setViews("layout");
    out.write();

    // Layers of one name multiply their shapes.
    if (in.createLayers) return 0;
    io_OasisIn again;
    // A library of its own keeps this read from meeting the cells of the first.
    aim(again, db::createLib("again"), 0);
    if (!again.oaReadFile(written)) std::abort();
    return 0;
}
