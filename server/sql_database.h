#pragma once
// A thin layer over the two SQL engines, so the club's queries are written once. Statements use $1, $2 …
// placeholders (SQLite takes them as ?1, ?2 …); every value travels as a bound parameter, never inside
// the SQL text.

#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace zandrel {

using TSqlParam = std::variant<std::nullptr_t, std::int64_t, double, std::string>;
using TSqlRow = std::vector<std::optional<std::string>>;  // text of each column; std::nullopt for NULL

enum class TSqlDialect { SQLite, PostgreSQL };

class TSqlSession {
public:
    virtual ~TSqlSession() = default;
    // Runs one statement and returns its rows (a statement with RETURNING returns rows too).
    virtual std::vector<TSqlRow> Query(const std::string& sql, const std::vector<TSqlParam>& params = {}) = 0;
    // A statement whose rows are wanted later, within a transaction: `done` gets them before the
    // transaction commits (or the transaction fails). A database in this process runs it at once; one
    // across the network sends it with what follows (the next Query, the COMMIT), one round trip for all.
    using TRowsLater = std::function<void(std::vector<TSqlRow> rows)>;
    virtual void QueryAhead(const std::string& sql, const std::vector<TSqlParam>& params, TRowsLater done)
    {
        done(Query(sql, params));
    }
};

// The rows of a statement, or what went wrong.
using TRowsDone = std::function<void(std::vector<TSqlRow> rows, std::exception_ptr error)>;

// A read by one key, in two forms: `One` reads the key $1; `Many` (PostgreSQL's) reads every key of the
// text array $1 and begins each row with the 1-based position in it of the key that row answers. Both
// texts outlive the database (string literals).
struct TKeyedRead {
    const char* One;
    const char* Many;
};

class TSqlDatabase {
public:
    virtual ~TSqlDatabase() = default;
    virtual TSqlDialect Dialect() const = 0;
    // Statements that only read, each committed on its own.
    virtual void Read(const std::function<void(TSqlSession&)>& work) = 0;
    // One statement that only reads, without waiting for it: `done` is told on the database's own reader
    // thread, which sends the statements queued meanwhile together, one round trip for all. False when
    // this database reads in the process anyway (the caller uses Read).
    virtual bool QueryLater(std::string sql, std::vector<TSqlParam> params, TRowsDone done) { return false; }
    // QueryLater of `read.One` for `key`. A database that sends the reads queued meanwhile together runs
    // `read.Many` once for all of them with the same `Many` instead of one statement each: the server's
    // hot reads (points, a member at sign-in) come many at a time, and one statement for many keys costs
    // the database little more than one for a single key. `done` sees the rows without the position.
    virtual bool QueryKeyLater(const TKeyedRead& read, std::string key, TRowsDone done)
    {
        return QueryLater(read.One, {std::move(key)}, std::move(done));
    }
    // One transaction: everything `work` does is committed together or not at all. `work` may run more
    // than once (a conflict with another server process is retried), so it must set its results afresh.
    virtual void Write(const std::function<void(TSqlSession&)>& work) = 0;
    // Runs the statements of a schema script, each on its own, once for the database (PostgreSQL holds a
    // lock meanwhile, so processes starting together do not race).
    virtual void ApplySchema(const std::vector<std::string>& statements) = 0;
};

std::unique_ptr<TSqlDatabase> OpenSqliteDatabase(const std::string& file, int journalPages);
std::unique_ptr<TSqlDatabase> OpenPostgresDatabase(const std::string& url, int connections);

// The URL with its whole user-info part (and any password parameter) replaced by "***", for messages.
std::string RedactedDatabaseUrl(const std::string& url);
// A message of the database about `url` with every part of the URL that may hold a secret masked.
std::string WithoutSecretsOf(const std::string& url, std::string message);

// Integer and double columns as text, parsed back; throw TStorageError on a value the engine should not
// have given.
std::int64_t SqlInteger(const std::optional<std::string>& cell);
double SqlDouble(const std::optional<std::string>& cell);
// A PostgreSQL array literal of texts, each quoted, for one bound parameter.
std::string TextArrayLiteral(const std::vector<const std::string*>& texts);

}  // namespace zandrel
