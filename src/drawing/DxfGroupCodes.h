#pragma once

#include "platform/utility/cppNumber.h"

#include <string>
#include <string_view>

// What a DXF group code says its value is. The ranges are those of the format: codes 10 to 59 are reals, 60 to 79
// integers, and so on; a code that no range names holds text.
enum class DxfValueKind { Text, Real, Integer };

DxfValueKind dxfValueKind(int code);

// The number that the value of a real or integer code gives, or what is wrong with it: a word, a blank, a fraction
// where an integer must stand, or a value past what the import can hold. The codes that the import uses take finite
// reals and 32-bit integers; of the others, a real may also be "nan" or "inf", as C writes them. Like dxflib, this
// takes a comma for a decimal point.
cppNumberRead<double> dxfReadNumber(int code, std::string_view value);

// What is wrong with the value, for a message: "the group 10 '1.2.3' has '.3' after its number".
std::string dxfNumberProblem(int code, std::string_view value);

// Where a record or group lies, and what is wrong with it.
struct DxfFault {
    long line = 0;
    std::string problem;
};

// The one wording of a DXF reader for a record that it skips: "FILE line N: LINE in cell top skipped: PROBLEM".
// Without a line (a reader handed to dxflib alone), "LINE in cell top skipped: PROBLEM".
std::string dxfSkipText(const std::string& fileName, const DxfFault& fault, std::string_view what);
