// Seeds issued by the club for rounds of modes 1 and 3: over HTTP, and their register in both storages.

#include <gtest/gtest.h>

#include <set>

#include "club_test_support.h"
#include "online/replies.h"
#include "server/club_seeds.h"
#include "server/club_storage.h"

namespace zandrel::test {
namespace {

class ClubSeeds : public ClubStorageTest {
protected:
    // A seed is asked of "/records" with the mode under "newseed".
    TTestReply NewSeed(const std::string& mode) const { return Club->Post("/records", ListBody({{"newseed", mode}})); }
};

TEST_P(ClubSeeds, ModesOneAndThreeGetDistinctSeedsTheGameReads)
{
    // Five asks over modes 1 and 3; a set of five means no seed repeated across asks or modes.
    std::set<std::uint64_t> seeds;
    for (const char* mode : {"1", "3", "1", "3", "1"}) {
        const TTestReply reply = NewSeed(mode);
        ASSERT_EQ(reply.Status, 200) << reply.Body;
        const auto seed = ReadSeedReply(reply.Body);
        ASSERT_TRUE(seed.Ok) << reply.Body;
        seeds.insert(seed.Value);
    }
    EXPECT_EQ(seeds.size(), 5u);
}

TEST_P(ClubSeeds, OtherModesAndMalformedAsksAreRefused)
{
    // Only exactly "1" or "3" is taken; a trailing space or empty text is refused, and the reply
    // does not parse as a seed.
    for (const char* mode : {"2", "0", "4", "", "x", "-1", "1 "}) {
        const TTestReply reply = NewSeed(mode);
        EXPECT_EQ(reply.Status, 400) << "mode '" << mode << "'";
        EXPECT_FALSE(ReadSeedReply(reply.Body).Ok);
    }
    // Another service does not issue seeds.
    EXPECT_EQ(Club->Post("/stats", ListBody({{"newseed", "1"}})).Status, 400);
}

INSTANTIATE_TEST_SUITE_P(Storage, ClubSeeds, ::testing::Values(kSqlite, kPostgres), StorageName);

// The register itself, with the times given.
class ClubSeedRegister : public ClubStorageAloneTest {
protected:
    // The storage is opened only when the base has not skipped this storage.
    void SetUp() override
    {
        ClubStorageAloneTest::SetUp();
        if (!IsSkipped())
            Storage = OpenStorage(2);
    }

    void TearDown() override
    {
        // Closed before the base tears down.
        Storage.reset();
        ClubStorageAloneTest::TearDown();
    }

    // Seed lifetime, in the same units as the times given to IssueSeed and TakeSeed.
    static constexpr std::int64_t kLife = 3600;
    std::unique_ptr<TClubStorage> Storage;
};

TEST_P(ClubSeedRegister, ASeedIsTakenOnceForItsModeWithinItsLifetime)
{
    const std::uint64_t high = 0xFEDCBA9876543210ull;  // above 2^63: kept as a negative integer
    ASSERT_TRUE(Storage->IssueSeed(high, 1, 1000, kLife));
    ASSERT_TRUE(Storage->IssueSeed(7, 3, 1000, kLife));
    ASSERT_TRUE(Storage->IssueSeed(8, 1, 1000, kLife));
    EXPECT_FALSE(Storage->IssueSeed(7, 1, 1001, kLife)) << "a seed already kept is not issued again";

    struct TCase {
        std::uint64_t Seed;
        int Mode;
        std::int64_t Now;
        TSeedOutcome Outcome;
    };
    // Issued at 1000 with life 3600: time 4600 still takes a seed, 4601 is expired.
    const TCase cases[] = {
        {9, 1, 1001, TSeedOutcome::NotIssued},
        {high, 3, 1001, TSeedOutcome::OtherMode},
        {high, 1, 1000 + kLife, TSeedOutcome::Taken},  // the last second of its life
        {high, 1, 1000 + kLife, TSeedOutcome::Used},
        {7, 3, 1000 + kLife + 1, TSeedOutcome::Expired},
        {7, 3, 1002, TSeedOutcome::Taken},
        {7, 3, 1003, TSeedOutcome::Used},
    };
    // Cases run in order, so a Used case relies on the Taken before it.
    for (const TCase& c : cases)
        EXPECT_EQ(Storage->TakeSeed(c.Seed, c.Mode, c.Now, kLife), c.Outcome)
            << "seed " << c.Seed << " mode " << c.Mode << " at " << c.Now;
    // SeedRefusal gives the reply text for an outcome.
    EXPECT_EQ(SeedRefusal(TSeedOutcome::Used), "seed-used");

    // Issuing forgets what expired: seed 8 is gone, so it reads as never issued.
    ASSERT_TRUE(Storage->IssueSeed(10, 1, 1000 + kLife + 5, kLife));
    // 4605 is past 4600, so issuing seed 10 dropped seed 8.
    EXPECT_EQ(Storage->TakeSeed(8, 1, 1000 + kLife + 5, kLife), TSeedOutcome::NotIssued);
    EXPECT_EQ(Storage->TakeSeed(10, 1, 1000 + kLife + 6, kLife), TSeedOutcome::Taken);
}

// The register runs on SQLite and on PostgreSQL.
INSTANTIATE_TEST_SUITE_P(Storage, ClubSeedRegister, ::testing::Values(kSqlite, kPostgres), StorageName);

}  // namespace
}  // namespace zandrel::test
