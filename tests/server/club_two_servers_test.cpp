// Two club servers on one PostgreSQL database, used at once: points transfers conserve the points across
// them, concurrent record writes get distinct places in order, statistics add up.

#include <gtest/gtest.h>

#include <random>
#include <set>
#include <thread>

#include "club_test_support.h"

namespace zandrel::test {
namespace {

TEST(ClubTwoServers, OnePostgresKeepsEveryGuaranteeAcrossServers)
{
    if (!TPostgresTestDatabase::Available())
        GTEST_SKIP() << "ZANDREL_TEST_PG is not set";
    // One database for both servers: since config.DatabaseUrl is set, neither TTestClub creates a
    // database of its own, so both read and write the same tables.
    TPostgresTestDatabase database;
    TClubConfig config = TestClubConfig({});
    config.DatabaseUrl = database.Url;
    config.DatabaseConnections = 4;
    TTestClub first(kPostgres, config);
    TTestClub second(kPostgres, config);
    const TTestClub* clubs[] = {&first, &second};

    constexpr int kMembers = 6;
    constexpr int kStart = 1000;
    // Members alternate between servers (M0, M2, M4 on the first; M1, M3, M5 on the second), and
    // each gets kStart from Grant, so the total before the threads is 6 × 1000 = 6000.
    for (int m = 0; m < kMembers; ++m) {
        const std::string nick = "M" + std::to_string(m);
        const TTestClub& club = *clubs[m % 2];
        ASSERT_EQ(club.Post("/account", RawBody(NewAccountFields(nick, "pass" + nick))).Body, "ok");
        ASSERT_EQ(club.Grant(nick, kStart), 0) << nick;
    }

    constexpr int kThreads = 6;
    constexpr int kRounds = 30;
    std::vector<std::thread> threads;
    std::vector<std::vector<int>> tiePlaces(kThreads);
    std::vector<int> failures(kThreads, 0);
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            // Seeded with the thread index, so every run repeats the same choices of members and
            // amounts.
            std::mt19937 random(static_cast<unsigned>(t));
            auto clientA = first.Client();
            auto clientB = second.Client();
            httplib::Client* clientsOf[] = {clientA.get(), clientB.get()};
            for (int i = 0; i < kRounds; ++i) {
                // The server flips each round and differs between neighbouring threads: at round 0
                // thread 0 uses the first server and thread 1 the second, so both servers take
                // writes at the same time.
                httplib::Client& client = *clientsOf[(t + i) % 2];
                const int from = static_cast<int>(random() % kMembers);
                // An offset of 1 to kMembers−1 keeps `to` from ever being `from`; for example,
                // from 4 with an offset of 4 gives (4 + 4) % 6 = 2.
                const int to = (from + 1 + static_cast<int>(random() % (kMembers - 1))) % kMembers;
                const std::string sender = "M" + std::to_string(from);
                const TTestReply moved = TTestClub::PostWith(client, "/account",
                                                             RawBody({{"nick", "M" + std::to_string(to)},
                                                                      {"labelnaxsave", "0"},
                                                                      {"R04", std::to_string(1 + random() % 300)},
                                                                      {"from", sender},
                                                                      {"pw", "pass" + sender}}));
                // "no:balance" is expected, not a failure: a sender drained by earlier transfers
                // may lack the 1 to 300 points it is asked for.
                failures[t] += moved.Body == "ok" || moved.Body == "no:balance" ? 0 : 1;
                // Every writer the same score: each write's place is the number of writes before it + 1.
                const TTestReply placed = TTestClub::PostWith(client, "/records",
                                                              RawBody({{"gid", "81"},
                                                                       {"nick", "T" + std::to_string(t)},
                                                                       {"city", "Tver"},
                                                                       {"country", "1-001"},
                                                                       {"score", "100"},
                                                                       {"R7", "M"},
                                                                       {"R8", "3.1"},
                                                                       {"R9", "#"},
                                                                       {"R10", "#*"}}));
                // A place reply looks like "$1$"; stoi reads the digits after '$' and stops at the
                // second '$'.
                if (placed.Body.size() > 2 && placed.Body.front() == '$')
                    tiePlaces[t].push_back(std::stoi(placed.Body.substr(1)));
                else
                    ++failures[t];
                const TTestReply counted =
                    TTestClub::PostWith(client, "/stats", RawBody({{"gid", "3"}, {"stat1", "1"}, {"stat2", "0"}}));
                failures[t] += counted.Body == "$ ok#" ? 0 : 1;
            }
        });
    }
    // Each thread writes only its own slot of failures and tiePlaces, and join makes those writes
    // visible before they are read.
    for (std::thread& t : threads)
        t.join();
    for (int t = 0; t < kThreads; ++t)
        EXPECT_EQ(failures[t], 0) << "thread " << t;

    // Transfers only move points, so the balances read back must still add up to 6000, and none
    // may be negative.
    std::int64_t total = 0;
    for (int m = 0; m < kMembers; ++m) {
        const TTestReply points =
            clubs[m % 2]->Post("/account", ListBody({{"nick", "M" + std::to_string(m)}, {"labelnaxread", "0"}}));
        ASSERT_EQ(points.Body.front(), '$') << points.Body;
        const std::int64_t balance = std::stoll(points.Body.substr(1));
        EXPECT_GE(balance, 0);
        total += balance;
    }
    EXPECT_EQ(total, kMembers * kStart) << "points were made or lost between the servers";

    // The set drops duplicates, so a size of 180 with a smallest place of 1 and a largest of 180
    // means every place from 1 to 180 was given exactly once.
    std::set<int> places;
    for (const auto& mine : tiePlaces)
        places.insert(mine.begin(), mine.end());
    EXPECT_EQ(places.size(), static_cast<std::size_t>(kThreads * kRounds)) << "two writes took one place";
    EXPECT_EQ(*places.begin(), 1);
    EXPECT_EQ(*places.rbegin(), kThreads * kRounds);
    // The count of table 81 is read through the other server, so it must see all 180 writes,
    // including those made through the first server.
    EXPECT_EQ(second.Post("/records", ListBody({{"rgid", "81"}})).Body, "$" + std::to_string(kThreads * kRounds) + "$");
    const std::string list = first.Post("/records", ListBody({{"gid", "81"}})).Body;
    for (int k = 1; k <= 10; ++k)
        EXPECT_NE(list.find("$" + std::to_string(k) + " "), std::string::npos) << list;

    const std::string stats = second.Post("/stats", ListBody({{"gid", "3"}})).Body;
    // The stats reply starts with "$" and the count up to the first space; each of the 180 rounds
    // counted one game.
    EXPECT_EQ(stats.substr(0, stats.find(' ')), "$" + std::to_string(kThreads * kRounds)) << stats;
}

}  // namespace
}  // namespace zandrel::test
