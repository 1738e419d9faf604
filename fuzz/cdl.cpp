/*
 * Reads the input as a CDL netlist into the sandbox's library, then writes each cellView through
 * io_CDLOut and the hierarchy below top through io_HNLOut. All of this shares one attempt, so a
 * cppException from any step skips the steps after it. The input's size doubles as the choice of
 * writer options.
 */
#include "netlist/io_CDLIn.h"
#include "netlist/io_CDLOut.h"
#include "netlist/io_HNLOut.h"
#include "support/Sandbox.h"

namespace {

void writeFlat(const cdb::library& lib, size_t choice)
{
    io_CDLOut::Options options;
    options.globalNets = "vss";
    // The low bits of choice are independent switches: 5 is binary 101, so microns, coordinates
    // and both model options are on, and spiceStyle is off.
    options.useMicrons = options.writeCoordinates = choice & 1;
    options.spiceStyle = choice & 2;
    options.resistorAsModel = options.capacitorAsModel = choice & 4;
    io_CDLOut writer("/dev/null", options);
    for (const cdb::cellView* cv : lib.cellViews()) writer.write(cv);
}

// Gives each cell a symbol to stop at. The full device ends the writing of wide buses at its first buffer.
void writeHierarchies(cdb::library& lib, size_t choice)
{
    const cdb::cellView* top = lib.dbFindCellViewByName("top", "netlist");
    if (!top) return;
    std::vector<cdb::cellView*> netlists;
    // Gathered beforehand, as the next loop opens symbol views for writing in this same library.
    for (cdb::cellView* cv : lib.cellViews()) netlists.push_back(cv);
    for (cdb::cellView* cv : netlists) {
        lib.dbOpenCellView(cv->cellName(), "symbol", 'w');
        if (choice & 1) cv->dbAddProp("NLPDeviceFormat", "X[@instName] [|a] [|d<1:0>] [|D:%:0] [@cellName] [@w:w=%]");
    }
    io_HNLOut::Options options;
    options.switchViews = choice & 2 ? "netlist symbol" : "symbol";
    options.topAsSubckt = true;
    io_HNLOut("/dev/full").write(top, options);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::Sandbox sandbox(data, size);
    sandbox.attempt([&] {
        const std::string file = sandbox.inputFile();
        // The second read replaces cellViews that are placed already.
        for (int round = 0; round < 2; ++round) io_CDLIn(file.c_str(), sandbox.lib()->libName().c_str()).read();
        writeFlat(*sandbox.lib(), size);
        writeHierarchies(*sandbox.lib(), size);
    });
    return 0;
}
