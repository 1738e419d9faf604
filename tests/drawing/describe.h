#pragma once

#include "platform/cdb/cdb.h"

#include <string>

namespace test {

// The figures of a cellView, a line each, in walking order: the layer's name, the kind and its values.
std::string describe(const cdb::cellView* cv);

} // namespace test
