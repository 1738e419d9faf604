#include "platform/utility/cppSystem.h"

#include "platform/utility/cppString.h"

#include <pwd.h>
#include <unistd.h>

#include <array>
#include <ctime>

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
