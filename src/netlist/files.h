#pragma once

#include "platform/utility/cppException.h"
#include "platform/utility/cppString.h"
#include "platform/utility/cppTryOpen.h"

#include <memory>

namespace netlist {

// Opens a file of any kind. When that fails, the exception's text is `complaint` and the file name.
template <class File, class... Arguments>
std::unique_ptr<File> openFile(const char* complaint, cppText fileName, Arguments... arguments)
{
    auto file = cppTryOpen<File>(fileName, arguments...);
    if (!file) cppRaise(std::string(complaint).append(fileName));
    return file;
}

} // namespace netlist
