#include "platform/host/messages.h"

#include "platform/utility/cppException.h"
#include "platform/utility/cppString.h"

#include <cstdio>
#include <memory>
#include <mutex>
#include <utility>

// Runs a statement with the function's variable arguments as `arguments`; only a macro can open them.
#define DB_WITH_ARGUMENTS(statement)                                                                                   \
    va_list arguments;                                                                                                 \
    va_start(arguments, format);                                                                                       \
    statement;                                                                                                         \
    va_end(arguments)

namespace db {

namespace {

struct Channel {
    std::recursive_mutex mutex;
    MessageHandler handler;
};

Channel& channel()
{
    static Channel instance;
    return instance;
}

void deliver(const Message& message)
{
    const std::scoped_lock lock(channel().mutex);
    if (channel().handler) return channel().handler(message);
    fwrite(message.text.data(), 1, message.text.size(), message.severity >= Severity::Warning ? stderr : stdout);
}

const char* kindOf(Severity severity, long count)
{
    const bool plural = count != 1;
    switch (severity) {
    case Severity::Error: return plural ? "errors" : "error";
    case Severity::Warning: return plural ? "warnings" : "warning";
    default: return plural ? "messages" : "message";
    }
}

} // namespace

int m_MaxErrCount = 100;

MessageHandler setMessageHandler(MessageHandler handler)
{
    const std::scoped_lock lock(channel().mutex);
    return std::exchange(channel().handler, std::move(handler));
}

void info(const char* format, ...)
{
    DB_WITH_ARGUMENTS(deliver({Severity::Info, cppVFormat(format, arguments), true}));
}

void msg(const char* format, ...)
{
    DB_WITH_ARGUMENTS(deliver({Severity::Plain, cppVFormat(format, arguments), true}));
}

void warn(const char* format, ...)
{
    DB_WITH_ARGUMENTS(deliver({Severity::Warning, cppVFormat(format, arguments), true}));
}

void error(const char* format, ...)
{
    DB_WITH_ARGUMENTS(deliver({Severity::Error, cppVFormat(format, arguments), true}));
}

void infoNoPrompt(const char* format, ...)
{
    DB_WITH_ARGUMENTS(deliver({Severity::Info, cppVFormat(format, arguments), false}));
}

void msgNoPrompt(const char* format, ...)
{
    DB_WITH_ARGUMENTS(deliver({Severity::Plain, cppVFormat(format, arguments), false}));
}

void warnNoPrompt(const char* format, ...)
{
    DB_WITH_ARGUMENTS(deliver({Severity::Warning, cppVFormat(format, arguments), false}));
}

void errorNoPrompt(const char* format, ...)
{
    DB_WITH_ARGUMENTS(deliver({Severity::Error, cppVFormat(format, arguments), false}));
}

void OutputNoPrompt(const char* text)
{
    deliver({Severity::Plain, cppText(text), false});
}

void reportException(const char* file, int line)
{
    try {
        throw;
    } catch (cppException* caught) {
        const std::unique_ptr<cppException> exception(caught);
        error("%s%s", exception->what(), cppText(exception->what()).ends_with('\n') ? "" : "\n");
    } catch (const std::exception& exception) {
        error("System exception: %s\n", exception.what());
    } catch (const std::string& text) {
        error("System exception: %s\n", text.c_str());
    } catch (...) {
        error("Unknown exception (file: %s line: %d)!\n", cppException("", file, line).file(), line);
    }
}

void MessageCap::msg(const char* format, ...)
{
    DB_WITH_ARGUMENTS(send(Severity::Plain, format, arguments));
}

void MessageCap::warn(const char* format, ...)
{
    DB_WITH_ARGUMENTS(send(Severity::Warning, format, arguments));
}

void MessageCap::error(const char* format, ...)
{
    DB_WITH_ARGUMENTS(send(Severity::Error, format, arguments));
}

MessageCap::MessageCap(MessageCap&& other) noexcept
    : m_atCap(other.m_atCap), m_limit(other.m_limit), m_closing(other.m_closing), m_count(other.m_count),
      m_leftOut(std::exchange(other.m_leftOut, 0)), m_severity(other.m_severity), m_first(std::move(other.m_first))
{}

MessageCap& MessageCap::operator=(MessageCap&& other)
{
    if (this == &other) return *this;
    close();
    m_atCap = other.m_atCap;
    m_limit = other.m_limit;
    m_closing = other.m_closing;
    m_count = other.m_count;
    m_leftOut = std::exchange(other.m_leftOut, 0);
    m_severity = other.m_severity;
    m_first = std::move(other.m_first);
    return *this;
}

MessageCap::~MessageCap()
{
    try {
        close();
    } catch (...) {
        // A handler that fails can't be told of it here.
    }
}

void MessageCap::send(Severity severity, const char* format, va_list arguments)
{
    const long limit = m_limit == kHostCap ? m_MaxErrCount : m_limit;
    const bool reachesCap = ++m_count == limit;
    m_severity = severity;
    if (m_count < limit || (reachesCap && m_atCap == AtCap::Given)) {
        const std::string text = cppVFormat(format, arguments);
        if (m_first.empty()) m_first = text;
        deliver({severity, text, false});
    } else {
        ++m_leftOut;
    }
    if (!reachesCap) return;
    if (m_closing) return deliver({m_closing->severity, cppText(m_closing->text), false});
    deliver({severity, cppFormat("Further %s will be suppressed\n", kindOf(severity, 2)), false});
}

void MessageCap::close()
{
    if (m_leftOut == 0) return;
    std::string text = cppFormat("Suppressed %ld more %s", m_leftOut, kindOf(m_severity, m_leftOut));
    if (!m_first.empty())
        text += " like: " + m_first + (m_first.ends_with('\n') ? "" : "\n");
    else
        text += '\n';
    m_leftOut = 0;
    deliver({m_severity, text, false});
}

void MessageCap::reset()
{
    close();
    m_count = 0;
}

MessageCaps& MessageCaps::operator=(MessageCaps&& other)
{
    if (this == &other) return *this;
    close();
    m_atCap = other.m_atCap;
    m_caps = std::move(other.m_caps);
    return *this;
}

void MessageCaps::msg(const char* format, ...)
{
    DB_WITH_ARGUMENTS(give(Severity::Plain, format, arguments));
}

void MessageCaps::give(Severity severity, const char* format, va_list arguments)
{
    of(format).send(severity, format, arguments);
}

void MessageCaps::warn(const char* format, ...)
{
    DB_WITH_ARGUMENTS(of(format).send(Severity::Warning, format, arguments));
}

void MessageCaps::error(const char* format, ...)
{
    DB_WITH_ARGUMENTS(of(format).send(Severity::Error, format, arguments));
}

void MessageCaps::close()
{
    for (auto& [format, cap] : m_caps) cap.close();
}

void MessageCaps::reset()
{
    close();
    m_caps.clear();
}

MessageCap& MessageCaps::of(const char* kind)
{
    // A reader has a few dozen kinds at most.
    for (auto& [known, cap] : m_caps) {
        if (known == kind) return cap;
    }
    return m_caps.emplace_back(kind, MessageCap(m_atCap)).second;
}

} // namespace db
