/*
 * Reads a layer's shapes back from a cell view as copied point lists, a total area or a box, for
 * tests to compare.
 */
#pragma once

#include "platform/cdb/techFile.h"
#include "support/Fixture.h"

namespace test {

using Ring = std::vector<cdb::Point>;

inline std::vector<Ring> ringsOn(const cdb::cellView* cv, short layer)
{
    std::vector<Ring> rings;
    for (const cdb::figure* object : cv->objectsOn(layer))
        rings.emplace_back(object->ptlist(), object->ptlist() + object->nPoints());
    return rings;
}

inline int64_t areaOn(const cdb::cellView* cv, short layer)
{
    // Halving only the total keeps the halves of odd doubled areas: 3 and 3 give 3, not 2.
    __int128 sum = 0;
    for (const Ring& ring : ringsOn(cv, layer)) sum += cdb::doubleArea(ring);
    return static_cast<int64_t>(sum / 2);
}

inline cdb::Rect boxOn(const cdb::cellView* cv, short layer)
{
    return cv->getLpp(layer) ? cv->getLpp(layer)->bBox() : cdb::Rect();
}

} // namespace test
