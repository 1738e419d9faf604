// Ctrl-C goes to every program of a pipeline: one that reads the host's standard error, such as tee, ends with it.

#include "stream/GdsBytes.h"
#include "support/Fixture.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>

using namespace gdstest;

namespace {

using PipeInterruption = test::Fixture;

// Bytes come through a FIFO in two parts, and the read waits for the second when Ctrl-C comes.
TEST_F(PipeInterruption, CtrlCEndsAReadAsTheAbortButtonDoesWhenWhatReadsStandardErrorEndsToo)
{
    const std::string fifo = path("p.fifo");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    std::string boxes;
    for (int i = 0; i < 8'000; ++i) boxes += box(2, 0, 0, 1, 1);
    // Halfway through the boxes of A, whose name the reader says as soon as it has read it.
    const std::string whole = library(structure("A", boxes));
    const size_t cut = whole.size() / 2;

    int errors[2];
    ASSERT_EQ(pipe2(errors, O_CLOEXEC), 0);
    const std::string host = test::hostPath();
    const std::string folder = path("");
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        const int nothing = open("/dev/null", O_WRONLY);
        if (chdir(folder.c_str()) != 0 || dup2(errors[1], STDERR_FILENO) < 0 || dup2(nothing, STDOUT_FILENO) < 0)
            _exit(126);
        // As a shell starts a pipeline in the foreground: no signal is ignored or blocked.
        signal(SIGINT, SIG_DFL);
        signal(SIGPIPE, SIG_DFL);
        sigset_t none;
        sigemptyset(&none);
        sigprocmask(SIG_SETMASK, &none, nullptr);
        execl(host.c_str(), host.c_str(), "read-gds", "p.fifo", "--verbose", "write-gds", "out.gds", nullptr);
        _exit(127);
    }
    close(errors[1]);

    // The host stops reading once it has stopped.
    const auto previous = signal(SIGPIPE, SIG_IGN);
    const int file = open(fifo.c_str(), O_WRONLY);
    ASSERT_GE(file, 0);
    EXPECT_EQ(write(file, whole.data(), cut), static_cast<ssize_t>(cut));
    std::string said;
    char buffer[4096];
    for (ssize_t count;
         said.find("Reading cell A") == std::string::npos && (count = read(errors[0], buffer, sizeof buffer)) > 0;)
        said.append(buffer, static_cast<size_t>(count));
    // What read standard error has ended, and Ctrl-C reaches the host.
    close(errors[0]);
    kill(child, SIGINT);
    usleep(300'000);
    // Only as much as the pipe holds, when the host has stopped reading.
    [[maybe_unused]] const ssize_t written = write(file, whole.data() + cut, whole.size() - cut);
    close(file);
    int status = 0;
    waitpid(child, &status, 0);
    signal(SIGPIPE, previous);

    EXPECT_THAT(said, testing::HasSubstr("Reading cell A"));
    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 1);
    EXPECT_FALSE(std::filesystem::exists(path("out.gds")));
}

} // namespace
