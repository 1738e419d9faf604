#pragma once

#include "platform/utility/cppStreamReader.h"

#include <memory>

// Null, after an error message, when the file can't be opened.
std::unique_ptr<cppStreamReader> openDrawing(const char* fileName);
