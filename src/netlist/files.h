#pragma once

#include "platform/utility/cppException.h"
#include "platform/utility/cppString.h"

#include <memory>

namespace netlist {

// Opens a file of any kind. When that fails, the exception's text is `complaint` and the file name.
template <class File, class... Arguments>
std::unique_ptr<File> openFile(const char* complaint, cppText fileName, Arguments... arguments)
{
    try {
        return std::make_unique<File>(fileName, arguments...);
    } catch (cppException* cause) {
        delete cause;
        cppRaise(std::string(complaint).append(fileName));
    }
}

} // namespace netlist
