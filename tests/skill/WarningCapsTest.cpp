// A technology script's warnings are each given up to the host's cap.

#include "SkillFixture.h"
#include "support/capped.h"

namespace {

using WarningCaps = test::SkillFixture;

TEST_F(WarningCaps, ARepeatedWarningStopsAtTheCap)
{
    db::m_MaxErrCount = 10;
    constexpr int kCalls = 25;
    std::string script;
    for (int i = 0; i < kCalls; ++i) script += "undefinedFunction()\n";
    run(script);
    skill_destroy_interp(std::exchange(interp, skill_create_interp(&tech)));
    test::expectCapped(messages.warnings, "Function undefinedFunction is unbound", kCalls);
}

} // namespace
