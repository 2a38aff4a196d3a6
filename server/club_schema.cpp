#include "server/club_schema.h"

#include <utility>

#include "server/record_places.h"

namespace zandrel {

std::string InfoColumnList(const std::string& prefix)
{
    std::string out;
    for (const char* column : kInfoColumns)
        out += (out.empty() ? "" : ", ") + prefix + column;
    return out;
}

namespace {

std::vector<std::string> SchemaStatements(TSqlDialect dialect)
{
    const bool pg = dialect == TSqlDialect::PostgreSQL;
    // Nicks compare byte for byte in both engines (SQLite's default), so the same nicks collide.
    const std::string nick = pg ? "TEXT COLLATE \"C\"" : "TEXT";
    const std::string serial = pg ? "BIGSERIAL PRIMARY KEY" : "INTEGER PRIMARY KEY AUTOINCREMENT";
    std::string info = "CREATE TABLE IF NOT EXISTS member_info (nick " + nick + " PRIMARY KEY REFERENCES members(nick)";
    for (const char* column : kInfoColumns)
        info += std::string(", ") + column + " TEXT NOT NULL DEFAULT ''";
    info += ")";
    std::string stats =
        "CREATE TABLE IF NOT EXISTS game_stats (gid BIGINT PRIMARY KEY, stat1 BIGINT NOT NULL DEFAULT 0, "
        "stat2 BIGINT NOT NULL DEFAULT 0, stat3 BIGINT NOT NULL DEFAULT 0, stat4 TEXT";
    for (int k = 1; k <= 12; ++k)
        stats += ", x" + std::to_string(k) + " BIGINT NOT NULL DEFAULT 0";
    stats += ", staty BIGINT NOT NULL DEFAULT 0, statz TEXT)";
    return {
        "CREATE TABLE IF NOT EXISTS members (nick " + nick +
            " PRIMARY KEY, pw_hash TEXT NOT NULL, "
            "city TEXT NOT NULL, country1 TEXT NOT NULL, country2 TEXT NOT NULL, sex TEXT NOT NULL, "
            "email TEXT NOT NULL, dater TEXT NOT NULL, r01 TEXT NOT NULL, r02 TEXT NOT NULL, r03 TEXT NOT NULL, "
            "points BIGINT NOT NULL DEFAULT 0 CHECK (points >= 0 AND points <= 2147483647), "
            "r05 BIGINT NOT NULL DEFAULT 0, r06 BIGINT NOT NULL DEFAULT 0)",
        info,
        "CREATE TABLE IF NOT EXISTS member_games (nick " + nick +
            " NOT NULL REFERENCES members(nick), "
            "game TEXT NOT NULL, kon BIGINT NOT NULL, best BIGINT NOT NULL, best5 BIGINT NOT NULL, "
            "rating DOUBLE PRECISION NOT NULL, r1 BIGINT NOT NULL, r2 TEXT NOT NULL, PRIMARY KEY (nick, game))",
        "CREATE INDEX IF NOT EXISTS member_games_by_rating ON member_games (game, rating)",
        "CREATE TABLE IF NOT EXISTS world_records (id " + serial +
            ", gid BIGINT NOT NULL, "
            "score BIGINT NOT NULL, nick TEXT NOT NULL, country TEXT NOT NULL, city TEXT NOT NULL, "
            "r07 TEXT NOT NULL, r08 TEXT NOT NULL, r09 TEXT NOT NULL, r10 TEXT NOT NULL)",
        "CREATE INDEX IF NOT EXISTS world_records_by_score ON world_records (gid, score, id)",
        stats,
        // A seed is a 64-bit value kept as the signed integer of the same bits.
        "CREATE TABLE IF NOT EXISTS round_seeds (seed BIGINT PRIMARY KEY, mode INTEGER NOT NULL, "
        "issued_at BIGINT NOT NULL, used_at BIGINT)",
        "CREATE INDEX IF NOT EXISTS round_seeds_by_time ON round_seeds (issued_at)",
        // The replay of each verified record (base64url), for watching it and for its award.
        "CREATE TABLE IF NOT EXISTS record_replays (record_id BIGINT PRIMARY KEY, seed BIGINT NOT NULL, "
        "replay TEXT NOT NULL)",
        // The rated game each member has started and not yet ended, and the seeds rated games ended with.
        "CREATE TABLE IF NOT EXISTS rated_open (nick TEXT NOT NULL, game TEXT NOT NULL, opened_at BIGINT NOT NULL, "
        "PRIMARY KEY (nick, game))",
        "CREATE TABLE IF NOT EXISTS rated_seeds (seed BIGINT PRIMARY KEY)",
        // Points an operator credited from the command line, for the books.
        "CREATE TABLE IF NOT EXISTS point_grants (id " + serial +
            ", nick TEXT NOT NULL, amount BIGINT NOT NULL, granted_at BIGINT NOT NULL)",
    };
}

}  // namespace

std::vector<std::string> ClubSchemaStatements(TSqlDialect dialect)
{
    std::vector<std::string> statements = SchemaStatements(dialect);
    for (std::string& statement : PlaceCountStatements(dialect))
        statements.push_back(std::move(statement));
    return statements;
}

}  // namespace zandrel
