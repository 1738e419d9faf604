/*
 * Stores the window that the host lends, which nothing here deletes, and measures time against one
 * shared start.
 */
#include "platform/host/application.h"

#include <QCoreApplication>

#include <chrono>

namespace {

using Clock = std::chrono::steady_clock;

QMainWindow* mainWindow = nullptr;

Clock::time_point& timerStart()
{
    static Clock::time_point start = Clock::now();
    return start;
}

} // namespace

int rule_hier = 0;

QMainWindow* appWindow()
{
    return mainWindow;
}

void setAppWindow(QMainWindow* window)
{
    mainWindow = window;
}

namespace db {

const char* m_version = LAYOUTIO_VERSION;

void processEvents()
{
    if (QCoreApplication::instance()) QCoreApplication::processEvents();
}

void startTimer()
{
    timerStart() = Clock::now();
}

double getElapsed()
{
    // Read before now(): on a first call this sets the start, which would otherwise lie after the
    // end and give a negative time.
    const Clock::time_point start = timerStart();
    return std::chrono::duration<double>(Clock::now() - start).count();
}

} // namespace db
