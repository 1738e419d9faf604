#pragma once

#include "platform/utility/cppString.h"
#include "platform/utility/cppStringMap.h"

// Gives the names of one scope legal EDIF identifiers, distinct also when case is ignored. A name that is such an
// identifier stays as it is.
class EdifNames {
public:
    // The same for the same name, every time.
    const std::string& identifier(cppText name);

private:
    cppStringMap<std::string> m_identifiers;
    cppStringSet m_taken;
    size_t m_clashes = 0;
};
