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

    ~TerminalProgress() { clear(); }
    TerminalProgress(const TerminalProgress&) = delete;
    TerminalProgress& operator=(const TerminalProgress&) = delete;

    void show(const db::Progress& progress);
    // Takes the line away; the next report draws it again.
    void clear();
    // The same from a signal handler, before the signal ends the program. Also takes away the "^C" that the
    // terminal may have echoed after the line.
    static void clearOnSignal() noexcept;

private:
    FILE* m_terminal;
    std::chrono::steady_clock::time_point m_lastDraw;
    // Of the line on the terminal now; 0 when there is none.
    size_t m_columns = 0;
};

} // namespace app
