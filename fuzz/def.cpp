/*
 * Loads a small fixed LEF, reads the input as DEF on top of it, and writes each cellView of the
 * library as DEF and as LEF. Nothing here runs inside attempt, so even a cppException that leaves
 * a reader or writer ends the process.
 */
#include "lefdef/io_DefIn.h"
#include "lefdef/io_DefOut.h"
#include "lefdef/io_LefIn.h"
#include "lefdef/io_LefOut.h"
#include "support/Sandbox.h"

namespace {

constexpr std::string_view kLef = R"(
LAYER m1 TYPE ROUTING ; DIRECTION HORIZONTAL ; WIDTH 0.1 ; PITCH 0.2 ; END m1
LAYER m2 TYPE ROUTING ; DIRECTION VERTICAL ; WIDTH 0.1 ; PITCH 0.2 ; END m2
VIA v12 LAYER m1 ; RECT -0.1 -0.1 0.1 0.1 ; LAYER m2 ; RECT -0.1 -0.1 0.1 0.1 ; END v12
SITE core SIZE 0.2 BY 1 ; END core
MACRO inv CLASS BLOCK ; ORIGIN 0.1 0 ; SIZE 1 BY 1 ; PIN A END A END inv
)";

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::Sandbox sandbox(data, size);
    // The LEF goes in first, so that the DEF can refer to its layers, via, site and macro.
    io_LefIn(sandbox.file(kLef).c_str(), sandbox.lib()).parse({});

    const std::string file = sandbox.inputFile();
    io_DefIn::Options options;
    options.gz = options.pinCopyToPurpose = options.reportMissingPins = options.warnUnplaced = true;
    options.copyPurpose = "drawing";
    options.labelsOnTextPurpose = size % 2 != 0;
    // The second round reads the same file with updatePlacement on, over whatever the first left
    // in the library.
    for (const bool update : {false, true}) {
        options.updatePlacement = update;
        io_DefIn(file.c_str(), sandbox.lib(), "autoLayout").parse(options);
    }

    io_DefOut::Options sections;
    sections.placementKeepouts = true;
    for (cdb::cellView* cv : sandbox.lib()->cellViews()) {
        io_DefOut(cv, "/dev/null").writeDef(sections);
        io_LefOut(sandbox.lib(), "/dev/null", cv->cellName().c_str(), "autoLayout").writeLef({});
    }
    return 0;
}
