// The SQLite engine: one file in WAL mode. Readers each take a connection of their own and never wait
// for the writer; writes go one at a time through a single connection guarded in the process, because
// writers queued on SQLite's own busy lock wait far longer (and less fairly) than on a mutex.

#include <pthread.h>
#include <sqlite3.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <deque>
#include <map>
#include <mutex>
#include <thread>

#include "server/club_storage.h"
#include "server/sql_database.h"
#include "server/sqlite_journal_vfs.h"

namespace zandrel {

namespace {

// "$12" -> "?12": SQLite binds "?NNN" by number, which keeps one SQL text for both engines.
std::string SqliteText(const std::string& sql)
{
    std::string out = sql;
    for (char& c : out)
        if (c == '$')
            c = '?';
    return out;
}

class TSqliteConnection : public TSqlSession {
public:
    explicit TSqliteConnection(const std::string& file)
    {
        const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
        if (sqlite3_open_v2(file.c_str(), &FDb, flags, GatheringJournalVfs()) != SQLITE_OK) {
            const std::string message = FDb ? sqlite3_errmsg(FDb) : "out of memory";
            sqlite3_close(FDb);
            throw TStorageError("cannot open the SQLite file " + file + ": " + message);
        }
        sqlite3_busy_timeout(FDb, 5000);
        Query("PRAGMA journal_mode=WAL", {});
        // In WAL mode NORMAL never corrupts the file; a power cut may lose the last commits only.
        Query("PRAGMA synchronous=NORMAL", {});
        Query("PRAGMA foreign_keys=ON", {});
    }

    ~TSqliteConnection() override
    {
        for (auto& [sql, statement] : FStatements)
            sqlite3_finalize(statement);
        sqlite3_close(FDb);
    }

    TSqliteConnection(const TSqliteConnection&) = delete;
    TSqliteConnection& operator=(const TSqliteConnection&) = delete;

    sqlite3* Handle() const { return FDb; }

    std::vector<TSqlRow> Query(const std::string& sql, const std::vector<TSqlParam>& params) override
    {
        sqlite3_stmt* statement = Prepared(sql);
        sqlite3_reset(statement);
        sqlite3_clear_bindings(statement);
        for (std::size_t i = 0; i < params.size(); ++i) {
            const int index = static_cast<int>(i + 1);
            int rc = SQLITE_OK;
            if (const auto* n = std::get_if<std::int64_t>(&params[i]))
                rc = sqlite3_bind_int64(statement, index, *n);
            else if (const auto* d = std::get_if<double>(&params[i]))
                rc = sqlite3_bind_double(statement, index, *d);
            else if (const auto* s = std::get_if<std::string>(&params[i]))
                rc = sqlite3_bind_text(statement, index, s->data(), static_cast<int>(s->size()), SQLITE_TRANSIENT);
            else
                rc = sqlite3_bind_null(statement, index);
            if (rc != SQLITE_OK)
                Fail("bind");
        }
        std::vector<TSqlRow> rows;
        for (;;) {
            const int rc = sqlite3_step(statement);
            if (rc == SQLITE_DONE)
                break;
            if (rc != SQLITE_ROW) {
                sqlite3_reset(statement);
                Fail("step");
            }
            const int columns = sqlite3_column_count(statement);
            TSqlRow row(static_cast<std::size_t>(columns));
            for (int c = 0; c < columns; ++c) {
                const int type = sqlite3_column_type(statement, c);
                if (type == SQLITE_NULL)
                    continue;
                if (type == SQLITE_FLOAT) {
                    // Full precision: SQLite's own text form keeps only 15 digits.
                    char buffer[40];
                    std::snprintf(buffer, sizeof buffer, "%.17g", sqlite3_column_double(statement, c));
                    row[c] = buffer;
                } else {
                    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, c));
                    row[c] =
                        std::string(text ? text : "", static_cast<std::size_t>(sqlite3_column_bytes(statement, c)));
                }
            }
            rows.push_back(std::move(row));
        }
        sqlite3_reset(statement);
        return rows;
    }

private:
    sqlite3_stmt* Prepared(const std::string& sql)
    {
        if (auto found = FStatements.find(sql); found != FStatements.end())
            return found->second;
        const std::string text = SqliteText(sql);
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v3(FDb, text.c_str(), static_cast<int>(text.size()), SQLITE_PREPARE_PERSISTENT, &statement,
                               nullptr) != SQLITE_OK)
            Fail("prepare");
        FStatements.emplace(sql, statement);
        return statement;
    }

    [[noreturn]] void Fail(const char* step)
    {
        throw TStorageError(std::string("SQLite ") + step + ": " + sqlite3_errmsg(FDb));
    }

    sqlite3* FDb = nullptr;
    std::map<std::string, sqlite3_stmt*> FStatements;
};

