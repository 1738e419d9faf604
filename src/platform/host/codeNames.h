#pragma once

// The codes of the names that scripts use, in any case.

#include "platform/cdb/codes.h"

// "maskLayout", "schematic", "schematicSymbol", "netlist" or "abstract"; any other name is a mask layout.
cdb::ViewType getViewTypeByName(cppText name);

// "R0" to "MYR90".
std::optional<cdb::orient_t> setOrient(cppText name);

// "upperLeft" through "centerCenter" to "lowerRight".
std::optional<cdb::db_TextAlign> setPresentation(cppText name);
