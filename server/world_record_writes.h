#pragma once
// World record writes on either SQL engine: the record writer's transactions, each record's place from
// the writer's memory of the counts (SQLite: TPlaceMemory; PostgreSQL: TSharedPlaceMemory, with the
// records of a table written together in one statement), and a verified record's seed, replay and award.

#include <cstdint>
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "server/club_storage.h"
#include "server/record_places.h"
#include "server/record_writer.h"
#include "server/sql_database.h"

namespace zandrel {

// A seed is a 64-bit value kept as the signed integer of the same bits.
inline std::int64_t SeedColumn(std::uint64_t seed)
{
    return static_cast<std::int64_t>(seed);
}

// Within a write, so a seed is taken together with what it admits (or not at all).
TSeedOutcome TakeSeedIn(TSqlSession& s, std::uint64_t seed, int mode, std::int64_t now, std::int64_t lifetime);

class TWorldRecordWrites {
public:
    // `db` outlives this; its schema is applied by the storage.
    explicit TWorldRecordWrites(TSqlDatabase& db);

    TWorldRecordWrites(const TWorldRecordWrites&) = delete;
    TWorldRecordWrites& operator=(const TWorldRecordWrites&) = delete;

    // The record's place, once committed.
    std::int64_t Write(const TWorldRecord& r);
    // Once committed: what became of it (place and award set only when its seed was Taken).
    TRecordWritten WriteVerified(const TVerifiedRecordWrite& write);
    void WriteLater(const TWorldRecord& r, TRecordWriteDone done);
    void WriteVerifiedLater(TVerifiedRecordWrite write, TRecordWriteDone done);

private:
    // Takes the seed and, when it was Taken, stores the record with its replay and credits its award. Runs
    // within a transaction of FWriter; `written` is complete once the transaction has committed.
    void WriteVerifiedIn(TSqlSession& s, const TVerifiedRecordWrite& w, TRecordWritten& written);
    // A record without a replay: its place is in `place` once the transaction has committed. On PostgreSQL
    // it waits for the records after it in the transaction, and they are written together (WriteTogether).
    void WriteAhead(TSqlSession& s, const TWorldRecord& r, std::int64_t& place);
    // PostgreSQL: the records waiting in the running transaction, one statement per table: the database
    // then runs one statement for a batch, and updates each count the batch's records share once (the
    // wide ranges are the same row for every record) instead of once per record.
    void WriteTogether(TSqlSession& s);
    // RecordsTogetherStatement's parameters for `records` of table `gid`, in turn order; their scores in
    // `scores`.
    std::vector<TSqlParam> TogetherParams(std::int64_t gid, const std::vector<const TWorldRecord*>& records,
                                          std::vector<std::int64_t>& scores);
    // The record's place and, when `wantId`, its id (otherwise 0). Runs within a transaction of FWriter,
    // which holds the table's turn.
    std::pair<std::int64_t, std::int64_t> WriteIn(TSqlSession& s, const TWorldRecord& r, bool wantId);

    TSqlDatabase& FDb;
    // Only with SQLite, and only used by FWriter's thread.
    std::unique_ptr<TPlaceMemory> FPlaces;
    // Only with PostgreSQL, and only used by FWriter's thread.
    std::unique_ptr<TSharedPlaceMemory> FSharedPlaces;
    // Only with PostgreSQL, and only used by FWriter's thread: the records of the running transaction not
    // yet sent, by table, in turn order (each lives as long as its write's transaction).
    struct TWaiting {
        const TWorldRecord* Record;
        std::int64_t* Place;
    };
    std::map<std::int64_t, std::vector<TWaiting>> FTogether;
    // Last: its thread writes what is queued before the rest goes.
    TRecordWriter FWriter;
};

}  // namespace zandrel
