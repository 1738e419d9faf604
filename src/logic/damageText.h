#pragma once

#include "platform/utility/cppString.h"

#include <string>

// For a reader that has the damaged byte and its column, counted from 0, but not the line that holds them: "the file
// is damaged: it holds a NUL byte at column 7".
inline std::string damageTextAt(size_t column, char byte)
{
    return cppDamageText(std::string(column, ' ') + byte, column);
}
