#pragma once

// How the library speaks to its user. Formats are printf's, with a decimal point whatever the locale, and end in a
// newline; a text without one is continued by the next msg().

#include <cstdarg>
#include <functional>
#include <string_view>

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

// Counts the messages of one kind, and ends them at m_MaxErrCount with "Further ... will be suppressed".
class MessageCap {
public:
    // Whether the message that reaches the cap is still given, before the closing line, or replaced by it.
    enum class AtCap { Given, Replaced };

    explicit MessageCap(AtCap atCap = AtCap::Given) : m_atCap(atCap) {}

    [[gnu::format(printf, 2, 3)]] void warn(const char* format, ...);
    [[gnu::format(printf, 2, 3)]] void error(const char* format, ...);
    // Suppressed ones included.
    long count() const { return m_count; }
    void reset() { m_count = 0; }

private:
    [[gnu::format(printf, 3, 0)]] void send(Severity severity, const char* format, va_list arguments);

    AtCap m_atCap;
    long m_count = 0;
};

} // namespace db
