#include "CommandLine.h"
#include "FileNotes.h"
#include "Interruption.h"
#include "TerminalProgress.h"
#include "platform/host/application.h"
#include "platform/host/messages.h"
#include "platform/utility/cppStreamReader.h"
#include "steps.h"

#include <clocale>
#include <cstdio>

namespace {

// Puts the library's messages on standard error, but for the listing that a step is asked to print, and remembers
// whether one was an error. Standard output carries listings alone.
class Console {
public:
    explicit Console(bool quiet) : m_quiet(quiet), m_progress(quiet ? nullptr : stderr) {}

    // Whether an error came since the last call.
    bool takeError() { return std::exchange(m_sawError, false); }
    // The plain messages of a step that prints a listing are that listing.
    void startStep(bool printsListing)
    {
        m_listing = printsListing;
        m_stepErrors.clear();
        m_readAtFirstError.reset();
        cppStreamReader::forgetLastRead();
    }
    // The texts of the errors since startStep().
    const std::string& stepErrors() const { return m_stepErrors; }
    // The file that was read last when the first of them came.
    std::string readAtFirstError() const { return m_readAtFirstError.value_or(""); }

    void print(const db::Message& message)
    {
        if (message.text.empty()) return;
        m_progress.clear();
        if (message.severity != db::Severity::Plain || !m_lineOpen) startMessage(message.severity);
        m_lineOpen = !message.text.ends_with('\n');
        if (m_inError && !m_readAtFirstError) m_readAtFirstError = cppStreamReader::lastRead();
        if (m_inError) m_stepErrors += message.text;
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
        m_inError = severity == db::Severity::Error;
        m_sawError = m_sawError || m_inError;
        if (severity == db::Severity::Plain && m_listing) {
            m_stream = stdout;
            return;
        }
        // Keeps the order where both streams go to one place.
        fflush(stdout);
        m_stream = severity < db::Severity::Warning && m_quiet ? nullptr : stderr;
        if (severity >= db::Severity::Warning) fputs(severity == db::Severity::Error ? "Error: " : "Warning: ", stderr);
    }

    bool m_quiet;
    bool m_listing = false;
    bool m_inError = false;
    std::string m_stepErrors;
    std::optional<std::string> m_readAtFirstError;
    bool m_sawError = false;
    bool m_lineOpen = false;
    FILE* m_stream = nullptr;
    app::TerminalProgress m_progress;
};

int run(const app::Plan& plan)
{
    Console console(plan.quiet);
    db::m_MaxErrCount = plan.maxMessages;
    app::Interruption interruption;
    bool interrupted = false;
    bool failed = false;
    bool differed = false;
    db::setMessageHandler([&console](const db::Message& message) { console.print(message); });
    db::setProgressHandler([&console](const db::Progress& progress) { console.showProgress(progress); });
    for (const app::PlannedStep& planned : plan.steps) {
        if (failed && !plan.keepGoing) break;
        const app::InputCheck check = app::checkInputs(planned.files);
        for (const std::string& refusal : check.refusals) db::error("%s\n", refusal.c_str());
        if (!check.refusals.empty()) {
            failed = true;
            console.takeError();
            continue;
        }
        for (const std::string& empty : check.empty) db::warn("%s\n", empty.c_str());
        const app::OutputStamps before(planned.files);
        console.startStep(planned.step->printsListing());
        bool raised = false;
        try {
            // What the step's readers and writers left out is told before the lines after the step.
            const db::MessageRun messages;
            db::startTimer();
            planned.step->run(*db::createLib(planned.libName));
        } catch (...) {
            raised = true;
            db::reportException();
        }
        console.endLine();
        interrupted = interruption.taken();
        if (console.takeError() && planned.step->differs()) {
            differed = true;
        } else if (!console.stepErrors().empty()) {
            failed = true;
            const app::StepFailure failure{console.stepErrors(), raised, console.readAtFirstError()};
            // A read that Ctrl-C stopped says so; the file is not at fault.
            for (const std::string& note :
                 interrupted ? std::vector<std::string>{} : app::notesOnFiles(planned.files, failure, before))
                db::error("%s\n", note.c_str());
            console.takeError();
        }
        // What was read up to Ctrl-C is not for the steps after it.
        if (interrupted) break;
    }
    if (fflush(stdout) != 0 || ferror(stdout)) db::error("Unable to write to standard output\n");
    failed = console.takeError() || failed;
    db::setProgressHandler(nullptr);
    db::setMessageHandler(nullptr);
    return failed || differed || interrupted ? 1 : 0;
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
