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

void MessageCap::warn(const char* format, ...)
{
    DB_WITH_ARGUMENTS(send(Severity::Warning, format, arguments));
}

void MessageCap::error(const char* format, ...)
{
    DB_WITH_ARGUMENTS(send(Severity::Error, format, arguments));
}

void MessageCap::send(Severity severity, const char* format, va_list arguments)
{
    const bool reachesCap = ++m_count == m_MaxErrCount;
    if (m_count < m_MaxErrCount || (reachesCap && m_atCap == AtCap::Given))
        deliver({severity, cppVFormat(format, arguments), false});
    if (reachesCap) {
        const char* kind = severity == Severity::Error ? "errors" : "warnings";
        deliver({severity, cppFormat("Further %s will be suppressed\n", kind), false});
    }
}

} // namespace db
