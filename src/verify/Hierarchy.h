#pragma once

// Walks down a hierarchy, for the tools that flatten one.

#include "verify/LayerRef.h"

#include <functional>

namespace verify {

// The elements that an instance places. One with at most one row and column stands once, even if a count is 0.
int64_t numElements(const cdb::inst& instance);

// The cellView and all below it, each once and after its masters.
std::vector<cdb::cellView*> bottomUp(cdb::cellView* top);

// Goes through the placed instances depth first. `enter` gets each instance with the map from its owner into `top`,
// and tells whether to go into its master; `visit` then gets the master once for each element, with its map.
void forEachPlacement(const cdb::cellView& top,
                      const std::function<bool(const cdb::inst&, const cdb::transform&)>& enter,
                      const std::function<void(const cdb::cellView&, const cdb::transform&)>& visit);

// The users' layers on which a cellView, with its vias, multi-part paths and perhaps its masters, holds something.
// Each comes once for each technology in which it does so.
std::vector<LayerRef> layersReached(cdb::cellView* top, bool hierarchical);

} // namespace verify
