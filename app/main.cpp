#include "CommandLine.h"
#include "Interruption.h"
#include "TerminalProgress.h"
#include "platform/host/application.h"
#include "platform/host/messages.h"
#include "steps.h"

#include <clocale>
#include <cstdio>

namespace {

// Puts the library's messages on the terminal and remembers whether one was an error.
class Console {
public:
    explicit Console(bool quiet) : m_quiet(quiet), m_progress(quiet ? nullptr : stderr) {}

    bool sawError() const { return m_sawError; }

    void print(const db::Message& message)
    {
        if (message.text.empty()) return;
        m_progress.clear();
        if (message.severity != db::Severity::Plain || !m_lineOpen) startMessage(message.severity);
        m_lineOpen = !message.text.ends_with('\n');
        if (m_stream) fwrite(message.text.data(), 1, message.text.size(), m_stream);
    }

    // Waits while a message is only partly written.
    void showProgress(const db::Progress& progress)
    {
        if (!m_lineOpen || progress.ended) m_progress.show(progress);
    }

    void endLine()
    {
        if (std::exchange(m_lineOpen, false) && m_stream) fputc('\n', m_stream);
    }

private:
    void startMessage(db::Severity severity)
    {
        endLine();
        m_sawError = m_sawError || severity == db::Severity::Error;
        if (severity < db::Severity::Warning) {
            m_stream = m_quiet ? nullptr : stdout;
            return;
        }
        // Keeps the order where both streams go to one place.
        fflush(stdout);
        m_stream = stderr;
        fputs(severity == db::Severity::Error ? "Error: " : "Warning: ", stderr);
    }

    bool m_quiet;
    bool m_sawError = false;
    bool m_lineOpen = false;
    FILE* m_stream = nullptr;
    app::TerminalProgress m_progress;
};

int run(const app::Plan& plan)
{
    Console console(plan.quiet);
    app::Interruption interruption;
    bool interrupted = false;
    db::setMessageHandler([&console](const db::Message& message) { console.print(message); });
    db::setProgressHandler([&console](const db::Progress& progress) { console.showProgress(progress); });
    for (const app::PlannedStep& planned : plan.steps) {
        if (console.sawError() && !plan.keepGoing) break;
        try {
            db::startTimer();
            planned.step->run(*db::createLib(planned.libName));
        } catch (...) {
            db::reportException();
        }
        console.endLine();
        // What was read up to Ctrl-C is not for the steps after it.
        interrupted = interruption.taken();
        if (interrupted) break;
    }
    if (fflush(stdout) != 0 || ferror(stdout)) db::error("Unable to write to standard output\n");
    db::setProgressHandler(nullptr);
    db::setMessageHandler(nullptr);
    return console.sawError() || interrupted ? 1 : 0;
}

} // namespace

int main(int argc, char** argv)
try {
    const std::vector<std::string> words(argv + 1, argv + argc);
    const app::Plan plan = app::parseCommandLine(words, app::allSteps());
    // The library runs in the user's locale, as it does in the editor. Options were read with a decimal point.
    setlocale(LC_NUMERIC, "");
    return plan.exitStatus ? *plan.exitStatus : run(plan);
} catch (...) {
    db::reportException();
    return 1;
}
