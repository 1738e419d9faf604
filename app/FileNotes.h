#pragma once

#include "Options.h"

#include <string>
#include <string_view>
#include <vector>

namespace app {

// What the host adds to the errors of a failed step where they leave out which file failed, or why: for each of its
// files that the system refuses, the file and the system's reason; and after a read that ended in an exception, the
// input that the errors do not name, with the byte where it ends.
std::vector<std::string> notesOnFiles(const Options::Files& files, std::string_view errors, bool raised);

} // namespace app
