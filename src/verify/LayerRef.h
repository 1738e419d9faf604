#pragma once

#include "platform/cdb/cdb.h"

namespace verify {

// A layer with the technology that numbers it. In any other technology it is the layer of the same name and purpose.
struct LayerRef {
    LayerRef(const cdb::cellView& cv, short layer);

    // kNoLayer when the cellView's technology has no such layer.
    short numberIn(const cdb::cellView& cv) const;
    bool isNamed() const;
    bool isNamesakeOf(const LayerRef& other) const;

    const cdb::techFile* tech;
    short number;
    // For messages: "?" where the technology has no such layer.
    const char* name;
    const char* purpose;
};

} // namespace verify
