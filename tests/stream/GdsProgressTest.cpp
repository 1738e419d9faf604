/*
 * Checks what a user sees while a GDS file is read or written: a progress bar and an abort button
 * in the status bar of a real window, and the values given to a progress handler. The fixture owns
 * the application and the window and registers the window with the host. A timer without delay
 * lets a test act from inside a read or write, whenever that call processes events.
 */
#include "GdsBytes.h"
#include "platform/cdb/techFile.h"
#include "platform/host/StatusProgress.h"
#include "platform/host/application.h"
#include "stream/io_GdsIn.h"
#include "stream/io_GdsOut.h"
#include "support/Fixture.h"

#include <QApplication>
#include <QMainWindow>
#include <QProgressBar>
#include <QStatusBar>
#include <QThread>
#include <QTimer>
#include <QToolButton>

#include <tuple>
#include <vector>

using namespace gdstest;

namespace {

class GdsProgress : public test::Fixture {
protected:
    GdsProgress()
    {
        setAppWindow(&m_window);
        m_window.show();
    }
    // Runs before the members are destroyed, so the host lets go of the window while it still
    // exists.
    ~GdsProgress() override { setAppWindow(nullptr); }

    QProgressBar* bar() const { return m_window.statusBar()->findChild<QProgressBar*>(); }
    QToolButton* button() const { return m_window.statusBar()->findChild<QToolButton*>(); }

    // The action runs whenever events are processed.
    void whileBusy(const std::function<void()>& action)
    {
        m_timer.callOnTimeout(action);
        m_timer.start(0);
    }

private:
    // Members are built in the order of declaration, so the platform is set before QApplication
    // picks one. QApplication keeps a reference to the argument count, which therefore has to live
    // as long.
    int m_argc = qputenv("QT_QPA_PLATFORM", "offscreen") ? 1 : 0;
    char m_name[5] = "test";
    char* m_argv[2] = {m_name, nullptr};
    QApplication m_application{m_argc, m_argv};
    QMainWindow m_window;
    QTimer m_timer;
};

TEST_F(GdsProgress, TheAbortButtonEndsAReadAndTheWidgetsGo)
{
    std::string boxes;
    for (int i = 0; i < 5000; ++i) boxes += box(1, 0, 0, 1, 1);
    const std::string bytes = library(structure("A", boxes));
    whileBusy([&] {
        ASSERT_TRUE(bar() && bar()->isVisible() && button() && button()->isVisible());
        EXPECT_EQ(bar()->maximum(), static_cast<int>(bytes.size()));
        EXPECT_EQ(button()->toolTip(), "Abort GDS import");
        EXPECT_FALSE(button()->icon().pixmap(16).isNull());
        if (bar()->value() > 0)
            button()->click();
        else
            QThread::msleep(110);
    });

    io_GdsIn reader;
    EXPECT_EQ(test::raisedBy([&] { reader.gdsRead(lib, writeFile("in.gds", bytes).c_str()); }), "Import GDS aborted");
    EXPECT_EQ(messages.warnings, "Import GDS aborted!\n");
    EXPECT_FALSE(bar() || button());
    // Strictly between: the read stopped early, yet what it had read by then stays in the cell.
    EXPECT_THAT(lib->dbFindCellViewByName("A", "layout")->getNumShapes(),
                testing::AllOf(testing::Gt(0U), testing::Lt(5000U)));
}

TEST_F(GdsProgress, AWriteShowsItsShareOfTheObjects)
{
    cdb::cellView* top = lib->dbOpenCellView("TOP", "layout", 'w');
    const short layer = lib->tech()->getLayerNum({1, 0}, true);
    for (int i = 0; i < 100'000; ++i) top->dbCreateRect({0, 0, 1, 1}, layer);
    std::set<int> shown;
    // A missing bar counts as -1, so the expected set also shows that one was there.
    whileBusy([&] { shown.insert(bar() ? bar()->value() : -1); });
    std::vector<std::tuple<std::string, double, bool>> reported;
    const db::ProgressHandler previous = db::setProgressHandler(
        [&](const db::Progress& progress) { reported.emplace_back(progress.task, progress.share, progress.ended); });

    io_GdsOut writer("/dev/null");
    writer.gdsWrite(lib);
    // The handler refers to local variables and must not outlive them.
    db::setProgressHandler(previous);
    // The share 0.65536 is 65,536 of the 100,000 objects, which is 655 in whole thousandths.
    EXPECT_THAT(shown, testing::ElementsAre(0, 655));
    EXPECT_FALSE(bar());
    EXPECT_THAT(reported, testing::ElementsAre(std::tuple("Writing /dev/null", 0.65536, false),
                                               std::tuple("Writing /dev/null", 1.0, true)));
}

TEST_F(GdsProgress, TheBarOfAFileBeyond32BitsKeepsItsProportion)
{
    io_GdsIn reader;
    // 10 GiB is more than the int in which a QProgressBar counts, so the bar must work with scaled
    // numbers.
    ReadProgress progress("", int64_t{10} << 30, "", &reader);
    QThread::msleep(110);
    progress.update(int64_t{5} << 30);
    EXPECT_NEAR(1.0 * bar()->value() / bar()->maximum(), 0.5, 1e-6);
}

} // namespace
