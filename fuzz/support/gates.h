#pragma once

#include "platform/cdb/cdb.h"

namespace fuzz {

// The leaf cells INV and BUF, for netlists to refer to.
inline void createGates(cdb::library* lib)
{
    for (const char* name : {"INV", "BUF"}) {
        cdb::cellView* gate = lib->dbOpenCellView(name, "abstract", 'w');
        gate->dbCreateRect({0, 0, 400, 1000}, cdb::kBoundaryLayer);
        for (const char* pin : {"A", "Z", "VDD"}) gate->dbCreatePin(pin, nullptr, cdb::db_PinDirection::InOut);
    }
}

} // namespace fuzz