// Reads handed over without waiting, run by one thread on a connection of its own: a network thread
// hands a read over instead of a worker taking it, so with many clients one wake-up of this thread (and
// one of a network thread for the replies) serves every read queued meanwhile, not two thread hops each.
class TSqliteReader {
public:
    explicit TSqliteReader(std::string file) : FFile(std::move(file)), FThread([this] { Run(); }) {}

    ~TSqliteReader()
    {
        {
            std::lock_guard lock(FMutex);
            FStopping = true;
        }
        FWake.notify_one();
        FThread.join();
    }

    TSqliteReader(const TSqliteReader&) = delete;
    TSqliteReader& operator=(const TSqliteReader&) = delete;

    void Submit(std::string sql, std::vector<TSqlParam> params, TRowsDone done)
    {
        {
            std::lock_guard lock(FMutex);
            FQueue.push_back({std::move(sql), std::move(params), std::move(done)});
        }
        FWake.notify_one();
    }

private:
    struct TRead {
        std::string Sql;
        std::vector<TSqlParam> Params;
        TRowsDone Done;
    };

    void Run()
    {
        pthread_setname_np(pthread_self(), "sqlite-reader");
        std::deque<TRead> batch;
        for (;;) {
            {
                std::unique_lock lock(FMutex);
                FWake.wait(lock, [&] { return !FQueue.empty() || FStopping; });
                if (FQueue.empty())
                    return;
                batch.swap(FQueue);
            }
            // The batch's reads share one read transaction: the file's lock is taken and let go once for
            // all of them, and each still sees every write committed before it was handed over.
            bool shared = false;
            try {
                if (!FConnection)
                    FConnection = std::make_unique<TSqliteConnection>(FFile);
                if (batch.size() > 1) {
                    FConnection->Query("BEGIN", {});
                    shared = true;
                }
            } catch (...) {
                // each read tries on its own below
            }
            for (TRead& read : batch) {
                std::vector<TSqlRow> rows;
                std::exception_ptr error;
                try {
                    if (!FConnection)
                        FConnection = std::make_unique<TSqliteConnection>(FFile);
                    rows = FConnection->Query(read.Sql, read.Params);
                } catch (...) {
                    error = std::current_exception();
                }
                try {
                    read.Done(std::move(rows), error);
                } catch (...) {
                    // One client's reply going wrong is no reason to leave the others unanswered.
                }
            }
            if (shared) {
                try {
                    FConnection->Query("COMMIT", {});
                } catch (...) {
                    FConnection.reset();  // opened afresh for the next batch
                }
            }
            batch.clear();
        }
    }

    std::string FFile;
    std::unique_ptr<TSqliteConnection> FConnection;  // only the thread uses it
    std::mutex FMutex;
    std::condition_variable FWake;
    std::deque<TRead> FQueue;
    bool FStopping = false;
    std::thread FThread;  // last: starts once the rest is ready
};

// Copies the journal's pages into the file (a checkpoint) on a thread and connection of its own, so the
// writes of new records do not wait for the copies and their syncs. The journal only starts again from its
// beginning when a write transaction begins with every page in it copied. Beside a stream of writes the
// copies never catch up, so past a bound the writer copies the little that is left itself (see
// Committed): a stop of two syncs, which on a busy disk take anything from 1 to 80 ms, for every write
// then queued. The bound is large so that these stops stay rare, and whenever the writes pause the thread
// copies everything, so the next write starts the journal again without stopping for a copy.
class TSqliteCheckpointer {
public:
    TSqliteCheckpointer(std::string file, int bound)
        : FFile(std::move(file)), FBound(bound), FPass(std::min(kPass, bound / 4)), FThread([this] { Run(); })
    {}

