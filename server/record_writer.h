#pragma once
// World record writes, done by one thread of their own in shared transactions (group commit).

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include "server/sql_database.h"

namespace zandrel {

// Record writes of one table take turns, so two equal scores written at once get two places. Writes are
// handed to the writer and nobody waits for them: whatever is queued while one transaction runs goes
// into the next, so with many clients one commit (and on PostgreSQL one lock) carries many records and no
// request thread sits idle meanwhile. Each write still gets its own place, in the order handed over, and
// none is told before the transaction that holds it has committed. A write that fails takes no other
// write with it: the transaction is rolled back and each of its writes is tried again alone.
class TRecordWriter {
public:
    // Runs inside the transaction; may run more than once (a batch tried again write by write, a conflict
    // with another process), so it sets its results afresh each time.
    using TItem = std::function<void(TSqlSession&)>;
    // Told once the item is committed (error empty) or has failed (error set), on the writer's thread.
    using TDone = std::function<void(std::exception_ptr error)>;
    // Runs first in each transaction with the tables its writes go to, ascending (the tables' locks).
    using TOpening = std::function<void(TSqlSession&, const std::vector<std::int64_t>& gids)>;
    // Runs last in each transaction, after its writes: what they left to be written together (one
    // statement for what many records share instead of one per record).
    using TFinishing = std::function<void(TSqlSession&)>;
    // Told after each transaction whether it committed (false: rolled back, or its commit failed).
    using TClosing = std::function<void(bool committed)>;

    TRecordWriter(TSqlDatabase& db, TOpening opening, TFinishing finishing = nullptr, TClosing closing = nullptr);
    // Writes what is queued, then stops.
    ~TRecordWriter();

    TRecordWriter(const TRecordWriter&) = delete;
    TRecordWriter& operator=(const TRecordWriter&) = delete;

    void Submit(std::int64_t gid, TItem item, TDone done);
    // Submit, and wait: returns once committed, or throws what the item (or the database) threw.
    void Commit(std::int64_t gid, TItem item);

private:
    // Enough to spread a commit over many clients' writes; few enough that the last of them is not kept
    // waiting long.
    static constexpr std::size_t kMaxBatch = 256;

    struct TWrite {
        std::int64_t Gid;
        TItem Item;
        TDone Done;
        std::exception_ptr Error;
    };

    void Run();
    void Write(std::vector<TWrite>& batch) noexcept;
    // One transaction, with FClosing told how it ended; throws what it threw.
    void Transaction(const std::function<void(TSqlSession&)>& work);

    TSqlDatabase& FDb;
    TOpening FOpening;
    TFinishing FFinishing;
    TClosing FClosing;
    std::mutex FMutex;
    std::condition_variable FWake;
    std::deque<TWrite> FQueue;
    bool FStopping = false;
    std::thread FThread;  // last: starts once the rest is ready
};

}  // namespace zandrel
