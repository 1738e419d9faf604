#pragma once

#include "platform/cdb/library.h"

namespace db {

// What every reader does with the units that a file declares: the library takes them while it holds nothing measured
// in its own (true). Otherwise it keeps its units, which the reader then scales the file's lengths to, and a warning
// says so and how to keep the file's (false).
bool adoptFileUnits(cdb::library& lib, int perUserUnit, double metresPerDbu);

} // namespace db
