#include "ui/gui/server_ticker.h"

#include <linux/futex.h>
#include <pthread.h>
#include <sys/syscall.h>
#include <unistd.h>
#include <QCoreApplication>
#include <QEvent>
#include <QWindow>

namespace zandrel {

namespace {

// Sleeps until `due` on the monotonic clock (steady_clock's) unless `word` no longer holds `seen` or is
// woken (Wake); time_point::max(): no time limit.
void SleepUntil(std::atomic<std::uint32_t>& word, std::uint32_t seen, TServerTicker::TClock::time_point due)
{
    timespec until{};
    const bool limited = due != TServerTicker::TClock::time_point::max();
    if (limited) {
        const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(due.time_since_epoch()).count();
        until.tv_sec = static_cast<time_t>(ns / 1000000000);
        until.tv_nsec = static_cast<long>(ns % 1000000000);
    }
    syscall(SYS_futex, reinterpret_cast<std::uint32_t*>(&word), FUTEX_WAIT_BITSET_PRIVATE, seen,
            limited ? &until : nullptr, nullptr, FUTEX_BITSET_MATCH_ANY);
}

void Wake(std::atomic<std::uint32_t>& word)
{
    word.fetch_add(1, std::memory_order_release);
    syscall(SYS_futex, reinterpret_cast<std::uint32_t*>(&word), FUTEX_WAKE_PRIVATE, 1, nullptr, nullptr, 0);
}

}  // namespace

TServerTicker::TServerTicker(QWidget* widget, std::function<TClock::time_point()> frame, std::function<bool()> mayRun,
                             std::function<void()> stopped, std::function<void()> held)
    : FWidget(widget), FFrame(std::move(frame)), FMayRun(std::move(mayRun)), FStopped(std::move(stopped)),
      FHeld(std::move(held))
{
    FThread = std::thread([this] { Loop(); });
    pthread_setname_np(FThread.native_handle(), "zandrel-frames");
}

TServerTicker::~TServerTicker()
{
    SetFilter(false);
    {
        const std::lock_guard<std::mutex> lock(FMutex);
        FQuit = true;
        FRun = false;
    }
    Wake(FWakes);
    FThread.join();
}

void TServerTicker::Loop()
{
    for (;;) {
        // Read before the state: a change made after it wakes the sleep below or keeps it from starting.
        const std::uint32_t seen = FWakes.load(std::memory_order_acquire);
        TClock::time_point due;
        {
            const std::lock_guard<std::mutex> lock(FMutex);
            if (FQuit)
                return;
            due = FRun ? FDue : TClock::time_point::max();
            if (due != TClock::time_point::max() && TClock::now() >= due) {
                FDue = FFrame();
                continue;
            }
        }
        // The mutex is not held while sleeping: a condition variable's wait leaves it marked contended on
        // waking, and every frame paid a futex wake for that on unlocking. Woken early by a new due time
        // or the end, it looks again; a hold needs no wake, the frame looks at it first.
        SleepUntil(FWakes, seen, due);
    }
}

void TServerTicker::Run(TClock::time_point due)
{
    FWanted = true;
    SetFilter(true);
    {
        const std::lock_guard<std::mutex> lock(FMutex);
        FRun = true;
        FDue = due;
    }
    Wake(FWakes);
}

void TServerTicker::Hold()
{
    FWanted = false;
    SetFilter(false);
    Stop();
}

void TServerTicker::Stop()
{
    bool ran = false;
    {
        const std::lock_guard<std::mutex> lock(FMutex);
        ran = FRun;
        FRun = false;
    }
    if (ran && FHeld)
        FHeld();
}

void TServerTicker::Pause()
{
    if (!FWanted)
        return;
    Stop();
    if (FResumePosted)
        return;
    FResumePosted = true;
    QMetaObject::invokeMethod(
        this, [this] { Resume(); }, Qt::QueuedConnection);
}

void TServerTicker::Resume()
{
    FResumePosted = false;
    if (!FWanted)
        return;
    if (FWidget != nullptr && FMayRun()) {
        Run(TClock::now());
        return;
    }
    Hold();
    FStopped();
}

void TServerTicker::SetFilter(bool on)
{
    if (on == FFiltering || QCoreApplication::instance() == nullptr)
        return;
    FFiltering = on;
    if (on)
        QCoreApplication::instance()->installEventFilter(this);
    else
        QCoreApplication::instance()->removeEventFilter(this);
}

bool TServerTicker::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::Show:
    case QEvent::Hide:
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::ZOrderChange:
    case QEvent::ParentChange:
    case QEvent::Paint:
    case QEvent::Expose:
    case QEvent::WindowStateChange: break;
    default: return false;
    }
    if (FWidget == nullptr) {
        Pause();
        return false;
    }
    // Only what happens in the widget's own window can cover it or move it; the others are drawn by the
    // server around it.
    const QWidget* top = FWidget->window();
    bool ours = false;
    if (auto* w = qobject_cast<QWidget*>(watched))
        ours = w->window() == top;
    else if (auto* window = qobject_cast<QWindow*>(watched))
        ours = window == top->windowHandle();
    if (ours)
        Pause();
    return false;
}

}  // namespace zandrel
