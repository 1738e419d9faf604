/*
 * Scans the whole value list and keeps the latest match; the result points into the list and dies
 * when that changes.
 */
#include "platform/oasis/oaModal.h"

const char* oaModalPropList::getStringProp() const
{
    const char* last = nullptr;
    for (const oaPropValue& entry : value()) {
        if (entry.type == oaPropValue::Type::String) last = entry.text.c_str();
    }
    return last;
}

const int64_t* oaModalPropList::getIntegerProp() const
{
    const int64_t* last = nullptr;
    for (const oaPropValue& entry : value()) {
        if (entry.isInteger()) last = &entry.integer;
    }
    return last;
}
