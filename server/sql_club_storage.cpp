// The club's storage over either SQL engine. One set of statements serves both; where the engines
// differ (key columns, row locks) the dialect decides. World record writes have a file of their own.

#include <algorithm>
#include <map>
#include <memory>
#include <mutex>
#include <utility>

#include "server/club_schema.h"
#include "server/club_storage.h"
#include "server/field_rules.h"
#include "server/points_memory.h"
#include "server/record_places.h"
#include "server/sql_database.h"
#include "server/world_record_writes.h"

namespace zandrel {

namespace {

// Each method runs its statements inside one FDb->Read or FDb->Write call, so the checks and
// changes in a method share one transaction.
class TSqlClubStorage : public TClubStorage {
public:
    // Members are built in declaration order: FPoints first, so Watched can hand its pointer to
    // the wrapper, then FDb, then FRecords over it.
    explicit TSqlClubStorage(std::unique_ptr<TSqlDatabase> database)
        : FPoints(database->Dialect() == TSqlDialect::SQLite ? std::make_unique<TPointsMemory>() : nullptr),
          FDb(Watched(std::move(database), FPoints.get())), FRecords(*FDb)
    {
        // The old counts table is dropped before the schema runs, so the schema can create it
        // again in its new form.
        if (FDb->Dialect() == TSqlDialect::SQLite)
            DropCountsKeptByRowid();
        FDb->ApplySchema(ClubSchemaStatements(FDb->Dialect()));
    }

    TCreateOutcome CreateMember(const TMemberRecord& m) override
    {
        TCreateOutcome result = TCreateOutcome::NickTaken;
        FDb->Write([&](TSqlSession& s) {
            // ON CONFLICT DO NOTHING with RETURNING gives no row when the nick already exists,
            // which is how NickTaken is told apart without a separate lookup. Every new member
            // starts at 0 points.
            const auto rows = s.Query(
                "INSERT INTO members (nick, pw_hash, city, country1, country2, sex, email, dater, r01, r02, r03, "
                "points, r05, r06) VALUES ($1, $2, $3, $4, $5, $6, $7, $8, $9, $10, $11, 0, $12, $13) "
                "ON CONFLICT (nick) DO NOTHING RETURNING nick",
                {m.Nick, m.PasswordHash, m.City, m.Country1, m.Country2, m.Sex, m.EMail, m.DateR, m.R01, m.R02, m.R03,
                 m.R05, m.R06});
            result = rows.empty() ? TCreateOutcome::NickTaken : TCreateOutcome::Created;
        });
        return result;
    }

    std::optional<TMemberRecord> ReadMember(const std::string& nick) override
    {
        std::optional<TMemberRecord> member;
        FDb->Read([&](TSqlSession& s) { member = MemberOf(s.Query(kMemberQuery, {nick})); });
        return member;
    }

    bool ReadMemberLater(const std::string& nick, TMemberReadDone done) override
    {
        // A nick that matches no member reaches done as nullopt with no error.
        return FDb->QueryKeyLater(kMemberRead, nick,
                                  [done = std::move(done)](std::vector<TSqlRow> rows, std::exception_ptr error) {
                                      std::optional<TMemberRecord> member;
                                      try {
                                          if (error)
                                              std::rethrow_exception(error);
                                          member = MemberOf(rows);
                                      } catch (...) {
                                          done(std::nullopt, std::current_exception());
                                          return;
                                      }
                                      done(std::move(member), nullptr);
                                  });
    }

    std::optional<std::string> PasswordHash(const std::string& nick) override
    {
        std::optional<std::string> hash;
        FDb->Read([&](TSqlSession& s) {
            const auto rows = s.Query("SELECT pw_hash FROM members WHERE nick = $1", {nick});
            // A missing member and a NULL hash both give nullopt.
            hash = rows.empty() ? std::nullopt : rows.front()[0];
        });
        return hash;
    }

    std::int64_t CountMembers() override { return ReadCount("SELECT COUNT(*) FROM members", {}); }

