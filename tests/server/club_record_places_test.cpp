// A new world record's place, kept by counts instead of counted over the table: the same places as a
// count of every better record gives, at every edge of the counted score ranges, on both storages, and
// for a database whose records were written before the counts existed.

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <condition_variable>
#include <mutex>
#include <random>
#include <thread>

#include "club_test_support.h"
#include "server/club_storage.h"

namespace zandrel::test {
namespace {

// The place as defined: 1 + the records with a higher score + the earlier ones with an equal score.
std::int64_t CountedPlace(const std::vector<std::int64_t>& earlier, std::int64_t score)
{
    std::int64_t place = 1;
    for (const std::int64_t s : earlier)
        place += s >= score ? 1 : 0;
    return place;
}

TWorldRecord Record(std::int64_t gid, std::int64_t score)
{
    TWorldRecord r;
    r.Gid = gid;
    r.Score = score;
    r.Nick = "n" + std::to_string(score % 1000);
    r.Country = "1-001";
    r.City = "Tver";
    r.R07 = "M";
    r.R08 = "3.1";
    r.R09 = "#";
    r.R10 = "#";
    return r;
}

// Scores on both sides of every range edge (64^k), ties, the least and the greatest score, and a
// shuffled spread.
std::vector<std::int64_t> Scores()
{
    std::vector<std::int64_t> scores = {0, 0, 2147483647, 2147483647, 1, 5, 5, 5};
    for (std::int64_t edge = 64; edge <= 1073741824; edge *= 64)
        for (const std::int64_t delta : {-1, 0, 1})
            scores.push_back(edge + delta);
    std::mt19937 random(12);
    for (int i = 0; i < 150; ++i)
        scores.push_back(std::uniform_int_distribution<std::int64_t>(0, i % 3 ? 5000 : 2147483647)(random));
    std::shuffle(scores.begin(), scores.end(), random);
    return scores;
}

class ClubRecordPlaces : public ClubStorageAloneTest {
protected:
    std::unique_ptr<TClubStorage> Open() const { return OpenStorage(2); }

    // Handed over at once, so they share transactions; the place each was told, or -1 when it failed.
    static std::vector<std::int64_t> HandOver(TClubStorage& storage, const std::vector<TWorldRecord>& records)
    {
        std::mutex mutex;
        std::condition_variable allTold;
        std::vector<std::int64_t> told(records.size(), 0);
        std::size_t count = 0;
        for (std::size_t i = 0; i < records.size(); ++i)
            storage.WriteRecordLater(records[i], [&, i](const TRecordWritten& written, std::exception_ptr error) {
                std::lock_guard lock(mutex);
                told[i] = error ? -1 : written.Place;
                if (++count == records.size())
                    allTold.notify_all();
            });
        std::unique_lock lock(mutex);
        EXPECT_TRUE(allTold.wait_for(lock, std::chrono::seconds(60), [&] { return count == records.size(); }));
        return told;
    }

