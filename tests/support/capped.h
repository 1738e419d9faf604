#pragma once

#include "platform/host/messages.h"
#include "platform/utility/cppString.h"

#include <gmock/gmock.h>

#include <sstream>
#include <string>

namespace test {

// A message that came `made` times, more than the host's cap: it stands as often as the cap allows at the start of a
// line, and the rest are counted.
inline void expectCapped(const std::string& text, const std::string& start, int made)
{
    std::istringstream lines(text);
    int shown = 0;
    for (std::string line; std::getline(lines, line);) shown += line.starts_with(start) ? 1 : 0;
    EXPECT_EQ(shown, db::m_MaxErrCount) << text;
    EXPECT_THAT(text, testing::HasSubstr(cppFormat("Suppressed %d more", made - db::m_MaxErrCount))) << text;
}

} // namespace test