    std::optional<std::int64_t> ReadPoints(const std::string& nick) override
    {
        // The generation is taken before the query, so Remember receives the generation the read
        // started from, not one read after the row was fetched.
        const std::uint64_t readAt = FPoints ? FPoints->Generation() : 0;
        std::optional<std::int64_t> points;
        FDb->Read([&](TSqlSession& s) {
            const auto rows = s.Query("SELECT points FROM members WHERE nick = $1", {nick});
            points = rows.empty() ? std::nullopt : std::optional(SqlInteger(rows.front()[0]));
        });
        if (FPoints && points)
            FPoints->Remember(nick, *points, readAt);
        return points;
    }

    std::optional<std::int64_t> PointsInMemory(const std::string& nick) override
    {
        // Only answers from memory and never queries; always nullopt on PostgreSQL.
        return FPoints ? FPoints->Find(nick) : std::nullopt;
    }

    bool ReadPointsLater(const std::string& nick, TPointsReadDone done) override
    {
        if (FPoints) {
            // A value held in memory is delivered synchronously, before this call returns.
            if (const auto known = FPoints->Find(nick)) {
                done(known, nullptr);
                return true;
            }
        }
        const std::uint64_t readAt = FPoints ? FPoints->Generation() : 0;
        return FDb->QueryKeyLater(
            kPointsRead, nick,
            [this, nick, readAt, done = std::move(done)](std::vector<TSqlRow> rows, std::exception_ptr error) {
                std::optional<std::int64_t> points;
                try {
                    if (error)
                        std::rethrow_exception(error);
                    // No row means an unknown nick, which reaches done as nullopt with no error.
                    if (!rows.empty())
                        points = SqlInteger(rows.front()[0]);
                } catch (...) {
                    done(std::nullopt, std::current_exception());
                    return;
                }
                if (FPoints && points)
                    FPoints->Remember(nick, *points, readAt);
                done(points, nullptr);
            });
    }

    TPointsOutcome AddPoints(const std::string& nick, std::int64_t amount) override
    {
        TPointsOutcome result = TPointsOutcome::UnknownNick;
        FDb->Write([&](TSqlSession& s) {
            // The update applies only when the new total stays within 0 to kMaxPoints. For
            // example, 10 points plus -15 gives -5, so no row changes.
            const auto changed = s.Query(
                "UPDATE members SET points = points + $2 WHERE nick = $1 "
                "AND points + $2 >= 0 AND points + $2 <= $3 RETURNING points",
                {nick, amount, kMaxPoints});
            if (!changed.empty()) {
                result = TPointsOutcome::Done;
                return;
            }
            // An update that changed nothing is ambiguous. This lookup splits it into UnknownNick
            // and OutOfRange, so the example above gives OutOfRange.
            const auto exists = s.Query("SELECT 1 FROM members WHERE nick = $1", {nick});
            result = exists.empty() ? TPointsOutcome::UnknownNick : TPointsOutcome::OutOfRange;
        });
        return result;
    }

    TPointsOutcome GrantPoints(const std::string& nick, std::int64_t amount, std::int64_t now,
                               std::int64_t& balance) override
    {
        TPointsOutcome result = TPointsOutcome::UnknownNick;
        FDb->Write([&](TSqlSession& s) {
            const auto changed = s.Query(
                "UPDATE members SET points = points + $2 WHERE nick = $1 "
                "AND points + $2 >= 0 AND points + $2 <= $3 RETURNING points",
                {nick, amount, kMaxPoints});
            if (changed.empty()) {
                const auto exists = s.Query("SELECT 1 FROM members WHERE nick = $1", {nick});
                result = exists.empty() ? TPointsOutcome::UnknownNick : TPointsOutcome::OutOfRange;
                return;
            }
            // balance is written only on success. The grant row goes into the same transaction, so
            // either both the new total and the grant row are stored or neither is.
            balance = SqlInteger(changed.front()[0]);
            s.Query("INSERT INTO point_grants (nick, amount, granted_at) VALUES ($1, $2, $3)", {nick, amount, now});
            result = TPointsOutcome::Done;
        });
        return result;
    }

