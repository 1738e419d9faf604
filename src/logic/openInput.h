#pragma once

#include "platform/utility/cppException.h"
#include "platform/utility/cppStreamReader.h"

// Null when the file can't be opened, for readers that say so in their own words.
inline std::unique_ptr<cppStreamReader> openInput(cppText fileName)
{
    try {
        return std::make_unique<cppStreamReader>(fileName);
    } catch (cppException* refusal) {
        delete refusal;
        return nullptr;
    }
}
