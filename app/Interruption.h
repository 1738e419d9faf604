#pragma once

#include <csignal>

namespace app {

// While it lives, Ctrl-C during a read that has an abort button stops that read as the button would. At any other
// time Ctrl-C ends the program as usual, and so does a second one while the read has yet to stop.
class Interruption {
public:
    Interruption();
    ~Interruption();
    Interruption(const Interruption&) = delete;
    Interruption& operator=(const Interruption&) = delete;

    // Whether Ctrl-C has stopped a read since the last call.
    bool taken();

private:
    bool m_installed = false;
};

} // namespace app
