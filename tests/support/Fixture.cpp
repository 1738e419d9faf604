/*
 * Gives each test a scratch folder, a library and a record of database messages, plus helpers that
 * write files, run programs and capture their output. The constructor replaces the process-wide
 * message handler, and the destructor puts the old one back.
 */
#include "support/Fixture.h"

#include "platform/utility/cppException.h"
#include "platform/utility/cppStreamReader.h"
#include "platform/utility/cppStreamWriter.h"

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>

namespace cdb {

void PrintTo(const Point& p, std::ostream* out)
{
    *out << '(' << p.x << ' ' << p.y << ')';
}

void PrintTo(const Rect& box, std::ostream* out)
{
    *out << '(' << box.left << ' ' << box.bottom << ' ' << box.right << ' ' << box.top << ')';
}

} // namespace cdb

namespace test {

namespace {

std::string shellWord(const std::string& text)
{
    std::string word = "'";
    // A single quote closes the word, adds an escaped quote and reopens it: it's becomes
    // 'it'\''s'.
    for (const char c : text) word += c == '\'' ? "'\\''" : std::string(1, c);
    return word + "'";
}

} // namespace

Fixture::Fixture() : lib(db::createLib("work")), m_folder(testing::TempDir() + "layoutio-XXXXXX")
{
    // mkdtemp overwrites the X's in place, so m_folder holds the real name from here on.
    if (!mkdtemp(m_folder.data())) throw std::runtime_error("no scratch folder");
    m_previousHandler = db::setMessageHandler([this](const db::Message& message) {
        messages.all += message.text;
        switch (message.severity) {
        case db::Severity::Warning: messages.warnings += message.text; break;
        case db::Severity::Error: messages.errors += message.text; break;
        default: messages.infos += message.text;
        }
    });
}

Fixture::~Fixture()
{
    // Libraries close while this fixture's handler is still installed, so it receives any message
    // raised by closing.
    db::closeLibraries();
    db::setMessageHandler(m_previousHandler);
    db::m_MaxErrCount = m_previousCap;
    std::filesystem::remove_all(m_folder);
}

std::string Fixture::writeFile(const std::string& name, std::string_view content) const
{
    cppStreamWriter file(path(name), name.ends_with(".gz"));
    file << content;
    // Closing first ensures that the content is written out before a caller opens the path.
    file.close();
    return path(name);
}

ProgramResult Fixture::runProgram(const std::string& program, const std::vector<std::string>& arguments) const
{
    // A sanitizer's report must not pass for the status 1 of a refused file.
    std::string command = "cd " + shellWord(m_folder) + " && ASAN_OPTIONS=exitcode=99 UBSAN_OPTIONS=exitcode=99 exec " +
                          shellWord(program);
    for (const std::string& argument : arguments) command += " " + shellWord(argument);
    const int status = std::system((command + " </dev/null >.stdout 2>.stderr").c_str());
    // Because exec replaces the shell, a fatal signal shows up here directly: signal 11 yields
    // 139.
    return {WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status), readFile(path(".stdout")),
            readFile(path(".stderr"))};
}

std::string readFile(const std::string& path)
{
    cppStreamReader file(path);
    file.enableGzip();
    return file.readAll();
}

std::string raisedBy(const std::function<void()>& action)
{
    try {
        action();
    } catch (cppException* caught) {
        // The exception is thrown by pointer, so the unique_ptr deletes it once its text is
        // copied.
        return std::unique_ptr<cppException>(caught)->what();
    }
    return "";
}

size_t countOf(std::string_view text, std::string_view piece)
{
    size_t count = 0;
    // Matches do not overlap: "aa" occurs twice in "aaaa". The piece must be non-empty for the
    // search to advance.
    for (size_t at = text.find(piece); at != std::string_view::npos; at = text.find(piece, at + piece.size())) ++count;
    return count;
}

} // namespace test
