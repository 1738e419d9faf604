#pragma once

// How the library speaks to its user. Formats are printf's, with a decimal point whatever the locale, and end in a
// newline; a text without one is continued by the next msg(). A text given for a %s that is longer than
// kQuotedLength is cut in the middle, with a mark that says how much was left out, so that a message that quotes its
// input stays a line long however long the input is.

#include <cstdarg>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace db {

enum class Severity { Info, Plain, Warning, Error };

struct Message {
    Severity severity;
    std::string_view text;
    // Whether an interactive host should redraw its prompt afterwards; not worth it for each of many lines.
    bool prompt;
};

using MessageHandler = std::function<void(const Message&)>;

// Returns the handler it replaces. Without one, warnings and errors go to standard error and the rest to standard
// output. Calls to a handler never overlap, but may come from a worker thread.
MessageHandler setMessageHandler(MessageHandler handler);

[[gnu::format(printf, 1, 2)]] void info(const char* format, ...);
[[gnu::format(printf, 1, 2)]] void msg(const char* format, ...);
[[gnu::format(printf, 1, 2)]] void warn(const char* format, ...);
[[gnu::format(printf, 1, 2)]] void error(const char* format, ...);
[[gnu::format(printf, 1, 2)]] void infoNoPrompt(const char* format, ...);
[[gnu::format(printf, 1, 2)]] void msgNoPrompt(const char* format, ...);
[[gnu::format(printf, 1, 2)]] void warnNoPrompt(const char* format, ...);
[[gnu::format(printf, 1, 2)]] void errorNoPrompt(const char* format, ...);
// A parser's log line, as it stands.
void OutputNoPrompt(const char* text);

// Inside catch (...): reports the exception in hand as an error, and deletes it if it is a cppException.
void reportException(const char* file = __builtin_FILE(), int line = __builtin_LINE());

// How many messages of one kind an operation gives.
extern int m_MaxErrCount;

// The longest text that a message quotes whole.
inline constexpr size_t kQuotedLength = 400;

class MessageCap;

// One read or write of a file, on this thread. When it ends, every cap that counted a message while it lasted says
// what it left out and counts from nothing again, so a reader or writer used for a second file starts afresh and
// never quotes the first; none can be forgotten. Runs nest, and end in the order opposite to their start; a cap
// belongs to the innermost run at the time of its first message in it.
class MessageRun {
public:
    MessageRun();
    MessageRun(const MessageRun&) = delete;
    MessageRun& operator=(const MessageRun&) = delete;
    ~MessageRun();

private:
    friend class MessageCap;

    MessageRun* m_outer;
    std::vector<MessageCap*> m_caps;
};

// Counts the messages of one kind, which a record, line or object may repeat, and ends them at a limit with one
// closing line: by default the host's m_MaxErrCount and "Further warnings will be suppressed\n" (or "Further errors
// will be suppressed\n", or "Further messages ..." for plain ones), given only once a message past the limit comes.
// When it goes, or is closed, it says how many it left out, and quotes the first of them.
class MessageCap {
public:
    // Whether the message that reaches the limit is still given, before the closing line, or replaced by it.
    enum class AtCap { Given, Replaced };
    // A limit that follows m_MaxErrCount.
    static constexpr int kHostCap = 0;
    struct Closing {
        Severity severity;
        const char* text;
    };

    explicit MessageCap(AtCap atCap = AtCap::Given, int limit = kHostCap, std::optional<Closing> closing = {})
        : m_atCap(atCap), m_limit(limit), m_closing(closing)
    {}
    // What the moved-from cap left out is the new one's to tell; assigning closes the old messages first.
    MessageCap(MessageCap&& other) noexcept;
    MessageCap& operator=(MessageCap&& other);
    ~MessageCap();

    [[gnu::format(printf, 2, 3)]] void info(const char* format, ...);
    [[gnu::format(printf, 2, 3)]] void msg(const char* format, ...);
    [[gnu::format(printf, 2, 3)]] void warn(const char* format, ...);
    [[gnu::format(printf, 2, 3)]] void error(const char* format, ...);
    // Suppressed ones included.
    long count() const { return m_count; }
    // Says how many were left out since the last close, if any; later messages stay capped.
    void close();
    // Closes, and counts from 0 again as a new cap, which quotes none of the earlier messages.
    void reset();

private:
    friend class MessageCaps;
    friend class MessageRun;

    [[gnu::format(printf, 3, 0)]] void send(Severity severity, const char* format, va_list arguments);
    void leaveRun();

    AtCap m_atCap;
    int m_limit;
    std::optional<Closing> m_closing;
    long m_count = 0;
    long m_leftOut = 0;
    Severity m_severity = Severity::Warning;
    // The first message left out since the last close.
    std::string m_first;
    // The message at the limit of a cap that replaces it, until it is known whether another follows.
    std::optional<std::string> m_held;
    MessageRun* m_run = nullptr;
};

// A cap for each kind of message, told apart by its format, for a reader that may repeat any of its messages line
// after line. The caps close in the order their kinds first came.
class MessageCaps {
public:
    explicit MessageCaps(MessageCap::AtCap atCap = MessageCap::AtCap::Given) : m_atCap(atCap) {}
    MessageCaps(MessageCaps&&) noexcept = default;
    MessageCaps& operator=(MessageCaps&& other);
    ~MessageCaps();

    [[gnu::format(printf, 2, 3)]] void info(const char* format, ...);
    [[gnu::format(printf, 2, 3)]] void msg(const char* format, ...);
    [[gnu::format(printf, 2, 3)]] void warn(const char* format, ...);
    [[gnu::format(printf, 2, 3)]] void error(const char* format, ...);
    [[gnu::format(printf, 3, 0)]] void give(Severity severity, const char* format, va_list arguments);
    // The cap of a kind that the caller names, where one format serves several kinds; `kind` must outlive the caps.
    MessageCap& of(const char* kind);
    void close();
    void reset();

private:
    MessageCap::AtCap m_atCap;
    std::vector<std::pair<const char*, MessageCap>> m_caps;
};

} // namespace db
