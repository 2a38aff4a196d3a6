// The PostgreSQL engine: a pool of connections, statements prepared once per connection, write
// transactions retried when the database reports a serialisation failure or a deadlock with another
// server process, and a reader that sends the reads queued meanwhile together (those of one kind as one
// statement for all their keys).

#include <libpq-fe.h>

#include <pthread.h>

#include <algorithm>
#include <condition_variable>
#include <cstdio>
#include <deque>
#include <map>
#include <mutex>
#include <thread>

#include "server/club_storage.h"
#include "server/sql_database.h"

namespace zandrel {

namespace {

constexpr int kWriteAttempts = 5;

// An error of the database with its SQLSTATE, so a conflict can be told from a fault.
class TPostgresError : public TStorageError {
public:
    TPostgresError(const std::string& message, std::string state) : TStorageError(message), State(std::move(state)) {}
    std::string State;
};

// Parameters as the text libpq sends; nullptr for NULL.
class TParamTexts {
public:
    explicit TParamTexts(const std::vector<TSqlParam>& params) : FTexts(params.size()), FValues(params.size(), nullptr)
    {
        for (std::size_t i = 0; i < params.size(); ++i) {
            if (const auto* n = std::get_if<std::int64_t>(&params[i])) {
                FTexts[i] = std::to_string(*n);
            } else if (const auto* d = std::get_if<double>(&params[i])) {
                char buffer[40];
                std::snprintf(buffer, sizeof buffer, "%.17g", *d);
                FTexts[i] = buffer;
            } else if (const auto* s = std::get_if<std::string>(&params[i])) {
                FTexts[i] = *s;
            } else {
                continue;  // NULL
            }
            FValues[i] = FTexts[i].c_str();
        }
    }

    int Count() const { return static_cast<int>(FValues.size()); }
    const char* const* Values() const { return FValues.data(); }

private:
    std::vector<std::string> FTexts;
    std::vector<const char*> FValues;
};

// A read sent in a pipeline, with what came of it.
struct TPipelinedRead {
    std::string Sql;
    std::vector<TSqlParam> Params;
    TRowsDone Done;
    std::vector<TSqlRow> Rows;
    std::exception_ptr Error;
    bool Aborted = false;        // not run: an earlier statement of its pipeline failed
    const char* Many = nullptr;  // a keyed read's statement for many keys (its key is Params' only one)
};

class TPostgresConnection : public TSqlSession {
public:
    explicit TPostgresConnection(const std::string& url)
    {
        FConn = PQconnectdb(url.c_str());
        if (PQstatus(FConn) != CONNECTION_OK) {
            const std::string message = PQerrorMessage(FConn);
            PQfinish(FConn);
            throw TStorageError("cannot connect to " + RedactedDatabaseUrl(url) + ": " +
                                WithoutSecretsOf(url, message));
        }
        // Notices ("relation already exists" at every start) are not faults; they would only flood the log.
        PQsetNoticeProcessor(
            FConn, [](void*, const char*) {}, nullptr);
        Command("SET client_encoding TO 'UTF8'");
    }

    ~TPostgresConnection() override { PQfinish(FConn); }

    TPostgresConnection(const TPostgresConnection&) = delete;
    TPostgresConnection& operator=(const TPostgresConnection&) = delete;

    bool Broken() const { return FLost || PQstatus(FConn) != CONNECTION_OK; }

    // A statement without parameters, not prepared (transaction control, schema).
    void Command(const std::string& sql)
    {
        PGresult* result = PQexec(FConn, sql.c_str());
        Check(result);
        PQclear(result);
    }

    std::vector<TSqlRow> Query(const std::string& sql, const std::vector<TSqlParam>& params) override
    {
        if (FSending) {
            // Inside a transaction: sent after what is waiting, all of it answered in one round trip.
            std::vector<TSqlRow> rows;
            QueryAhead(sql, params, [&rows](std::vector<TSqlRow> got) { rows = std::move(got); });
            Sync();
            return rows;
        }
        const std::string& name = Prepared(sql, static_cast<int>(params.size()));
        const TParamTexts values(params);
        PGresult* result = PQexecPrepared(FConn, name.c_str(), values.Count(), values.Values(), nullptr, nullptr, 0);
        Check(result);
        std::vector<TSqlRow> rows = RowsOf(result);
        PQclear(result);
        return rows;
    }

