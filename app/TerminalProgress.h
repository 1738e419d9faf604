#pragma once

#include "platform/host/StatusProgress.h"

#include <chrono>
#include <cstdio>

namespace app {

// The progress of a long read or write on one line of a terminal: what is read or written and the share done,
// redrawn at most ten times a second, and cleared at the end or for a message.
class TerminalProgress {
public:
    // Shows nothing when `stream` is null or no terminal.
    explicit TerminalProgress(FILE* stream);

    void show(const db::Progress& progress);
    // Takes the line away; the next report draws it again.
    void clear();

private:
    FILE* m_terminal;
    std::chrono::steady_clock::time_point m_lastDraw;
    // Of the line on the terminal now; 0 when there is none.
    size_t m_columns = 0;
};

} // namespace app
