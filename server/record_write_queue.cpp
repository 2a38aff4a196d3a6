/*
 * Group commit for one table. Each caller queues its write, and whichever caller finds nobody
 * writing takes up to kMaxBatch waiting writes and runs them in one transaction with the lock
 * released. It then marks them done and wakes the rest, so a caller may write others' items and
 * wait through several batches.
 */
#include "server/record_write_queue.h"

#include <algorithm>

namespace zandrel {

void TRecordWriteQueue::Commit(std::int64_t gid, const TItem& item)
{
    TTable& table = TableOf(gid);
    // Lives on this caller's stack. The writing thread reaches it through Waiting, and it stays
    // valid because this thread returns only after Done is set under the lock.
    TPending mine{&item, nullptr, false};
    std::unique_lock lock(table.Mutex);
    table.Waiting.push_back(&mine);
    while (!mine.Done) {
        if (table.Writing) {
            table.Turn.wait(lock);
            continue;
        }
        table.Writing = true;
        const std::size_t count = std::min(table.Waiting.size(), kMaxBatch);
        std::vector<TPending*> batch(table.Waiting.begin(), table.Waiting.begin() + count);
        table.Waiting.erase(table.Waiting.begin(), table.Waiting.begin() + count);
        lock.unlock();
        Write(gid, batch);
        lock.lock();
        for (TPending* pending : batch)
            pending->Done = true;
        table.Writing = false;
        table.Turn.notify_all();
    }
    if (mine.Error)
        std::rethrow_exception(mine.Error);
}

void TRecordWriteQueue::Write(std::int64_t gid, const std::vector<TPending*>& batch) noexcept
{
    try {
        FDb.Write([&](TSqlSession& s) {
            FOpening(s, gid);
            for (TPending* pending : batch)
                (*pending->Item)(s);
        });
        return;
    } catch (...) {
        // A lone write's failure is its own. A larger batch falls through to one transaction per
        // write.
        if (batch.size() == 1) {
            batch.front()->Error = std::current_exception();
            return;
        }
    }
    for (TPending* pending : batch) {
        try {
            FDb.Write([&](TSqlSession& s) {
                FOpening(s, gid);
                (*pending->Item)(s);
            });
        } catch (...) {
            pending->Error = std::current_exception();
        }
    }
}

}  // namespace zandrel
