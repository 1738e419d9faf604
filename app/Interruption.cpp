#include "Interruption.h"

#include "TerminalProgress.h"
#include "platform/host/StatusProgress.h"
#include "platform/utility/cppFileReplacement.h"

#include <array>

namespace app {

namespace {

volatile sig_atomic_t interruptions = 0;

// The signals that end the program, and what they did before.
constexpr std::array kEndingSignals = {SIGINT, SIGTERM, SIGHUP};
std::array<struct sigaction, kEndingSignals.size()> previousActions = {};

// Ends the program as the signal would have, but for the files being written, which are removed first, and the
// progress line, which is taken away.
void endBy(int signal)
{
    cppFileReplacement::removeNewFiles();
    TerminalProgress::clearOnSignal();
    for (size_t i = 0; i < kEndingSignals.size(); ++i) {
        if (kEndingSignals[i] == signal) sigaction(signal, &previousActions[i], nullptr);
    }
    raise(signal);
}

void onSignal(int signal)
{
    if (signal == SIGINT && db::requestAbort()) {
        interruptions = 1;
        // Ctrl-C also ends what reads a pipe on standard error, such as tee; the read must still end as the button
        // ends it, not by the signal of the first message that finds no reader. The program ends after it.
        struct sigaction ignore = {};
        ignore.sa_handler = SIG_IGN;
        sigemptyset(&ignore.sa_mask);
        sigaction(SIGPIPE, &ignore, nullptr);
        return;
    }
    endBy(signal);
}

} // namespace

Interruption::Interruption()
{
    for (size_t i = 0; i < kEndingSignals.size(); ++i) {
        sigaction(kEndingSignals[i], nullptr, &previousActions[i]);
        // A program started in the background is meant to ignore Ctrl-C, and one started by nohup hangups.
        if (previousActions[i].sa_handler == SIG_IGN) continue;
        struct sigaction action = {};
        action.sa_handler = onSignal;
        sigemptyset(&action.sa_mask);
        m_installed[i] = sigaction(kEndingSignals[i], &action, nullptr) == 0;
    }
}

Interruption::~Interruption()
{
    for (size_t i = 0; i < kEndingSignals.size(); ++i) {
        if (m_installed[i]) sigaction(kEndingSignals[i], &previousActions[i], nullptr);
    }
}

bool Interruption::taken()
{
    const bool taken = interruptions != 0;
    interruptions = 0;
    return taken;
}

} // namespace app
