#pragma once

#include "platform/utility/cppString.h"
#include "platform/utility/cppStringMap.h"

// Tells the user what did not get from a file into the library, or back: one warning for each kind of loss.
class io_Omissions {
public:
    // The warning names the first item that it holds for, such as the "net" "clk".
    void report(const char* loss, const char* itemKind, cppText itemName);

private:
    cppStringSet m_reported;
};
