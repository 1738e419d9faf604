/*
 * Formats printf-style messages and passes them to the host's handler, or to stdout and stderr if
 * there is none. The free functions format and deliver at once. A MessageCap counts first: send()
 * delivers up to the limit, then one closing line, and close() sums up what was left out, with an
 * example. MessageCaps keeps one such cap for each format. A MessageRun collects the caps without
 * a run that send on its thread while it is current, and resets them at its end, so runs must end
 * in the reverse order of their making.
 */
#include "platform/host/messages.h"

#include "platform/utility/cppException.h"
#include "platform/utility/cppString.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <cwchar>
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

// The lock is held while the handler runs, so messages from several threads reach it one at a
// time. It is recursive because a handler that gives a message itself locks again on the same
// thread.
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

thread_local MessageRun* currentRun = nullptr;

bool isContinuationByte(char c)
{
    // In UTF-8 every byte after a character's first has the form 10xxxxxx. For the bytes C3 A9 of
    // one character the mask gives C0 and then 80, so only the second is a continuation.
    return (static_cast<unsigned char>(c) & 0xc0) == 0x80;
}

// Its start and its end, which often tells where in the input it was; no character is split.
std::string quoted(std::string_view text)
{
    // The text must be longer than kQuotedLength. Head and tail then take at most seven eighths of
    // that length and can't overlap.
    constexpr size_t kHead = kQuotedLength * 3 / 4;
    constexpr size_t kTail = kQuotedLength / 8;
    size_t head = kHead;
    while (head > 0 && isContinuationByte(text[head])) --head;
    size_t tail = text.size() - kTail;
    while (tail < text.size() && isContinuationByte(text[tail])) ++tail;
    return cppFormat("%.*s ...[%zu characters cut]... %.*s", static_cast<int>(head), text.data(), tail - head,
                     static_cast<int>(text.size() - tail), text.data() + tail);
}

// One conversion of a format, with the value it takes.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
template <class Value>
std::string formatOne(const std::string& spec, Value value)
{
    return cppFormat(spec.c_str(), value);
}
#pragma GCC diagnostic pop

// Whether a quoted byte would not show as itself: a control character other than tab and line feed, which a message
// of several lines holds.
bool isControl(char c)
{
    // Where char is signed, the bytes of UTF-8 characters beyond ASCII are negative and would pass
    // as less than 0x20 without the cast.
    const auto byte = static_cast<unsigned char>(c);
    return (byte < 0x20 && c != '\t' && c != '\n') || byte == 0x7f;
}

