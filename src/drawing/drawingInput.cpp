/*
 * Opens a drawing as a stream that the caller owns, and reports a failure itself, so callers need
 * only stop.
 */
#include "drawing/drawingInput.h"

#include "platform/host/messages.h"
#include "platform/utility/cppException.h"
#include "platform/utility/cppTryOpen.h"

std::unique_ptr<cppStreamReader> openDrawing(const char* fileName)
{
    CPP_CHECK_NULL(fileName);
    auto file = cppTryOpen<cppStreamReader>(fileName);
    if (!file) db::error("Can't open file %s for read!\n", fileName);
    return file;
}
