#include "FileNotes.h"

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
    const int descriptor = open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (descriptor < 0) return strerror(errno);
    struct stat status {};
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
    if (errno != ENOENT) return strerror(errno);
    std::string folder = std::filesystem::path(file).parent_path().string();
    if (folder.empty()) folder = ".";
    if (stat(folder.c_str(), &status) != 0) return strerror(errno);
    if (!S_ISDIR(status.st_mode)) return strerror(ENOTDIR);
    return access(folder.c_str(), W_OK | X_OK) == 0 ? std::nullopt : std::optional<std::string>(strerror(errno));
}

} // namespace

std::vector<std::string> notesOnFiles(const Options::Files& files, std::string_view errors, bool raised)
{
    std::vector<std::string> notes;
    const auto note = [&](const std::string& file, const std::optional<std::string>& reason) {
        if (reason && errors.find(*reason) == std::string_view::npos) notes.push_back(file + ": " + *reason);
        return reason.has_value();
    };
    for (const std::string* file : files.inputs) {
        if (file->empty() || note(*file, whyUnreadable(*file))) continue;
        std::error_code fault;
        const uintmax_t size = std::filesystem::file_size(*file, fault);
        if (raised && !fault && errors.find(*file) == std::string_view::npos)
            notes.push_back(cppFormat("in %s, which ends at byte %ju", file->c_str(), size));
    }
    for (const std::string* file : files.outputs) {
        if (!file->empty()) note(*file, whyUnwritable(*file));
    }
    return notes;
}

} // namespace app
