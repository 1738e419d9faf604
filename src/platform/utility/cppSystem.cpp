#include "platform/utility/cppSystem.h"

#include "platform/utility/cppString.h"

#include <pwd.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <condition_variable>
#include <ctime>
#include <fstream>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

std::string cppGetUserName()
{
    const passwd* user = getpwuid(geteuid());
    return user ? user->pw_name : "unknown";
}

std::string cppGetHostName()
{
    std::array<char, 256> name{};
    return gethostname(name.data(), name.size() - 1) == 0 ? name.data() : "unknown";
}

std::string cppGetCurrentTime()
{
    const time_t now = time(nullptr);
    std::array<char, 32> text{};
    ctime_r(&now, text.data());
    return std::string(cppTrim(text.data()));
}

uint64_t cppGetMemoryLimit()
{
    uint64_t limit = static_cast<uint64_t>(sysconf(_SC_PHYS_PAGES)) * sysconf(_SC_PAGESIZE);
    if (rlimit addressSpace{}; getrlimit(RLIMIT_AS, &addressSpace) == 0)
        limit = std::min<uint64_t>(limit, addressSpace.rlim_cur);
    // A container's share, under either version of the control groups.
    for (const char* file : {"/sys/fs/cgroup/memory.max", "/sys/fs/cgroup/memory/memory.limit_in_bytes"}) {
        if (uint64_t share = 0; std::ifstream(file) >> share) limit = std::min(limit, share);
    }
    return limit;
}

void cppPrefault(void* begin, size_t bytes)
{
#ifdef MADV_POPULATE_WRITE
    // A few faults cost less than the call.
    constexpr size_t kLeastBytes = size_t{16} * 1024;
    if (bytes < kLeastBytes) return;
    static const auto pageSize = static_cast<uintptr_t>(sysconf(_SC_PAGESIZE));
    // The first and last pages hold bytes of the caller's, so they are mapped and writable.
    const uintptr_t from = reinterpret_cast<uintptr_t>(begin) & ~(pageSize - 1);
    const uintptr_t to = reinterpret_cast<uintptr_t>(begin) + bytes;
    madvise(reinterpret_cast<void*>(from), to - from, MADV_POPULATE_WRITE);
#else
    (void)begin;
    (void)bytes;
#endif
}

namespace {

// Asks for pages on behalf of other threads, in the order asked.
class Prefaulter {
public:
    static Prefaulter& instance()
    {
        // Never destroyed: its thread may still be waiting when the process ends.
        static auto* const prefaulter = new Prefaulter;
        return *prefaulter;
    }

    // False when there is no thread to do it.
    bool ask(void* begin, size_t bytes)
    {
        const std::scoped_lock lock(m_lock);
        if (!startThread()) return false;
        // Only a hint: what a thread that is too slow has not reached yet is left to the faults.
        if (m_pending.size() < kMostPending) m_pending.emplace_back(begin, bytes);
        m_changed.notify_one();
        return true;
    }

private:
    static constexpr size_t kMostPending = 64;

    bool startThread()
    {
        if (m_started) return m_running;
        m_started = true;
        try {
            std::thread(&Prefaulter::work, this).detach();
            m_running = true;
        } catch (const std::system_error&) {
        }
        return m_running;
    }

    [[noreturn]] void work()
    {
        std::unique_lock lock(m_lock);
        for (;;) {
            m_changed.wait(lock, [this] { return !m_pending.empty(); });
            const auto [begin, bytes] = m_pending.front();
            m_pending.erase(m_pending.begin());
            lock.unlock();
            cppPrefault(begin, bytes);
            lock.lock();
        }
    }

    std::mutex m_lock;
    std::condition_variable m_changed;
    std::vector<std::pair<void*, size_t>> m_pending;
    bool m_started = false;
    bool m_running = false;
};

} // namespace

void cppPrefaultAhead(void* begin, size_t bytes)
{
    if (!Prefaulter::instance().ask(begin, bytes)) cppPrefault(begin, bytes);
}
