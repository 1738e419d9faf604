#pragma once

#include "Step.h"

namespace app {

// The steps of each format folder, in the order that --help lists them.
void addListStep(StepKinds& kinds);

inline StepKinds allSteps()
{
    StepKinds kinds;
    addListStep(kinds);
    return kinds;
}

} // namespace app