// printf, but with each long text that a %s is given cut down, and control characters in it escaped. A message that
// quotes nothing long or damaged, as nearly all do, is formatted in one call; the rest conversion by conversion, so
// the arguments are taken by the types that the format names.
std::string formatMessage(const char* format, va_list arguments)
{
    // Runs in two modes: with a null `text` it only finds out whether a quote needs care,
    // otherwise it also appends the result. Either way it must take every value by its promoted
    // type, as one wrong va_arg puts all later ones out of step.
    const auto walk = [format](va_list values, std::string* text) {
        bool needsCare = false;
        for (const char* at = format; *at != '\0';) {
            const char* percent = strchr(at, '%');
            if (!percent) {
                if (text) text->append(at);
                break;
            }
            if (text) text->append(at, percent);
            const char* end = percent + 1;
            std::string spec = "%";
            const auto copy = [&](const char* set) {
                const size_t n = strspn(end, set);
                spec.append(end, n);
                end += n;
            };
            copy("-+ #0'I");
            if (*end == '*') {
                // The width goes into the spec as digits, so that formatOne() has one value to
                // pass. A negative one works as in printf: -8 turns %*d into %-8d, which aligns to
                // the left.
                spec += std::to_string(va_arg(values, int));
                ++end;
            } else {
                copy("0123456789");
            }
            // A point without digits means a precision of 0, which atoi() also gives. A negative
            // one from `*` counts as none given.
            std::optional<int> precision;
            if (*end == '.') {
                ++end;
                if (*end == '*') {
                    precision = va_arg(values, int);
                    ++end;
                } else {
                    precision = atoi(end);
                    end += strspn(end, "0123456789");
                }
                if (*precision >= 0) spec += "." + std::to_string(*precision);
                if (*precision < 0) precision.reset();
            }
            const char* length = end;
            end += strspn(end, "hlLqjzZt");
            const std::string_view size(length, end);
            spec.append(length, end);
            const char conversion = *end;
            if (conversion == '\0') break;
            spec += conversion;
            ++end;
            at = end;
            // The value has been fetched by the time put() is called, so the scan stays in step
            // though it formats nothing.
            const auto put = [&](auto value) {
                if (text) *text += formatOne(spec, value);
            };
            // Variable arguments are promoted: char and short arrive as int and float as double,
            // so h and hh need no case of their own.
            switch (conversion) {
            case 'd':
            case 'i':
                if (size == "l")
                    put(va_arg(values, long));
                else if (size == "ll" || size == "q")
                    put(va_arg(values, long long));
                else if (size == "j")
                    put(va_arg(values, intmax_t));
                else if (size == "z" || size == "Z")
                    put(va_arg(values, ptrdiff_t));
                else if (size == "t")
                    put(va_arg(values, ptrdiff_t));
                else
                    put(va_arg(values, int));
                break;
            case 'o':
            case 'u':
            case 'x':
            case 'X':
                if (size == "l")
                    put(va_arg(values, unsigned long));
                else if (size == "ll" || size == "q")
                    put(va_arg(values, unsigned long long));
                else if (size == "j")
                    put(va_arg(values, uintmax_t));
                else if (size == "z" || size == "Z" || size == "t")
                    put(va_arg(values, size_t));
                else
                    put(va_arg(values, unsigned));
                break;
            case 'c': put(va_arg(values, int)); break;
            case 'e':
            case 'E':
            case 'f':
            case 'F':
            case 'g':
            case 'G':
            case 'a':
            case 'A':
                if (size == "L")
                    put(va_arg(values, long double));
                else
                    put(va_arg(values, double));
                break;
            case 'p': put(va_arg(values, void*)); break;
            case 'n': va_arg(values, void*); break;
            case 's':
                if (size == "l") {
                    put(va_arg(values, const wchar_t*));
                } else if (const char* quote = va_arg(values, const char*); !quote) {
                    put(quote);
                } else {
                    // One byte beyond the limit is enough to know that a quote is long. The
                    // precision bounds the read too: with %.5s at most 5 bytes are looked at, so
                    // such a text needs no terminating null.
                    const size_t most = precision ? std::min<size_t>(*precision, kQuotedLength + 1) : kQuotedLength + 1;
                    const std::string_view shown(quote, strnlen(quote, most));
                    if (shown.size() > kQuotedLength) {
                        needsCare = true;
                        if (text)
                            *text += cppEscapeControls(
                                quoted({quote, precision ? strnlen(quote, *precision) : strlen(quote)}));
                    } else if (std::ranges::any_of(shown, isControl)) {
                        needsCare = true;
                        if (text) *text += cppEscapeControls(shown);
                    } else {
                        put(quote);
                    }
                }
                break;
            default:
                // "%%", or a conversion that takes nothing.
                put(0);
            }
        }
        return needsCare;
    };

    // Walking uses up a va_list, so the scan gets a copy and `arguments` is still at the start for
    // the call that formats.
    va_list scan;
    va_copy(scan, arguments);
    const bool needsCare = walk(scan, nullptr);
    va_end(scan);
    if (!needsCare) return cppVFormat(format, arguments);
    std::string text;
    walk(arguments, &text);
    return text;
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
    DB_WITH_ARGUMENTS(deliver({Severity::Info, formatMessage(format, arguments), true}));
}

void msg(const char* format, ...)
{
    DB_WITH_ARGUMENTS(deliver({Severity::Plain, formatMessage(format, arguments), true}));
}

void warn(const char* format, ...)
{
    DB_WITH_ARGUMENTS(deliver({Severity::Warning, formatMessage(format, arguments), true}));
}

void error(const char* format, ...)
{
    DB_WITH_ARGUMENTS(deliver({Severity::Error, formatMessage(format, arguments), true}));
}

void infoNoPrompt(const char* format, ...)
{
    DB_WITH_ARGUMENTS(deliver({Severity::Info, formatMessage(format, arguments), false}));
}

void msgNoPrompt(const char* format, ...)
{
    DB_WITH_ARGUMENTS(deliver({Severity::Plain, formatMessage(format, arguments), false}));
}

void warnNoPrompt(const char* format, ...)
{
    DB_WITH_ARGUMENTS(deliver({Severity::Warning, formatMessage(format, arguments), false}));
}

void errorNoPrompt(const char* format, ...)
{
    DB_WITH_ARGUMENTS(deliver({Severity::Error, formatMessage(format, arguments), false}));
}

void OutputNoPrompt(const char* text)
{
    deliver({Severity::Plain, cppText(text), false});
}

