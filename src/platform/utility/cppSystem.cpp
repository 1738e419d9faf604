#include "platform/utility/cppSystem.h"

#include "platform/utility/cppString.h"

#include <pwd.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <ctime>
#include <fstream>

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
