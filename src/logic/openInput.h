#pragma once

#include "platform/utility/cppException.h"
#include "platform/utility/cppStreamReader.h"

// Opens a text file. Null when it can't be opened, for readers that say so in their own words.
inline std::unique_ptr<cppStreamReader> openInput(cppText fileName)
{
    try {
        auto file = std::make_unique<cppStreamReader>(fileName);
        file->skipByteOrderMark();
        return file;
    } catch (cppException* refusal) {
        delete refusal;
        return nullptr;
    }
}
