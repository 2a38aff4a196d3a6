#include "shell/gui/background_requests.h"

#include <QMetaObject>

#include "net/http_client.h"

namespace zandrel {

TBackgroundRequests::TBackgroundRequests(QObject* parent) : QObject(parent)
{}

TBackgroundRequests::~TBackgroundRequests()
{
    Abandon();
    for (std::thread& t : FThreads)
        t.join();
    // the queued results still waiting for this object go with it, unrun
}

void TBackgroundRequests::Abandon()
{
    FAbandoned = true;
}

void TBackgroundRequests::Start(std::function<std::function<void()>()> job)
{
    if (FAbandoned)
        return;
    ++FPending;
    FThreads.emplace_back([this, job = std::move(job)] {
        std::function<void()> finish;
        {
            TAbandonScope scope(FAbandoned);
            try {
                finish = job();
            } catch (...) {
                finish = nullptr;  // a request that failed this way brings nothing to apply
            }
        }
        QMetaObject::invokeMethod(
            this,
            [this, finish = std::move(finish)] {
                --FPending;
                if (!FAbandoned && finish)
                    finish();
            },
            Qt::QueuedConnection);
    });
}

}  // namespace zandrel
