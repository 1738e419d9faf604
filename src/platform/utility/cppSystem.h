#pragma once

#include <string>

// Texts for the headers of written files.
std::string cppGetUserName();
std::string cppGetHostName();
// The local time, as "Sat Mar  1 09:30:00 2025", without a line end.
std::string cppGetCurrentTime();
