/*
 * Checks RunResponsive, which runs a callable off the calling thread and returns its value while
 * the GUI thread keeps serving paints and timers. During the work a wait cursor is set, and it is
 * taken back afterwards. User input posted meanwhile is held until the work finishes and is
 * delivered after it. Exceptions thrown by the work reach the caller.
 */
#include "ui/gui/responsive.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QTimer>
#include <QWidget>

#include <atomic>
#include <chrono>
#include <stdexcept>
#include <thread>

namespace zandrel {
namespace {

using namespace std::chrono_literals;

// The counters are atomic because the worker reads them while the GUI thread bumps them.
class CountingWidget : public QWidget {
public:
    std::atomic<int> Paints{0};
    std::atomic<int> Keys{0};

protected:
    void paintEvent(QPaintEvent*) override { ++Paints; }
    void keyPressEvent(QKeyEvent*) override { ++Keys; }
};

// Waits on the worker until `condition` holds (the GUI thread has to make it true), or gives up.
template <typename Condition>
bool WaitFor(Condition condition)
{
    // 500 tries of 10 ms give up after about 5 s, so a frozen GUI fails the test rather than
    // hanging it.
    for (int i = 0; i < 500 && !condition(); ++i)
        std::this_thread::sleep_for(10ms);
    return condition();
}

TEST(Responsive, WindowsPaintAndTimersRunWhileTheWorkWaits)
{
    CountingWidget widget;
    widget.resize(100, 100);
    widget.show();
    QApplication::processEvents();
    // Taken after the first show has been painted, so only repaints made during the work count.
    const int paintsBefore = widget.Paints;

    std::atomic<int> ticks{0};
    bool busyCursorSeen = false;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] {
        ++ticks;
        widget.update();
        // The cursor is sampled on the GUI thread while the work runs, since it must be gone once
        // RunResponsive returns.
        busyCursorSeen = busyCursorSeen || (QGuiApplication::overrideCursor() &&
                                            QGuiApplication::overrideCursor()->shape() == Qt::WaitCursor);
    });
    timer.start(5);

    const std::thread::id gui = std::this_thread::get_id();
    std::thread::id workerThread;
    // the work itself waits until the GUI thread has ticked and painted: a frozen window never lets it go
    const bool sawGuiWork = RunResponsive([&] {
        workerThread = std::this_thread::get_id();
        return WaitFor([&] { return ticks >= 3 && widget.Paints > paintsBefore; });
    });
    timer.stop();
    EXPECT_TRUE(sawGuiWork);
    EXPECT_NE(workerThread, gui);
    EXPECT_TRUE(busyCursorSeen);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr) << "the busy cursor is taken back";
}

TEST(Responsive, UserInputWaitsUntilTheWorkIsDone)
{
    CountingWidget widget;
    widget.show();
    QApplication::processEvents();
    std::atomic<bool> posted{false};
    QTimer::singleShot(0, [&] {
        QCoreApplication::postEvent(&widget, new QKeyEvent(QEvent::KeyPress, Qt::Key_Left, Qt::NoModifier));
        posted = true;
    });
    const int keysDuringWork = RunResponsive([&] {
        WaitFor([&] { return posted.load(); });
        std::this_thread::sleep_for(100ms);  // time for a wrongly delivered key to arrive
        return widget.Keys.load();
    });
    EXPECT_TRUE(posted);
    // Zero means the key posted during the work was not delivered while the work was still
    // running.
    EXPECT_EQ(keysDuringWork, 0);
    QApplication::processEvents();
    EXPECT_EQ(widget.Keys, 1) << "held, not lost";
}

TEST(Responsive, ResultsAndErrorsComeBackInOrder)
{
    std::vector<int> order;
    for (int i = 0; i < 3; ++i)
        order.push_back(RunResponsive([i] {
            // The calls sleep 30, 20 and 10 ms, yet each still yields its own value in call order.
            std::this_thread::sleep_for(std::chrono::milliseconds(30 - 10 * i));
            return i;
        }));
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2}));

    std::string text = RunResponsive([] { return std::string("reply"); });
    EXPECT_EQ(text, "reply");
    bool ran = false;
    // Work that returns nothing is accepted.
    RunResponsive([&] { ran = true; });
    EXPECT_TRUE(ran);
    // The cursor must also be restored when the work throws.
    EXPECT_THROW(RunResponsive([]() -> int { throw std::runtime_error("lost connection"); }), std::runtime_error);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

}  // namespace
}  // namespace zandrel
