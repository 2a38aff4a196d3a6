#pragma once
// Lets GoogleTest print Qt values in failure messages; waits on the event loop.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QString>
#include <chrono>
#include <ostream>

inline void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}

namespace zandrel::test {

// Runs the event loop until `condition` holds or a generous ceiling passes; true when it held.
template <typename Condition>
bool WaitUntil(Condition condition, std::chrono::milliseconds ceiling = std::chrono::seconds(60))
{
    QElapsedTimer clock;
    clock.start();
    while (!condition() && clock.elapsed() < ceiling.count())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    return condition();
}

}  // namespace zandrel::test
