#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// Texts for the headers of written files.
std::string cppGetUserName();
std::string cppGetHostName();
// The local time, as "Sat Mar  1 09:30:00 2025", without a line end.
std::string cppGetCurrentTime();

// The most bytes that this process could hold: the machine's memory, or less where a limit is set.
uint64_t cppGetMemoryLimit();

// Asks the system for the pages of memory that is about to be filled, at once rather than one fault at a time. The
// memory must be the caller's; its contents stay as they are. Only a hint: nothing happens where it is not supported,
// nor for a few pages.
void cppPrefault(void* begin, size_t bytes);
// The same on a thread of its own, for memory that the caller is to fill a little later. As the contents stay, it is
// harmless if the memory has been freed by the time the thread comes to it.
void cppPrefaultAhead(void* begin, size_t bytes);