void reportException(const char* file, int line)
{
    try {
        // Throws the exception in hand again to sort it by type. The function must therefore be
        // called while one is being handled; elsewhere this ends the program.
        throw;
    } catch (cppException* caught) {
        // Thrown as a pointer, so the catcher owns it; the unique_ptr frees it even if the handler
        // throws.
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

void MessageCap::info(const char* format, ...)
{
    DB_WITH_ARGUMENTS(send(Severity::Info, format, arguments));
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

MessageRun::MessageRun() : m_outer(std::exchange(currentRun, this)) {}

MessageRun::~MessageRun()
{
    for (MessageCap* cap : m_caps) {
        // Cleared first, as the cap may outlive the run. reset() then delivers the summary and
        // starts the count again, so the cap can speak in the next run.
        cap->m_run = nullptr;
        try {
            cap->reset();
        } catch (...) {
            // A handler that fails can't be told of it here.
        }
    }
    currentRun = m_outer;
}

MessageCap::MessageCap(MessageCap&& other) noexcept
    : m_atCap(other.m_atCap), m_limit(other.m_limit), m_closing(other.m_closing), m_count(other.m_count),
      m_leftOut(std::exchange(other.m_leftOut, 0)), m_severity(other.m_severity), m_first(std::move(other.m_first)),
      m_held(std::move(other.m_held)), m_run(std::exchange(other.m_run, nullptr))
{
    // The run knows its caps by address, so this one must take the old one's place, or the run
    // would later write to an object that may be gone.
    if (m_run) std::ranges::replace(m_run->m_caps, &other, this);
}

MessageCap& MessageCap::operator=(MessageCap&& other)
{
    if (this == &other) return *this;
    // What this cap still has to tell is delivered before it is overwritten. It then leaves its
    // own run, whose list would otherwise keep an entry for it.
    close();
    leaveRun();
    m_atCap = other.m_atCap;
    m_limit = other.m_limit;
    m_closing = other.m_closing;
    m_count = other.m_count;
    m_leftOut = std::exchange(other.m_leftOut, 0);
    m_severity = other.m_severity;
    m_first = std::move(other.m_first);
    m_held = std::move(other.m_held);
    m_run = std::exchange(other.m_run, nullptr);
    if (m_run) std::ranges::replace(m_run->m_caps, &other, this);
    return *this;
}

MessageCap::~MessageCap()
{
    try {
        close();
    } catch (...) {
        // A handler that fails can't be told of it here.
    }
    leaveRun();
}

void MessageCap::leaveRun()
{
    if (!m_run) return;
    std::erase(m_run->m_caps, this);
    m_run = nullptr;
}

void MessageCap::send(Severity severity, const char* format, va_list arguments)
{
    // A cap joins a run when it sends, not when it is made. While it belongs to one, an inner run
    // that begins later doesn't take it over.
    if (!m_run && currentRun) {
        currentRun->m_caps.push_back(this);
        m_run = currentRun;
    }
    const long limit = m_limit == kHostCap ? m_MaxErrCount : m_limit;
    // With a limit of 3 and AtCap::Given, messages 1 to 3 are delivered, the fourth brings the
    // closing line and is kept as the example, and after a fifth close() reports 2 suppressed.
    // With AtCap::Replaced the third is held: close() delivers it if no fourth comes; otherwise it
    // becomes the example, and after a fifth close() reports 3. A limit of 0 gives the closing
    // line at the first message.
    ++m_count;
    m_severity = severity;
    if (m_count < limit || (m_count == limit && m_atCap == AtCap::Given))
        return deliver({severity, formatMessage(format, arguments), false});
    // The closing line takes the place of the last message only if another comes, so that exactly as many messages
    // as the limit are all given.
    if (m_count == limit) {
        m_held = formatMessage(format, arguments);
        return;
    }
    if (m_count == limit + 1) {
        if (m_closing)
            deliver({m_closing->severity, cppText(m_closing->text), false});
        else
            deliver({severity, cppFormat("Further %s will be suppressed\n", kindOf(severity, 2)), false});
        if (m_held) {
            // The held message was never given, so it counts as left out and, as the earliest,
            // serves as the example.
            m_first = std::move(*m_held);
            m_held.reset();
            ++m_leftOut;
        }
    }
    if (m_first.empty()) m_first = formatMessage(format, arguments);
    ++m_leftOut;
}

// Clears its state before each delivery, so a second call, even after a handler that threw,
// doesn't repeat the message. The count stays, so a cap past its limit goes on suppressing until
// reset() opens it again.
void MessageCap::close()
{
    if (m_held) {
        const std::string held = std::move(*m_held);
        m_held.reset();
        deliver({m_severity, held, false});
    }
    if (m_leftOut == 0) return;
    std::string text = cppFormat("Suppressed %ld more %s", m_leftOut, kindOf(m_severity, m_leftOut));
    if (!m_first.empty())
        text += " like: " + m_first + (m_first.ends_with('\n') ? "" : "\n");
    else
        text += '\n';
    m_leftOut = 0;
    m_first.clear();
    deliver({m_severity, text, false});
}

void MessageCap::reset()
{
    close();
    m_count = 0;
}

MessageCaps::~MessageCaps()
{
    for (auto& [format, cap] : m_caps) {
        // One try for each cap, so that a handler that fails on one doesn't keep the others from
        // closing.
        try {
            cap.close();
        } catch (...) {
            // A handler that fails can't be told of it here.
        }
    }
}

MessageCaps& MessageCaps::operator=(MessageCaps&& other)
{
    if (this == &other) return *this;
    close();
    m_atCap = other.m_atCap;
    m_caps = std::move(other.m_caps);
    return *this;
}

void MessageCaps::info(const char* format, ...)
{
    DB_WITH_ARGUMENTS(give(Severity::Info, format, arguments));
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
    // Forgets the kinds as well, so each starts again with its full limit; close() alone keeps
    // their counts.
    m_caps.clear();
}

// The format is the key, so messages given with the same one share a count whatever values they
// quote. A new format gets a cap of its own, which follows m_atCap.
MessageCap& MessageCaps::of(const char* kind)
{
    // A reader has a few dozen kinds at most.
    for (auto& [known, cap] : m_caps) {
        if (known == kind) return cap;
    }
    return m_caps.emplace_back(kind, MessageCap(m_atCap)).second;
}

} // namespace db