    void QueryAhead(const std::string& sql, const std::vector<TSqlParam>& params, TRowsLater done) override
    {
        StartSending();
        std::string name;
        if (auto found = FStatements.find(sql); found != FStatements.end()) {
            name = found->second;
        } else {
            name = "s" + std::to_string(FStatements.size() + 1);
            if (PQsendPrepare(FConn, name.c_str(), sql.c_str(), static_cast<int>(params.size()), nullptr) != 1)
                SendFailed();
            FStatements.emplace(sql, name);
            FSent.push_back({nullptr, sql});
        }
        const TParamTexts values(params);
        if (PQsendQueryPrepared(FConn, name.c_str(), values.Count(), values.Values(), nullptr, nullptr, 0) != 1)
            SendFailed();
        FSent.push_back({std::move(done), {}});
    }

    // Transaction control, sent like QueryAhead (not prepared: it has no parameters to bind).
    void CommandAhead(const char* sql)
    {
        StartSending();
        if (PQsendQueryParams(FConn, sql, 0, nullptr, nullptr, nullptr, nullptr, 0) != 1)
            SendFailed();
        FSent.push_back({nullptr, {}});
    }

    // Waits for the answers to everything sent and hands each its rows. After a statement fails the
    // database skips the rest; the first failure is thrown once all are in.
    void Sync()
    {
        if (!FSending)
            return;
        if (PQpipelineSync(FConn) != 1)
            SendFailed();
        std::exception_ptr failure;
        std::vector<TSent> sent = std::move(FSent);
        FSent.clear();
        for (TSent& statement : sent) {
            PGresult* result = PQgetResult(FConn);
            if (result == nullptr)
                SendFailed();
            const ExecStatusType status = PQresultStatus(result);
            if (status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK) {
                try {
                    if (statement.Done && !failure)
                        statement.Done(RowsOf(result));
                } catch (...) {
                    failure = std::current_exception();
                }
                PQclear(result);
            } else {
                // A statement prepared here and not run is prepared again next time.
                if (!statement.Prepared.empty())
                    FStatements.erase(statement.Prepared);
                if (status == PGRES_PIPELINE_ABORTED) {
                    PQclear(result);
                } else {
                    try {
                        Check(result);  // throws, and clears it
                    } catch (...) {
                        if (!failure)
                            failure = std::current_exception();
                    }
                }
            }
            // Each statement's results end with a null.
            while (PGresult* more = PQgetResult(FConn))
                PQclear(more);
        }
        if (!EndPipeline())
            SendFailed();
        FSending = false;
        if (failure)
            std::rethrow_exception(failure);
    }

    // Reads sent together and answered together: one round trip, one wake-up of the database's process,
    // for all of them. Each gets its rows or its error; after a failed one the rest are Aborted (the
    // database skips them). Throws when the connection fails as a whole.
    void Pipeline(std::vector<TPipelinedRead>& reads)
    {
        // Prepared first: a statement prepared inside the pipeline would need its own result read.
        std::vector<const std::string*> names;
        for (TPipelinedRead& read : reads)
            names.push_back(&Prepared(read.Sql, static_cast<int>(read.Params.size())));
        if (PQenterPipelineMode(FConn) != 1)
            throw TStorageError("PostgreSQL: cannot begin a pipeline");
        for (std::size_t i = 0; i < reads.size(); ++i) {
            const TParamTexts values(reads[i].Params);
            if (PQsendQueryPrepared(FConn, names[i]->c_str(), values.Count(), values.Values(), nullptr, nullptr, 0) !=
                1)
                throw TStorageError(std::string("PostgreSQL: ") + PQerrorMessage(FConn));
        }
        if (PQpipelineSync(FConn) != 1)
            throw TStorageError(std::string("PostgreSQL: ") + PQerrorMessage(FConn));
        for (TPipelinedRead& read : reads) {
            PGresult* result = PQgetResult(FConn);
            if (result == nullptr)
                throw TStorageError(std::string("PostgreSQL: ") + PQerrorMessage(FConn));
            if (PQresultStatus(result) == PGRES_PIPELINE_ABORTED) {
                read.Aborted = true;
                PQclear(result);
            } else if (PQresultStatus(result) == PGRES_TUPLES_OK) {
                read.Rows = RowsOf(result);
                PQclear(result);
            } else {
                try {
                    Check(result);  // throws, and clears it
                } catch (...) {
                    read.Error = std::current_exception();
                }
            }
            // Each statement's results end with a null.
            while (PGresult* more = PQgetResult(FConn))
                PQclear(more);
        }
        if (!EndPipeline())
            throw TStorageError("PostgreSQL: a pipeline did not end");
    }

private:
    // After every statement's results: the sync's own result, then out of pipeline mode. False when
    // either is missing, and the connection cannot be trusted with another statement.
    bool EndPipeline()
    {
        PGresult* sync = PQgetResult(FConn);
        const bool synced = sync != nullptr && PQresultStatus(sync) == PGRES_PIPELINE_SYNC;
        PQclear(sync);
        return synced && PQexitPipelineMode(FConn) == 1;
    }

