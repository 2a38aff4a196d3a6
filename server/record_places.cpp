#include "server/record_places.h"

#include <limits>
#include <utility>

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
    // A database written before the counts existed gets them once, from its records.
    for (int level = 0; level < kPlaceLevels; ++level) {
        const std::string lvl = std::to_string(level);
        const std::string bucket = "score / " + std::to_string(LevelDivisor(level));
        statements.push_back("INSERT INTO record_counts (gid, lvl, bucket, n) SELECT gid, " + lvl + ", " + bucket +
                             ", COUNT(*) FROM world_records WHERE NOT EXISTS "
                             "(SELECT 1 FROM record_counts WHERE lvl = " +
                             lvl + ") GROUP BY gid, " + bucket);
    }
    return statements;
}

std::string PlaceQuery()
{
    // Level 0 includes the equal scores written before. One range scan of the key per level: an OR of the
    // six made SQLite scan every count of the table.
    std::string sql = "SELECT COALESCE(SUM(n), 0) FROM (";
    for (int level = 0; level < kPlaceLevels; ++level) {
        const std::string own = "$" + std::to_string(2 * level + 2);
        const std::string end = "$" + std::to_string(2 * level + 3);
        sql += (level ? " UNION ALL " : "") + std::string("SELECT n FROM record_counts WHERE gid = $1 AND lvl = ") +
               std::to_string(level) + " AND bucket " + (level ? "> " : ">= ") + own + " AND bucket < " + end;
    }
    return sql + ") AS better";
}

std::string CountUpsert(int stride)
{
    std::string sql = "INSERT INTO record_counts (gid, lvl, bucket, n) VALUES ";
    for (int level = 0; level < kPlaceLevels; ++level)
        sql += (level ? ", " : "") + std::string("($1, ") + std::to_string(level) + ", $" +
               std::to_string(level * stride + 2) + ", 1)";
    return sql + " ON CONFLICT (gid, lvl, bucket) DO UPDATE SET n = record_counts.n + 1";
}

std::string RecordsTogetherStatement()
{
    // Each record's place counts as PlaceQuery does, with the range ends worked out from its score; all
    // parts of the statement share one snapshot, so the counts are those from before these records.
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
    return "WITH input AS (SELECT * FROM unnest(CAST($2 AS BIGINT[]), CAST($3 AS TEXT[]), CAST($4 AS TEXT[]), "
           "CAST($5 AS TEXT[]), CAST($6 AS TEXT[]), CAST($7 AS TEXT[]), CAST($8 AS TEXT[]), CAST($9 AS TEXT[])) "
           "WITH ORDINALITY AS given (score, nick, country, city, r07, r08, r09, r10, turn)), "
           "added AS (INSERT INTO world_records (gid, score, nick, country, city, r07, r08, r09, r10) "
           "SELECT $1, score, nick, country, city, r07, r08, r09, r10 FROM input ORDER BY turn), "
           "counted AS (INSERT INTO record_counts (gid, lvl, bucket, n) SELECT $1, lvl, score / divisor, COUNT(*) "
           "FROM input CROSS JOIN (VALUES " +
           levels +
           ") AS levels (lvl, divisor) GROUP BY lvl, score / divisor "
           "ON CONFLICT (gid, lvl, bucket) DO UPDATE SET n = record_counts.n + excluded.n) "
           "SELECT turn, (SELECT COALESCE(SUM(n), 0) FROM (" +
           better + ") AS better) FROM input ORDER BY turn";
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

std::string TextArrayLiteral(const std::vector<const std::string*>& texts)
{
    // Quoted, so no element is read as NULL or split at a comma; inside quotes only \ and " are special.
    std::string out = "{";
    for (const std::string* text : texts) {
        if (out.size() > 1)
            out += ',';
        out += '"';
        for (const char c : *text) {
            if (c == '"' || c == '\\')
                out += '\\';
            out += c;
        }
        out += '"';
    }
    return out + "}";
}

void TPlaceMemory::Opening(TSqlSession& s)
{
    FAdded.clear();
    const std::int64_t version = SqlInteger(s.Query("PRAGMA data_version").at(0)[0]);
    if (version != FVersion)
        FTables.clear();
    FVersion = version;
}

void TPlaceMemory::Closing(bool committed)
{
    if (!committed)
        FTables.clear();
    FAdded.clear();
}

std::int64_t TPlaceMemory::Better(TSqlSession& s, std::int64_t gid, std::int64_t score)
{
    const TLevels& levels = Table(s, gid);
    std::int64_t better = 0;
    for (int level = 0; level < kPlaceLevels; ++level) {
        const std::int64_t own = score / LevelDivisor(level);
        const std::int64_t end = ParentRangeEnd(level, score);
        const auto& counts = levels[static_cast<std::size_t>(level)];
        for (auto it = counts.lower_bound(level ? own + 1 : own); it != counts.end() && it->first < end; ++it)
            better += it->second;
    }
    return better;
}

void TPlaceMemory::Add(TSqlSession& s, std::int64_t gid, std::int64_t score)
{
    TLevels& levels = Table(s, gid);
    TLevels& added = FAdded[gid];
    for (int level = 0; level < kPlaceLevels; ++level) {
        const auto k = static_cast<std::size_t>(level);
        const std::int64_t bucket = score / LevelDivisor(level);
        ++levels[k][bucket];
        ++added[k][bucket];
    }
}

void TPlaceMemory::Finishing(TSqlSession& s)
{
    static const std::string upsert =
        "INSERT INTO record_counts (gid, lvl, bucket, n) VALUES ($1, $2, $3, $4) "
        "ON CONFLICT (gid, lvl, bucket) DO UPDATE SET n = record_counts.n + excluded.n";
    for (const auto& [gid, levels] : FAdded)
        for (int level = 0; level < kPlaceLevels; ++level)
            for (const auto& [bucket, n] : levels[static_cast<std::size_t>(level)])
                s.Query(upsert, {gid, std::int64_t(level), bucket, n});
    FAdded.clear();
}

TPlaceMemory::TLevels& TPlaceMemory::Table(TSqlSession& s, std::int64_t gid)
{
    if (auto found = FTables.find(gid); found != FTables.end())
        return found->second;
    TLevels levels;
    for (const TSqlRow& row : s.Query("SELECT lvl, bucket, n FROM record_counts WHERE gid = $1", {gid})) {
        const std::int64_t level = SqlInteger(row[0]);
        if (level >= 0 && level < kPlaceLevels)
            levels[static_cast<std::size_t>(level)][SqlInteger(row[1])] = SqlInteger(row[2]);
    }
    return FTables.emplace(gid, std::move(levels)).first->second;
}

}  // namespace zandrel
