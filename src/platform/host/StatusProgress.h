#pragma once

// The progress of a long read or write, in the status bar of the host's window. The widgets are there for as long as
// the object lives; without a window there are none, and the calls do nothing.

#include <chrono>
#include <cstdint>
#include <memory>

class QObject;

class StatusProgress {
public:
    StatusProgress(const StatusProgress&) = delete;
    StatusProgress& operator=(const StatusProgress&) = delete;

    bool isShown() const { return m_widgets != nullptr; }

protected:
    struct Widgets;

    StatusProgress();
    ~StatusProgress();

    // True at most ten times a second.
    bool isDue();
    void showBar(int maximum);
    // Sets the bar and lets the interface catch up.
    void showValue(int value);

    std::unique_ptr<Widgets> m_widgets;

private:
    std::chrono::steady_clock::time_point m_lastUpdate = std::chrono::steady_clock::now();
};

// The bytes read of a file, beside a button that calls the slot abort_reading() of `reader`.
class ReadProgress : public StatusProgress {
public:
    ReadProgress(int64_t fileSize, const char* abortToolTip, QObject* reader);

    // At most ten times a second, shows the position and processes events, the latter also without a window.
    void update(int64_t position);

private:
    // A bar counts in 32 bits, so one of its steps may be several bytes.
    int64_t m_bytesPerStep;
};

// The objects written, shown at each thousandth of the total but no more often than every 65536.
class WriteProgress : public StatusProgress {
public:
    explicit WriteProgress(uint64_t total);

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
    SectionProgress(const char* format, int count);

    void advance()
    {
        if (++m_items % kItemsPerCheck == 0) update();
    }

private:
    static constexpr int64_t kItemsPerCheck = 256;

    void update();

    int64_t m_items = 0;
};
