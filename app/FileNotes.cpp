/*
 * Asks the host about a step's files, before the step runs and again after it has failed.
 * checkInputs looks at the inputs and sorts them into refusals and warnings. An OutputStamps has
 * to be built before the step can write, because notesOnFiles later compares the outputs with what
 * it recorded. notesOnFiles goes from the surest explanation to the weakest: a file that the
 * system refuses, then the input in hand, then, for a step with no input given, the state of each
 * output.
 */
#include "FileNotes.h"

#include "platform/utility/cppException.h"
#include "platform/utility/cppFileKind.h"
#include "platform/utility/cppStreamReader.h"
#include "platform/utility/cppString.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <optional>

namespace app {

namespace {

std::optional<std::string> whyUnreadable(const std::string& file)
{
    // O_NONBLOCK keeps the open from waiting for a writer when the file is a named pipe.
    const int descriptor = open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (descriptor < 0) return strerror(errno);
    struct stat status {};
    // A folder opens for reading without an error, so it has to be told apart here.
    const bool isFolder = fstat(descriptor, &status) == 0 && S_ISDIR(status.st_mode);
    close(descriptor);
    return isFolder ? std::optional<std::string>(strerror(EISDIR)) : std::nullopt;
}

// Asks without making or emptying the file.
std::optional<std::string> whyUnwritable(const std::string& file)
{
    struct stat status {};
    if (stat(file.c_str(), &status) == 0) {
        if (S_ISDIR(status.st_mode)) return strerror(EISDIR);
        return access(file.c_str(), W_OK) == 0 ? std::nullopt : std::optional<std::string>(strerror(errno));
    }
    // Only a missing file leads on to its folder, where it would be made; any other error is
    // already the reason.
    if (errno != ENOENT) return strerror(errno);
    std::string folder = std::filesystem::path(file).parent_path().string();
    // A bare name such as "out.txt" has no parent path and lies in the current folder.
    if (folder.empty()) folder = ".";
    if (stat(folder.c_str(), &status) != 0) return strerror(errno);
    if (!S_ISDIR(status.st_mode)) return strerror(ENOTDIR);
    // Making a file in a folder takes both the right to write to it and the right to search it.
    return access(folder.c_str(), W_OK | X_OK) == 0 ? std::nullopt : std::optional<std::string>(strerror(errno));
}

// What the file holds, through gzip, and whether it is packed; nothing when it can't be told.
std::optional<std::pair<cppFileKind, bool>> contentOf(const std::string& file)
{
    try {
        cppStreamReader reader(file);
        const cppFileKind kind = cppSniff(reader);
        return std::pair(kind, reader.isGzip());
    } catch (cppException* unreadable) {
        // The reader says why.
        delete unreadable;
        // The exception arrives as a pointer, so the handler frees it. With no answer, checkInputs
        // passes over the file.
        return std::nullopt;
    }
}

// Device and inode reveal another file put in its place; size and time, down to the nanosecond,
// reveal one rewritten in place.
bool sameStatus(const struct stat& a, const struct stat& b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino && a.st_size == b.st_size &&
           a.st_mtim.tv_sec == b.st_mtim.tv_sec && a.st_mtim.tv_nsec == b.st_mtim.tv_nsec;
}

} // namespace

InputCheck checkInputs(const Options::Files& files)
{
    InputCheck check;
    for (const auto& [file, content] : files.inputs) {
        struct stat status {};
        // An optional input that was not given has an empty name. A missing file is passed over
        // too, so it causes no refusal here.
        if (content == Options::Content::Binary || file->empty() || stat(file->c_str(), &status) != 0 ||
            !S_ISREG(status.st_mode))
            continue;
        // This comes before the look at the content, since an empty file has no bytes to tell its
        // kind by.
        if (status.st_size == 0) {
            check.empty.push_back(*file + " is empty");
            continue;
        }
        const auto found = contentOf(*file);
        if (!found) continue;
        const auto [kind, packed] = *found;
        // A binary kind is refused packed or not. Packed text is refused only for Content::Text;
        // TextOrGzip lets it through.
        if (cppIsBinary(kind))
            check.refusals.push_back(cppWrongFormat(*file, kind));
        else if (packed && content == Options::Content::Text)
            check.refusals.push_back(cppWrongFormat(*file, cppFileKind::Gzip) + "; unpack it first");
    }
    return check;
}

OutputStamps::OutputStamps(const Options::Files& files)
{
    for (const std::string* file : files.outputs) {
        Stamp& stamp = m_stamps.emplace_back(Stamp{*file, false, {}});
        // The status means something only where `exists` is true.
        stamp.exists = stat(file->c_str(), &stamp.status) == 0;
    }
}

// A file missing both before and after counts as unchanged; one that was made or removed does not.
// Files are matched by the exact text of their names, and one without a stamp gives false.
bool OutputStamps::isUnchanged(const std::string& file) const
{
    struct stat status {};
    const bool exists = stat(file.c_str(), &status) == 0;
    for (const Stamp& stamp : m_stamps) {
        if (stamp.file == file) return exists == stamp.exists && (!exists || sameStatus(status, stamp.status));
    }
    return false;
}

std::vector<std::string> notesOnFiles(const Options::Files& files, const StepFailure& failure,
                                      const OutputStamps& before)
{
    std::vector<std::string> notes;
    const auto isNamed = [&](const std::string& file) { return failure.errors.find(file) != std::string_view::npos; };
    const auto note = [&](const std::string& file, const std::optional<std::string>& reason) {
        // A reason that the errors already quote is not repeated, but the file still counts as
        // refused.
        if (reason && failure.errors.find(*reason) == std::string_view::npos) notes.push_back(file + ": " + *reason);
        return reason.has_value();
    };
    bool refused = false;
    std::vector<const std::string*> given;
    for (const Options::Input& input : files.inputs) {
        if (input.file->empty()) continue;
        given.push_back(input.file);
        // The call stands before `|| refused` so that each file is asked about, even after an
        // earlier one was refused.
        refused = note(*input.file, whyUnreadable(*input.file)) || refused;
    }
    for (const std::string* file : files.outputs) {
        if (!file->empty()) refused = note(*file, whyUnwritable(*file)) || refused;
    }
    if (refused) return notes;

    // A step with one input reads nothing else, even where it reads in its own way.
    std::string inHand = failure.readAtFirstError;
    if (inHand.empty() && given.size() == 1) inHand = *given.front();
    if (!inHand.empty() && !isNamed(inHand)) {
        // With an error code, file_size doesn't throw for something without a size, such as a
        // pipe; the note then leaves out the byte.
        std::error_code fault;
        const uintmax_t size = std::filesystem::file_size(inHand, fault);
        notes.push_back(failure.raised && !fault ? cppFormat("in %s, which ends at byte %ju", inHand.c_str(), size)
                                                 : "in " + inHand);
    }
    if (!given.empty()) return notes;
    for (const std::string* file : files.outputs) {
        if (file->empty() || isNamed(*file)) continue;
        notes.push_back(before.isUnchanged(*file) ? *file + " was not written" : "while writing " + *file);
    }
    return notes;
}

} // namespace app