    ~TSqliteCheckpointer()
    {
        {
            std::lock_guard lock(FMutex);
            FStopping = true;
        }
        FWake.notify_one();
        FThread.join();
    }

    TSqliteCheckpointer(const TSqliteCheckpointer&) = delete;
    TSqliteCheckpointer& operator=(const TSqliteCheckpointer&) = delete;

    // On the writer's thread after each of its commits, with the frames now in the journal.
    void Committed(sqlite3* writer, int frames)
    {
        FFrames.store(frames);
        FCommits.fetch_add(1);
        if (FAsleep.load()) {
            {
                std::lock_guard lock(FMutex);
                FNudged = true;
            }
            FWake.notify_one();
        }
        int copied = FCopied.load();
        if (frames < copied) {
            // The journal started again.
            FCopied.compare_exchange_strong(copied, 0);
            copied = 0;
        }
        if (frames >= FBound) {
            // What the thread has not copied yet is a pass's worth of writes at most; copied here, the
            // next transaction starts the journal from its beginning. Busy when the thread is copying:
            // then the next commit tries again.
            int log = 0;
            int done = 0;
            if (sqlite3_wal_checkpoint_v2(writer, nullptr, SQLITE_CHECKPOINT_PASSIVE, &log, &done) == SQLITE_OK)
                FCopied.store(done);
            return;
        }
        // Near the bound the thread copies continually, so little is left for the writer.
        if (frames - copied >= FPass || frames >= FBound - FPass * 2) {
            {
                std::lock_guard lock(FMutex);
                FWanted = true;
            }
            FWake.notify_one();
        }
    }

private:
    // Frames (pages) a copy waits for. A page written again within one pass is copied once, so passes four
    // times SQLite's own default copy the pages every record write touches (the counts, the table's last
    // page, the index's upper levels) a quarter as often: 5-10 % more record writes beside a stream of them.
    static constexpr int kPass = 4000;
    // No commit for this long counts as a pause in the writes.
    static constexpr std::chrono::milliseconds kPause{20};

    void Run()
    {
        pthread_setname_np(pthread_self(), "sqlite-copier");
        std::unique_ptr<TSqliteConnection> connection;
        int pausedAt = -1;  // the journal's frames at the last copy made in a pause
        for (;;) {
            {
                std::unique_lock lock(FMutex);
                // Set before looking at the frames, and the writer sets the frames before looking at this:
                // a commit that comes as the thread falls asleep is seen by one or the other.
                FAsleep.store(true);
                const int frames = FFrames.load();
                if (frames > FCopied.load() && frames != pausedAt) {
                    // Pages left uncopied: copied too once the writes pause, so the next write finds the
                    // journal all copied and starts it again.
                    FAsleep.store(false);
                    const long commits = FCommits.load();
                    FWake.wait_for(lock, kPause, [&] { return FWanted || FStopping; });
                    if (FStopping)
                        return;
                    if (!FWanted) {
                        if (FCommits.load() != commits)
                            continue;  // still writing
                        pausedAt = frames;
                    }
                } else {
                    FWake.wait(lock, [&] { return FWanted || FNudged || FStopping; });
                    FAsleep.store(false);
                    if (FStopping)
                        return;
                    FNudged = false;
                    if (!FWanted)
                        continue;  // a commit: wait for the writes to pause
                }
                FWanted = false;
            }
            try {
                if (!connection)
                    connection = std::make_unique<TSqliteConnection>(FFile);
                int log = 0;
                int done = 0;
                if (sqlite3_wal_checkpoint_v2(connection->Handle(), nullptr, SQLITE_CHECKPOINT_PASSIVE, &log, &done) ==
                    SQLITE_OK)
                    FCopied.store(done);
            } catch (...) {
                connection.reset();  // opened afresh next time; the writer's bound still holds the journal
            }
        }
    }

