/*
 * Reads the input as EDIF, then writes the last cellView of the last open library as EDIF.
 */
#include "logic/io_EdifIn.h"
#include "logic/io_EdifOut.h"
#include "support/Sandbox.h"

#include <QString>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::Sandbox sandbox(data, size);
    const auto text = QString::fromStdString;
    sandbox.attempt([&] { io_EdifIn().read(text(sandbox.inputFile()), size % 2 == 0); });

    // The reader is handed no library, so its result is looked for at the end of the list of open
    // ones.
    const cdb::library* lib = db::m_libs.last();
    if (const std::vector<cdb::cellView*> all = lib->cellViews(); !all.empty())
        io_EdifOut().write(text(lib->libName()), text(all.back()->cellName()), text(all.back()->viewName()),
                           "/dev/null", "work");
    return 0;
}
