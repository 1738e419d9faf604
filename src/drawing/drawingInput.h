#pragma once

#include "platform/utility/cppStreamReader.h"

#include <memory>

// The segments that a circle or an ellipse of a drawing gets as a polygon.
inline constexpr unsigned kCircleSegments = 128;

// Null, after an error message, when the file can't be opened.
std::unique_ptr<cppStreamReader> openDrawing(const char* fileName);
