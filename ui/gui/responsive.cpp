#include "ui/gui/responsive.h"

#include <QCoreApplication>
#include <QCursor>
#include <QEvent>
#include <QEventLoop>
#include <QGuiApplication>
#include <QPointer>
#include <QThread>

#include <memory>
#include <thread>
#include <vector>

namespace zandrel {

namespace {

bool IsUserInput(const QEvent* event)
{
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TabletPress:
    case QEvent::TabletRelease:
    case QEvent::ContextMenu: return true;
    case QEvent::Close: return event->spontaneous();  // the user's click on the close box, not a close() of the program
    default: return false;
    }
}

// Holds back user input that reaches the application by any path other than the window system's queue
// (which the event loop flag already holds back), and hands it on once the work is done.
class InputHold : public QObject {
public:
    InputHold() { QCoreApplication::instance()->installEventFilter(this); }
    ~InputHold() override
    {
        QCoreApplication::instance()->removeEventFilter(this);
        for (auto& [target, event] : FHeld)
            if (target)
                QCoreApplication::postEvent(target, event.release());
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (!watched->isWidgetType() && !watched->isWindowType())
            return false;
        if (!IsUserInput(event))
            return false;
        FHeld.emplace_back(QPointer<QObject>(watched), std::unique_ptr<QEvent>(event->clone()));
        return true;
    }

private:
    std::vector<std::pair<QPointer<QObject>, std::unique_ptr<QEvent>>> FHeld;
};

}  // namespace

void RunResponsiveVoid(const std::function<void()>& work)
{
    QCoreApplication* app = QCoreApplication::instance();
    if (!app || QThread::currentThread() != app->thread()) {
        work();
        return;
    }

    std::exception_ptr failure;
    QEventLoop loop;
    const bool gui = qobject_cast<QGuiApplication*>(app) != nullptr;
    if (gui)
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    {
        InputHold hold;
        std::thread worker([&] {
            try {
                work();
            } catch (...) {
                failure = std::current_exception();
            }
            // queued to the loop's thread, so it also works when the work ends before the loop starts
            QMetaObject::invokeMethod(
                &loop, [&loop] { loop.quit(); }, Qt::QueuedConnection);
        });
        loop.exec(QEventLoop::ExcludeUserInputEvents);
        worker.join();
    }
    if (gui)
        QGuiApplication::restoreOverrideCursor();
    if (failure)
        std::rethrow_exception(failure);
}

}  // namespace zandrel
