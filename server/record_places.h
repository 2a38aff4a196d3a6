#pragma once
// A world record's place without counting every better record. A place is 1 + the records with a higher
// score + the earlier ones with the same score. Counting those grows with the table, so each table keeps
// counts of its records in nested score ranges: level 0 counts each score, level k each range of 64^k
// scores. The higher scores are then the ranges above the new score's own range at each level, within its
// range one level up: at most 63 counts per level, six levels for every score up to 2^31, however many
// records there are.

#include <array>
#include <chrono>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "server/sql_database.h"

namespace zandrel {

inline constexpr int kPlaceLevels = 6;
inline constexpr std::int64_t kPlaceFanOut = 64;
// Every record is counted at the top level, whatever else is left out: a table's size is the sum of its
// counts there, and a build of the counts writes it last.
inline constexpr int kTopPlaceLevel = kPlaceLevels - 1;

// The width of one range at `level`: 64^level scores.
std::int64_t LevelDivisor(int level);
// Where the range holding `score` one level above `level` ends (exclusive), in `level`'s ranges; past the
// top level, no end.
std::int64_t ParentRangeEnd(int level, std::int64_t score);

// The counts table, and its first filling from the records of a database written before it existed.
std::vector<std::string> PlaceCountStatements(TSqlDialect dialect);
// PostgreSQL: the records of one table written together, in one statement: $1 gid, $2 their scores (bigint[]),
// $3 … $9 nick, country, city, r07 … r10 (text[]), in the order of their turns, $10 the table's generation the
// writer's memory of its counts was taken at (-1: none; NULL: read in this transaction). Each count a place
// reads goes up once, by the records that share it, and the generation once. Each row of the result: the turn
// (from 1); NULL when the generation was $10 (the memory places them), otherwise the records above it before
// any of these were written (so the turns before it are not in it); the table's generation after the
// statement; with `withId`, for a single record, its id.
std::string RecordsTogetherStatement(bool withId = false);
// The places of records written together, in turn order: `before[i]` what the table held above record i
// before them (RecordsTogetherStatement's counts); each earlier record with a score as high is above it.
std::vector<std::int64_t> PlacesTogether(const std::vector<std::int64_t>& scores,
                                         const std::vector<std::int64_t>& before);

// SQLite: the id of the last record the counts table counts (record_counts_through); the records after
// it are counted from the records themselves. An SQL expression, for a statement's text.
inline constexpr const char* kLastCountedRecord = "(SELECT COALESCE(MAX(id), 0) FROM record_counts_through)";

// One table's counts in memory, level by level. Scores are never below 0.
class TPlaceCounts {
public:
    // The records placed above a new one of `score`: the higher scores and the equal ones written earlier.
    std::int64_t Better(std::int64_t score) const;
    // A record of `score` comes (`n` 1) or goes (`n` -1).
    void Add(std::int64_t score, std::int64_t n = 1);
    void Set(int level, std::int64_t bucket, std::int64_t n);
    // Every count of `other` added to this one's.
    void Merge(const TPlaceCounts& other);
    // Every count that is not 0: visit(level, bucket, n).
    template <typename TVisit>
    void ForEach(TVisit visit) const
    {
        for (int level = 0; level < kPlaceLevels; ++level)
            for (const auto& [parent, block] : FLevels[static_cast<std::size_t>(level)])
                for (std::size_t k = 0; k < block.size(); ++k)
                    if (block[k] != 0)
                        visit(level, parent * kPlaceFanOut + static_cast<std::int64_t>(k), block[k]);
    }

private:
    // The 64 ranges that share a range one level up, side by side, by that range: a place sums the part
    // of one block above its own range at each level, with no walk from node to node.
    using TBlock = std::array<std::int64_t, kPlaceFanOut>;

    std::int64_t& Count(int level, std::int64_t bucket);

