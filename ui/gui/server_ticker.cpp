#include "ui/gui/server_ticker.h"

#include <pthread.h>
#include <QCoreApplication>
#include <QEvent>
#include <QWindow>

namespace zandrel {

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
    FWake.notify_one();
    FThread.join();
}

void TServerTicker::Loop()
{
    std::unique_lock<std::mutex> lock(FMutex);
    while (!FQuit) {
        if (!FRun || FDue == TClock::time_point::max()) {
            FWake.wait(lock);
            continue;
        }
        if (TClock::now() < FDue) {
            // Woken early by a hold or a new due time, it looks again; a timeout is the frame's time.
            FWake.wait_until(lock, FDue);
            continue;
        }
        FDue = FFrame();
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
    FWake.notify_one();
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
