/*
 * Offers a file's units to a library and, if the library refuses them, warns with its own dbuPerUU
 * beside the file's, which is perUserUnit.
 */
#include "platform/host/fileUnits.h"

#include "platform/host/messages.h"

namespace db {

bool adoptFileUnits(cdb::library& lib, int perUserUnit, double metresPerDbu)
{
    if (lib.adoptUnits(perUserUnit, metresPerDbu)) return true;
    warnNoPrompt("Library %s holds data at %d dbuPerUU and keeps them: the file's %d are scaled to them (read the "
                 "file with the finest units first to keep those)\n",
                 lib.libName().c_str(), lib.dbuPerUU, perUserUnit);
    return false;
}

} // namespace db
