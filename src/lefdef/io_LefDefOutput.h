#pragma once

// What the LEF and DEF writers share.

#include "platform/utility/cppStreamWriter.h"

// Raises "NULL Pointer: " with `description` when the file can't be opened.
std::unique_ptr<cppStreamWriter> io_openOutput(const char* fileName, const char* description);
// The comment on the file's origin, and the VERSION statement.
void io_writeHeader(cppStreamWriter& out);
