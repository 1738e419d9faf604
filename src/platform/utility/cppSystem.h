#pragma once

#include <cstdint>
#include <string>

// Texts for the headers of written files.
std::string cppGetUserName();
std::string cppGetHostName();
// The local time, as "Sat Mar  1 09:30:00 2025", without a line end.
std::string cppGetCurrentTime();

// The most bytes that this process could hold: the machine's memory, or less where a limit is set.
uint64_t cppGetMemoryLimit();
