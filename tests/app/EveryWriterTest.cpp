// What holds for all writers alike.

#include "support/Fixture.h"

#include <QRegularExpression>

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <optional>

namespace {

// Each writes the file OUT, from samples of the source tree.
const char* const kCommands[] = {
    "DESIGN write-gds OUT --views autoLayout,abstract",
    "DESIGN write-oasis OUT --views autoLayout,abstract",
    "read-gds in.gds --lib b write-dxf OUT --lib b --cell buffer",
    "DESIGN write-lef OUT",
    "DESIGN write-def OUT --cell buffer",
    "DESIGN write-verilog OUT --cell buffer --view autoLayout",
    "read-edif ./fuzz/inputs/edif/two-levels.edif write-edif OUT --lib design --cell top",
    "read-cdl in.cdl write-cdl OUT --cell top",
    "read-cdl in.cdl write-netlist OUT --cell top --switch-views netlist --stop-views netlist",
    "flatten-cdl in.cdl OUT --cell top",
};

// Gives the tests a way to run a command template against any output path, with a limit on file
// size if wanted, and to see what it left in the scratch folder.
class EveryWriter : public test::Fixture {
protected:
    EveryWriter()
    {
        writeFile("in.cdl", ".SUBCKT inv a y\nM1 y a n n nch\n.ENDS\n.SUBCKT top a\nX1 a b inv\nX2 b c inv\n.ENDS\n");
        // The host makes this GDSII file itself, as input for the write-dxf command. Names that
        // start with "in." are skipped by scratchFiles(), so inputs don't count as leftovers.
        EXPECT_EQ(run("DESIGN write-gds in.gds --views autoLayout,abstract", "").status, 0);
    }

    // `limit` is the most bytes that the host may write to files, in blocks of 1024.
    test::ProgramResult run(std::string command, const std::string& out, std::optional<int> limit = {}) const
    {
        constexpr std::string_view kDesign = "DESIGN";
        if (command.starts_with(kDesign)) {
            command.replace(0, kDesign.size(),
                            "read-lef ./examples/cells.lef --no-pin-labels read-tech --map "
                            "./examples/stream.map read-def ./examples/buffer.def");
        }
        std::vector<std::string> words;
        // Only a word that is exactly OUT is replaced. A word with ./ in front is looked up in the
        // source tree, because the host runs in the scratch folder; the rest pass unchanged.
        for (const std::string_view word : cppSplit(command))
            words.push_back(word == "OUT"            ? out
                            : word.starts_with("./") ? test::sourcePath(std::string(word))
                                                     : std::string(word));
        if (!limit) return runHost(words);
        // Past the limit a write fails, and the messages still reach the test's files, which have none.
        words.insert(words.begin(), {"-c",
                                     "set -o pipefail; trap '' XFSZ; (ulimit -f " + std::to_string(*limit) +
                                         "; exec \"$0\" \"$@\") 2>&1 | cat >&2",
                                     test::hostPath()});
        // After -c and the script, bash takes the next word as $0, here the host, and the rest as
        // "$@". Ignoring XFSZ turns the signal for an oversized file into a failed write that the
        // host can report. The messages go through a pipe to cat, which runs outside the limited
        // subshell, and pipefail passes on the host's failure, which the success of cat would
        // otherwise hide.
        return runProgram("/bin/bash", words);
    }

    // Files in the scratch folder that a writer may have left.
    std::vector<std::string> scratchFiles() const
    {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(path(""))) {
            const std::string name = entry.path().filename().string();
            if (!name.starts_with("in.") && !name.starts_with(".std")) names.push_back(name);
        }
        // A directory is listed in no fixed order, so the names are sorted before they are
        // compared.
        std::sort(names.begin(), names.end());
        return names;
    }

    std::string writtenWithoutDates(const char* command) const
    {
        const test::ProgramResult result = run(command, "out");
        EXPECT_EQ(result.status, 0) << command << '\n' << result.err;
        // The dates of a GDSII library or structure, and a line of text with a time in it.
        static const QRegularExpression dates(R"(\x00\x1c[\x01\x05]\x02(?s:.{24})|.*\d\d:\d\d:\d\d.*|.*timestamp.*)");
        // Latin-1 maps each byte to one character and back, so binary data passes through the
        // expression unchanged. The record length 0x1c is 28: 4 bytes of header and the 24 bytes
        // of two dates.
        return QString::fromLatin1(QByteArray::fromStdString(test::readFile(path("out")))).remove(dates).toStdString();
    }
};