    std::array<std::map<std::int64_t, TBlock>, kPlaceLevels> FLevels;
};

// SQLite: the place counts of the tables written so far, held in memory by the record writer, so a
// record's place takes a few map lookups instead of six range scans of the counts table (which grow with
// the table). The counts table is what a restart (or another process) reads. It is brought up to date
// every kWriteEvery, or once kWriteRecords records wait, not in every transaction: a transaction's
// records touch counts all over the counts table's pages, and writing them each time doubled the pages a
// record write put into the journal. The table says through which record id it counts
// (record_counts_through); the records after that one are counted from the records themselves whenever
// the memory is read afresh (at the first write, after another connection's commit, after a rolled back
// transaction), so a stop or a crash between two updates loses nothing. Only the writer thread uses
// this, inside its transactions.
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
    // Before the commit: when due, the counts table goes up by what waits, each count once.
    void Finishing(TSqlSession& s);

    static constexpr std::chrono::milliseconds kWriteEvery{100};
    static constexpr std::int64_t kWriteRecords = 4096;

private:
    TPlaceCounts& Table(TSqlSession& s, std::int64_t gid);
    // The records after the last one the counts table counts, by table, once after each Forget.
    void ReadWaiting(TSqlSession& s);
    void Forget();

    std::map<std::int64_t, TPlaceCounts> FTables;
    // Counted in FTables, not yet in the counts table, by table.
    std::map<std::int64_t, TPlaceCounts> FWaiting;
    bool FWaitingRead = false;
    std::int64_t FWaitingRecords = 0;
    std::chrono::steady_clock::time_point FWrittenAt{};
    std::int64_t FVersion = -1;
};

// PostgreSQL: the same memory, for a database that other server processes write too. Each table has a
// generation in the database (record_generations), which every transaction that writes its records or
// counts bumps, under the table's lock. The records statement is given the generation the memory is
// at: when it is still the database's, the memory places the records and the database counts nothing;
// otherwise the database counts them as it would without any memory, and the memory is dropped. A
// dropped memory is read again (all the table's counts) only when that looks worth it: at the first write
// of a table, and later only when nobody else wrote the table since this writer's last transaction; a
// memory dropped soon after it was read waits longer each time before the next reading, so two servers
// writing one table in turns count in the database as before instead of reading the whole table's counts
// again and again. Changes become the memory's only when their transaction commits. Only the record
// writer's thread uses this, inside its transactions.
class TSharedPlaceMemory {
public:
    // At the start of each try of a transaction, with its tables (their locks are held or queued): what an
    // earlier try left is undone, and the counts of a table due for reading are asked for.
    void Opening(TSqlSession& s, const std::vector<std::int64_t>& gids);
    // The next records statement's $10 for `gid`.
    TSqlParam Expected(std::int64_t gid);
    // The places of the records a records statement wrote (`scores` in turn order), from its rows;
    // the memory takes them in. Throws on rows that do not fit.
    std::vector<std::int64_t> Placed(std::int64_t gid, const std::vector<std::int64_t>& scores,
                                     const std::vector<TSqlRow>& rows);
    void Closing(bool committed);

private:
    // A read memory that serves fewer transactions than this before another writer's turn makes reading
    // it again wait twice as long as the last time.
    static constexpr int kWorthReading = 16;
    static constexpr int kLongestWait = 256;

    struct TTable {
        std::optional<TPlaceCounts> Counts;
        std::int64_t Generation = -1;  // of Counts; and, without them, after this writer's last commit
        int Served = 0;                // transactions placed by Counts since they were read
        int Wait = 0;                  // transactions to count in the database before reading again
        int Waited = 0;
    };
    // What the running transaction did to a table, undone unless it commits.
    struct TChange {
        std::int64_t Expected = -1;  // the first statement's $10; -2: NULL
        int Statements = 0;
        std::vector<std::int64_t> Added;
        std::int64_t Generation = -1;  // after its last statement
        bool Placed = false;           // by the memory
        bool Counted = false;          // by the database
        bool Read = false;             // the memory was read in it
    };

    void Undo();

    std::map<std::int64_t, TTable> FTables;
    std::map<std::int64_t, TChange> FChanges;
};

}  // namespace zandrel
