#include "platform/utility/cppFileReplacement.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <filesystem>

namespace {

constexpr mode_t kNewFileMode = 0666;

// The new files of the replacements that live, for removeNewFiles(), which a signal may call at any time. A writer
// has few files open at once; one beyond these is only left behind by a signal.
std::array<std::atomic<const char*>, 8> newFiles{};
static_assert(std::atomic<const char*>::is_always_lock_free);

void remember(const char* file)
{
    for (std::atomic<const char*>& slot : newFiles) {
        const char* empty = nullptr;
        if (slot.compare_exchange_strong(empty, file)) return;
    }
}

void forget(const char* file)
{
    for (std::atomic<const char*>& slot : newFiles) {
        const char* known = file;
        if (slot.compare_exchange_strong(known, nullptr)) return;
    }
}

int openDirectly(const std::string& path)
{
    return open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, kNewFileMode);
}

} // namespace

int cppFileReplacement::create()
{
    struct stat target {};
    struct stat link {};
    std::string place = m_target;
    const bool exists = stat(m_target.c_str(), &target) == 0;
    if (exists && !S_ISREG(target.st_mode)) return openDirectly(m_target);
    // A file that may not be written stays so, although its folder would let it be replaced.
    if (exists && access(m_target.c_str(), W_OK) != 0) return -1;
    if (lstat(m_target.c_str(), &link) == 0 && S_ISLNK(link.st_mode)) {
        // A link keeps pointing where it did: the file that it names is replaced.
        std::error_code fault;
        place = std::filesystem::canonical(m_target, fault).string();
        if (fault) return openDirectly(m_target);
    }

    for (int attempt = 0; !place.empty(); ++attempt) {
        m_newFile =
            place + "." + std::to_string(getpid()) + (attempt == 0 ? "" : "-" + std::to_string(attempt)) + ".tmp";
        // The system's mask gives a new target its mode, as it would to the file written directly.
        const int descriptor = open(m_newFile.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, kNewFileMode);
        if (descriptor >= 0) {
            m_target = place;
            remember(m_newFile.c_str());
            // The file keeps its mode, and its owner and group where the system allows; the set-id bits only with them.
            if (exists) {
                const bool owned = fchown(descriptor, target.st_uid, target.st_gid) == 0;
                fchmod(descriptor, target.st_mode & (owned ? 07777 : 0777));
            }
            return descriptor;
        }
        if (errno != EEXIST) break;
    }
    // Where nothing can be made beside it, the target is written directly, and the system tells what fails.
    m_newFile.clear();
    return openDirectly(m_target);
}

bool cppFileReplacement::commit()
{
    if (m_newFile.empty()) return true;
    if (rename(m_newFile.c_str(), m_target.c_str()) != 0) return false;
    // Until it is forgotten, a signal may remove a file of that name that no longer exists, which does no harm.
    forget(m_newFile.c_str());
    m_newFile.clear();
    return true;
}

void cppFileReplacement::discard()
{
    if (m_newFile.empty()) return;
    unlink(m_newFile.c_str());
    forget(m_newFile.c_str());
    m_newFile.clear();
}

void cppFileReplacement::removeNewFiles() noexcept
{
    for (std::atomic<const char*>& slot : newFiles) {
        if (const char* file = slot.load()) unlink(file);
    }
}
