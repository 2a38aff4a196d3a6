#pragma once
// Group commit of world record writes, one queue per record table.

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <exception>
#include <functional>
#include <map>
#include <mutex>
#include <utility>
#include <vector>

#include "server/sql_database.h"

namespace zandrel {

// Record writes of one table take turns, so two equal scores written at once get two places. Instead of
// a transaction each, the writes that queue up while one transaction runs go together in the next: one
// commit (and on PostgreSQL one lock) for many records. Each write still gets its own place, in the order
// taken, and none is answered before the transaction that holds it has committed. A write that fails
// takes no other write with it: the batch is rolled back and each write is tried again alone.
class TRecordWriteQueue {
public:
    using TItem = std::function<void(TSqlSession&)>;
    // Runs before the items of each transaction (the table's lock).
    using TOpening = std::function<void(TSqlSession&, std::int64_t gid)>;

    TRecordWriteQueue(TSqlDatabase& db, TOpening opening) : FDb(db), FOpening(std::move(opening)) {}

    // Returns once `item` is committed; throws what it threw (or the database's error) otherwise.
    void Commit(std::int64_t gid, const TItem& item);

private:
    // Enough to amortise a commit; few enough that the first write of a batch is not kept long.
    static constexpr std::size_t kMaxBatch = 64;

    struct TPending {
        const TItem* Item;
        std::exception_ptr Error;
        bool Done;
    };

    struct TTable {
        std::mutex Mutex;
        std::condition_variable Turn;
        std::deque<TPending*> Waiting;
        bool Writing = false;
    };

    TTable& TableOf(std::int64_t gid)
    {
        std::lock_guard lock(FTablesMutex);
        return FTables[gid];
    }

    void Write(std::int64_t gid, const std::vector<TPending*>& batch) noexcept;

    TSqlDatabase& FDb;
    TOpening FOpening;
    std::mutex FTablesMutex;
    std::map<std::int64_t, TTable> FTables;
};

}  // namespace zandrel