    TTransferOutcome TransferPoints(const std::string& from, const std::string& to, std::int64_t amount) override
    {
        TTransferOutcome result = TTransferOutcome::UnknownSender;
        // Both rows are locked in one order (by nick) so two opposite transfers cannot deadlock; SQLite
        // holds the whole database for the transaction anyway.
        const std::string lock = FDb->Dialect() == TSqlDialect::PostgreSQL ? " ORDER BY nick FOR UPDATE" : "";
        FDb->Write([&](TSqlSession& s) {
            const auto rows =
                s.Query("SELECT nick, points FROM members WHERE nick = $1 OR nick = $2" + lock, {from, to});
            std::map<std::string, std::int64_t> balance;
            // The map is keyed by nick, so a missing row shows up as a missing key. When from
            // equals to, the single row satisfies both lookups.
            for (const TSqlRow& row : rows)
                balance[*row[0]] = SqlInteger(row[1]);
            // The sender is checked first, so when both nicks are unknown the result is
            // UnknownSender.
            if (!balance.count(from)) {
                result = TTransferOutcome::UnknownSender;
            } else if (!balance.count(to)) {
                result = TTransferOutcome::UnknownReceiver;
            } else if (balance[from] < amount) {
                result = TTransferOutcome::TooLittle;
            } else if (balance[to] > kMaxPoints - amount) {
                result = TTransferOutcome::OutOfRange;
            } else {
                s.Query("UPDATE members SET points = points - $2 WHERE nick = $1", {from, amount});
                s.Query("UPDATE members SET points = points + $2 WHERE nick = $1", {to, amount});
                result = TTransferOutcome::Done;
            }
        });
        return result;
    }

    std::optional<TProfileTexts> ReadInfo(const std::string& nick) override
    {
        std::optional<TProfileTexts> texts;
        FDb->Read([&](TSqlSession& s) {
            // Cleared first, so the result reflects only the rows read in this run of the lambda.
            texts.reset();
            // The LEFT JOIN still returns a row for a member without a member_info row, with NULL
            // text columns. Only an unknown nick returns no row.
            const auto rows =
                s.Query("SELECT m.nick, " + InfoColumnList("i.") +
                            " FROM members m LEFT JOIN member_info i ON i.nick = m.nick WHERE m.nick = $1",
                        {nick});
            if (rows.empty())
                return;
            texts.emplace();
            for (std::size_t k = 0; k < texts->size(); ++k)
                (*texts)[k] = rows.front()[k + 1].value_or("");
        });
        return texts;
    }

    bool SaveInfo(const std::string& nick, const TProfileTexts& texts) override
    {
        bool saved = false;
        FDb->Write([&](TSqlSession& s) {
            // A member_info row is written only for an existing member, and the result says
            // whether the member was found.
            saved = !s.Query("SELECT 1 FROM members WHERE nick = $1", {nick}).empty();
            if (!saved)
                return;
            std::vector<TSqlParam> params{nick};
            std::string values = "$1";
            std::string update;
            // Builds placeholders $2 onward after the nick's $1. For three texts, values is "$1,
            // $2, $3, $4". kInfoColumns and InfoColumnList("") must list the columns in the same
            // order, or texts land in the wrong columns.
            for (std::size_t k = 0; k < texts.size(); ++k) {
                const std::string column = kInfoColumns[k];
                values += ", $" + std::to_string(k + 2);
                update += (k ? ", " : "") + column + " = excluded." + column;
                params.emplace_back(texts[k]);
            }
            // An existing member_info row has every text column replaced by the new values.
            s.Query("INSERT INTO member_info (nick, " + InfoColumnList("") + ") VALUES (" + values +
                        ") ON CONFLICT (nick) DO UPDATE SET " + update,
                    params);
        });
        return saved;
    }

