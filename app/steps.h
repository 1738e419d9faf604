/*
 * Declares one function per group of steps and joins them all into a single list in allSteps.
 */
#pragma once

#include "Step.h"

namespace app {

// The steps of each format folder, in the order that --help lists them.
void addGdsSteps(StepKinds& kinds);
void addOasisSteps(StepKinds& kinds);
void addLefDefSteps(StepKinds& kinds);
void addTechSteps(StepKinds& kinds);
void addSkillSteps(StepKinds& kinds);
void addNetlistSteps(StepKinds& kinds);
void addVerilogSteps(StepKinds& kinds);
void addEdifSteps(StepKinds& kinds);
void addDrawingSteps(StepKinds& kinds);
void addVerifySteps(StepKinds& kinds);
void addListStep(StepKinds& kinds);

// Builds a new list on each call. A new group needs both a declaration above and a call here, at
// the place where its steps should be listed; a declaration alone adds nothing.
inline StepKinds allSteps()
{
    StepKinds kinds;
    addGdsSteps(kinds);
    addOasisSteps(kinds);
    addLefDefSteps(kinds);
    addTechSteps(kinds);
    addSkillSteps(kinds);
    addNetlistSteps(kinds);
    addVerilogSteps(kinds);
    addEdifSteps(kinds);
    addDrawingSteps(kinds);
    addVerifySteps(kinds);
    addListStep(kinds);
    return kinds;
}

} // namespace app
