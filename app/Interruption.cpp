#include "Interruption.h"

#include "platform/host/StatusProgress.h"

namespace app {

namespace {

volatile sig_atomic_t interruptions = 0;
struct sigaction previousAction = {};

void onInterrupt(int signal)
{
    if (db::requestAbort()) {
        interruptions = 1;
        return;
    }
    sigaction(signal, &previousAction, nullptr);
    raise(signal);
}

} // namespace

Interruption::Interruption()
{
    sigaction(SIGINT, nullptr, &previousAction);
    // A program started in the background is meant to ignore Ctrl-C.
    if (previousAction.sa_handler == SIG_IGN) return;
    struct sigaction action = {};
    action.sa_handler = onInterrupt;
    sigemptyset(&action.sa_mask);
    m_installed = sigaction(SIGINT, &action, nullptr) == 0;
}

Interruption::~Interruption()
{
    if (m_installed) sigaction(SIGINT, &previousAction, nullptr);
}

bool Interruption::taken()
{
    const bool taken = interruptions != 0;
    interruptions = 0;
    return taken;
}

} // namespace app