TEST_F(EveryWriter, FailsOnAMissingFolderAndAFullDevice)
{
    for (const char* command : kCommands) {
        // The first path fails when the file is opened, the second only when data is written, so
        // both kinds of error must reach the status and the message.
        for (const auto& [out, reason] : {std::pair("missing/out", ENOENT), std::pair("/dev/full", ENOSPC)}) {
            const test::ProgramResult result = run(command, out);
            EXPECT_EQ(result.status, 1) << command;
            EXPECT_THAT(result.err, testing::HasSubstr(out)) << command;
            EXPECT_THAT(result.err, testing::HasSubstr(strerror(reason))) << command << '\n' << result.err;
        }
    }
    EXPECT_EQ(run("read-cdl in.cdl write-dspf OUT --cell top", "missing/out").status, 1);
}

TEST_F(EveryWriter, LeavesTheFileAsItWasWhenTheWriteFails)
{
    for (const char* command : kCommands) {
        writeFile("out", "yesterday");
        // With a limit of 0 not one byte can be written to a file, so each writer fails however
        // short its output is.
        const test::ProgramResult result = run(command, "out", 0);
        EXPECT_EQ(result.status, 1) << command;
        EXPECT_THAT(result.err, testing::HasSubstr("out")) << command;
        EXPECT_EQ(test::readFile(path("out")), "yesterday") << command;
        // Only the old file may remain; a temporary file left by the writer would show up here.
        EXPECT_EQ(scratchFiles(), std::vector<std::string>{"out"}) << command;
    }
    // A new file is made in full or not at all; this one fails after its first kilobyte.
    std::filesystem::remove(path("out"));
    // The output has to be longer than 1024 bytes, or this run would succeed.
    EXPECT_EQ(run(kCommands[0], "out", 1).status, 1);
    EXPECT_EQ(scratchFiles(), std::vector<std::string>{});
}

TEST_F(EveryWriter, WritesNothingWhenThereIsNothingToWrite)
{
    // The second case names one good cell and one unknown: a single wrong name stops the whole
    // write, so no file with only part of the cells appears.
    const std::pair<const char*, const char*> cases[] = {
        {"DESIGN write-gds OUT --cell TYPO --views autoLayout", "Library work has no cell TYPO with a view of"},
        {"DESIGN write-gds OUT --cell buffer,TYPO --views autoLayout", "has no cell TYPO"},
        {"write-gds OUT", "Library work holds no cell\n"},
        {"DESIGN write-oasis OUT --lib other", "Library other holds no cell\n"},
        {"write-lef OUT", "Library work holds no cell\n"},
    };
    for (const auto& [command, message] : cases) {
        for (const bool existed : {false, true}) {
            // Clears what the round before left; removing a file that isn't there is no error.
            std::filesystem::remove(path("out"));
            if (existed) writeFile("out", "yesterday");
            const test::ProgramResult result = run(command, "out");
            EXPECT_EQ(result.status, 1) << command;
            EXPECT_THAT(result.err, testing::HasSubstr(message)) << command;
            EXPECT_EQ(std::filesystem::exists(path("out")), existed) << command;
            if (existed) {
                EXPECT_EQ(test::readFile(path("out")), "yesterday") << command;
            }
        }
    }
}

TEST_F(EveryWriter, ReplacesTheFileThatALinkNamesAndKeepsItsModeAndOwner)
{
    // This has to differ from the user who runs the test, or a change of owner couldn't be
    // noticed.
    constexpr uid_t kOwner = 4321;
    writeFile("old", "yesterday");
    std::filesystem::permissions(path("old"), std::filesystem::perms(0640));
    // Only a superuser gives a file away.
    const bool isGiven = chown(path("old").c_str(), kOwner, kOwner) == 0;
    // The target of a relative link is looked up from the folder of the link, so the plain name is
    // enough.
    std::filesystem::create_symlink("old", path("out"));
    ASSERT_EQ(run(kCommands[0], "out").status, 0);
    // A writer that renamed its new file over the link would leave a regular file here and the old
    // content in the target.
    EXPECT_TRUE(std::filesystem::is_symlink(path("out")));
    EXPECT_GT(test::readFile(path("old")).size(), 1000U);
    EXPECT_EQ(std::filesystem::status(path("old")).permissions(), std::filesystem::perms(0640));
    struct stat status {};
    ASSERT_EQ(stat(path("old").c_str(), &status), 0);
    // Without the right to give files away the owner is still the current user, so the check holds
    // in both cases.
    EXPECT_EQ(status.st_uid, isGiven ? kOwner : getuid());
    EXPECT_EQ(scratchFiles(), (std::vector<std::string>{"old", "out"}));
}

TEST_F(EveryWriter, WritesTheSameBytesTwice)
{
    for (const char* command : kCommands) {
        const std::string first = writtenWithoutDates(command);
        // Guards against two empty outputs, or two that hold little but dates, passing as equal.
        EXPECT_GT(first.size(), 50U) << command;
        EXPECT_EQ(writtenWithoutDates(command), first) << command;
    }
}

} // namespace
