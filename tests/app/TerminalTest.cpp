#include "stream/GdsBytes.h"
#include "support/Fixture.h"

#include <fcntl.h>
#include <pty.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

using namespace gdstest;
using testing::HasSubstr;
using testing::Not;

namespace {

struct TerminalResult {
    int status;
    // What the host wrote to its terminal, standard error.
    std::string terminal;
    std::string out;
    double seconds;
};

class Terminal : public test::Fixture {
protected:
    // A GDSII file of a few megabytes that unpacks to hundreds, so that a read takes a while.
    Terminal()
    {
        const std::string marker = box(1, 0, 0, 1, 1);
        const std::string whole = library(structure("A", marker));
        const size_t at = whole.find(marker);
        std::string boxes;
        for (int i = 0; i < 50'000; ++i) boxes += box(2, 0, 0, 1, 1);
        std::string file = packed(whole.substr(0, at));
        const std::string member = packed(boxes);
        for (int i = 0; i < 100; ++i) file += member;
        std::ofstream(path("big.gds.gz"), std::ios::binary) << file << packed(whole.substr(at + marker.size()));
    }

    // Runs the host with standard error on a pseudo-terminal and standard output in a file. Once the terminal shows
    // `interruptAt`, Ctrl-C is typed there.
    TerminalResult runOnTerminal(std::vector<std::string> arguments, std::string_view interruptAt = {}) const
    {
        const std::string host = test::hostPath();
        const std::string folder = path("");
        const std::string out = path(".stdout");
        std::vector<char*> argv{const_cast<char*>(host.c_str())};
        for (std::string& argument : arguments) argv.push_back(argument.data());
        argv.push_back(nullptr);

        const auto start = std::chrono::steady_clock::now();
        int master = -1;
        const pid_t child = forkpty(&master, nullptr, nullptr, nullptr);
        if (child < 0) throw std::runtime_error("no pseudo-terminal");
        if (child == 0) {
            const int file = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            if (chdir(folder.c_str()) != 0 || file < 0 || dup2(file, STDOUT_FILENO) < 0) _exit(126);
            execv(host.c_str(), argv.data());
            _exit(127);
        }

        TerminalResult result{};
        bool interrupted = interruptAt.empty();
        char buffer[4096];
        // Reading fails once the host has closed its side.
        for (ssize_t count; (count = read(master, buffer, sizeof buffer)) > 0;) {
            result.terminal.append(buffer, static_cast<size_t>(count));
            if (!interrupted && result.terminal.find(interruptAt) != std::string::npos) {
                interrupted = write(master, "\x03", 1) == 1;
                m_interrupted = interrupted;
            }
        }
        close(master);
        int status = 0;
        waitpid(child, &status, 0);
        result.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        result.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        result.out = test::readFile(out);
        return result;
    }

    // Whether runOnTerminal() has typed Ctrl-C; another thread may ask.
    mutable std::atomic<bool> m_interrupted = false;

private:
    // One gzip member; members may follow one another in a file.
    std::string packed(const std::string& bytes) const
    {
        std::ifstream file(writeFile("member.gz", bytes), std::ios::binary);
        std::stringstream content;
        content << file.rdbuf();
        return content.str();
    }
};

TEST_F(Terminal, AReadShowsItsProgressOnATerminalAndClearsItAtTheEnd)
{
    const std::vector<std::string> read = {"read-gds", "big.gds.gz", "--layer", "1/0"};
    const TerminalResult result = runOnTerminal(read);
    ASSERT_EQ(result.status, 0) << result.terminal;
    EXPECT_THAT(result.terminal, HasSubstr("\rReading big.gds.gz: "));
    const size_t lastLine = result.terminal.rfind("\rReading");
    const size_t lineEnd = result.terminal.find('\r', lastLine + 1);
    // The messages after it start on a clean line.
    const std::string cleared = "\r" + std::string(lineEnd - lastLine - 1, ' ') + "\rOptimising...\r\n";
    EXPECT_EQ(result.terminal.substr(lineEnd, cleared.size()), cleared);
    // Milliseconds have three digits, so 20 of them don't read as 0.2 s.
    EXPECT_THAT(result.terminal.substr(lineEnd + cleared.size()),
                testing::MatchesRegex("Elapsed 00:00:0[0-9]\\.[0-9][0-9][0-9] s\r\n"));
    const size_t redraws = test::countOf(result.terminal, "\rReading");
    EXPECT_LE(redraws, result.seconds * 10 + 1);
    EXPECT_EQ(result.out, "");

    std::vector<std::string> quiet = read;
    quiet.insert(quiet.begin(), "--quiet");
    EXPECT_EQ(runOnTerminal(quiet).terminal, "");
    EXPECT_THAT(runHost(read).err, Not(HasSubstr("Reading big.gds.gz")));
}

TEST_F(Terminal, CtrlCEndsAReadAsTheAbortButtonDoes)
{
    const TerminalResult result =
        runOnTerminal({"read-gds", "big.gds.gz", "--layer", "1/0", "write-gds", "out.gds"}, "Reading big.gds.gz: ");
    EXPECT_EQ(result.status, 1);
    EXPECT_THAT(result.terminal, testing::EndsWith("Warning: Import GDS aborted!\r\nError: Import GDS aborted\r\n"));
    EXPECT_FALSE(std::filesystem::exists(path("out.gds")));
}

// Bytes come through a FIFO in two parts, and the read waits for the second when Ctrl-C comes.
TEST_F(Terminal, CtrlCEndsAReadThatWaitsAtAPipe)
{
    const std::string fifo = path("p.fifo");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    std::string boxes;
    // More than the reader takes between two looks at its progress.
    for (int i = 0; i < 4'000; ++i) boxes += box(2, 0, 0, 1, 1);
    const std::string whole = library(structure("A", boxes) + structure("B", boxes));
    // Up to the name of B, which the reader says once it has read all before it.
    const std::string nameB = text(STRNAME, "B");
    const size_t cut = whole.find(nameB) + nameB.size();
    const std::string first = whole.substr(0, cut);
    const std::string second = whole.substr(cut);

    // The host stops reading once it has stopped.
    const auto previous = signal(SIGPIPE, SIG_IGN);
    std::thread writer([&] {
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        int file = -1;
        // Without a reader, a FIFO doesn't open for writing.
        while ((file = open(fifo.c_str(), O_WRONLY | O_NONBLOCK)) < 0 && std::chrono::steady_clock::now() < giveUp)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        if (file < 0) return;
        fcntl(file, F_SETFL, 0);
        bool sent = write(file, first.data(), first.size()) == static_cast<ssize_t>(first.size());
        while (sent && !m_interrupted && std::chrono::steady_clock::now() < giveUp)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        // Without Ctrl-C the file ends too soon.
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        if (sent && m_interrupted) sent = write(file, second.data(), second.size()) == ssize_t(second.size());
        close(file);
    });
    const TerminalResult result =
        runOnTerminal({"read-gds", "p.fifo", "--verbose", "write-gds", "out.gds"}, "Reading cell B");
    writer.join();
    signal(SIGPIPE, previous);
    EXPECT_EQ(result.status, 1) << result.terminal;
    EXPECT_THAT(result.terminal, testing::EndsWith("Warning: Import GDS aborted!\r\nError: Import GDS aborted\r\n"));
    EXPECT_FALSE(std::filesystem::exists(path("out.gds")));
}

TEST_F(Terminal, CtrlCEndsAnOasisReadAsAGdsiiReadEnds)
{
    ASSERT_EQ(runHost({"read-gds", "big.gds.gz", "write-oasis", "big.oas", "--no-repetitions"}).status, 0);
    const TerminalResult result = runOnTerminal({"read-oasis", "big.oas", "write-gds", "out.gds"}, "Reading big.oas: ");
    EXPECT_EQ(result.status, 1);
    const std::string tail = result.terminal.substr(result.terminal.find("Warning: Import OASIS aborted!"));
    EXPECT_EQ(tail, "Warning: Import OASIS aborted!\r\nError: Import OASIS aborted\r\n");
    EXPECT_FALSE(std::filesystem::exists(path("out.gds")));
}

TEST_F(Terminal, CtrlCDuringAWriteLeavesTheFileBeforeItAndNothingBeside)
{
    writeFile("out.gds", "yesterday");
    const TerminalResult result =
        runOnTerminal({"read-gds", "big.gds.gz", "write-gds", "out.gds"}, "Writing out.gds: ");
    EXPECT_EQ(result.status, 128 + SIGINT) << result.terminal;
    // The progress line is taken away, with the terminal's echo of Ctrl-C.
    const size_t lastLine = result.terminal.rfind("\rWriting out.gds: ");
    ASSERT_NE(lastLine, std::string::npos) << result.terminal;
    EXPECT_THAT(result.terminal.substr(lastLine + 1),
                testing::MatchesRegex("Writing out\\.gds: [0-9]+% *(\\^C)?\r +\r"));
    EXPECT_EQ(test::readFile(path("out.gds")), "yesterday");
    for (const auto& entry : std::filesystem::directory_iterator(path("")))
        EXPECT_FALSE(entry.path().string().ends_with(".tmp")) << entry.path();
}

} // namespace
