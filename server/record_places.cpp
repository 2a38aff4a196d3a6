#include "server/record_places.h"

#include <algorithm>
#include <array>
#include <limits>
#include <utility>

#include "server/club_storage.h"

namespace zandrel {

std::int64_t LevelDivisor(int level)
{
    std::int64_t divisor = 1;
    for (int k = 0; k < level; ++k)
        divisor *= kPlaceFanOut;
    return divisor;
}

std::int64_t ParentRangeEnd(int level, std::int64_t score)
{
    return level + 1 < kPlaceLevels ? (score / LevelDivisor(level + 1) + 1) * kPlaceFanOut
                                    : std::numeric_limits<std::int64_t>::max();
}

std::vector<std::string> PlaceCountStatements(TSqlDialect dialect)
{
    // SQLite keeps the counts in their key's order (WITHOUT ROWID), so a place query reads each count
    // where the key leads it instead of looking its row up again: a third less time per record write.
    std::vector<std::string> statements = {
        std::string("CREATE TABLE IF NOT EXISTS record_counts (gid BIGINT NOT NULL, lvl INTEGER NOT NULL, "
                    "bucket BIGINT NOT NULL, n BIGINT NOT NULL, PRIMARY KEY (gid, lvl, bucket))") +
        (dialect == TSqlDialect::SQLite ? " WITHOUT ROWID" : "")};
    // Counts without their top level are counted afresh, every level; the lower levels may lack counts that
    // no place reads (RecordsTogetherStatement).
    const std::string missing =
        "NOT EXISTS (SELECT 1 FROM record_counts WHERE lvl = " + std::to_string(kTopPlaceLevel) + ")";
    if (dialect == TSqlDialect::SQLite) {
        // The last record the counts count: the writer brings the counts up to date now and then.
        statements.push_back(
            "CREATE TABLE IF NOT EXISTS record_counts_through (k INTEGER PRIMARY KEY CHECK (k = 0), "
            "id BIGINT NOT NULL)");
        // Counts that do not add up to the records with those after the last one counted (a version that
        // did not know the table wrote in between, a hand's edit) are counted afresh, as missing ones are.
        statements.push_back(
            "DELETE FROM record_counts WHERE (SELECT COALESCE(SUM(n), 0) FROM record_counts WHERE lvl = " +
            std::to_string(kTopPlaceLevel) + ") + (SELECT COUNT(*) FROM world_records WHERE id > " +
            kLastCountedRecord + ") <> (SELECT COUNT(*) FROM world_records)");
        statements.push_back("DELETE FROM record_counts_through WHERE " + missing);
    }
    if (dialect == TSqlDialect::PostgreSQL) {
        statements.push_back(
            "CREATE TABLE IF NOT EXISTS record_generations (gid BIGINT PRIMARY KEY, gen BIGINT NOT NULL)");
        // Each row is written by every records statement of its table: a page kept nearly empty is cleared
        // of the row's old versions at almost every visit, instead of collecting a long chain of them that
        // each statement walks.
        statements.push_back("ALTER TABLE record_generations SET (fillfactor = 10)");
        // Every records statement updates a count on many of the counts' pages, and each update leaves an
        // old version that the next visit to the page clears away by walking every row on it. A packed
        // page holds over a hundred counts, and that walk was a fifth of the database's work per record;
        // a page filled to a tenth holds a dozen. A table packed by an earlier version is rewritten once.
        statements.push_back(
            "DO $$ BEGIN IF NOT EXISTS (SELECT 1 FROM pg_class WHERE oid = CAST('record_counts' AS regclass) "
            "AND 'fillfactor=10' = ANY (COALESCE(reloptions, '{}'))) THEN "
            "ALTER TABLE record_counts SET (fillfactor = 10); CLUSTER record_counts USING record_counts_pkey; "
            "END IF; END $$");
        // Counts built afresh below are news to every server's memory of them.
        statements.push_back("UPDATE record_generations SET gen = gen + 1 WHERE " + missing);
    }
    // A database written before the counts existed gets them once, from its records; so do counts missing
    // their top level, whatever else of them is left.
    statements.push_back("DELETE FROM record_counts WHERE " + missing);
    for (int level = 0; level < kPlaceLevels; ++level) {
        const std::string bucket = "score / " + std::to_string(LevelDivisor(level));
        statements.push_back("INSERT INTO record_counts (gid, lvl, bucket, n) SELECT gid, " + std::to_string(level) +
                             ", " + bucket + ", COUNT(*) FROM world_records WHERE " + missing + " GROUP BY gid, " +
                             bucket);
    }
    // Counts from before the last record existed were kept up to date with every write; counts just
    // built count every record.
    if (dialect == TSqlDialect::SQLite)
        statements.push_back(
            "INSERT INTO record_counts_through (k, id) SELECT 0, (SELECT COALESCE(MAX(id), 0) FROM "
            "world_records) WHERE NOT EXISTS (SELECT 1 FROM record_counts_through)");
    return statements;
}

std::string RecordsTogetherStatement(bool withId)
{
    // A place reads, at each level between the first and the top, only the ranges above its own within one
    // range of the level above: the first range of each such group is never read, so it is not written.
    // Below 4,096 points those are three counts (levels 2 to 4, range 0) that every statement updated.
    //
    // Each record's place counts the records above it from the counts, the six ranges of its score's
    // levels; all parts of the statement share one snapshot, so the counts are those from before these
    // records. Only asked for when the writer's memory is not at the table's generation: the CASE runs the
    // count only then.
    std::string better;
    for (int level = 0; level < kPlaceLevels; ++level) {
        const std::string own = "input.score / " + std::to_string(LevelDivisor(level));
        better += (level ? " UNION ALL " : "") + std::string("SELECT n FROM record_counts WHERE gid = $1 AND lvl = ") +
                  std::to_string(level) + " AND bucket " + (level ? "> " : ">= ") + own;
        if (level + 1 < kPlaceLevels)
            better += " AND bucket < (input.score / " + std::to_string(LevelDivisor(level + 1)) + " + 1) * " +
                      std::to_string(kPlaceFanOut);
    }
    std::string levels;
    for (int level = 0; level < kPlaceLevels; ++level)
        levels += (level ? ", (" : "(") + std::to_string(level) + ", CAST(" + std::to_string(LevelDivisor(level)) +
                  " AS BIGINT))";
    // The records go in in turn order, so their ids (which order equal scores) follow their turns.
    return std::string(
               "WITH input AS (SELECT * FROM unnest(CAST($2 AS BIGINT[]), CAST($3 AS TEXT[]), CAST($4 AS TEXT[]), "
               "CAST($5 AS TEXT[]), CAST($6 AS TEXT[]), CAST($7 AS TEXT[]), CAST($8 AS TEXT[]), CAST($9 AS TEXT[])) "
               "WITH ORDINALITY AS given (score, nick, country, city, r07, r08, r09, r10, turn)), "
               "added AS (INSERT INTO world_records (gid, score, nick, country, city, r07, r08, r09, r10) "
               "SELECT $1, score, nick, country, city, r07, r08, r09, r10 FROM input ORDER BY turn") +
           (withId ? " RETURNING id" : "") +
           "), "
           "counted AS (INSERT INTO record_counts (gid, lvl, bucket, n) SELECT $1, lvl, score / divisor, COUNT(*) "
           "FROM input CROSS JOIN (VALUES " +
           levels + ") AS levels (lvl, divisor) WHERE lvl = 0 OR lvl = " + std::to_string(kTopPlaceLevel) +
           " OR score / divisor % " + std::to_string(kPlaceFanOut) +
           " <> 0 GROUP BY lvl, score / divisor "
           "ON CONFLICT (gid, lvl, bucket) DO UPDATE SET n = record_counts.n + excluded.n), "
           "bumped AS (INSERT INTO record_generations (gid, gen) VALUES ($1, 1) "
           "ON CONFLICT (gid) DO UPDATE SET gen = record_generations.gen + 1 RETURNING gen) "
           "SELECT turn, CASE WHEN CAST($10 AS BIGINT) IS NULL OR (SELECT gen - 1 FROM bumped) = $10 THEN NULL "
           "ELSE (SELECT COALESCE(SUM(n), 0) FROM (" +
           better + ") AS better) END, (SELECT gen FROM bumped)" + (withId ? ", (SELECT id FROM added)" : "") +
           " FROM input ORDER BY turn";
}

std::vector<std::int64_t> PlacesTogether(const std::vector<std::int64_t>& scores,
                                         const std::vector<std::int64_t>& before)
{
    std::vector<std::int64_t> places(scores.size());
    for (std::size_t i = 0; i < scores.size(); ++i) {
        std::int64_t place = 1 + before.at(i);
        for (std::size_t j = 0; j < i; ++j)
            place += scores[j] >= scores[i] ? 1 : 0;
        places[i] = place;
    }
    return places;
}

std::int64_t TPlaceCounts::Better(std::int64_t score) const
{
    if (score < 0)
        throw TStorageError("a record's score is below 0");
    std::int64_t better = 0;
    for (int level = 0; level < kPlaceLevels; ++level) {
        const std::int64_t own = score / LevelDivisor(level);
        const auto& blocks = FLevels[static_cast<std::size_t>(level)];
        const auto block = blocks.find(own / kPlaceFanOut);
        if (block != blocks.end())
            for (auto k = static_cast<std::size_t>(own % kPlaceFanOut) + (level ? 1 : 0); k < block->second.size(); ++k)
                better += block->second[k];
        // The top level has no range above it: every higher range counts.
        if (level + 1 == kPlaceLevels)
            for (auto it = blocks.upper_bound(own / kPlaceFanOut); it != blocks.end(); ++it)
                for (const std::int64_t n : it->second)
                    better += n;
    }
    return better;
}

void TPlaceCounts::Add(std::int64_t score, std::int64_t n)
{
    if (score < 0)
        throw TStorageError("a record's score is below 0");
    for (int level = 0; level < kPlaceLevels; ++level)
        Count(level, score / LevelDivisor(level)) += n;
}

void TPlaceCounts::Set(int level, std::int64_t bucket, std::int64_t n)
{
    if (level >= 0 && level < kPlaceLevels && bucket >= 0)
        Count(level, bucket) = n;
}

void TPlaceCounts::Merge(const TPlaceCounts& other)
{
    other.ForEach([this](int level, std::int64_t bucket, std::int64_t n) { Count(level, bucket) += n; });
}

std::int64_t& TPlaceCounts::Count(int level, std::int64_t bucket)
{
    TBlock& block = FLevels[static_cast<std::size_t>(level)].try_emplace(bucket / kPlaceFanOut).first->second;
    return block[static_cast<std::size_t>(bucket % kPlaceFanOut)];
}

void TPlaceMemory::Opening(TSqlSession& s)
{
    const std::int64_t version = SqlInteger(s.Query("PRAGMA data_version").at(0)[0]);
    if (version != FVersion)
        Forget();
    FVersion = version;
}

void TPlaceMemory::Closing(bool committed)
{
    if (!committed)
        Forget();
}

void TPlaceMemory::Forget()
{
    FTables.clear();
    FWaiting.clear();
    FWaitingRead = false;
    FWaitingRecords = 0;
}

std::int64_t TPlaceMemory::Better(TSqlSession& s, std::int64_t gid, std::int64_t score)
{
    return Table(s, gid).Better(score);
}

void TPlaceMemory::Add(TSqlSession& s, std::int64_t gid, std::int64_t score)
{
    Table(s, gid).Add(score);
    FWaiting[gid].Add(score);
    ++FWaitingRecords;
}

void TPlaceMemory::Finishing(TSqlSession& s)
{
    if (FWaitingRecords == 0)
        return;
    const auto now = std::chrono::steady_clock::now();
    if (FWaitingRecords < kWriteRecords && now - FWrittenAt < kWriteEvery)
        return;
    // Many counts to a statement: a statement's own cost (binding, stepping, its sub-transaction) was
    // most of what one count's upsert cost.
    constexpr std::size_t kRowsAtMost = 64;
    static const std::array<std::string, kRowsAtMost + 1> upserts = [] {
        std::array<std::string, kRowsAtMost + 1> texts;
        for (std::size_t rows = 1; rows <= kRowsAtMost; ++rows) {
            std::string& text = texts[rows];
            text = "INSERT INTO record_counts (gid, lvl, bucket, n) VALUES ";
            for (std::size_t row = 0; row < rows; ++row) {
                const std::size_t first = row * 4 + 1;
                text += (row ? ", ($" : "($") + std::to_string(first) + ", $" + std::to_string(first + 1) + ", $" +
                        std::to_string(first + 2) + ", $" + std::to_string(first + 3) + ")";
            }
            text += " ON CONFLICT (gid, lvl, bucket) DO UPDATE SET n = record_counts.n + excluded.n";
        }
        return texts;
    }();
    std::vector<TSqlParam> params;
    const auto flush = [&] {
        if (!params.empty())
            s.Query(upserts[params.size() / 4], params);
        params.clear();
    };
    for (const auto& [gid, waiting] : FWaiting)
        waiting.ForEach([&, gid = gid](int level, std::int64_t bucket, std::int64_t n) {
            params.insert(params.end(), {gid, std::int64_t(level), bucket, n});
            if (params.size() == kRowsAtMost * 4)
                flush();
        });
    flush();
    // The writer holds the file's write lock: every record there is counted by now, in the table or above.
    s.Query(
        "INSERT INTO record_counts_through (k, id) VALUES (0, (SELECT COALESCE(MAX(id), 0) FROM world_records)) "
        "ON CONFLICT (k) DO UPDATE SET id = excluded.id");
    FWaiting.clear();
    FWaitingRecords = 0;
    FWrittenAt = now;
}

void TPlaceMemory::ReadWaiting(TSqlSession& s)
{
    if (FWaitingRead)
        return;
    FWaiting.clear();
    FWaitingRecords = 0;
    // By row id: only the few records written since the counts table's last update are read.
    static const std::string waiting =
        std::string("SELECT gid, score FROM world_records WHERE id > ") + kLastCountedRecord;
    for (const TSqlRow& row : s.Query(waiting)) {
        FWaiting[SqlInteger(row[0])].Add(SqlInteger(row[1]));
        ++FWaitingRecords;
    }
    FWaitingRead = true;
}

TPlaceCounts& TPlaceMemory::Table(TSqlSession& s, std::int64_t gid)
{
    if (auto found = FTables.find(gid); found != FTables.end())
        return found->second;
    // Before the table's first record in this memory: what waits for it is what other runs left.
    ReadWaiting(s);
    TPlaceCounts counts;
    for (const TSqlRow& row : s.Query("SELECT lvl, bucket, n FROM record_counts WHERE gid = $1", {gid}))
        counts.Set(static_cast<int>(SqlInteger(row[0])), SqlInteger(row[1]), SqlInteger(row[2]));
    if (const auto waiting = FWaiting.find(gid); waiting != FWaiting.end())
        counts.Merge(waiting->second);
    return FTables.emplace(gid, std::move(counts)).first->second;
}

void TSharedPlaceMemory::Opening(TSqlSession& s, const std::vector<std::int64_t>& gids)
{
    Undo();
    // The generation first, the counts only when the memory is to be read: unconditionally ($2 NULL), or
    // only when the table is still at the generation this writer's last commit left ($2).
    static const std::string read =
        "SELECT -1, COALESCE((SELECT gen FROM record_generations WHERE gid = $1), 0), 0 UNION ALL "
        "SELECT lvl, bucket, n FROM record_counts WHERE gid = $1 AND (CAST($2 AS BIGINT) IS NULL OR "
        "COALESCE((SELECT gen FROM record_generations WHERE gid = $1), 0) = $2)";
    for (const std::int64_t gid : gids) {
        TTable& table = FTables[gid];
        TChange& change = FChanges[gid];
        if (table.Counts) {
            change.Expected = table.Generation;
            continue;
        }
        if (table.Waited < table.Wait) {
            ++table.Waited;
            change.Expected = -1;
            continue;
        }
        table.Waited = 0;
        const std::int64_t at = table.Generation;
        change.Expected = at < 0 ? -2 : at;
        s.QueryAhead(read, {gid, at < 0 ? TSqlParam(nullptr) : TSqlParam(at)},
                     [this, gid, at](std::vector<TSqlRow> rows) {
                         std::optional<std::int64_t> generation;
                         TPlaceCounts counts;
                         for (const TSqlRow& row : rows) {
                             const std::int64_t level = SqlInteger(row.at(0));
                             if (level < 0)
                                 generation = SqlInteger(row.at(1));
                             else
                                 counts.Set(static_cast<int>(level), SqlInteger(row.at(1)), SqlInteger(row.at(2)));
                         }
                         if (!generation)
                             throw TStorageError("PostgreSQL: a table's generation came back missing");
                         if (at >= 0 && *generation != at)
                             return;  // another server wrote the table meanwhile: counted in the database
                         TTable& table = FTables[gid];
                         table.Counts = std::move(counts);
                         table.Generation = *generation;
                         table.Served = 0;
                         FChanges[gid].Read = true;
                     });
    }
}

TSqlParam TSharedPlaceMemory::Expected(std::int64_t gid)
{
    TChange& change = FChanges[gid];  // a table the transaction did not name at its opening: counted
    const int earlier = change.Statements++;
    if (change.Expected == -2)
        return nullptr;
    if (change.Expected < 0)
        return std::int64_t(-1);
    // Each statement of the transaction moves the generation on by one.
    return change.Expected + earlier;
}

std::vector<std::int64_t> TSharedPlaceMemory::Placed(std::int64_t gid, const std::vector<std::int64_t>& scores,
                                                     const std::vector<TSqlRow>& rows)
{
    if (rows.size() != scores.size())
        throw TStorageError("PostgreSQL: records written together came back incomplete");
    std::vector<std::int64_t> before(scores.size(), -1);
    std::size_t counted = 0;
    std::int64_t generation = -1;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const TSqlRow& row = rows[i];
        if (SqlInteger(row.at(0)) != static_cast<std::int64_t>(i) + 1 || !row.at(2))
            throw TStorageError("PostgreSQL: records written together came back out of turn");
        if (row[1]) {
            before[i] = SqlInteger(row[1]);
            ++counted;
        }
        generation = SqlInteger(row[2]);
    }
    TTable& table = FTables[gid];
    TChange& change = FChanges[gid];
    change.Generation = generation;
    if (counted == rows.size()) {
        change.Counted = true;
        if (table.Counts) {
            // Another server wrote the table since the memory was read or last written.
            table.Counts.reset();
            change.Added.clear();
            table.Wait = table.Served < kWorthReading ? std::min(std::max(1, table.Wait * 2), kLongestWait) : 0;
            table.Waited = 0;
        }
        return PlacesTogether(scores, before);
    }
    if (counted != 0 || !table.Counts)
        throw TStorageError("PostgreSQL: records written together were placed by nobody");
    change.Placed = true;
    std::vector<std::int64_t> places(scores.size());
    for (std::size_t i = 0; i < scores.size(); ++i) {
        places[i] = 1 + table.Counts->Better(scores[i]);
        table.Counts->Add(scores[i]);
        change.Added.push_back(scores[i]);
    }
    return places;
}

void TSharedPlaceMemory::Closing(bool committed)
{
    if (!committed) {
        Undo();
        return;
    }
    for (const auto& [gid, change] : FChanges) {
        TTable& table = FTables[gid];
        if (change.Generation >= 0)
            table.Generation = change.Generation;
        if (change.Placed && table.Counts)
            ++table.Served;
    }
    FChanges.clear();
}

void TSharedPlaceMemory::Undo()
{
    // The database is back at the generation before the transaction; so is each memory, read in it or not.
    for (const auto& [gid, change] : FChanges) {
        TTable& table = FTables[gid];
        if (!table.Counts)
            continue;
        for (const std::int64_t score : change.Added)
            table.Counts->Add(score, -1);
    }
    FChanges.clear();
}

}  // namespace zandrel
