#pragma once
// A world record's place without counting every better record. A place is 1 + the records with a higher
// score + the earlier ones with the same score. Counting those grows with the table, so each table keeps
// counts of its records in nested score ranges: level 0 counts each score, level k each range of 64^k
// scores. The higher scores are then the ranges above the new score's own range at each level, within its
// range one level up: at most 63 counts per level, six levels for every score up to 2^31, however many
// records there are.

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "server/sql_database.h"

namespace zandrel {

inline constexpr int kPlaceLevels = 6;
inline constexpr std::int64_t kPlaceFanOut = 64;

// The width of one range at `level`: 64^level scores.
std::int64_t LevelDivisor(int level);
// Where the range holding `score` one level above `level` ends (exclusive), in `level`'s ranges; past the
// top level, no end.
std::int64_t ParentRangeEnd(int level, std::int64_t score);

// The counts table, and its first filling from the records of a database written before it existed.
std::vector<std::string> PlaceCountStatements(TSqlDialect dialect);
// The records placed above a new one: $1 gid; level k: $(2k+2) the new score's range, $(2k+3) its parent
// range's end.
std::string PlaceQuery();
// One record's counts go up: $1 gid, level k's range in $(k*stride+2).
std::string CountUpsert(int stride);
// PostgreSQL: the records of one table written together, in one statement: $1 gid, $2 their scores
// (bigint[]), $3 … $9 nick, country, city, r07 … r10 (text[]), in the order of their turns. Each row of
// the result: the turn (from 1) and the records above it before any of these were written (so the turns
// before it are not in it); each count goes up once, by the records that share it.
std::string RecordsTogetherStatement();
// The places of records written together, in turn order: `before[i]` what the table held above record i
// before them (RecordsTogetherStatement's counts); each earlier record with a score as high is above it.
std::vector<std::int64_t> PlacesTogether(const std::vector<std::int64_t>& scores,
                                         const std::vector<std::int64_t>& before);
// A PostgreSQL array literal of texts, each quoted, for one bound parameter.
std::string TextArrayLiteral(const std::vector<const std::string*>& texts);

// SQLite: the place counts of the tables written so far, held in memory by the record writer, so a
// record's place takes a few map lookups instead of six range scans of the counts table (which grow with
// the table). The table's counts are still written, once per transaction for the records that share them:
// they are what a restart (or another process) reads. Only the writer thread uses this, inside its
// transactions.
class TPlaceMemory {
public:
    // At the start of each transaction: when another connection (another process on the file, an operator's
    // tool) committed since the last look, what is held may be behind the table, so it is read again.
    void Opening(TSqlSession& s);
    // A rolled back transaction leaves the table as it was before it, and this ahead of it.
    void Closing(bool committed);
    // The records placed above a new one of `score`: the higher scores and the equal ones written earlier.
    std::int64_t Better(TSqlSession& s, std::int64_t gid, std::int64_t score);
    // A record of `score` was written in the running transaction.
    void Add(TSqlSession& s, std::int64_t gid, std::int64_t score);
    // Before the commit: the counts table goes up by what was added, each count once.
    void Finishing(TSqlSession& s);

private:
    using TLevels = std::array<std::map<std::int64_t, std::int64_t>, kPlaceLevels>;

    TLevels& Table(TSqlSession& s, std::int64_t gid);

    std::map<std::int64_t, TLevels> FTables;
    // What the running transaction added, by table: not yet in the counts table.
    std::map<std::int64_t, TLevels> FAdded;
    std::int64_t FVersion = -1;
};

}  // namespace zandrel
