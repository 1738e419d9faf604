#include "platform/utility/cppException.h"
#include "support/Fixture.h"

namespace {

using Messages = test::Fixture;

TEST_F(Messages, ACapEndsAKindOfMessageOnce)
{
    db::m_MaxErrCount = 3;
    db::MessageCap given;
    db::MessageCap replaced(db::MessageCap::AtCap::Replaced);
    for (int i = 1; i <= 5; ++i) {
        given.warn("w%d\n", i);
        replaced.error("e%d\n", i);
    }
    EXPECT_EQ(messages.warnings, "w1\nw2\nw3\nFurther warnings will be suppressed\n");
    EXPECT_EQ(messages.errors, "e1\ne2\nFurther errors will be suppressed\n");
}

TEST_F(Messages, EveryKindOfExceptionBecomesAnError)
{
    const char* fileName = nullptr;
    const std::function<void()> faults[] = {[&] { CPP_CHECK_NULL(fileName); }, [] { throw std::runtime_error("a"); },
                                            [] { throw 1; }};
    for (const std::function<void()>& fault : faults) {
        try {
            fault();
        } catch (...) {
            db::reportException("src/reader.cpp", 7);
        }
    }
    EXPECT_EQ(messages.errors,
              "NULL Pointer: fileName\nSystem exception: a\nUnknown exception (file: reader.cpp line: 7)!\n");
}

} // namespace
