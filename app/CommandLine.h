#pragma once

#include "Step.h"

#include <span>

namespace app {

struct PlannedStep {
    std::unique_ptr<Step> step;
    std::string libName = "work";
    Options::Files files;
};

struct Plan {
    bool quiet = false;
    bool keepGoing = false;
    // Of one kind in a step; a screenful, with the lines around them.
    int maxMessages = 10;
    std::vector<PlannedStep> steps;
    // Set when there is nothing to run: the command line asked for help, or was wrong. Either has been printed.
    std::optional<int> exitStatus;
};

Plan parseCommandLine(std::span<const std::string> words, const StepKinds& kinds);

} // namespace app
