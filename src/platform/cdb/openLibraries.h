#pragma once

#include "foundation/dbObjList.h"
#include "platform/utility/cppString.h"

namespace cdb {
class library;
}

namespace db {

// Every library that lives, in the order they were made until someone sorts the list.
extern dbObjList<cdb::library> m_libs;

cdb::library* getLibByName(cppText name);
// The open library of that name, or a new one that lives until closeLibraries().
cdb::library* createLib(cppText name);
// Destroys the libraries that createLib made.
void closeLibraries();

} // namespace db
