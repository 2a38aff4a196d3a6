// A write the database refuses fails alone: the connection goes on serving the next transaction, and a
// record write that fails takes none of the writes that shared its transaction with it.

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

// Reads handed over together are answered together (PostgreSQL: in one pipeline, where a statement the
// database refuses makes it skip the rest): the refused reads fail alone, every other one gets its own
// balance. SQLite refuses none: that nick is nobody's there.
TEST_P(ClubStorageFaults, AReadRefusedInAPipelineFailsAlone)
{
    auto storage = OpenStorage(2);
    constexpr int kMembers = 5;
    for (int m = 0; m < kMembers; ++m) {
        TMemberRecord member;
        member.Nick = "M" + std::to_string(m);
        member.PasswordHash = "x";
        ASSERT_EQ(storage->CreateMember(member), TCreateOutcome::Created);
        std::int64_t balance = 0;
        ASSERT_EQ(storage->GrantPoints(member.Nick, 10 + m, 0, balance), TPointsOutcome::Done);
    }
    constexpr int kReads = 80;
    std::mutex mutex;
    std::condition_variable allTold;
    std::vector<std::string> told(kReads);
    int count = 0;
    for (int i = 0; i < kReads; ++i) {
        // Every ninth nick is refused; every eleventh is nobody's.
        const std::string nick = i % 9 == 4 ? kNotUtf8 : i % 11 == 5 ? "Nobody" : "M" + std::to_string(i % kMembers);
        const bool taken =
            storage->ReadPointsLater(nick, [&, i](std::optional<std::int64_t> points, std::exception_ptr error) {
                std::lock_guard lock(mutex);
                told[i] += error ? "error;" : points ? std::to_string(*points) + ";" : "none;";
                if (++count == kReads)
                    allTold.notify_all();
            });
        ASSERT_TRUE(taken);
    }
    std::unique_lock lock(mutex);
    ASSERT_TRUE(allTold.wait_for(lock, std::chrono::seconds(60), [&] { return count == kReads; }));
    for (int i = 0; i < kReads; ++i) {
        const std::string expected = i % 9 == 4    ? (GetParam() == kPostgres ? "error;" : "none;")
                                     : i % 11 == 5 ? "none;"
                                                   : std::to_string(10 + i % kMembers) + ";";
        EXPECT_EQ(told[i], expected) << i;
    }
}

INSTANTIATE_TEST_SUITE_P(Storage, ClubStorageFaults, ::testing::Values(kSqlite, kPostgres), StorageName);

}  // namespace
}  // namespace zandrel::test
