/*
 * Hands record writes to one background thread. Submit queues them under FMutex, and Run takes up
 * to kMaxBatch at a time into one transaction, then calls each Done outside the lock. FOpening
 * runs first in every transaction with the distinct tables involved, FFinishing runs last, and
 * Transaction tells FClosing how each ended. A failed batch is retried write by write, so each
 * Done gets its own error or none.
 */
#include "server/record_writer.h"

#include <pthread.h>

#include <algorithm>
#include <future>
#include <memory>

namespace zandrel {

TRecordWriter::TRecordWriter(TSqlDatabase& db, TOpening opening, TFinishing finishing, TClosing closing)
    : FDb(db), FOpening(std::move(opening)), FFinishing(std::move(finishing)), FClosing(std::move(closing)),
      FThread([this] { Run(); })
{}

// Run returns only once the queue is empty, so writes submitted before this are still written
// before join returns.
TRecordWriter::~TRecordWriter()
{
    {
        std::lock_guard lock(FMutex);
        FStopping = true;
    }
    FWake.notify_one();
    FThread.join();
}

void TRecordWriter::Submit(std::int64_t gid, TItem item, TDone done)
{
    {
        std::lock_guard lock(FMutex);
        FQueue.push_back({gid, std::move(item), std::move(done), nullptr});
    }
    FWake.notify_one();
}

void TRecordWriter::Commit(std::int64_t gid, TItem item)
{
    // Shared: the writer may still be inside set_value when this thread wakes and returns.
    auto committed = std::make_shared<std::promise<void>>();
    std::future<void> result = committed->get_future();
    Submit(gid, std::move(item), [committed](std::exception_ptr error) {
        if (error)
            committed->set_exception(error);
        else
            committed->set_value();
    });
    result.get();
}

void TRecordWriter::Run()
{
    // Named, so a profile or top shows which thread writes.
    pthread_setname_np(pthread_self(), "record-writer");
    std::vector<TWrite> batch;
    for (;;) {
        {
            std::unique_lock lock(FMutex);
            FWake.wait(lock, [&] { return !FQueue.empty() || FStopping; });
            if (FQueue.empty())
                return;  // stopping, and nothing is left to write
            const std::size_t count = std::min(FQueue.size(), kMaxBatch);
            // Moved out under the lock, so Submit keeps queueing while the transaction runs. For
            // example, 300 queued writes give a batch of 256 now and 44 in the next round.
            batch.assign(std::make_move_iterator(FQueue.begin()), std::make_move_iterator(FQueue.begin() + count));
            FQueue.erase(FQueue.begin(), FQueue.begin() + count);
        }
        Write(batch);
        for (TWrite& write : batch) {
            try {
                write.Done(write.Error);
            } catch (...) {
                // One client's reply going wrong is no reason to leave the others unanswered.
            }
        }
        batch.clear();
    }
}

void TRecordWriter::Write(std::vector<TWrite>& batch) noexcept
{
    try {
        std::vector<std::int64_t> gids;
        for (const TWrite& write : batch)
            gids.push_back(write.Gid);
        // Sorted and made unique so FOpening gets each table once, ascending, whatever the submit
        // order: writes to tables 7, 3, 7 give {3, 7}.
        std::sort(gids.begin(), gids.end());
        gids.erase(std::unique(gids.begin(), gids.end()), gids.end());
        Transaction([&](TSqlSession& s) {
            FOpening(s, gids);
            for (TWrite& write : batch)
                write.Item(s);
            if (FFinishing)
                FFinishing(s);
        });
        return;
    } catch (...) {
        if (batch.size() == 1) {
            batch.front().Error = std::current_exception();
            return;
        }
    }
    // Each write runs alone with only its own table opened. A write that now succeeds keeps Error
    // empty, so its Done reports success.
    for (TWrite& write : batch) {
        try {
            Transaction([&](TSqlSession& s) {
                FOpening(s, {write.Gid});
                write.Item(s);
                if (FFinishing)
                    FFinishing(s);
            });
        } catch (...) {
            write.Error = std::current_exception();
        }
    }
}

void TRecordWriter::Transaction(const std::function<void(TSqlSession&)>& work)
{
    try {
        FDb.Write(work);
    } catch (...) {
        // FClosing hears false before the exception reaches Write's retry or error handling.
        if (FClosing)
            FClosing(false);
        throw;
    }
    if (FClosing)
        FClosing(true);
}

}  // namespace zandrel
