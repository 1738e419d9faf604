#include "platform/utility/cppException.h"
#include "support/Fixture.h"

namespace {

using Messages = test::Fixture;

TEST_F(Messages, ACapEndsAKindOfMessageOnceAndCountsWhatItLeftOut)
{
    using db::MessageCap;
    using db::Severity;
    struct Case {
        MessageCap cap;
        std::string expected;
    };
    db::m_MaxErrCount = 3;
    Case cases[] = {
        {MessageCap(), "m1\nm2\nm3\nFurther warnings will be suppressed\nSuppressed 2 more warnings like: m1\n"},
        {MessageCap(MessageCap::AtCap::Replaced),
         "m1\nm2\nFurther warnings will be suppressed\nSuppressed 3 more warnings like: m1\n"},
        {MessageCap(MessageCap::AtCap::Given, 4, MessageCap::Closing{Severity::Warning, "No more.\n"}),
         "m1\nm2\nm3\nm4\nNo more.\nSuppressed 1 more warning like: m1\n"},
        {MessageCap(MessageCap::AtCap::Given, 5), "m1\nm2\nm3\nm4\nm5\nFurther warnings will be suppressed\n"},
        {MessageCap(MessageCap::AtCap::Given, 6), "m1\nm2\nm3\nm4\nm5\n"},
    };
    for (Case& c : cases) {
        messages = {};
        for (int i = 1; i <= 5; ++i) c.cap.warn("m%d\n", i);
        c.cap.close();
        EXPECT_EQ(messages.warnings, c.expected);
        EXPECT_EQ(c.cap.count(), 5);
    }

    messages = {};
    MessageCap errors(MessageCap::AtCap::Replaced, MessageCap::kHostCap,
                      MessageCap::Closing{Severity::Warning, "Further warnings will be suppressed\n"});
    for (int i = 1; i <= 4; ++i) errors.error("e%d\n", i);
    // A cap that is replaced tells first what the old one left out.
    errors = MessageCap();
    EXPECT_EQ(messages.errors, "e1\ne2\nSuppressed 2 more errors like: e1\n");
    EXPECT_EQ(messages.warnings, "Further warnings will be suppressed\n");
}

TEST_F(Messages, EachFormatHasACapOfItsOwn)
{
    db::m_MaxErrCount = 2;
    {
        db::MessageCaps caps;
        for (int line = 1; line <= 4; ++line) {
            caps.error("Line %d: bad\n", line);
            if (line % 2 == 0) caps.warn("Line %d: odd\n", line);
        }
    }
    EXPECT_EQ(messages.all, "Line 1: bad\nLine 2: bad\nFurther errors will be suppressed\nLine 2: odd\n"
                            "Line 4: odd\nFurther warnings will be suppressed\n"
                            "Suppressed 2 more errors like: Line 1: bad\n");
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