    std::optional<TMemberGame> ReadGame(const std::string& nick, const std::string& game) override
    {
        std::optional<TMemberGame> record;
        FDb->Read([&](TSqlSession& s) {
            record.reset();
            // The LEFT JOIN gives one row for any known member. The game columns are NULL when
            // that game was never stored.
            const auto rows = s.Query(
                "SELECT m.nick, g.kon, g.best, g.best5, g.rating, g.r1, g.r2 FROM members m "
                "LEFT JOIN member_games g ON g.nick = m.nick AND g.game = $2 WHERE m.nick = $1",
                {nick, game});
            if (rows.empty())
                return;
            const TSqlRow& r = rows.front();
            record.emplace();
            // The record stays a default TMemberGame, and callers can tell this from nullopt,
            // which means an unknown member.
            if (!r[1])
                return;  // a member who never stored this game
            *record = TMemberGame{SqlInteger(r[1]), SqlInteger(r[2]), SqlInteger(r[3]),
                                  SqlDouble(r[4]),  SqlInteger(r[5]), r[6].value_or("#")};
        });
        return record;
    }

    bool SaveGame(const std::string& nick, const std::string& game, const TMemberGame& g) override
    {
        bool saved = false;
        FDb->Write([&](TSqlSession& s) {
            // As in SaveInfo, the existence check keeps game rows from being written for unknown
            // nicks.
            saved = !s.Query("SELECT 1 FROM members WHERE nick = $1", {nick}).empty();
            if (!saved)
                return;
            s.Query(
                "INSERT INTO member_games (nick, game, kon, best, best5, rating, r1, r2) "
                "VALUES ($1, $2, $3, $4, $5, $6, $7, $8) ON CONFLICT (nick, game) DO UPDATE SET "
                "kon = excluded.kon, best = excluded.best, best5 = excluded.best5, rating = excluded.rating, "
                "r1 = excluded.r1, r2 = excluded.r2",
                {nick, game, g.Kon, g.Best, g.Best5, g.Rating, g.R1, g.R2});
        });
        return saved;
    }

    TRatedOutcome StartRatedGame(const std::string& nick, const std::string& game, std::int64_t now,
                                 const TRatedStep& step) override
    {
        TRatedOutcome outcome = TRatedOutcome::UnknownMember;
        FDb->Write([&](TSqlSession& s) {
            // Locks the member's row on PostgreSQL before step runs, so two rated games for one
            // member cannot both read the same stored record.
            std::optional<TMemberGame> stored = LockedGameIn(s, nick, game);
            if (!stored) {
                outcome = TRatedOutcome::UnknownMember;
                return;
            }
            // step decides the next record from the stored one. nullopt refuses, and nothing is
            // written.
            const std::optional<TMemberGame> next = step(*stored);
            if (!next) {
                outcome = TRatedOutcome::Refused;
                return;
            }
            StoreGameIn(s, nick, game, *next);
            // Opening again while a game is already open only moves opened_at to now, so the later
            // start governs which seeds EndRatedGame accepts.
            s.Query(
                "INSERT INTO rated_open (nick, game, opened_at) VALUES ($1, $2, $3) "
                "ON CONFLICT (nick, game) DO UPDATE SET opened_at = excluded.opened_at",
                {nick, game, now});
            outcome = TRatedOutcome::Saved;
        });
        return outcome;
    }