    std::string FFile;
    const int FBound;  // the journal's frames before the writer copies what is left
    const int FPass;
    std::atomic<int> FCopied{0};  // frames of the journal copied by the last pass
    std::atomic<int> FFrames{0};  // frames in the journal at the writer's last commit
    std::atomic<long> FCommits{0};
    std::atomic<bool> FAsleep{false};  // the thread waits for a commit, with every page copied
    std::mutex FMutex;
    std::condition_variable FWake;
    bool FWanted = false;
    bool FNudged = false;
    bool FStopping = false;
    std::thread FThread;  // last: starts once the rest is ready
};

class TSqliteDatabase : public TSqlDatabase {
public:
    TSqliteDatabase(std::string file, int journalPages)
        : FFile(std::move(file)), FWriter(FFile), FReader(std::make_unique<TSqliteReader>(FFile)),
          FCheckpointer(std::make_unique<TSqliteCheckpointer>(FFile, journalPages))
    {
        // Replaces SQLite's own checkpoint at commit (which copies and syncs on the writer's thread).
        sqlite3_wal_hook(
            FWriter.Handle(),
            [](void* checkpointer, sqlite3* db, const char*, int frames) {
                static_cast<TSqliteCheckpointer*>(checkpointer)->Committed(db, frames);
                return SQLITE_OK;
            },
            FCheckpointer.get());
    }

    ~TSqliteDatabase() override
    {
        sqlite3_wal_hook(FWriter.Handle(), nullptr, nullptr);
        FCheckpointer.reset();
    }

    TSqlDialect Dialect() const override { return TSqlDialect::SQLite; }

    bool QueryLater(std::string sql, std::vector<TSqlParam> params, TRowsDone done) override
    {
        FReader->Submit(std::move(sql), std::move(params), std::move(done));
        return true;
    }

    void Read(const std::function<void(TSqlSession&)>& work) override
    {
        std::unique_ptr<TSqliteConnection> connection = TakeReader();
        try {
            work(*connection);
        } catch (...) {
            GiveBack(std::move(connection));
            throw;
        }
        GiveBack(std::move(connection));
    }

    void Write(const std::function<void(TSqlSession&)>& work) override
    {
        std::lock_guard lock(FWriteMutex);
        FWriter.Query("BEGIN IMMEDIATE", {});
        try {
            work(FWriter);
            FWriter.Query("COMMIT", {});
        } catch (...) {
            try {
                FWriter.Query("ROLLBACK", {});
            } catch (...) {
                // The transaction is gone already (SQLite rolls back by itself on some errors).
            }
            throw;
        }
    }

    void ApplySchema(const std::vector<std::string>& statements) override
    {
        Write([&](TSqlSession& session) {
            for (const std::string& statement : statements)
                session.Query(statement, {});
        });
    }

private:
    std::unique_ptr<TSqliteConnection> TakeReader()
    {
        {
            std::lock_guard lock(FPoolMutex);
            if (!FReaders.empty()) {
                auto connection = std::move(FReaders.back());
                FReaders.pop_back();
                return connection;
            }
        }
        return std::make_unique<TSqliteConnection>(FFile);
    }

    void GiveBack(std::unique_ptr<TSqliteConnection> connection)
    {
        std::lock_guard lock(FPoolMutex);
        FReaders.push_back(std::move(connection));
    }

    std::string FFile;
    std::mutex FWriteMutex;
    TSqliteConnection FWriter;
    std::mutex FPoolMutex;
    std::vector<std::unique_ptr<TSqliteConnection>> FReaders;
    std::unique_ptr<TSqliteReader> FReader;
    std::unique_ptr<TSqliteCheckpointer> FCheckpointer;
};

}  // namespace

std::unique_ptr<TSqlDatabase> OpenSqliteDatabase(const std::string& file, int journalPages)
{
    return std::make_unique<TSqliteDatabase>(file, journalPages);
}

}  // namespace zandrel
