#include "platform/cdb/openLibraries.h"

#include "platform/cdb/library.h"

namespace db {

namespace {

std::vector<std::unique_ptr<cdb::library>>& ownedLibraries()
{
    // Never destroyed: a process that is ending has no use for taking millions of shapes apart.
    static auto* const libraries = new std::vector<std::unique_ptr<cdb::library>>;
    return *libraries;
}

} // namespace

constinit dbObjList<cdb::library> m_libs;

cdb::library* getLibByName(cppText name)
{
    for (cdb::library* lib : m_libs) {
        if (lib->libName() == name) return lib;
    }
    return nullptr;
}

cdb::library* createLib(cppText name)
{
    cdb::library* existing = getLibByName(name);
    return existing ? existing : ownedLibraries().emplace_back(std::make_unique<cdb::library>(name)).get();
}

void closeLibraries()
{
    ownedLibraries().clear();
}

} // namespace db
