#pragma once
// Runs a blocking call (a request, a download) on a worker thread while the window goes on painting:
// a busy cursor, a local event loop that takes no user input, and the result when the call returns.

#include <QApplication>
#include <QEventLoop>
#include <QTimer>
#include <QWidget>
#include <future>
#include <type_traits>

namespace zandrel {

template <typename F>
auto WaitResponsive(QWidget* parent, F&& work) -> std::invoke_result_t<F>
{
    Q_UNUSED(parent);
    auto future = std::async(std::launch::async, std::forward<F>(work));
    QApplication::setOverrideCursor(Qt::BusyCursor);
    QEventLoop loop;
    QTimer poll;
    poll.setInterval(20);
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (future.wait_for(std::chrono::seconds(0)) == std::future_status::ready)
            loop.quit();
    });
    poll.start();
    if (future.wait_for(std::chrono::seconds(0)) != std::future_status::ready)
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    QApplication::restoreOverrideCursor();
    return future.get();
}

}  // namespace zandrel