    TRatedOutcome EndRatedGame(const std::string& nick, const std::string& game, std::uint64_t seed, int mode,
                               std::int64_t now, std::int64_t lifetime, const TRatedStep& step) override
    {
        TRatedOutcome outcome = TRatedOutcome::UnknownMember;
        FDb->Write([&](TSqlSession& s) {
            // Every check comes before the first change: a refusal must leave everything as it was.
            std::optional<TMemberGame> stored = LockedGameIn(s, nick, game);
            if (!stored) {
                outcome = TRatedOutcome::UnknownMember;
                return;
            }
            // Without an open row from StartRatedGame there is nothing to close, whatever the seed
            // is.
            const auto open = s.Query("SELECT opened_at FROM rated_open WHERE nick = $1 AND game = $2", {nick, game});
            if (open.empty()) {
                outcome = TRatedOutcome::NotOpen;
                return;
            }
            // seed goes through SeedColumn in every query, so the seed is stored and compared in
            // the same column form.
            const auto issued = s.Query("SELECT mode, issued_at FROM round_seeds WHERE seed = $1", {SeedColumn(seed)});
            if (issued.empty()) {
                outcome = TRatedOutcome::SeedNotIssued;
                return;
            }
            // Checks run in a fixed order and the first failure wins. For example, with issuedAt
            // 100, now 500 and lifetime 300, 100 < 200 gives SeedExpired even if the mode also
            // differs only when the mode matched.
            const std::int64_t issuedAt = SqlInteger(issued.front()[1]);
            if (SqlInteger(issued.front()[0]) != mode)
                outcome = TRatedOutcome::SeedOtherMode;
            else if (issuedAt < now - lifetime)
                outcome = TRatedOutcome::SeedExpired;
            else if (issuedAt < SqlInteger(open.front()[0]))
                outcome = TRatedOutcome::SeedBeforeStart;
            else if (!s.Query("SELECT 1 FROM rated_seeds WHERE seed = $1", {SeedColumn(seed)}).empty())
                outcome = TRatedOutcome::SeedUsed;
            else
                outcome = TRatedOutcome::Saved;
            if (outcome != TRatedOutcome::Saved)
                return;
            const std::optional<TMemberGame> next = step(*stored);
            if (!next) {
                outcome = TRatedOutcome::Refused;
                return;
            }
            StoreGameIn(s, nick, game, *next);
            // The seed is recorded as used and the open row is removed in the same transaction as
            // the new record, so a second end with this seed gives SeedUsed or NotOpen.
            s.Query("INSERT INTO rated_seeds (seed) VALUES ($1)", {SeedColumn(seed)});
            s.Query("DELETE FROM rated_open WHERE nick = $1 AND game = $2", {nick, game});
        });
        return outcome;
    }

    std::vector<TRatedMember> ReadTopTen(const std::string& game) override
    {
        std::vector<TRatedMember> top;
        FDb->Read([&](TSqlSession& s) {
            top.clear();
            // Only members with at least one counted game (kon >= 1) are ranked. Ties fall back to
            // kon, then to nick, so the order is stable.
            const auto rows = s.Query(
                "SELECT m.nick, m.city, m.country1, m.country2, m.sex, g.kon, g.rating "
                "FROM member_games g JOIN members m ON m.nick = g.nick "
                "WHERE g.game = $1 AND g.kon >= 1 "
                "ORDER BY g.rating DESC, g.kon DESC, g.nick ASC LIMIT 10",
                {game});
            for (const TSqlRow& r : rows)
                top.push_back({*r[0], *r[1], *r[2], *r[3], *r[4], SqlInteger(r[5]), SqlDouble(r[6])});
        });
        return top;
    }

    std::int64_t PlaceOfRating(const std::string& game, double rating) override
    {
        // Counts only strictly higher ratings, so equal ratings share a place. With ratings 9, 7
        // and 7, a rating of 7 gets place 2.
        return 1 + ReadCount("SELECT COUNT(*) FROM member_games WHERE game = $1 AND kon >= 1 AND rating > $2",
                             {game, rating});
    }

    std::int64_t WriteRecord(const TWorldRecord& r) override { return FRecords.Write(r); }

    TSeedOutcome WriteVerifiedRecord(const TWorldRecord& r, const std::string& replayText, std::uint64_t seed, int mode,
                                     std::int64_t now, std::int64_t lifetime, const std::string& awardNick,
                                     std::int64_t& place, std::int64_t& awarded) override
    {
        // The place and award computed by the writer are copied to the output parameters. The seed
        // outcome is the return value.
        const TRecordWritten written =
            FRecords.WriteVerified(TVerifiedRecordWrite{r, replayText, seed, mode, now, lifetime, awardNick});
        place = written.Place;
        awarded = written.Awarded;
        return written.Seed;
    }

    void WriteRecordLater(const TWorldRecord& r, TRecordWriteDone done) override
    {
        FRecords.WriteLater(r, std::move(done));
    }

    void WriteVerifiedRecordLater(TVerifiedRecordWrite write, TRecordWriteDone done) override
    {
        FRecords.WriteVerifiedLater(std::move(write), std::move(done));
    }

