#include "platform/host/StatusProgress.h"

#include "platform/host/application.h"
#include "platform/utility/cppNumber.h"

#include <QMainWindow>
#include <QPointer>
#include <QProgressBar>
#include <QStatusBar>
#include <QToolButton>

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

} // namespace

// The pointers turn null if the host destroys its window first.
struct StatusProgress::Widgets {
    QPointer<QProgressBar> bar;
    QPointer<QToolButton> button;
};

StatusProgress::StatusProgress()
{
    if (!appWindow()) return;
    m_widgets = std::make_unique<Widgets>();
    m_widgets->bar = new QProgressBar(appWindow()->statusBar());
    m_widgets->bar->setMaximumWidth(kBarWidth);
}

StatusProgress::~StatusProgress()
{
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

ReadProgress::ReadProgress(int64_t fileSize, const char* abortToolTip, QObject* reader)
    : m_bytesPerStep(fileSize / (int64_t{INT_MAX} + 1) + 1)
{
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
    QObject::connect(button, SIGNAL(clicked()), reader, SLOT(abort_reading()));
    button->show();
    db::processEvents();
}

void ReadProgress::update(int64_t position)
{
    if (isDue()) showValue(cppClampToInt(position / m_bytesPerStep));
}

WriteProgress::WriteProgress(uint64_t total)
    : m_total(total), m_step(std::max(total / kWriteRange, kLeastWriteStep)), m_next(m_step)
{
    if (!isShown()) return;
    appWindow()->statusBar()->clearMessage();
    m_widgets->bar->setMaximumHeight(kBarHeight);
    showBar(kWriteRange);
    showValue(0);
}

void WriteProgress::update()
{
    m_next = m_done + m_step;
    if (isShown() && m_total != 0) showValue(static_cast<int>(std::min(m_done, m_total) * kWriteRange / m_total));
}

SectionProgress::SectionProgress(const char* format, int count)
{
    if (!isShown()) return;
    m_widgets->bar->setMaximumHeight(kBarHeight);
    m_widgets->bar->setFormat(format);
    showBar(count);
    db::processEvents();
}

void SectionProgress::update()
{
    if (isShown() && isDue()) showValue(cppClampToInt(m_items));
}