    // A statement sent and not yet answered: who wants its rows, or (a statement prepared on the way) the
    // SQL whose name it was given.
    struct TSent {
        TRowsLater Done;
        std::string Prepared;
    };

    void StartSending()
    {
        if (FSending)
            return;
        if (PQenterPipelineMode(FConn) != 1)
            SendFailed();
        FSending = true;
    }

    // The connection is left in a state nobody can tell: it is closed when given back.
    [[noreturn]] void SendFailed()
    {
        FLost = true;
        throw TStorageError(std::string("PostgreSQL: ") + PQerrorMessage(FConn));
    }

    static std::vector<TSqlRow> RowsOf(PGresult* result)
    {
        std::vector<TSqlRow> rows;
        const int rowCount = PQntuples(result);
        const int columns = PQnfields(result);
        rows.reserve(static_cast<std::size_t>(rowCount));
        for (int r = 0; r < rowCount; ++r) {
            TSqlRow row(static_cast<std::size_t>(columns));
            for (int c = 0; c < columns; ++c)
                if (!PQgetisnull(result, r, c))
                    row[c] = std::string(PQgetvalue(result, r, c), static_cast<std::size_t>(PQgetlength(result, r, c)));
            rows.push_back(std::move(row));
        }
        return rows;
    }

    const std::string& Prepared(const std::string& sql, int paramCount)
    {
        if (auto found = FStatements.find(sql); found != FStatements.end())
            return found->second;
        const std::string name = "s" + std::to_string(FStatements.size() + 1);
        PGresult* result = PQprepare(FConn, name.c_str(), sql.c_str(), paramCount, nullptr);
        Check(result);
        PQclear(result);
        return FStatements.emplace(sql, name).first->second;
    }

    void Check(PGresult* result)
    {
        const ExecStatusType status = PQresultStatus(result);
        if (status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK)
            return;
        const char* state = result ? PQresultErrorField(result, PG_DIAG_SQLSTATE) : nullptr;
        std::string message = result ? PQresultErrorMessage(result) : PQerrorMessage(FConn);
        std::string code = state ? state : "";
        PQclear(result);
        while (!message.empty() && (message.back() == '\n' || message.back() == ' '))
            message.pop_back();
        throw TPostgresError("PostgreSQL: " + message, std::move(code));
    }

    PGconn* FConn = nullptr;
    std::map<std::string, std::string> FStatements;
    std::vector<TSent> FSent;
    bool FSending = false;  // in pipeline mode: statements are sent, and answered at the next Sync
    bool FLost = false;
};

// Reads handed over without waiting, sent by one thread on a connection of its own: whatever is queued
// while one pipeline is out goes in the next, so with many clients one round trip answers many reads and
// no request thread waits for the database.
class TPostgresReader {
public:
    explicit TPostgresReader(std::string url) : FUrl(std::move(url)), FThread([this] { Run(); }) {}

    ~TPostgresReader()
    {
        {
            std::lock_guard lock(FMutex);
            FStopping = true;
        }
        FWake.notify_one();
        FThread.join();
    }

    void Submit(std::string sql, std::vector<TSqlParam> params, TRowsDone done, const char* many = nullptr)
    {
        {
            std::lock_guard lock(FMutex);
            FQueue.push_back({std::move(sql), std::move(params), std::move(done), {}, nullptr, false, many});
        }
        FWake.notify_one();
    }

private:
    static constexpr std::size_t kMaxPipeline = 256;

    void Run()
    {
        pthread_setname_np(pthread_self(), "pg-reader");
        std::vector<TPipelinedRead> batch;
        for (;;) {
            {
                std::unique_lock lock(FMutex);
                FWake.wait(lock, [&] { return !FQueue.empty() || FStopping; });
                if (FQueue.empty())
                    return;
                const std::size_t count = std::min(FQueue.size(), kMaxPipeline);
                batch.assign(std::make_move_iterator(FQueue.begin()), std::make_move_iterator(FQueue.begin() + count));
                FQueue.erase(FQueue.begin(), FQueue.begin() + count);
            }
            Read(batch);
            for (TPipelinedRead& read : batch) {
                try {
                    read.Done(std::move(read.Rows), read.Error);
                } catch (...) {
                    // One client's reply going wrong is no reason to leave the others unanswered.
                }
            }
            batch.clear();
        }
    }

