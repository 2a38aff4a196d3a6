/*
 * Writes world records through the record writer's transactions and reports each record's place.
 * The constructor chooses the path by dialect: on SQLite each record is inserted at once and
 * placed with TPlaceMemory, while on PostgreSQL records wait in FTogether by table and are sent as
 * one statement per table when the transaction finishes, after an advisory lock for each table of
 * the batch. A verified write first sends the records waiting before it, then takes its seed, and
 * only on Taken stores the record and its replay and credits the award. Places and outcomes land
 * in the caller's variables, which are complete only once the transaction has committed.
 */
#include "server/world_record_writes.h"

#include <algorithm>
#include <string>

#include "game/round_end.h"
#include "server/club_schema.h"
#include "server/field_rules.h"

namespace zandrel {

TSeedOutcome TakeSeedIn(TSqlSession& s, std::uint64_t seed, int mode, std::int64_t now, std::int64_t lifetime)
{
    // The seed is taken only when it matches the mode, is unused and was issued no earlier than
    // now - lifetime; for example now 1000 and lifetime 300 accept issued_at 700 or later.
    const auto taken = s.Query(
        "UPDATE round_seeds SET used_at = $4 WHERE seed = $1 AND mode = $2 AND used_at IS NULL "
        "AND issued_at >= $3 RETURNING seed",
        {SeedColumn(seed), std::int64_t(mode), now - lifetime, now});
    if (!taken.empty())
        return TSeedOutcome::Taken;
    // Nothing was taken, so the row is read again only to tell why, checked in this order: a used
    // seed of another mode reports OtherMode.
    const auto rows = s.Query("SELECT mode, issued_at, used_at FROM round_seeds WHERE seed = $1", {SeedColumn(seed)});
    if (rows.empty())
        return TSeedOutcome::NotIssued;
    const TSqlRow& r = rows.front();
    if (SqlInteger(r[0]) != mode)
        return TSeedOutcome::OtherMode;
    if (r[2])
        return TSeedOutcome::Used;
    // Same mode and unused, so the UPDATE failed only on issued_at being too old.
    return TSeedOutcome::Expired;
}

// FPlaces exists only for SQLite and FSharedPlaces only for PostgreSQL; the three callbacks below
// (opening with the batch's tables, finishing, closing with the commit's outcome) test FPlaces to
// choose between them.
TWorldRecordWrites::TWorldRecordWrites(TSqlDatabase& db)
    : FDb(db), FPlaces(db.Dialect() == TSqlDialect::SQLite ? std::make_unique<TPlaceMemory>() : nullptr),
      FSharedPlaces(db.Dialect() == TSqlDialect::PostgreSQL ? std::make_unique<TSharedPlaceMemory>() : nullptr),
      FWriter(
          db,
          [this](TSqlSession& s, const std::vector<std::int64_t>& gids) {
              if (FPlaces) {
                  FPlaces->Opening(s);
                  return;
              }
              // Each transaction starts with no waiting records, so pointers left by an earlier
              // transaction that did not reach its finishing step are never sent.
              FTogether.clear();
              // Other server processes on the database take turns on the same locks, taken in the same
              // (ascending) order, so two batches never wait on each other.
              for (const std::int64_t gid : gids)
                  s.QueryAhead("SELECT pg_advisory_xact_lock(871701, CAST($1 AS INTEGER))", {gid},
                               [](std::vector<TSqlRow>) {});
              FSharedPlaces->Opening(s, gids);
          },
          [this](TSqlSession& s) {
              // On PostgreSQL the records still waiting are sent here, before the commit.
              if (FPlaces)
                  FPlaces->Finishing(s);
              else
                  WriteTogether(s);
          },
          [this](bool committed) {
              if (FPlaces)
                  FPlaces->Closing(committed);
              else
                  FSharedPlaces->Closing(committed);
          })
{}

std::int64_t TWorldRecordWrites::Write(const TWorldRecord& r)
{
    std::int64_t place = 0;
    // Commit returns after the transaction; `place` is filled either by WriteAhead or later by
    // WriteTogether's callback within it.
    FWriter.Commit(r.Gid, [&](TSqlSession& s) { WriteAhead(s, r, place); });
    return place;
}

TRecordWritten TWorldRecordWrites::WriteVerified(const TVerifiedRecordWrite& write)
{
    TRecordWritten written;
    FWriter.Commit(write.Record.Gid, [&](TSqlSession& s) { WriteVerifiedIn(s, write, written); });
    return written;
}

void TWorldRecordWrites::WriteLater(const TWorldRecord& r, TRecordWriteDone done)
{
    // Shared between the work and the completion, so the result outlives this call; `r` is copied
    // into the work, and on PostgreSQL FTogether points at that copy.
    auto written = std::make_shared<TRecordWritten>();
    FWriter.Submit(
        r.Gid, [this, r, written](TSqlSession& s) { WriteAhead(s, r, written->Place); },
        [written, done = std::move(done)](std::exception_ptr error) { done(*written, error); });
}

void TWorldRecordWrites::WriteVerifiedLater(TVerifiedRecordWrite write, TRecordWriteDone done)
{
    auto written = std::make_shared<TRecordWritten>();
    const std::int64_t gid = write.Record.Gid;
    FWriter.Submit(
        gid, [this, write = std::move(write), written](TSqlSession& s) { WriteVerifiedIn(s, write, *written); },
        [written, done = std::move(done)](std::exception_ptr error) { done(*written, error); });
}

void TWorldRecordWrites::WriteVerifiedIn(TSqlSession& s, const TVerifiedRecordWrite& w, TRecordWritten& written)
{
    // Starts from defaults, so any outcome other than Taken leaves place and award unset. On
    // SQLite nothing ever waits in FTogether, so the call below does nothing.
    written = TRecordWritten{};
    // The records before it in its transaction go first, so they are counted in its place.
    WriteTogether(s);
    written.Seed = TakeSeedIn(s, w.Seed, w.Mode, w.Now, w.Lifetime);
    if (written.Seed != TSeedOutcome::Taken)
        return;
    const auto [place, id] = WriteIn(s, w.Record, true);
    written.Place = place;
    s.QueryAhead("INSERT INTO record_replays (record_id, seed, replay) VALUES ($1, $2, $3)",
                 {id, SeedColumn(w.Seed), w.ReplayText}, [](std::vector<TSqlRow>) {});
    // The seed is taken once, so a round's place earns its award once.
    const std::int64_t points = ClubPointsForPlace(static_cast<int>(std::min<std::int64_t>(place, 1000)));
    if (w.AwardNick.empty() || points <= 0)
        return;
    // The condition keeps the total at most kMaxPoints: with a cap of 1000 and 30 points, a member
    // at 970 reaches 1000 and one at 971 gets nothing. Awarded is set only when a row comes back.
    s.QueryAhead("UPDATE members SET points = points + $2 WHERE nick = $1 AND points <= $3 - $2 RETURNING points",
                 {w.AwardNick, points, kMaxPoints}, [&written, points](std::vector<TSqlRow> credited) {
                     if (!credited.empty())
                         written.Awarded = points;
                 });
}

void TWorldRecordWrites::WriteAhead(TSqlSession& s, const TWorldRecord& r, std::int64_t& place)
{
    if (FDb.Dialect() == TSqlDialect::PostgreSQL) {
        // Only pointers are kept; `place` stays unset until WriteTogether's answer arrives.
        FTogether[r.Gid].push_back({&r, &place});
        return;
    }
    place = WriteIn(s, r, false).first;
}

void TWorldRecordWrites::WriteTogether(TSqlSession& s)
{
    static const std::string statement = RecordsTogetherStatement();
    // One statement per table, in ascending gid order; each table's waiting list is moved into its
    // callback, which writes the places by index, in the same order as `scores`.
    for (auto& [gid, waiting] : FTogether) {
        std::vector<const TWorldRecord*> records;
        for (const TWaiting& w : waiting)
            records.push_back(w.Record);
        std::vector<std::int64_t> scores;
        const std::vector<TSqlParam> params = TogetherParams(gid, records, scores);
        s.QueryAhead(
            statement, params,
            [this, gid = gid, waiting = std::move(waiting), scores = std::move(scores)](std::vector<TSqlRow> rows) {
                const std::vector<std::int64_t> places = FSharedPlaces->Placed(gid, scores, rows);
                for (std::size_t i = 0; i < waiting.size(); ++i)
                    *waiting[i].Place = places[i];
            });
    }
    FTogether.clear();
}

std::vector<TSqlParam> TWorldRecordWrites::TogetherParams(std::int64_t gid,
                                                          const std::vector<const TWorldRecord*>& records,
                                                          std::vector<std::int64_t>& scores)
{
    // A brace list of the scores, such as "{120,95}" for scores 120 and 95; with no records it is
    // "{}".
    std::string scoreList = "{";
    for (const TWorldRecord* r : records) {
        scores.push_back(r->Score);
        // A comma goes before every score but the first, since the list is longer than "{" only
        // after the first.
        scoreList += (scoreList.size() > 1 ? "," : "") + std::to_string(r->Score);
    }
    std::vector<TSqlParam> params{gid, scoreList + "}"};
    for (const auto column : {&TWorldRecord::Nick, &TWorldRecord::Country, &TWorldRecord::City, &TWorldRecord::R07,
                              &TWorldRecord::R08, &TWorldRecord::R09, &TWorldRecord::R10}) {
        std::vector<const std::string*> texts;
        for (const TWorldRecord* r : records)
            texts.push_back(&(r->*column));
        params.emplace_back(TextArrayLiteral(texts));
    }
    // Parameters in a fixed order: table, scores, one text array per column, then the shared
    // memory's expected value for the table.
    params.push_back(FSharedPlaces->Expected(gid));
    return params;
}

std::pair<std::int64_t, std::int64_t> TWorldRecordWrites::WriteIn(TSqlSession& s, const TWorldRecord& r, bool wantId)
{
    if (FDb.Dialect() == TSqlDialect::PostgreSQL) {
        // The single-record variant of the statement, run at once so that its rows give the place
        // and, in column 3, the id.
        static const std::string statement = RecordsTogetherStatement(true);
        std::vector<std::int64_t> scores;
        const auto rows = s.Query(statement, TogetherParams(r.Gid, {&r}, scores));
        const std::int64_t place = FSharedPlaces->Placed(r.Gid, scores, rows).at(0);
        return {place, SqlInteger(rows.at(0).at(3))};
    }
    // The counts table goes up later, for many transactions at once (TPlaceMemory). The id is asked for only
    // when wanted, and apart: SQLite gathers a RETURNING clause's rows in a table of their own, made and
    // dropped for every insert.
    static const std::string insert =
        std::string("INSERT INTO world_records (") + kRecordColumns + ") VALUES ($1, $2, $3, $4, $5, $6, $7, $8, $9)";
    // Counted before the insert, so the record does not count itself: four better scores give
    // place 5.
    const std::int64_t place = 1 + FPlaces->Better(s, r.Gid, r.Score);
    s.Query(insert, {r.Gid, r.Score, r.Nick, r.Country, r.City, r.R07, r.R08, r.R09, r.R10});
    FPlaces->Add(s, r.Gid, r.Score);
    if (!wantId)
        return {place, 0};
    // Asked on the same session right after the insert, so it is this record's row id.
    return {place, SqlInteger(s.Query("SELECT last_insert_rowid()").at(0)[0])};
}

}  // namespace zandrel
