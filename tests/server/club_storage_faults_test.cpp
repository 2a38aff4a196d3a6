// A write the database refuses fails alone: the connection goes on serving the next transaction, and a
// record write that fails takes none of the writes that shared its transaction with it; nor a refused read the reads
// sent with it.

#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>
#include <set>
#include <thread>

#include "club_test_support.h"
#include "server/club_storage.h"

namespace zandrel::test {
namespace {

// Not UTF-8: PostgreSQL refuses it as a value; SQLite stores any bytes.
const std::string kNotUtf8 = "\xff\xfe";

TWorldRecord TiedRecord(const std::string& nick)
{
    TWorldRecord r;
    r.Gid = 81;
    r.Score = 100;
    r.Nick = nick;
    r.Country = "1-001";
    r.City = "Tver";
    r.R07 = "M";
    r.R08 = "3.1";
    r.R09 = "#";
    r.R10 = "#";
    return r;
}

class ClubStorageFaults : public ClubStorageAloneTest {};

TEST_P(ClubStorageFaults, ARefusedStatementLeavesTheConnectionServing)
{
    auto storage = OpenStorage(1);
    TMemberRecord m;
    m.Nick = "Anna";
    m.PasswordHash = "x";
    ASSERT_EQ(storage->CreateMember(m), TCreateOutcome::Created);
    for (int round = 0; round < 3; ++round) {
        if (GetParam() == kPostgres)
            EXPECT_THROW(storage->AddPoints(kNotUtf8, 1), TStorageError);
        else
            EXPECT_EQ(storage->AddPoints(kNotUtf8, 1), TPointsOutcome::UnknownNick);
        EXPECT_EQ(storage->AddPoints("Anna", 5), TPointsOutcome::Done);
    }
    EXPECT_EQ(storage->ReadPoints("Anna"), 15);
}

TEST_P(ClubStorageFaults, AFailedRecordWriteTakesNoOtherWriteWithIt)
{
    if (GetParam() == kSqlite)
        GTEST_SKIP() << "SQLite takes every value these writes carry";
    auto storage = OpenStorage(4);
    constexpr int kThreads = 4;
    constexpr int kWrites = 20;
    std::vector<std::vector<std::int64_t>> places(kThreads);
    std::vector<int> faults(kThreads, 0);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&, t] {
            for (int i = 0; i < kWrites; ++i) {
                try {
                    // Thread 0's writes are refused by the database; the others' must all be stored.
                    places[t].push_back(storage->WriteRecord(TiedRecord(t == 0 ? kNotUtf8 : "T" + std::to_string(t))));
                } catch (const TStorageError&) {
                    ++faults[t];
                }
            }
        });
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(faults[0], kWrites);
    EXPECT_TRUE(places[0].empty());
    std::set<std::int64_t> taken;
    for (int t = 1; t < kThreads; ++t) {
        EXPECT_EQ(faults[t], 0) << "thread " << t;
        taken.insert(places[t].begin(), places[t].end());
    }
    // Equal scores: the stored writes hold the places 1..n, each once.
    constexpr std::int64_t kStored = (kThreads - 1) * kWrites;
    EXPECT_EQ(taken.size(), static_cast<std::size_t>(kStored));
    EXPECT_EQ(*taken.begin(), 1);
    EXPECT_EQ(*taken.rbegin(), kStored);
    EXPECT_EQ(storage->CountRecords(81), kStored);
}

// Reads handed over together are answered together (PostgreSQL: in one pipeline, the reads of one kind in
// one statement for all their keys, where a key the database refuses fails the statement): the refused
// reads fail alone, every other one gets its own member's balance and record, however the nick is spelt.
// SQLite refuses none: that nick is nobody's there.
TEST_P(ClubStorageFaults, AReadRefusedInAPipelineFailsAlone)
{
    auto storage = OpenStorage(2);
    // Nicks spelt with what a list of keys could take for its own marks.
    const std::vector<std::string> nicks = {
        "M0", "Qu\"ote", "Back\\slash", "{Brace},Comma", "NULL", "Sp ace", "\xd0\x90\xd0\xbd\xd1\x8f"};
    for (std::size_t m = 0; m < nicks.size(); ++m) {
        TMemberRecord member;
        member.Nick = nicks[m];
        member.PasswordHash = "x";
        member.City = "City" + std::to_string(m);
        ASSERT_EQ(storage->CreateMember(member), TCreateOutcome::Created);
        std::int64_t balance = 0;
        ASSERT_EQ(storage->GrantPoints(member.Nick, 10 + static_cast<std::int64_t>(m), 0, balance),
                  TPointsOutcome::Done);
    }
    // Once with every nick a member's or nobody's, once with refused ones among them.
    for (const bool refused : {false, true}) {
        SCOPED_TRACE(refused ? "with refused nicks" : "without refused nicks");
        constexpr int kReads = 160;
        std::mutex mutex;
        std::condition_variable allTold;
        std::vector<std::string> told(kReads);
        int count = 0;
        const auto tell = [&](int i, const std::string& what) {
            std::lock_guard lock(mutex);
            told[i] += what;
            if (++count == kReads)
                allTold.notify_all();
        };
        // Every ninth nick is refused (or nobody's); every eleventh is nobody's.
        const auto nickOf = [&](int i) {
            return i % 9 == 4    ? (refused ? kNotUtf8 : "Nobody2")
                   : i % 11 == 5 ? "Nobody"
                                 : nicks[static_cast<std::size_t>(i) % nicks.size()];
        };
        for (int i = 0; i < kReads; ++i) {
            // Points and members alternate in runs of three, so each kind is queued with the other between.
            const bool taken =
                (i / 3) % 2 == 0 ? storage->ReadPointsLater(
                                       nickOf(i),
                                       [&, i](std::optional<std::int64_t> points, std::exception_ptr error) {
                                           tell(i, error ? "error;" : points ? std::to_string(*points) + ";" : "none;");
                                       })
                                 : storage->ReadMemberLater(
                                       nickOf(i), [&, i](std::optional<TMemberRecord> m, std::exception_ptr error) {
                                           tell(i, error ? "error;" : m ? m->Nick + "@" + m->City + ";" : "none;");
                                       });
            ASSERT_TRUE(taken);
        }
        std::unique_lock lock(mutex);
        ASSERT_TRUE(allTold.wait_for(lock, std::chrono::seconds(60), [&] { return count == kReads; }));
        for (int i = 0; i < kReads; ++i) {
            const std::size_t m = static_cast<std::size_t>(i) % nicks.size();
            const std::string expected = i % 9 == 4         ? (refused && GetParam() == kPostgres ? "error;" : "none;")
                                         : i % 11 == 5      ? "none;"
                                         : (i / 3) % 2 == 0 ? std::to_string(10 + m) + ";"
                                                            : nicks[m] + "@City" + std::to_string(m) + ";";
            EXPECT_EQ(told[i], expected) << i;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Storage, ClubStorageFaults, ::testing::Values(kSqlite, kPostgres), StorageName);

}  // namespace
}  // namespace zandrel::test
