/*
 * Shows the progress of a task as a bar in the host's status bar and as calls to the host's
 * handler. A subclass counts its work and calls update() now and then, which reports the share and
 * sets the bar. showValue() also processes Qt events, which is how a click on the abort button
 * gets through during a read. An abort asked for through requestAbort() takes another way: a flag
 * that the innermost read picks up at its next update or while it waits for input.
 */
#include "platform/host/StatusProgress.h"

#include "platform/host/application.h"
#include "platform/utility/cppNumber.h"
#include "platform/utility/cppStreamReader.h"

#include <QMainWindow>
#include <QMetaObject>
#include <QPointer>
#include <QProgressBar>
#include <QStatusBar>
#include <QToolButton>

#include <algorithm>
#include <atomic>
#include <utility>

// Qt's macro works only outside a namespace. Without it, a static link would drop the images.
static void linkImages()
{
    Q_INIT_RESOURCE(images);
}

namespace {

constexpr int kBarWidth = 200;
constexpr int kBarHeight = 20;
constexpr int kWriteRange = 1000;
constexpr uint64_t kLeastWriteStep = 65536;
constexpr std::chrono::milliseconds kUpdateInterval(100);

void removeWidget(QWidget* widget)
{
    if (widget) widget->hide();
    delete widget;
}

db::ProgressHandler& progressHandler()
{
    static db::ProgressHandler handler;
    return handler;
}

// A signal handler may touch only lock-free atomics.
std::atomic<int> readsInProgress{0};
std::atomic<bool> abortAsked{false};
static_assert(std::atomic<int>::is_always_lock_free && std::atomic<bool>::is_always_lock_free);

// The read that began last of those in progress.
std::atomic<ReadProgress*> innermostRead{nullptr};

} // namespace

namespace db {

ProgressHandler setProgressHandler(ProgressHandler handler)
{
    return std::exchange(progressHandler(), std::move(handler));
}

bool requestAbort()
{
    // The first test leaves no flag behind when nothing is being read; exchange() returns the old
    // value, so a repeated request gives false.
    return readsInProgress.load() > 0 && !abortAsked.exchange(true);
}

} // namespace db

// The pointers turn null if the host destroys its window first.
struct StatusProgress::Widgets {
    QPointer<QProgressBar> bar;
    QPointer<QToolButton> button;
};

StatusProgress::StatusProgress(std::string task) : m_task(std::move(task))
{
    if (!appWindow()) return;
    m_widgets = std::make_unique<Widgets>();
    m_widgets->bar = new QProgressBar(appWindow()->statusBar());
    m_widgets->bar->setMaximumWidth(kBarWidth);
}

StatusProgress::~StatusProgress()
{
    // A task that stopped early is also said to be at 1.0, as nothing here knows whether it
    // finished.
    if (m_reported && progressHandler()) progressHandler()({m_task, 1.0, true});
    if (!m_widgets) return;
    removeWidget(m_widgets->bar);
    removeWidget(m_widgets->button);
}

bool StatusProgress::isDue()
{
    const auto now = std::chrono::steady_clock::now();
    if (now - m_lastUpdate < kUpdateInterval) return false;
    m_lastUpdate = now;
    return true;
}

void StatusProgress::showBar(int maximum)
{
    appWindow()->statusBar()->insertWidget(0, m_widgets->bar);
    m_widgets->bar->setRange(0, maximum);
    m_widgets->bar->show();
}

void StatusProgress::showValue(int value)
{
    if (m_widgets && m_widgets->bar) m_widgets->bar->setValue(value);
    db::processEvents();
}

void StatusProgress::report(int64_t done, int64_t total)
{
    if (!progressHandler() || total <= 0) return;
    m_reported = true;
    progressHandler()({m_task, static_cast<double>(std::clamp<int64_t>(done, 0, total)) / total, false});
}