    // Keyed reads of the same kind go as one statement for all their keys. Should that statement fail
    // (a key the database refuses fails it whole), its reads are sent again one by one, so that only the
    // refused ones fail.
    void Read(std::vector<TPipelinedRead>& batch) noexcept
    {
        std::vector<TPipelinedRead> sent;
        std::vector<std::vector<std::size_t>> answers;  // for each sent statement, the batch's reads it answers
        std::map<const char*, std::size_t> together;    // a kind of keyed read, and its statement in `sent`
        for (std::size_t i = 0; i < batch.size(); ++i) {
            const TPipelinedRead& read = batch[i];
            if (read.Many != nullptr) {
                if (const auto found = together.find(read.Many); found != together.end()) {
                    answers[found->second].push_back(i);
                    continue;
                }
                together.emplace(read.Many, sent.size());
            }
            sent.push_back({read.Sql, read.Params, nullptr, {}, nullptr, false, read.Many});
            answers.push_back({i});
        }
        for (std::size_t s = 0; s < sent.size(); ++s) {
            if (answers[s].size() < 2) {
                sent[s].Many = nullptr;
                continue;
            }
            std::vector<const std::string*> keys;
            for (const std::size_t i : answers[s])
                keys.push_back(&std::get<std::string>(batch[i].Params.front()));
            sent[s].Sql = sent[s].Many;
            sent[s].Params = {TextArrayLiteral(keys)};
        }
        if (!Send(sent)) {
            for (TPipelinedRead& read : batch)
                read.Error = sent.front().Error;
            return;
        }
        std::vector<std::size_t> again;
        for (std::size_t s = 0; s < sent.size(); ++s) {
            if (sent[s].Many == nullptr) {
                TPipelinedRead& read = batch[answers[s].front()];
                read.Rows = std::move(sent[s].Rows);
                read.Error = sent[s].Error;
            } else if (sent[s].Error) {
                again.insert(again.end(), answers[s].begin(), answers[s].end());
            } else {
                Spread(sent[s].Rows, answers[s], batch);
            }
        }
        if (again.empty())
            return;
        std::vector<TPipelinedRead> alone;
        for (const std::size_t i : again)
            alone.push_back({batch[i].Sql, batch[i].Params, nullptr, {}, nullptr, false, nullptr});
        const bool answered = Send(alone);
        for (std::size_t a = 0; a < again.size(); ++a) {
            TPipelinedRead& read = batch[again[a]];
            read.Rows = std::move(alone[a].Rows);
            read.Error = answered ? alone[a].Error : alone.front().Error;
        }
    }

    // The rows of a statement for many keys, each to the read whose key its first column points at.
    static void Spread(std::vector<TSqlRow>& rows, const std::vector<std::size_t>& answers,
                       std::vector<TPipelinedRead>& batch) noexcept
    {
        try {
            for (TSqlRow& row : rows) {
                const std::int64_t position = SqlInteger(row.front());
                if (position < 1 || position > static_cast<std::int64_t>(answers.size()))
                    throw TStorageError("PostgreSQL: a read for many keys answered a key it was not asked");
                row.erase(row.begin());
                batch[answers[static_cast<std::size_t>(position - 1)]].Rows.push_back(std::move(row));
            }
        } catch (...) {
            for (const std::size_t i : answers) {
                batch[i].Rows.clear();
                batch[i].Error = std::current_exception();
            }
        }
    }

    // Sends the reads in one pipeline. False when the connection failed as a whole (or could not be
    // opened): every read then holds that error, and the connection is opened afresh next time.
    bool Send(std::vector<TPipelinedRead>& reads) noexcept
    {
        try {
            if (!FConnection || FConnection->Broken())
                FConnection = std::make_unique<TPostgresConnection>(FUrl);
            FConnection->Pipeline(reads);
        } catch (...) {
            FConnection.reset();
            for (TPipelinedRead& read : reads)
                read.Error = std::current_exception();
            return false;
        }
        // A read skipped after another one's failure is not at fault: it runs alone.
        for (TPipelinedRead& read : reads) {
            if (!read.Aborted)
                continue;
            try {
                read.Rows = FConnection->Query(read.Sql, read.Params);
            } catch (...) {
                read.Error = std::current_exception();
            }
        }
        return true;
    }