    std::vector<TWorldRecord> ReadRecords(std::int64_t gid, int limit) override
    {
        std::vector<TWorldRecord> records;
        FDb->Read([&](TSqlSession& s) {
            records.clear();
            const auto rows = s.Query(
                "SELECT id, score, nick, country, city, r07, r08, r09, r10 FROM world_records "
                "WHERE gid = $1 ORDER BY score DESC, id ASC LIMIT $2",
                {gid, std::int64_t(limit)});
            for (const TSqlRow& r : rows) {
                TWorldRecord record{
                    SqlInteger(r[0]), gid, SqlInteger(r[1]), *r[2], *r[3], *r[4], *r[5], *r[6], *r[7], *r[8], 0};
                // Place is the position within this result, starting at 1, not a global rank.
                record.Place = static_cast<std::int64_t>(records.size()) + 1;
                records.push_back(std::move(record));
            }
        });
        return records;
    }

    std::optional<std::string> ReadRecordReplay(std::int64_t rid) override
    {
        std::optional<std::string> replay;
        FDb->Read([&](TSqlSession& s) {
            const auto rows = s.Query("SELECT replay FROM record_replays WHERE record_id = $1", {rid});
            replay = rows.empty() ? std::nullopt : rows.front()[0];
        });
        return replay;
    }

    std::int64_t CountRecords(std::int64_t gid) override
    {
        // Both strings are built once, on first call, and shared by every later call.
        static const std::string counted =
            "SELECT COALESCE(SUM(n), 0) FROM record_counts WHERE gid = $1 AND lvl = " + std::to_string(kTopPlaceLevel);
        // The records written since the counts' last update are counted apart (by row id, not by the
        // table's index, which would walk all of its records).
        static const std::string withWaiting = "SELECT (" + counted +
                                               ") + (SELECT COUNT(*) FROM world_records WHERE +gid = $1 AND id > " +
                                               kLastCountedRecord + ")";
        // On PostgreSQL the total comes from record_counts alone. On SQLite the records after
        // kLastCountedRecord are added to it.
        return ReadCount(FDb->Dialect() == TSqlDialect::PostgreSQL ? counted : withWaiting, {gid});
    }

    bool IssueSeed(std::uint64_t seed, int mode, std::int64_t now, std::int64_t lifetime) override
    {
        bool issued = false;
        FDb->Write([&](TSqlSession& s) {
            // Seeds older than now - lifetime are deleted before inserting, the same cutoff
            // EndRatedGame uses for SeedExpired.
            s.Query("DELETE FROM round_seeds WHERE issued_at < $1", {now - lifetime});
            const auto rows = s.Query(
                "INSERT INTO round_seeds (seed, mode, issued_at) VALUES ($1, $2, $3) "
                "ON CONFLICT (seed) DO NOTHING RETURNING seed",
                {SeedColumn(seed), std::int64_t(mode), now});
            // Returns false when the seed already exists, so a duplicate seed is never issued
            // twice.
            issued = !rows.empty();
        });
        return issued;
    }

    TSeedOutcome TakeSeed(std::uint64_t seed, int mode, std::int64_t now, std::int64_t lifetime) override
    {
        TSeedOutcome outcome = TSeedOutcome::NotIssued;
        // TakeSeedIn runs inside a single write transaction.
        FDb->Write([&](TSqlSession& s) { outcome = TakeSeedIn(s, seed, mode, now, lifetime); });
        return outcome;
    }

    void AddStats(std::int64_t gid, const TStatsIncrement& inc) override
    {
        std::string columns = "gid, stat1, stat2, stat3, stat4";
        std::string values = "$1, $2, $3, $4, $5";
        std::string update =
            "stat1 = game_stats.stat1 + excluded.stat1, stat2 = game_stats.stat2 + excluded.stat2, "
            "stat3 = game_stats.stat3 + excluded.stat3, "
            "stat4 = COALESCE(excluded.stat4, game_stats.stat4)";
        // Parameters follow the placeholders: gid is $1, stat1 to stat3 are $2 to $4, LastLike is
        // $5, and x1 to x12 are $6 to $17.
        std::vector<TSqlParam> params{gid, inc.Stat1, inc.Stat2, inc.Stat3};
        params.emplace_back(inc.LastLike ? TSqlParam(*inc.LastLike) : TSqlParam(nullptr));
        // For k = 1 this adds column x1 with placeholder $6 and an update that adds to the stored
        // x1.
        for (int k = 1; k <= 12; ++k) {
            std::string x = "x";
            x += std::to_string(k);
            columns += ", " + x;
            values += ", $" + std::to_string(k + 5);
            // A first increment for a gid inserts the row as it is, since only a conflict takes
            // the update path.
            update += ", " + x + " = game_stats." + x + " + excluded." + x;
            params.emplace_back(inc.StatX[k - 1]);
        }
        FDb->Write([&](TSqlSession& s) {
            s.Query("INSERT INTO game_stats (" + columns + ") VALUES (" + values +
                        ") ON CONFLICT (gid) DO UPDATE SET " + update,
                    params);
        });
    }