// The step is chosen so that the bar's range fits an int: 3,000,000,000 bytes give 3,000,000,000 /
// 2,147,483,648 + 1 = 2 bytes per step and a range of 1,500,000,000, while a file below
// 2,147,483,648 bytes keeps a step of 1.
ReadProgress::ReadProgress(std::string task, int64_t fileSize, const char* abortToolTip, QObject* reader, Events events)
    : StatusProgress(std::move(task)), m_outer(innermostRead.exchange(this)), m_fileSize(fileSize),
      m_bytesPerStep(fileSize / (int64_t{INT_MAX} + 1) + 1), m_reader(reader), m_events(events)
{
    cppStreamReader::setWaitHandler(passOnAbortWhileWaiting);
    // What was asked of a read that has ended is not for this one.
    if (readsInProgress++ == 0) abortAsked = false;
    if (!isShown()) return;
    showBar(cppClampToInt(fileSize / m_bytesPerStep));

    linkImages();
    QStatusBar* statusBar = appWindow()->statusBar();
    auto* button = new QToolButton(statusBar);
    m_widgets->button = button;
    button->setAutoRaise(true);
    statusBar->insertWidget(1, button);
    button->setIcon(QIcon(":/images/editcut.png"));
    button->setToolTip(abortToolTip);
    // Connected by name, so the reader must declare a slot abort_reading().
    QObject::connect(button, SIGNAL(clicked()), reader, SLOT(abort_reading()));
    button->show();
    db::processEvents();
}

ReadProgress::~ReadProgress()
{
    // Reads must end in the reverse order of their beginning, or this would make a finished one
    // the innermost.
    innermostRead = m_outer;
    if (--readsInProgress == 0) abortAsked = false;
}

void ReadProgress::passOnAbort()
{
    // The load is a cheap test, since update() comes here on each call; exchange() then makes one
    // request lead to one call of the slot.
    if (abortAsked.load(std::memory_order_relaxed) && abortAsked.exchange(false))
        QMetaObject::invokeMethod(m_reader, "abort_reading");
}

void ReadProgress::passOnAbortWhileWaiting()
{
    if (ReadProgress* read = innermostRead) read->passOnAbort();
}

void ReadProgress::update(int64_t position)
{
    // Comes before isDue(), so that an abort doesn't wait for the next turn of the clock.
    passOnAbort();
    if (!isDue()) return;
    report(position, m_fileSize);
    if (isShown() || m_events == Events::EvenWithoutWindow) showValue(cppClampToInt(position / m_bytesPerStep));
}

// A total of 100,000,000 gives steps of 100,000; one of 1,000,000 would give 1,000 and takes
// 65,536 instead.
WriteProgress::WriteProgress(std::string task, uint64_t total)
    : StatusProgress(std::move(task)), m_total(total), m_step(std::max(total / kWriteRange, kLeastWriteStep)),
      m_next(m_step)
{
    if (!isShown()) return;
    appWindow()->statusBar()->clearMessage();
    m_widgets->bar->setMaximumHeight(kBarHeight);
    showBar(kWriteRange);
    showValue(0);
}

void WriteProgress::update()
{
    // Counted from m_done, so a large advance() leads to one update and not to several in a row.
    m_next = m_done + m_step;
    if (m_total == 0) return;
    report(static_cast<int64_t>(std::min(m_done, m_total)), static_cast<int64_t>(m_total));
    if (isShown()) showValue(static_cast<int>(std::min(m_done, m_total) * kWriteRange / m_total));
}

SectionProgress::SectionProgress(std::string task, const char* format, int count)
    : StatusProgress(std::move(task)), m_count(count)
{
    if (!isShown()) return;
    m_widgets->bar->setMaximumHeight(kBarHeight);
    m_widgets->bar->setFormat(format);
    showBar(count);
    db::processEvents();
}

void SectionProgress::update()
{
    if (!isDue()) return;
    report(m_items, m_count);
    if (isShown()) showValue(cppClampToInt(m_items));
}