    // PostgreSQL takes no nick that is not UTF-8; SQLite is given a trigger that refuses the same one.
    static constexpr const char* kRefusedNick = "\xff\xfe";
    void RefuseNonUtf8Nicks() const
    {
        if (GetParam() != kSqlite)
            return;
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open((Dir / "club.sqlite3").c_str(), &db), SQLITE_OK);
        EXPECT_EQ(sqlite3_exec(db,
                               "CREATE TRIGGER refuse_bytes BEFORE INSERT ON world_records WHEN NEW.nick = "
                               "CAST(x'fffe' AS TEXT) BEGIN SELECT RAISE(ABORT, 'not UTF-8'); END",
                               nullptr, nullptr, nullptr),
                  SQLITE_OK);
        sqlite3_close(db);
    }
};

TEST_P(ClubRecordPlaces, EveryWriteGetsThePlaceACountOfBetterRecordsGives)
{
    auto storage = Open();
    std::map<std::int64_t, std::vector<std::int64_t>> written;
    int i = 0;
    for (const std::int64_t score : Scores()) {
        const std::int64_t gid = i++ % 4 ? 3 : 81;
        EXPECT_EQ(storage->WriteRecord(Record(gid, score)), CountedPlace(written[gid], score))
            << "score " << score << " after " << written[gid].size();
        written[gid].push_back(score);
    }
    for (const auto& [gid, scores] : written) {
        EXPECT_EQ(storage->CountRecords(gid), static_cast<std::int64_t>(scores.size()));
        // The list agrees: best first, equal scores in the order written.
        std::vector<std::int64_t> sorted = scores;
        std::stable_sort(sorted.begin(), sorted.end(), std::greater<>());
        const auto top = storage->ReadRecords(gid, 10);
        ASSERT_EQ(top.size(), 10u);
        for (std::size_t k = 0; k < top.size(); ++k)
            EXPECT_EQ(top[k].Score, sorted[k]);
    }
    EXPECT_EQ(storage->CountRecords(103), 0);
}

// Writes that arrive together share transactions: each must still get the place of its own turn (the
// records before it in the table's order), and a verified write whose seed is refused writes nothing and
// spoils no other write of its transaction.
TEST_P(ClubRecordPlaces, ConcurrentWritesGetThePlacesOfTheirTurn)
{
    auto storage = Open();
    constexpr int kThreads = 8;
    constexpr int kWrites = 30;
    constexpr std::int64_t kNow = 100000;
    constexpr std::int64_t kLifetime = 600;
    const auto seedOf = [](int t, int i) { return static_cast<std::uint64_t>(t * 1000 + i + 1); };
    for (int t = 0; t < kThreads; ++t)
        for (int i = 0; i < kWrites; i += 3)
            ASSERT_TRUE(storage->IssueSeed(seedOf(t, i), 1, kNow, kLifetime));

    struct TWritten {
        std::string Nick;
        std::int64_t Score;
        std::int64_t Place;
    };
    std::vector<std::vector<TWritten>> written(kThreads);
    std::vector<std::string> faults(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            std::mt19937 random(static_cast<unsigned>(t));
            for (int i = 0; i < kWrites; ++i) {
                TWorldRecord r = Record(81, std::uniform_int_distribution<std::int64_t>(0, 20)(random));
                r.Nick = "w" + std::to_string(t) + "-" + std::to_string(i);
                std::int64_t place = 0;
                std::int64_t awarded = 0;
                if (i % 3 == 2) {
                    place = storage->WriteRecord(r);
                } else {
                    // Every third seed was issued; the others are refused.
                    const TSeedOutcome outcome =
                        storage->WriteVerifiedRecord(r, "AAAA", seedOf(t, i), 1, kNow, kLifetime, {}, place, awarded);
                    const TSeedOutcome expected = i % 3 == 0 ? TSeedOutcome::Taken : TSeedOutcome::NotIssued;
                    if (outcome != expected)
                        faults[t] += r.Nick + " got seed outcome " + std::to_string(int(outcome)) + "; ";
                    if (outcome != TSeedOutcome::Taken)
                        continue;
                }
                written[t].push_back({r.Nick, r.Score, place});
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    for (const std::string& fault : faults)
        EXPECT_EQ(fault, "");

    const auto table = storage->ReadRecords(81, 10000);
    std::map<std::string, const TWorldRecord*> byNick;
    for (const TWorldRecord& r : table)
        byNick[r.Nick] = &r;
    std::size_t count = 0;
    for (const auto& writes : written) {
        for (const TWritten& w : writes) {
            ++count;
            const auto found = byNick.find(w.Nick);
            ASSERT_NE(found, byNick.end()) << w.Nick << " was answered but not stored";
            const TWorldRecord& mine = *found->second;
            std::int64_t place = 1;
            for (const TWorldRecord& other : table)
                place += other.Rid < mine.Rid && other.Score >= mine.Score ? 1 : 0;
            EXPECT_EQ(w.Place, place) << w.Nick << " score " << w.Score;
        }
    }
    EXPECT_EQ(table.size(), count);
    EXPECT_EQ(storage->CountRecords(81), static_cast<std::int64_t>(count));
}

// Writes handed over without waiting go many to a transaction. Equal scores, so each write's place is its
// turn: every write is told its own place, only once its record can be read (committed), and a write
// the database refuses (PostgreSQL takes no bytes that are not UTF-8; SQLite is given a trigger that
// refuses them) fails alone, its transaction's other writes counted once.
TEST_P(ClubRecordPlaces, WritesHandedOverTogetherAreEachToldTheirOwnOutcome)
{
    auto storage = Open();
    constexpr int kWrites = 60;
    RefuseNonUtf8Nicks();
    struct TTold {
        int Times = 0;
        std::int64_t Place = 0;
        bool Failed = false;
        std::int64_t Readable = 0;  // the records a reader saw when this write was told
    };
    std::mutex mutex;
    std::condition_variable allTold;
    std::vector<TTold> told(kWrites);
    int count = 0;
    for (int i = 0; i < kWrites; ++i) {
        TWorldRecord r = Record(103, 500);
        r.Nick = i % 7 == 3 ? kRefusedNick : "w" + std::to_string(i);
        storage->WriteRecordLater(r, [&, i](const TRecordWritten& written, std::exception_ptr error) {
            const std::int64_t readable = storage->CountRecords(103);
            std::lock_guard lock(mutex);
            told[i].Times += 1;
            told[i].Place = written.Place;
            told[i].Failed = error != nullptr;
            told[i].Readable = readable;
            if (++count == kWrites)
                allTold.notify_all();
        });
    }
    {
        std::unique_lock lock(mutex);
        ASSERT_TRUE(allTold.wait_for(lock, std::chrono::seconds(60), [&] { return count == kWrites; }));
    }
    std::int64_t turn = 0;
    for (int i = 0; i < kWrites; ++i) {
        EXPECT_EQ(told[i].Times, 1) << i;
        const bool refused = i % 7 == 3;
        EXPECT_EQ(told[i].Failed, refused) << i;
        if (refused)
            continue;
        EXPECT_EQ(told[i].Place, ++turn) << i;
        EXPECT_GE(told[i].Readable, told[i].Place) << i << " was told before its commit";
    }
    EXPECT_EQ(storage->CountRecords(103), turn);
}

// Writes handed over together, with scores across every counted range, ties among them and the records
// of a transaction sharing counts: each is placed as if written alone in its turn; a refused one (its
// transaction rolled back, the rest tried again alone) is in no count; and the counts left in the table
// place the next records rightly when a storage opened afresh reads them. The refused write is in the
// table whose records are written last in its transaction, so the other table's records are placed, and
// taken into the writer's memory, before the rollback: the memory must forget them again.
TEST_P(ClubRecordPlaces, WritesTogetherCountAsWritesAlone)
{
    auto storage = Open();
    RefuseNonUtf8Nicks();
    const auto handOver = [&](const std::vector<TWorldRecord>& records) { return HandOver(*storage, records); };
    std::vector<TWorldRecord> records;
    std::vector<std::int64_t> scores = Scores();
    for (std::size_t i = 0; i < scores.size(); ++i)
        records.push_back(Record((i / 8) % 2 ? 3 : 81, i % 8 == 1 || i % 8 == 2 ? scores[i - 1] : scores[i]));
    std::vector<std::int64_t> told = handOver(records);
    std::vector<TWorldRecord> second;
    for (int i = 0; i < 24; ++i) {
        second.push_back(Record(i % 2 ? 3 : 81, 4000 + i % 5 * 70));
        if (i == 10)
            second.back().Nick = kRefusedNick;
    }
    const std::vector<std::int64_t> secondTold = handOver(second);
    records.insert(records.end(), second.begin(), second.end());
    told.insert(told.end(), secondTold.begin(), secondTold.end());

    std::map<std::int64_t, std::vector<std::int64_t>> written;
    for (std::size_t i = 0; i < records.size(); ++i) {
        const TWorldRecord& r = records[i];
        if (r.Nick == kRefusedNick) {
            EXPECT_EQ(told[i], -1) << i << " was not refused";
            continue;
        }
        EXPECT_EQ(told[i], CountedPlace(written[r.Gid], r.Score)) << i << " score " << r.Score;
        written[r.Gid].push_back(r.Score);
    }

    storage.reset();
    auto fresh = Open();
    for (const std::int64_t gid : {3, 81}) {
        EXPECT_EQ(fresh->CountRecords(gid), static_cast<std::int64_t>(written[gid].size()));
        for (const std::int64_t score : {0, 63, 64, 4095, 4096, 4140, 262145, 1073741824, 2147483647}) {
            EXPECT_EQ(fresh->WriteRecord(Record(gid, score)), CountedPlace(written[gid], score))
                << "table " << gid << " score " << score;
            written[gid].push_back(score);
        }
    }
}

// Records written together travel to the database as lists; every text comes back as it was written,
// whatever it holds of the lists' own marks (quotes, backslashes, commas, braces, the word NULL).
TEST_P(ClubRecordPlaces, TextsWrittenTogetherComeBackAsWritten)
{
    auto storage = Open();
    const std::vector<std::string> texts = {"a\"b", "back\\slash", "x,y",  "{}",    "{\"\\,}", "NULL", " spaced ",
                                            "",     "\"\"",        "\\\\", "Тверь", "'; --"};
    std::vector<TWorldRecord> records;
    for (std::size_t i = 0; i < texts.size(); ++i) {
        TWorldRecord r = Record(7, 100 + static_cast<std::int64_t>(i));
        const std::string& t = texts[i];
        const std::string& u = texts[(i + 1) % texts.size()];
        r.Nick = "n" + t;  // a nick is never empty
        r.Country = u;
        r.City = t;
        r.R07 = u;
        r.R08 = t;
        r.R09 = u;
        r.R10 = t;
        records.push_back(r);
    }
    const std::vector<std::int64_t> told = HandOver(*storage, records);
    for (std::size_t i = 0; i < told.size(); ++i)
        EXPECT_GT(told[i], 0) << "record " << i << " was refused";

    const std::vector<TWorldRecord> read = storage->ReadRecords(7, 100);
    ASSERT_EQ(read.size(), records.size());
    for (const TWorldRecord& r : read) {
        const TWorldRecord& w = records.at(static_cast<std::size_t>(r.Score - 100));
        EXPECT_EQ(r.Nick, w.Nick);
        EXPECT_EQ(r.Country, w.Country) << w.Nick;
        EXPECT_EQ(r.City, w.City) << w.Nick;
        EXPECT_EQ(r.R07, w.R07) << w.Nick;
        EXPECT_EQ(r.R08, w.R08) << w.Nick;
        EXPECT_EQ(r.R09, w.R09) << w.Nick;
        EXPECT_EQ(r.R10, w.R10) << w.Nick;
    }
}

TEST_P(ClubRecordPlaces, RecordsWrittenBeforeTheCountsExistedAreCountedAtTheNextStart)
{
    if (GetParam() == kPostgres)
        GTEST_SKIP() << "the counts are built by the same statements on both engines; SQLite shows it";
    std::vector<std::int64_t> scores = {300, 70, 70, 5000, 4096, 64};
    {
        auto storage = Open();
        for (const std::int64_t score : scores)
            storage->WriteRecord(Record(3, score));
    }
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open((Dir / "club.sqlite3").c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, "DROP TABLE record_counts", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);

    auto storage = Open();
    EXPECT_EQ(storage->CountRecords(3), 6);
    EXPECT_EQ(storage->WriteRecord(Record(3, 70)), CountedPlace(scores, 70));
    EXPECT_EQ(storage->WriteRecord(Record(3, 4097)), 2);
}

// SQLite's counts table is brought up to date now and then, not with every write: the records written
// since its last update are counted all the same, by the table's size at once and by the next start's
// places, as if the program had been killed just then.
TEST_P(ClubRecordPlaces, RecordsNotYetInTheCountsTableAreCountedAtTheNextStart)
{
    if (GetParam() == kPostgres)
        GTEST_SKIP() << "PostgreSQL's counts go up with every write: other servers read them at once";
    const auto lastCounted = [&] {
        sqlite3* db = nullptr;
        EXPECT_EQ(sqlite3_open((Dir / "club.sqlite3").c_str(), &db), SQLITE_OK);
        sqlite3_stmt* statement = nullptr;
        sqlite3_prepare_v2(db, "SELECT (SELECT id FROM record_counts_through), (SELECT MAX(id) FROM world_records)", -1,
                           &statement, nullptr);
        EXPECT_EQ(sqlite3_step(statement), SQLITE_ROW);
        const std::pair<std::int64_t, std::int64_t> ids{sqlite3_column_int64(statement, 0),
                                                        sqlite3_column_int64(statement, 1)};
        sqlite3_finalize(statement);
        sqlite3_close(db);
        return ids;
    };
    std::vector<std::int64_t> written;
    std::mt19937 random(8);
    bool waited = false;
    // A storage's first write brings the counts up to date; the writes handed over right after it wait
    // (unless this machine took longer than the update's interval over them: then again).
    for (int round = 0; round < 5 && !waited; ++round) {
        auto storage = Open();
        std::vector<TWorldRecord> records;
        for (int i = 0; i < 40; ++i)
            records.push_back(Record(3, std::uniform_int_distribution<std::int64_t>(0, 5000)(random)));
        const std::int64_t first = storage->WriteRecord(records.front());
        EXPECT_EQ(first, CountedPlace(written, records.front().Score));
        written.push_back(records.front().Score);
        records.erase(records.begin());
        const std::vector<std::int64_t> told = HandOver(*storage, records);
        for (std::size_t i = 0; i < records.size(); ++i) {
            EXPECT_EQ(told[i], CountedPlace(written, records[i].Score)) << round << " " << i;
            written.push_back(records[i].Score);
        }
        EXPECT_EQ(storage->CountRecords(3), static_cast<std::int64_t>(written.size()));
        storage.reset();
        const auto [counted, last] = lastCounted();
        waited = counted < last;
    }
    ASSERT_TRUE(waited) << "every write brought the counts table up to date";

    {
        auto storage = Open();
        EXPECT_EQ(storage->CountRecords(3), static_cast<std::int64_t>(written.size()));
        for (const std::int64_t score : {std::int64_t(0), std::int64_t(2500), std::int64_t(5000)}) {
            EXPECT_EQ(storage->WriteRecord(Record(3, score)), CountedPlace(written, score)) << score;
            written.push_back(score);
        }
    }

    // A version from before the table writes in between: its record, and its counts with it, after the last
    // one counted. The next start counts afresh instead of counting that record twice.
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open((Dir / "club.sqlite3").c_str(), &db), SQLITE_OK);
    std::string older =
        "INSERT INTO world_records (gid, score, nick, country, city, r07, r08, r09, r10) "
        "VALUES (3, 1000, 'old', '1-001', 'Tver', 'M', '3.1', '#', '#');";
    for (std::int64_t level = 0, divisor = 1; level < 6; ++level, divisor *= 64)
        older += "INSERT INTO record_counts (gid, lvl, bucket, n) VALUES (3, " + std::to_string(level) + ", " +
                 std::to_string(1000 / divisor) + ", 1) ON CONFLICT (gid, lvl, bucket) DO UPDATE SET n = n + 1;";
    ASSERT_EQ(sqlite3_exec(db, older.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
    written.push_back(1000);
    auto storage = Open();
    EXPECT_EQ(storage->CountRecords(3), static_cast<std::int64_t>(written.size()));
    EXPECT_EQ(storage->WriteRecord(Record(3, 999)), CountedPlace(written, 999));
}

// Another server on the same database (or an operator's tool) writes records too: each write is placed
// among all of them, whichever process wrote the others.
TEST_P(ClubRecordPlaces, RecordsWrittenByAnotherProcessAreCounted)
{
    auto one = Open();
    auto other = Open();
    std::vector<std::int64_t> written;
    std::mt19937 random(5);
    for (int i = 0; i < 40; ++i) {
        const std::int64_t score = std::uniform_int_distribution<std::int64_t>(0, 300)(random);
        TClubStorage& writer = (i / 3) % 2 ? *other : *one;
        EXPECT_EQ(writer.WriteRecord(Record(3, score)), CountedPlace(written, score)) << i;
        written.push_back(score);
    }
    // A server started later (its start checks the counts) places among them too.
    one.reset();
    other.reset();
    auto later = Open();
    for (const std::int64_t score : {0, 64, 65, 300, 4096}) {
        EXPECT_EQ(later->WriteRecord(Record(3, score)), CountedPlace(written, score)) << score;
        written.push_back(score);
    }
    EXPECT_EQ(later->CountRecords(3), static_cast<std::int64_t>(written.size()));
}

INSTANTIATE_TEST_SUITE_P(Storage, ClubRecordPlaces, ::testing::Values(kSqlite, kPostgres), StorageName);

}  // namespace
}  // namespace zandrel::test