    TGameStats ReadStats(std::int64_t gid) override
    {
        TGameStats stats;
        FDb->Read([&](TSqlSession& s) {
            // Reset first, so an unknown gid returns zeros and empty strings.
            stats = TGameStats{};
            std::string columns = "stat1, stat2, stat3, stat4";
            for (int k = 1; k <= 12; ++k)
                columns += ", x" + std::to_string(k);
            const auto rows = s.Query("SELECT " + columns + ", staty, statz FROM game_stats WHERE gid = $1", {gid});
            if (rows.empty())
                return;
            // Column layout: 0 to 3 are stat1 to stat4, 4 to 15 are x1 to x12, 16 is staty and 17
            // is statz.
            const TSqlRow& r = rows.front();
            stats.Stat1 = SqlInteger(r[0]);
            stats.Stat2 = SqlInteger(r[1]);
            stats.Stat3 = SqlInteger(r[2]);
            stats.Stat4 = r[3].value_or("");
            for (std::size_t k = 0; k < 12; ++k)
                stats.StatX[k] = SqlInteger(r[4 + k]);
            stats.StatY = SqlInteger(r[16]);
            stats.StatZ = r[17].value_or("");
        });
        return stats;
    }

    bool Healthy() override
    {
        try {
            // Any exception, including a failed connection, counts as unhealthy and is not
            // rethrown.
            return ReadCount("SELECT 1", {}) == 1;
        } catch (const std::exception&) {
            return false;
        }
    }

private:
    static constexpr const char* kMemberQuery =
        "SELECT nick, pw_hash, city, country1, country2, sex, email, dater, r01, r02, r03, points, r05, r06 "
        "FROM members WHERE nick = $1";
    // The first query reads one nick. The second takes an array of nicks and returns each match
    // with its position in the array as the first column.
    static constexpr TKeyedRead kMemberRead{
        kMemberQuery,
        "SELECT k.i, m.nick, m.pw_hash, m.city, m.country1, m.country2, m.sex, m.email, m.dater, m.r01, m.r02, "
        "m.r03, m.points, m.r05, m.r06 "
        "FROM unnest(CAST($1 AS TEXT[])) WITH ORDINALITY AS k(nick, i) JOIN members m ON m.nick = k.nick"};
    static constexpr TKeyedRead kPointsRead{
        "SELECT points FROM members WHERE nick = $1",
        "SELECT k.i, m.points "
        "FROM unnest(CAST($1 AS TEXT[])) WITH ORDINALITY AS k(nick, i) JOIN members m ON m.nick = k.nick"};

    static std::optional<TMemberRecord> MemberOf(const std::vector<TSqlRow>& rows)
    {
        if (rows.empty())
            return std::nullopt;
        const TSqlRow& r = rows.front();
        // Columns 0 to 10 are dereferenced without a check, so they must not be NULL.
        return TMemberRecord{*r[0],
                             *r[1],
                             *r[2],
                             *r[3],
                             *r[4],
                             *r[5],
                             *r[6],
                             *r[7],
                             *r[8],
                             *r[9],
                             *r[10],
                             SqlInteger(r[11]),
                             SqlInteger(r[12]),
                             SqlInteger(r[13])};
    }

