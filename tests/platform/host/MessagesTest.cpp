/*
 * Checks which messages reach a handler and in what form: how many of one kind are given before
 * the rest are only counted, when that count is told, and how quoted texts are cut or escaped. The
 * tests send numbered messages through caps, then compare the collected texts word for word, so
 * order and line ends count too. The limit in db::m_MaxErrCount is shared state, which the tests
 * that count messages set before they create their caps. A summary comes when a cap is closed,
 * replaced or destroyed, or when its run ends.
 */
#include "platform/utility/cppException.h"
#include "support/Fixture.h"

#include <regex>

namespace {

using Messages = test::Fixture;

constexpr size_t kQuoted = db::kQuotedLength;

TEST_F(Messages, ACapEndsAKindOfMessageOnceAndCountsWhatItLeftOut)
{
    using db::MessageCap;
    using db::Severity;
    struct Case {
        MessageCap cap;
        std::string expected;
    };
    // Caps without a limit of their own follow this 3; the others keep the 4, 5 or 6 given to
    // them.
    db::m_MaxErrCount = 3;
    // With limit 3 and five messages, the first cap gives m1 to m3 and leaves out two. Replaced
    // puts the closing line in the place of m3 and so leaves out three. As that cap with limit 5
    // still gives m5, the message at the limit can be dropped only once another follows it.
    Case cases[] = {
        {MessageCap(), "m1\nm2\nm3\nFurther warnings will be suppressed\nSuppressed 2 more warnings like: m4\n"},
        {MessageCap(MessageCap::AtCap::Replaced),
         "m1\nm2\nFurther warnings will be suppressed\nSuppressed 3 more warnings like: m3\n"},
        {MessageCap(MessageCap::AtCap::Given, 4, MessageCap::Closing{Severity::Warning, "No more.\n"}),
         "m1\nm2\nm3\nm4\nNo more.\nSuppressed 1 more warning like: m5\n"},
        // Exactly as many as the limit are all given, with no closing line.
        {MessageCap(MessageCap::AtCap::Given, 5), "m1\nm2\nm3\nm4\nm5\n"},
        {MessageCap(MessageCap::AtCap::Replaced, 5), "m1\nm2\nm3\nm4\nm5\n"},
        {MessageCap(MessageCap::AtCap::Given, 6), "m1\nm2\nm3\nm4\nm5\n"},
    };
    for (Case& c : cases) {
        messages = {};
        for (int i = 1; i <= 5; ++i) c.cap.warn("m%d\n", i);
        c.cap.close();
        EXPECT_EQ(messages.warnings, c.expected);
        // The count includes the messages left out, and closing doesn't clear it.
        EXPECT_EQ(c.cap.count(), 5);
        // After a reset the cap is as new, and quotes none of what came before.
        messages = {};
        c.cap.reset();
        for (int i = 1; i <= 5; ++i) c.cap.warn("n%d\n", i);
        c.cap.close();
        // The digit in the pattern keeps the m of "more" in the closing lines as it is.
        EXPECT_EQ(messages.warnings, std::regex_replace(c.expected, std::regex("m([0-9])"), "n$1"));
    }

    messages = {};
    // The closing line has a severity of its own: here it goes to the warnings while the messages
    // and their summary are errors.
    MessageCap errors(MessageCap::AtCap::Replaced, MessageCap::kHostCap,
                      MessageCap::Closing{Severity::Warning, "Further warnings will be suppressed\n"});
    for (int i = 1; i <= 4; ++i) errors.error("e%d\n", i);
    // A cap that is replaced tells first what the old one left out.
    errors = MessageCap();
    EXPECT_EQ(messages.errors, "e1\ne2\nSuppressed 2 more errors like: e3\n");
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
    EXPECT_EQ(messages.all, "Line 1: bad\nLine 2: bad\nLine 2: odd\nFurther errors will be suppressed\n"
                            "Line 4: odd\nSuppressed 2 more errors like: Line 3: bad\n");
}

TEST_F(Messages, ARunClosesEveryCapItUsedAndTheNextStartsAfresh)
{
    db::m_MaxErrCount = 2;
    struct Reader {
        db::MessageCap cap;
        db::MessageCaps caps;
        void read(const char* file)
        {
            // The caps are members and outlive the run, so it is the end of the run that closes
            // them and lets the next file start counting from zero.
            const db::MessageRun run;
            for (int i = 1; i <= 3; ++i) {
                cap.warn("%s: a%d\n", file, i);
                caps.error("%s: b%d\n", file, i);
            }
        }
    } reader;
    reader.read("one");
    EXPECT_EQ(messages.all, "one: a1\none: b1\none: a2\none: b2\nFurther warnings will be suppressed\n"
                            "Further errors will be suppressed\nSuppressed 1 more warning like: one: a3\n"
                            "Suppressed 1 more error like: one: b3\n");
    messages = {};
    reader.read("two");
    EXPECT_EQ(messages.all, "two: a1\ntwo: b1\ntwo: a2\ntwo: b2\nFurther warnings will be suppressed\n"
                            "Further errors will be suppressed\nSuppressed 1 more warning like: two: a3\n"
                            "Suppressed 1 more error like: two: b3\n");

    // A cap that moves, or goes before its run ends, stays accounted for.
    messages = {};
    {
        const db::MessageRun outer;
        std::vector<db::MessageCap> caps(1);
        {
            const db::MessageRun inner;
            for (int i = 1; i <= 3; ++i) caps[0].warn("c%d\n", i);
            // Growing the vector moves the cap to a new address while the inner run still has to
            // close it.
            caps.resize(8);
            db::MessageCap gone;
            gone.warn("d\n");
        }
        EXPECT_EQ(messages.warnings,
                  "c1\nc2\nFurther warnings will be suppressed\nd\nSuppressed 1 more warning like: c3\n");
        for (int i = 1; i <= 3; ++i) caps[0].warn("e%d\n", i);
        // Erasing assigns the next cap over the used one, so the summary for e3 comes here, before
        // f.
        caps.erase(caps.begin());
        caps.resize(1);
        caps[0].warn("f\n");
    }
    EXPECT_EQ(messages.warnings,
              "c1\nc2\nFurther warnings will be suppressed\nd\nSuppressed 1 more warning like: c3\n"
              "e1\ne2\nFurther warnings will be suppressed\nSuppressed 1 more warning like: e3\nf\n");
}

TEST_F(Messages, AClosingThatFailsEndsNoProgram)
{
    db::m_MaxErrCount = 1;
    db::setMessageHandler([](const db::Message& message) {
        if (message.text.starts_with("Suppressed")) throw std::runtime_error("full");
    });
    // The caps are destroyed inside this block. An exception that left their destructor would end
    // the program, so the handler's must be held back there.
    EXPECT_NO_THROW({
        db::MessageCaps caps;
        for (int i = 0; i < 3; ++i) caps.warn("w\n");
    });
}

TEST_F(Messages, ALongQuoteIsCutInItsMiddle)
{
    // Of these 5002 characters the first 300 and the last 50 stay, which leaves 4652 cut.
    const std::string element = "X" + std::string(5000, 'a') + "z";
    const std::string cut = "X" + std::string(299, 'a') + " ...[4652 characters cut]... " + std::string(49, 'a') + "z";
    db::error("Too few fields for element %s at line %d\n", element.c_str(), 2);
    db::MessageCap cap;
    cap.warn("%5.1f %s|%.*s|%-3s|%c%%\n", 2.25, element.c_str(), 3, "abcdef", "x", 'q');
    db::warn("%.*s\n", 500, element.c_str());
    // Texts of any length but cut within a character; short ones and a precision stand as they are.
    const std::string wide = std::string(299, 'a') + "\u00e9" + std::string(1000, 'b');
    db::msg("%s|%.3s|%s\n", wide.c_str(), "abcdef", std::string(kQuoted, 'q').c_str());
    EXPECT_EQ(messages.errors, "Too few fields for element " + cut + " at line 2\n");
    EXPECT_EQ(messages.warnings, "  2.2 " + cut + "|abc|x  |q%\nX" + std::string(299, 'a') +
                                     " ...[150 characters cut]... " + std::string(50, 'a') + "\n");
    EXPECT_EQ(messages.infos, std::string(299, 'a') + " ...[952 characters cut]... " + std::string(50, 'b') + "|abc|" +
                                  std::string(kQuoted, 'q') + "\n");
}

TEST_F(Messages, AQuoteShowsControlCharactersAsEscapes)
{
    // The literal is split because a hex escape would take the b as one more digit.
    db::error("Syntax error at '%s' on line %d\n",
              "a\x01"
              "b\rc",
              3);
    db::warn("%s", "two\nlines\twith a tab\n");
    EXPECT_EQ(messages.errors, "Syntax error at 'a\\x01b\\rc' on line 3\n");
    EXPECT_EQ(messages.warnings, "two\nlines\twith a tab\n");
}

TEST_F(Messages, EveryKindOfExceptionBecomesAnError)
{
    const char* fileName = nullptr;
    // The first message quotes the name of the checked variable, so renaming fileName changes the
    // expected text.
    const std::function<void()> faults[] = {[&] { CPP_CHECK_NULL(fileName); }, [] { throw std::runtime_error("a"); },
                                            [] { throw 1; }};
    for (const std::function<void()>& fault : faults) {
        try {
            fault();
        } catch (...) {
            // The call must stand inside the handler, where the exception is still the current
            // one. File and line show up just for the unknown kind, and without the directory.
            db::reportException("src/reader.cpp", 7);
        }
    }
    EXPECT_EQ(messages.errors,
              "NULL Pointer: fileName\nSystem exception: a\nUnknown exception (file: reader.cpp line: 7)!\n");
}

} // namespace
