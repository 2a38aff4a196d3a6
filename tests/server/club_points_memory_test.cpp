// Points reads answered from memory (SQLite, which only this process writes): never a balance older than
// the last acknowledged write, even while other reads fill the memory at the same moment; never from
// memory on PostgreSQL, which other server processes write too.

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "club_test_support.h"
#include "server/club_storage.h"

namespace zandrel::test {
namespace {

TMemberRecord Member(const std::string& nick)
{
    TMemberRecord m;
    m.Nick = nick;
    m.PasswordHash = "x";
    m.City = "Tver";
    m.Country1 = "Russia";
    m.Country2 = "1-001";
    m.Sex = "M";
    return m;
}

class ClubPointsMemory : public ClubStorageAloneTest {
protected:
    void SetUp() override
    {
        ClubStorageAloneTest::SetUp();
        if (!IsSkipped())
            Storage = OpenStorage(4);
    }

    void TearDown() override
    {
        Storage.reset();
        ClubStorageAloneTest::TearDown();
    }

    std::unique_ptr<TClubStorage> Storage;
};

TEST_P(ClubPointsMemory, NeverGivesABalanceOlderThanTheLastAcknowledgedWrite)
{
    ASSERT_EQ(Storage->CreateMember(Member("A")), TCreateOutcome::Created);
    ASSERT_EQ(Storage->CreateMember(Member("B")), TCreateOutcome::Created);
    // Readers keep filling the memory while the balances change: a value read just before a write must not
    // be kept after it.
    std::atomic<bool> stop{false};
    std::vector<std::thread> readers;
    for (int r = 0; r < 3; ++r)
        readers.emplace_back([&] {
            while (!stop) {
                Storage->ReadPoints("A");
                Storage->ReadPoints("B");
            }
        });
    std::int64_t a = 0;
    std::int64_t b = 0;
    std::string stale;
    for (int i = 0; i < 300 && stale.empty(); ++i) {
        if (i % 3 == 2 && a > 0) {
            ASSERT_EQ(Storage->TransferPoints("A", "B", 1), TTransferOutcome::Done);
            --a;
            ++b;
        } else {
            ASSERT_EQ(Storage->AddPoints("A", 2), TPointsOutcome::Done);
            a += 2;
        }
        for (const auto& [nick, balance] : {std::pair{"A", a}, std::pair{"B", b}}) {
            const auto known = Storage->PointsInMemory(nick);
            if (known && *known != balance)
                stale = std::string(nick) + " " + std::to_string(*known) + " instead of " + std::to_string(balance) +
                        " after write " + std::to_string(i);
        }
    }
    stop = true;
    for (std::thread& reader : readers)
        reader.join();
    EXPECT_EQ(stale, "");

    ASSERT_EQ(Storage->ReadPoints("A"), a);
    if (GetParam() == kSqlite)
        EXPECT_EQ(Storage->PointsInMemory("A"), a) << "a read of a quiet balance is kept";
    else
        EXPECT_EQ(Storage->PointsInMemory("A"), std::nullopt) << "other processes write PostgreSQL";
    EXPECT_EQ(Storage->PointsInMemory("Nobody"), std::nullopt);
}

INSTANTIATE_TEST_SUITE_P(Storage, ClubPointsMemory, ::testing::Values(kSqlite, kPostgres), StorageName);

// Over HTTP: once a balance is known in memory, the reads that follow a transfer show the new balances.
TEST(ClubPointsMemoryHttp, ReadsAfterWritesShowTheNewBalances)
{
    TTestClub club(kSqlite);
    for (const char* nick : {"Anna", "Boris"})
        ASSERT_EQ(club.Post("/account", RawBody(NewAccountFields(nick, std::string("pw-") + nick))).Body, "ok");
    // Granted before the server reads any balance (a grant beside a running SQLite club is seen after the
    // member's next change).
    ASSERT_EQ(club.Grant("Anna", 50), 0);
    const auto read = [&](const std::string& nick) {
        return club.Post("/account", ListBody({{"nick", nick}, {"labelnaxread", "0"}})).Body;
    };
    EXPECT_EQ(read("Boris"), "$0$");
    EXPECT_EQ(read("Anna"), "$50$");
    EXPECT_EQ(read("Anna"), "$50$");
    ASSERT_EQ(
        club.Post(
                "/account",
                RawBody({{"nick", "Boris"}, {"labelnaxsave", "0"}, {"R04", "20"}, {"from", "Anna"}, {"pw", "pw-Anna"}}))
            .Body,
        "ok");
    EXPECT_EQ(read("Anna"), "$30$");
    EXPECT_EQ(read("Boris"), "$20$");
    EXPECT_EQ(read("Nobody"), "no");
}

}  // namespace
}  // namespace zandrel::test
