#pragma once

#include "platform/utility/cppException.h"
#include "platform/utility/cppString.h"

#include <memory>

// Opens a cppStreamReader, a cppStreamWriter or a class built on one. Null when the file can't be opened, for
// callers that say so in their own words.
template <class File, class... Arguments>
std::unique_ptr<File> cppTryOpen(cppText fileName, const Arguments&... arguments)
{
    try {
        return std::make_unique<File>(fileName, arguments...);
    } catch (cppException* refusal) {
        delete refusal;
        return nullptr;
    }
}
