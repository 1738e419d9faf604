#pragma once

#include "Options.h"

#include <sys/stat.h>

#include <string>
#include <string_view>
#include <vector>

namespace app {

// What the host says of the inputs that a step takes as text before it runs. Only regular files are looked at; a
// pipe can't be read twice.
struct InputCheck {
    // Errors for the files that are plainly of another kind, with what they are: the step doesn't run.
    std::vector<std::string> refusals;
    // Warnings for empty files, which the step reads all the same: holding nothing may be their meaning.
    std::vector<std::string> empty;
};
InputCheck checkInputs(const Options::Files& files);

// What the outputs of a step were before it ran, to tell afterwards whether it wrote them.
class OutputStamps {
public:
    explicit OutputStamps(const Options::Files& files);
    bool isUnchanged(const std::string& file) const;

private:
    struct Stamp {
        std::string file;
        bool exists;
        struct stat status;
    };
    std::vector<Stamp> m_stamps;
};

struct StepFailure {
    // The texts of the step's errors.
    std::string_view errors;
    // Whether it ended in an exception.
    bool raised = false;
    // The file that was read last when the first error came; empty when none was.
    std::string readAtFirstError;
};

// What the host adds to the errors of a failed step where they leave out which file failed, or why: for each of its
// files that the system refuses, the file and the system's reason; else the input that was being read when the
// errors came, which for a read that ended in an exception is given with the byte where it ends; and for a step
// that reads nothing, whether it wrote each output.
std::vector<std::string> notesOnFiles(const Options::Files& files, const StepFailure& failure,
                                      const OutputStamps& before);

} // namespace app
