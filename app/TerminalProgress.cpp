#include "TerminalProgress.h"

#include "platform/utility/cppString.h"

#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <string>

namespace app {

namespace {

constexpr std::chrono::milliseconds kRedrawInterval(100);
constexpr size_t kDefaultWidth = 80;
// What a terminal echoes for Ctrl-C.
constexpr int kEchoColumns = 2;

// Of the line on the terminal now, for clearOnSignal(): a signal handler may touch only lock-free atomics.
std::atomic<int> lineDescriptor{-1};
std::atomic<int> lineColumns{0};
std::atomic<int> lineWidth{0};
static_assert(std::atomic<int>::is_always_lock_free);

size_t terminalWidth(FILE* terminal)
{
    winsize size{};
    if (ioctl(fileno(terminal), TIOCGWINSZ, &size) != 0 || size.ws_col == 0) return kDefaultWidth;
    return size.ws_col;
}

bool continuesCharacter(char c)
{
    return (static_cast<unsigned char>(c) & 0xc0) == 0x80;
}

// Cuts `line` to at most `columns` characters of UTF-8, and returns how many it keeps.
size_t cutToColumns(std::string& line, size_t columns)
{
    size_t kept = 0;
    for (size_t at = 0; at < line.size(); ++at) {
        if (continuesCharacter(line[at])) continue;
        if (kept == columns) {
            line.resize(at);
            break;
        }
        ++kept;
    }
    return kept;
}

} // namespace

TerminalProgress::TerminalProgress(FILE* stream) : m_terminal(stream && isatty(fileno(stream)) ? stream : nullptr) {}

void TerminalProgress::show(const db::Progress& progress)
{
    if (!m_terminal) return;
    if (progress.ended) {
        clear();
        m_lastDraw = {};
        return;
    }
    const auto now = std::chrono::steady_clock::now();
    if (now - m_lastDraw < kRedrawInterval) return;
    m_lastDraw = now;

    std::string line = cppFormat("%.*s: %d%%", static_cast<int>(progress.task.size()), progress.task.data(),
                                 static_cast<int>(progress.share * 100));
    // A line as wide as the terminal would move the cursor to the next.
    const size_t columns = cutToColumns(line, terminalWidth(m_terminal) - 1);
    if (columns < m_columns) line.append(m_columns - columns, ' ');
    // Known before it shows, so that a signal that comes as soon as it shows takes all of it away.
    lineWidth = static_cast<int>(terminalWidth(m_terminal));
    lineDescriptor = fileno(m_terminal);
    lineColumns = static_cast<int>(std::max(columns, m_columns));
    fprintf(m_terminal, "\r%s", line.c_str());
    m_columns = columns;
    fflush(m_terminal);
}

void TerminalProgress::clear()
{
    if (m_columns == 0) return;
    lineColumns = 0;
    fprintf(m_terminal, "\r%*s\r", static_cast<int>(m_columns), "");
    m_columns = 0;
    fflush(m_terminal);
}

void TerminalProgress::clearOnSignal() noexcept
{
    const int descriptor = lineDescriptor;
    const int columns = std::min(lineColumns.exchange(0) + kEchoColumns, lineWidth - 1);
    if (descriptor < 0 || columns <= kEchoColumns) return;
    std::array<char, 64> blanks{};
    blanks.fill(' ');
    // Only write() may be called here; a line that it can't take away stays.
    const auto put = [descriptor](const char* bytes, size_t count) {
        return write(descriptor, bytes, count) == static_cast<ssize_t>(count);
    };
    bool written = put("\r", 1);
    for (int left = columns; written && left > 0; left -= static_cast<int>(blanks.size()))
        written = put(blanks.data(), std::min(static_cast<size_t>(left), blanks.size()));
    if (written) put("\r", 1);
}

} // namespace app
