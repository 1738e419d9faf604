#include "drawing/drawingInput.h"

#include "platform/host/messages.h"
#include "platform/utility/cppException.h"

std::unique_ptr<cppStreamReader> openDrawing(const char* fileName)
{
    CPP_CHECK_NULL(fileName);
    try {
        auto file = std::make_unique<cppStreamReader>(fileName);
        // A folder opens, and fails only when it is read.
        file->peek();
        return file;
    } catch (cppException* failure) {
        delete failure;
        db::error("Can't open file %s for read!\n", fileName);
        return nullptr;
    }
}
