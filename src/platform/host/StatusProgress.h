#pragma once

// The progress of a long read or write, in the status bar of the host's window. The widgets are there for as long as
// the object lives; without a window there are none. A host without a window may hear of the progress through a
// handler instead, and stop a read as its abort button would.

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

class QObject;

namespace db {

struct Progress {
    // Such as "Reading chip.gds".
    std::string_view task;
    // Of the work, from 0 to 1.
    double share;
    // Said once, after the last report of a task.
    bool ended;
};

using ProgressHandler = std::function<void(const Progress&)>;

// Returns the handler it replaces. Reports come from the thread that reads or writes, no more often than a bar
// would change, and none for a task that ends before its first update.
ProgressHandler setProgressHandler(ProgressHandler handler);

// Asks the read in progress to stop at its next update, through the slot abort_reading() as its button would. False
// when no read can be stopped, or one was asked already. Safe in a signal handler.
bool requestAbort();

} // namespace db

class StatusProgress {
public:
    StatusProgress(const StatusProgress&) = delete;
    StatusProgress& operator=(const StatusProgress&) = delete;

    bool isShown() const { return m_widgets != nullptr; }

protected:
    struct Widgets;

    explicit StatusProgress(std::string task);
    ~StatusProgress();

    // True at most ten times a second.
    bool isDue();
    void showBar(int maximum);
    // Sets the bar and lets the interface catch up.
    void showValue(int value);
    // Tells the host's handler, if there is one.
    void report(int64_t done, int64_t total);

    std::unique_ptr<Widgets> m_widgets;

private:
    std::chrono::steady_clock::time_point m_lastUpdate = std::chrono::steady_clock::now();
    std::string m_task;
    bool m_reported = false;
};

// The bytes read of a file, beside a button that calls the slot abort_reading() of `reader`.
class ReadProgress : public StatusProgress {
public:
    enum class Events { EvenWithoutWindow, OnlyWithWindow };

    ReadProgress(std::string task, int64_t fileSize, const char* abortToolTip, QObject* reader,
                 Events events = Events::EvenWithoutWindow);
    ~ReadProgress();

    // Passes on an abort that was asked for, and at most ten times a second shows the position and processes events.
    void update(int64_t position);

private:
    // Also while the read waits for input, which a signal interrupts.
    void passOnAbort();
    static void passOnAbortWhileWaiting();

    // The read that this one runs inside, if any.
    ReadProgress* m_outer;
    int64_t m_fileSize;
    // A bar counts in 32 bits, so one of its steps may be several bytes.
    int64_t m_bytesPerStep;
    QObject* m_reader;
    Events m_events;
};

// The objects written, shown at each thousandth of the total but no more often than every 65536.
class WriteProgress : public StatusProgress {
public:
    WriteProgress(std::string task, uint64_t total);

    void advance(uint64_t objects = 1)
    {
        m_done += objects;
        if (m_done >= m_next) update();
    }

private:
    void update();

    uint64_t m_total;
    uint64_t m_step;
    uint64_t m_next;
    uint64_t m_done = 0;
};

// The items read of a section that announces their count. `format` is the bar's text, such as "Nets: %p%".
class SectionProgress : public StatusProgress {
public:
    SectionProgress(std::string task, const char* format, int count);

    void advance()
    {
        if (++m_items % kItemsPerCheck == 0) update();
    }

private:
    static constexpr int64_t kItemsPerCheck = 256;

    void update();

    int64_t m_items = 0;
    int64_t m_count;
};
