#pragma once

#include "Step.h"

namespace app {

// The steps of each format folder, in the order that --help lists them.
void addGdsSteps(StepKinds& kinds);
void addOasisSteps(StepKinds& kinds);
void addVerilogSteps(StepKinds& kinds);
void addEdifSteps(StepKinds& kinds);
void addDrawingSteps(StepKinds& kinds);
void addLefDefSteps(StepKinds& kinds);
void addNetlistSteps(StepKinds& kinds);
void addTechSteps(StepKinds& kinds);
void addVerifySteps(StepKinds& kinds);
void addSkillSteps(StepKinds& kinds);
void addListStep(StepKinds& kinds);

inline StepKinds allSteps()
{
    StepKinds kinds;
    addGdsSteps(kinds);
    addOasisSteps(kinds);
    addVerilogSteps(kinds);
    addEdifSteps(kinds);
    addDrawingSteps(kinds);
    addLefDefSteps(kinds);
    addNetlistSteps(kinds);
    addTechSteps(kinds);
    addVerifySteps(kinds);
    addSkillSteps(kinds);
    addListStep(kinds);
    return kinds;
}

} // namespace app
