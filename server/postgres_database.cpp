// The PostgreSQL engine: a pool of connections, statements prepared once per connection, and write
// transactions retried when the database reports a serialisation failure or a deadlock with another
// server process.

#include <libpq-fe.h>

#include <condition_variable>
#include <cstdio>
#include <map>
#include <mutex>
#include <regex>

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

    bool Broken() const { return PQstatus(FConn) != CONNECTION_OK; }

    // A statement without parameters, not prepared (transaction control, schema).
    void Command(const std::string& sql)
    {
        PGresult* result = PQexec(FConn, sql.c_str());
        Check(result);
        PQclear(result);
    }

    std::vector<TSqlRow> Query(const std::string& sql, const std::vector<TSqlParam>& params) override
    {
        const std::string& name = Prepared(sql, static_cast<int>(params.size()));
        std::vector<std::string> texts(params.size());
        std::vector<const char*> values(params.size(), nullptr);
        for (std::size_t i = 0; i < params.size(); ++i) {
            if (const auto* n = std::get_if<std::int64_t>(&params[i])) {
                texts[i] = std::to_string(*n);
            } else if (const auto* d = std::get_if<double>(&params[i])) {
                char buffer[40];
                std::snprintf(buffer, sizeof buffer, "%.17g", *d);
                texts[i] = buffer;
            } else if (const auto* s = std::get_if<std::string>(&params[i])) {
                texts[i] = *s;
            } else {
                continue;  // NULL
            }
            values[i] = texts[i].c_str();
        }
        PGresult* result =
            PQexecPrepared(FConn, name.c_str(), static_cast<int>(params.size()), values.data(), nullptr, nullptr, 0);
        Check(result);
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
        PQclear(result);
        return rows;
    }

private:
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
};

class TPostgresDatabase : public TSqlDatabase {
public:
    TPostgresDatabase(std::string url, int connections)
        : FUrl(std::move(url)), FLimit(connections < 1 ? 1 : connections)
    {
        // Connect once now, so a wrong URL or a database that is down is reported at start.
        GiveBack(std::make_unique<TPostgresConnection>(FUrl));
        FOpen = 1;
    }

    TSqlDialect Dialect() const override { return TSqlDialect::PostgreSQL; }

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
                connection->Command("BEGIN");
                work(*connection);
                connection->Command("COMMIT");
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
};

}  // namespace

std::unique_ptr<TSqlDatabase> OpenPostgresDatabase(const std::string& url, int connections)
{
    return std::make_unique<TPostgresDatabase>(url, connections);
}

std::string RedactedDatabaseUrl(const std::string& url)
{
    // The whole user-info part goes, up to the last "@": a password may hold "/", "@", "?" or ":" (a
    // careless one is not percent-encoded), so no character can be trusted to end it earlier. An "@"
    // further on (in the query) only masks more than needed.
    std::string out = url;
    const auto scheme = out.find("://");
    const std::size_t from = scheme == std::string::npos ? 0 : scheme + 3;
    const auto at = out.rfind('@');
    if (at != std::string::npos && at >= from)
        out.replace(from, at - from, "***");
    static const std::regex parameter(R"((password\s*=\s*)('[^']*'|[^&\s]*))", std::regex::icase);
    return std::regex_replace(out, parameter, "$1***");
}

std::string WithoutSecretsOf(const std::string& url, std::string message)
{
    // libpq repeats a URL it cannot parse in its message.
    std::vector<std::string> secrets{url};
    const auto scheme = url.find("://");
    const std::size_t from = scheme == std::string::npos ? 0 : scheme + 3;
    const auto at = url.rfind('@');
    if (at != std::string::npos && at > from) {
        const std::string userInfo = url.substr(from, at - from);
        secrets.push_back(userInfo);
        if (const auto colon = userInfo.find(':'); colon != std::string::npos && colon + 1 < userInfo.size())
            secrets.push_back(userInfo.substr(colon + 1));
    }
    for (const std::string& secret : secrets) {
        if (secret.empty())
            continue;
        for (auto found = message.find(secret); found != std::string::npos; found = message.find(secret, found + 3))
            message.replace(found, secret.size(), "***");
    }
    // libpq quotes the pieces of a URL it could not use, and a password given without percent-encoding can
    // end up in any piece (as a "port", a "host", ...): no quoted text is repeated. The URL itself is
    // given beside the message, masked.
    static const std::regex quoted(R"("[^"]*")");
    return std::regex_replace(RedactedDatabaseUrl(message), quoted, "\"***\"");
}

std::int64_t SqlInteger(const std::optional<std::string>& cell)
{
    if (!cell)
        return 0;
    try {
        std::size_t used = 0;
        const long long value = std::stoll(*cell, &used);
        if (used == cell->size())
            return value;
    } catch (...) {}
    throw TStorageError("the database gave a bad integer: " + *cell);
}

double SqlDouble(const std::optional<std::string>& cell)
{
    if (!cell)
        return 0;
    try {
        std::size_t used = 0;
        const double value = std::stod(*cell, &used);
        if (used == cell->size())
            return value;
    } catch (...) {}
    throw TStorageError("the database gave a bad number: " + *cell);
}

}  // namespace zandrel
