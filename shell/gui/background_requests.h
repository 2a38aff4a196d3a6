#pragma once
// Server requests that must not hold the window: each runs on a thread of its own, and its result comes
// back to the window's thread as a queued call, where it is applied. The work gets only values and touches
// no widget and no program-wide value; everything it finds is handed to `done`.
//
// Abandon() (closing) and the destructor make the requests still under way fail at once (net's
// TAbandonScope); no `done` runs after that. The destructor waits for the threads, which takes at most
// about a second whatever the servers do.

#include <QObject>

#include <atomic>
#include <functional>
#include <thread>
#include <utility>
#include <vector>

namespace zandrel {

class TBackgroundRequests : public QObject {
public:
    explicit TBackgroundRequests(QObject* parent = nullptr);
    ~TBackgroundRequests() override;

    // Runs `work()` on a worker thread, then `done(result)` on this object's thread.
    template <typename Work, typename Done>
    void Run(Work work, Done done)
    {
        Start([work = std::move(work), done = std::move(done)]() mutable -> std::function<void()> {
            auto result = work();
            return [done = std::move(done), result = std::move(result)]() mutable { done(std::move(result)); };
        });
    }

    // Requests whose `done` has not run yet.
    int Pending() const { return FPending; }
    void Abandon();

private:
    void Start(std::function<std::function<void()>()> job);

    std::atomic<bool> FAbandoned{false};
    int FPending = 0;
    std::vector<std::thread> FThreads;
};

}  // namespace zandrel
