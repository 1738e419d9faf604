/*
 * A layer number is carried between technologies by looking up its name and purpose, unless both
 * sides share one technology.
 */
#include "verify/LayerRef.h"

#include "platform/cdb/techFile.h"

namespace verify {

// The initializers of `name` and `purpose` read `tech`, so it must stay declared before them.
LayerRef::LayerRef(const cdb::cellView& cv, short layer)
    : tech(cv.tech()), number(layer), name(tech->getLayerName(layer)), purpose(tech->getLayerPurpose(layer))
{
    if (!name) name = purpose = "?";
}

short LayerRef::numberIn(const cdb::cellView& cv) const
{
    if (cv.tech() == tech) return number;
    return isNamed() ? cv.tech()->getLayerNum(name, purpose) : cdb::kNoLayer;
}

bool LayerRef::isNamed() const
{
    return tech->isLayerUsed(number);
}

bool LayerRef::isNamesakeOf(const LayerRef& other) const
{
    return isNamed() && other.isNamed() && other.tech->getLayerNum(name, purpose) == other.number;
}

} // namespace verify