    // Counts kept the older way (in a table with row ids) go; the schema counts them afresh from the
    // records, once.
    void DropCountsKeptByRowid()
    {
        FDb->Write([](TSqlSession& s) {
            const auto rows = s.Query("SELECT sql FROM sqlite_master WHERE type = 'table' AND name = 'record_counts'");
            // A record_counts table whose stored definition lacks WITHOUT ROWID is dropped.
            // Running this again after the schema has recreated the table leaves it alone.
            if (!rows.empty() && rows.front()[0] && rows.front()[0]->find("WITHOUT ROWID") == std::string::npos)
                s.Query("DROP TABLE record_counts");
        });
    }

    static std::unique_ptr<TSqlDatabase> Watched(std::unique_ptr<TSqlDatabase> database, TPointsMemory* points)
    {
        // On PostgreSQL there is no points memory, and the database is used without a wrapper.
        if (!points)
            return database;
        // The wrapper is given a callback that clears the whole points memory, not one nick.
        return std::make_unique<TWatchedDatabase>(std::move(database), [points] { points->Forget(); });
    }

    // The member's stored record of `game` (zeros when never stored), the member's row locked for the rest
    // of the transaction on PostgreSQL; nothing for an unknown member.
    std::optional<TMemberGame> LockedGameIn(TSqlSession& s, const std::string& nick, const std::string& game)
    {
        const std::string lock = FDb->Dialect() == TSqlDialect::PostgreSQL ? " FOR UPDATE" : "";
        if (s.Query("SELECT 1 FROM members WHERE nick = $1" + lock, {nick}).empty())
            return std::nullopt;
        const auto rows = s.Query(
            "SELECT kon, best, best5, rating, r1, r2 FROM member_games WHERE nick = $1 AND game = $2", {nick, game});
        if (rows.empty())
            return TMemberGame{};
        const TSqlRow& r = rows.front();
        return TMemberGame{SqlInteger(r[0]), SqlInteger(r[1]), SqlInteger(r[2]),
                           SqlDouble(r[3]),  SqlInteger(r[4]), r[5].value_or("#")};
    }

    static void StoreGameIn(TSqlSession& s, const std::string& nick, const std::string& game, const TMemberGame& g)
    {
        s.Query(
            "INSERT INTO member_games (nick, game, kon, best, best5, rating, r1, r2) "
            "VALUES ($1, $2, $3, $4, $5, $6, $7, $8) ON CONFLICT (nick, game) DO UPDATE SET "
            "kon = excluded.kon, best = excluded.best, best5 = excluded.best5, rating = excluded.rating, "
            "r1 = excluded.r1, r2 = excluded.r2",
            {nick, game, g.Kon, g.Best, g.Best5, g.Rating, g.R1, g.R2});
    }

    std::int64_t ReadCount(const std::string& sql, const std::vector<TSqlParam>& params)
    {
        std::int64_t count = 0;
        // at(0) throws when the query returns no row, so the SQL passed here must always return
        // one row.
        FDb->Read([&](TSqlSession& s) { count = SqlInteger(s.Query(sql, params).at(0)[0]); });
        return count;
    }

    // Only with SQLite: other server processes may write a PostgreSQL database.
    std::unique_ptr<TPointsMemory> FPoints;
    // Declared after FPoints, which must already exist when Watched runs in the constructor.
    std::unique_ptr<TSqlDatabase> FDb;
    // Last: its thread writes what is queued before the database goes.
    TWorldRecordWrites FRecords;
};

bool IsPostgresUrl(const std::string& url)
{
    // rfind with position 0 checks only for the prefix, so both URL schemes are accepted.
    return url.rfind("postgresql://", 0) == 0 || url.rfind("postgres://", 0) == 0;
}

}  // namespace

std::unique_ptr<TClubStorage> OpenClubStorage(const std::string& databaseUrl, const std::string& sqliteFile,
                                              int connections, int sqliteJournalPages)
{
    // An empty URL selects the SQLite file.
    if (databaseUrl.empty())
        return std::make_unique<TSqlClubStorage>(OpenSqliteDatabase(sqliteFile, sqliteJournalPages));
    if (!IsPostgresUrl(databaseUrl))
        throw TStorageError("the database must be a postgresql:// URL: " + RedactedDatabaseUrl(databaseUrl));
    return std::make_unique<TSqlClubStorage>(OpenPostgresDatabase(databaseUrl, connections));
}

}  // namespace zandrel