    std::string FUrl;
    std::unique_ptr<TPostgresConnection> FConnection;  // only the thread uses it
    std::mutex FMutex;
    std::condition_variable FWake;
    std::deque<TPipelinedRead> FQueue;
    bool FStopping = false;
    std::thread FThread;  // last: starts once the rest is ready
};

class TPostgresDatabase : public TSqlDatabase {
public:
    TPostgresDatabase(std::string url, int connections)
        : FUrl(std::move(url)), FLimit(connections < 1 ? 1 : connections)
    {
        // Connect once now, so a wrong URL or a database that is down is reported at start.
        GiveBack(std::make_unique<TPostgresConnection>(FUrl));
        FOpen = 1;
        FReader = std::make_unique<TPostgresReader>(FUrl);
    }

    TSqlDialect Dialect() const override { return TSqlDialect::PostgreSQL; }

    bool QueryLater(std::string sql, std::vector<TSqlParam> params, TRowsDone done) override
    {
        FReader->Submit(std::move(sql), std::move(params), std::move(done));
        return true;
    }

    bool QueryKeyLater(const TKeyedRead& read, std::string key, TRowsDone done) override
    {
        FReader->Submit(read.One, {std::move(key)}, std::move(done), read.Many);
        return true;
    }

    void Read(const std::function<void(TSqlSession&)>& work) override
    {
        auto connection = Take();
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
        auto connection = Take();
        for (int attempt = 1;; ++attempt) {
            try {
                // BEGIN goes with the transaction's first statement, COMMIT with whatever was sent ahead:
                // a transaction of statements sent ahead is one round trip.
                connection->CommandAhead("BEGIN");
                work(*connection);
                connection->CommandAhead("COMMIT");
                connection->Sync();
                break;
            } catch (const TPostgresError& error) {
                RollBack(*connection);
                const bool conflict = error.State == "40001" || error.State == "40P01";
                if (!conflict || attempt == kWriteAttempts) {
                    GiveBack(std::move(connection));
                    throw;
                }
            } catch (...) {
                RollBack(*connection);
                GiveBack(std::move(connection));
                throw;
            }
        }
        GiveBack(std::move(connection));
    }

    void ApplySchema(const std::vector<std::string>& statements) override
    {
        Write([&](TSqlSession& session) {
            // Many server processes may start at once on one database; CREATE ... IF NOT EXISTS alone
            // races in PostgreSQL, so they take turns on a lock that ends with the transaction.
            session.Query("SELECT pg_advisory_xact_lock(871700)", {});
            for (const std::string& statement : statements)
                session.Query(statement, {});
        });
    }

private:
    static void RollBack(TPostgresConnection& connection)
    {
        try {
            connection.Sync();  // what is still out (a failure before the last sync)
        } catch (...) {}
        if (connection.Broken())
            return;
        try {
            connection.Command("ROLLBACK");
        } catch (...) {
            // A broken connection is dropped when it is given back.
        }
    }

    std::unique_ptr<TPostgresConnection> Take()
    {
        std::unique_lock lock(FMutex);
        FFree.wait(lock, [&] { return !FIdle.empty() || FOpen < FLimit; });
        if (!FIdle.empty()) {
            auto connection = std::move(FIdle.back());
            FIdle.pop_back();
            return connection;
        }
        ++FOpen;
        lock.unlock();
        try {
            return std::make_unique<TPostgresConnection>(FUrl);
        } catch (...) {
            lock.lock();
            --FOpen;
            FFree.notify_one();
            throw;
        }
    }

    void GiveBack(std::unique_ptr<TPostgresConnection> connection)
    {
        std::lock_guard lock(FMutex);
        if (connection->Broken())
            --FOpen;  // dropped; the next Take opens a fresh one
        else
            FIdle.push_back(std::move(connection));
        FFree.notify_one();
    }

    std::string FUrl;
    int FLimit;
    std::mutex FMutex;
    std::condition_variable FFree;
    std::vector<std::unique_ptr<TPostgresConnection>> FIdle;
    int FOpen = 0;
    std::unique_ptr<TPostgresReader> FReader;
};

}  // namespace

std::unique_ptr<TSqlDatabase> OpenPostgresDatabase(const std::string& url, int connections)
{
    return std::make_unique<TPostgresDatabase>(url, connections);
}

}  // namespace zandrel
