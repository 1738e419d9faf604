#pragma once

#include <array>
#include <csignal>

namespace app {

// While it lives, Ctrl-C during a read that has an abort button stops that read as the button would, also while the
// read waits for input, and also where standard error is a pipe that Ctrl-C ends too. At any other time Ctrl-C ends the
// program as usual, and so does a second one while the read has yet to stop. A signal that ends the program, Ctrl-C, a
// hangup or a termination, first removes the files being written, so that they leave nothing beside their targets, and
// takes the progress line off the terminal.
class Interruption {
public:
    Interruption();
    ~Interruption();
    Interruption(const Interruption&) = delete;
    Interruption& operator=(const Interruption&) = delete;

    // Whether Ctrl-C has stopped a read since the last call.
    bool taken();

private:
    // For SIGINT, SIGTERM and SIGHUP.
    std::array<bool, 3> m_installed = {};
};

} // namespace app
