// World records and statistics of the club server, over HTTP on both storages.

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <thread>

#include "club_test_support.h"

namespace zandrel::test {
namespace {

// Fixture whose helpers post to the running club's "/records" and "/stats"; each test runs once
// per storage given by the suite parameter.
class ClubRecordsAndStats : public ClubStorageTest {
protected:
    // Every field but gid, nick, score and city is fixed, so listed rows differ only in place,
    // writing order, score, nick and city; the reply body is "$n$" with the place the record took.
    TTestReply Write(int gid, const std::string& nick, int score, const std::string& city = "Тверь") const
    {
        // The game writes "*" straight after the last value.
        return Club->Post("/records", RawBody({{"gid", std::to_string(gid)},
                                               {"nick", nick},
                                               {"city", city},
                                               {"country", "1-001"},
                                               {"score", std::to_string(score)},
                                               {"R7", "M"},
                                               {"R8", "3.1"},
                                               {"R9", "#"},
                                               {"R10", "#*"}}));
    }

    // A list asks by "gid", a count by "rgid"; the count answers "$n$".
    TTestReply Records(const std::string& gid) const { return Club->Post("/records", ListBody({{"gid", gid}})); }
    TTestReply Count(const std::string& gid) const { return Club->Post("/records", ListBody({{"rgid", gid}})); }
    // With raw set, the fields go as a write and the answer is "$ ok#"; without it, they go as a
    // read of the table's statistics.
    TTestReply Stats(const TUtf8Fields& fields, bool raw) const
    {
        return Club->Post("/stats", raw ? RawBody(fields) : ListBody(fields));
    }
};

TEST_P(ClubRecordsAndStats, RecordsAreOrderedByScoreAndPlacedInWritingOrderOnTies)
{
    // An empty table lists nothing and counts zero.
    EXPECT_EQ(Records("3").Body, "");
    EXPECT_EQ(Count("3").Body, "$0$");

    // Each write answers the place it took at that moment.
    EXPECT_EQ(Write(3, "Vasya", 150).Body, "$1$");
    // 300 beats Vasya's 150, so Петя takes place 1; Vasya's earlier answer is not revised.
    EXPECT_EQ(Write(3, "Петя", 300).Body, "$1$");
    // Ahead of Kolya are 300 and the earlier 150, so Kolya is third.
    EXPECT_EQ(Write(3, "Kolya", 150).Body, "$3$");  // an equal score goes after the earlier one
    // 200 falls between 300 and the two 150s, so Olga is second.
    EXPECT_EQ(Write(3, "Olga", 200).Body, "$2$");
    EXPECT_EQ(Write(81, "Other", 999).Body, "$1$");  // another table

    const TTestReply list = Records("3");
    EXPECT_EQ(list.Status, 200);
    // Each row is "$place", then a number that follows writing order in this table (Vasya 1, Петя
    // 2, Kolya 3, Olga 4), then score, nick, country, city and the fixed fields.
    EXPECT_EQ(list.Body,
              "$1 2 300 Петя 1-001 Тверь M 3.1 # #*"
              "$2 4 200 Olga 1-001 Тверь M 3.1 # #*"
              "$3 1 150 Vasya 1-001 Тверь M 3.1 # #*"
              "$4 3 150 Kolya 1-001 Тверь M 3.1 # #*");
    // Table 81's write is counted apart from table 3.
    EXPECT_EQ(Count("3").Body, "$4$");
    EXPECT_EQ(Count("81").Body, "$1$");
}

TEST_P(ClubRecordsAndStats, OnlyTheFirstTenRecordsAreListedButAllAreCounted)
{
    // Scores 100..111, so N11 is highest and N0 lowest.
    for (int i = 0; i < 12; ++i)
        ASSERT_EQ(Write(103, "N" + std::to_string(i), 100 + i).Status, 200);
    const std::string list = Records("103").Body;
    // Only a row's start carries '$' here, so this counts the rows listed.
    EXPECT_EQ(std::count(list.begin(), list.end(), '$'), 10);
    // The list starts with N11, the twelfth write, holding score 111.
    EXPECT_EQ(list.rfind("$1 12 111 N11 ", 0), 0u) << list;
    // The tenth place is N2 with 102; N1 and N0 fall outside the list.
    EXPECT_NE(list.find("$10 3 102 N2 "), std::string::npos) << list;
    EXPECT_EQ(Count("103").Body, "$12$");
}

TEST_P(ClubRecordsAndStats, RecordWritesOutsideTheRulesAreRefused)
{
    // Each case breaks one rule of an otherwise valid write.
    const struct {
        const char* label;
        int gid;
        const char* nick;
        int score;
        const char* city;
    } refused[] = {
        {"unknown table", 5, "Vasya", 100, "Tver"},
        {"space in the nick", 3, "Va sya", 100, "Tver"},
        {"record mark in the city", 3, "Vasya", 100, "Tv*er"},
        {"negative score", 3, "Vasya", -1, "Tver"},
        {"nick too long", 3, "ABCDEFGHIJKLM", 100, "Tver"},
        {"empty nick", 3, "", 100, "Tver"},
    };
    for (const auto& r : refused) {
        const TTestReply reply = Write(r.gid, r.nick, r.score, r.city);
        EXPECT_EQ(reply.Status, 400) << r.label;
        EXPECT_EQ(reply.Body, "no") << r.label;
    }
    // No refused write reached table 3.
    EXPECT_EQ(Count("3").Body, "$0$");
    // Listing table 7 is refused too.
    EXPECT_EQ(Records("7").Status, 400);
}

// Writes from many connections are answered by the storage's writer, many to a transaction: each
// connection must get the place of its own record, as the table's order gives it.
TEST_P(ClubRecordsAndStats, ConcurrentWritesAreEachAnsweredWithTheirOwnPlace)
{
    constexpr int kThreads = 8;
    constexpr int kWrites = 25;
    // One map per thread, so threads never write the same container.
    std::vector<std::map<std::string, std::string>> answered(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&, t] {
            // Each thread keeps its own connection, so writes from different connections can share
            // one storage transaction.
            auto client = Club->Client();  // one connection, kept alive
            for (int i = 0; i < kWrites; ++i) {
                const std::string nick = "T" + std::to_string(t) + "n" + std::to_string(i);
                const TTestReply reply = TTestClub::PostWith(*client, "/records",
                                                             RawBody({{"gid", "81"},
                                                                      {"nick", nick},
                                                                      {"city", "Tver"},
                                                                      {"country", "1-001"},
                                                                      {"score", std::to_string((t * 7 + i * 3) % 11)},
                                                                      {"R7", "M"},
                                                                      {"R8", "3.1"},
                                                                      {"R9", "#"},
                                                                      {"R10", "#*"}}));
                // A failed status is kept as text so it cannot match any expected place.
                answered[t][nick] = reply.Status == 200 ? reply.Body : "status " + std::to_string(reply.Status);
            }
        });
    for (std::thread& thread : threads)
        thread.join();

    // Opened after every thread has joined, so the read sees all 200 writes.
    auto storage = OpenClubStorage(Club->Config.DatabaseUrl, (Club->DataDir / "club.sqlite3").string(), 1);
    const auto table = storage->ReadRecords(81, 10000);
    ASSERT_EQ(table.size(), static_cast<std::size_t>(kThreads * kWrites));
    std::map<std::string, std::string> expected;
    for (const TWorldRecord& mine : table) {
        // Place at writing time is 1 plus the earlier-written rows (smaller Rid) with an equal or
        // higher score; for Kolya above, Vasya (150) and Петя (300) give 3.
        std::int64_t place = 1;
        for (const TWorldRecord& other : table)
            place += other.Rid < mine.Rid && other.Score >= mine.Score ? 1 : 0;
        expected[mine.Nick] = "$" + std::to_string(place) + "$";
    }
    // Nicks are unique per thread and write, so each reply is checked against its own record.
    for (const auto& replies : answered)
        for (const auto& [nick, reply] : replies)
            EXPECT_EQ(reply, expected[nick]) << nick;
}

TEST_P(ClubRecordsAndStats, StatisticsAddUpAndKeepTheLastLike)
{
    // A table without statistics reads as all zeros.
    const std::string empty = "$0 0 0 # 0 0 0 0 0 0 0 0 0 0 0 0 0 #*";
    EXPECT_EQ(Stats({{"gid", "3"}}, false).Body, empty);

    // Two stat1 events, with stat2 values 1 and 0.
    EXPECT_EQ(Stats({{"gid", "3"}, {"stat1", "1"}, {"stat2", "1"}}, true).Body, "$ ok#");
    EXPECT_EQ(Stats({{"gid", "3"}, {"stat1", "1"}, {"stat2", "0"}}, true).Body, "$ ok#");
    // stat4 is sent twice; only the last one, "Вася", is kept.
    EXPECT_EQ(Stats({{"gid", "3"}, {"stat3", "1"}, {"stat4", "Incognito"}}, true).Body, "$ ok#");
    EXPECT_EQ(Stats({{"gid", "3"}, {"stat3", "1"}, {"stat4", "Вася"}}, true).Body, "$ ok#");
    // Flags R1..R12 with only R2 and R12 set, sent twice below.
    TUtf8Fields flags = {{"gid", "3"}};
    for (int k = 1; k <= 12; ++k)
        flags.emplace_back("R" + std::to_string(k), k == 2 || k == 12 ? "1" : "0");
    EXPECT_EQ(Stats(flags, true).Body, "$ ok#");
    EXPECT_EQ(Stats(flags, true).Body, "$ ok#");

    // The stat1 writes add to 2, stat2 to 1, stat3 to 2, stat4 holds the last nick, and R2 and R12
    // each read 2.
    EXPECT_EQ(Stats({{"gid", "3"}}, false).Body, "$2 1 2 Вася 0 2 0 0 0 0 0 0 0 0 0 2 0 #*");
    // Table 4 is untouched by table 3's writes.
    EXPECT_EQ(Stats({{"gid", "4"}}, false).Body, empty);

    // The game only ever counts one event at a time; "#" would end the status text of a reply.
    EXPECT_EQ(Stats({{"gid", "3"}, {"stat1", "1000"}, {"stat2", "0"}}, true).Status, 400);
    // A negative count is refused as well.
    EXPECT_EQ(Stats({{"gid", "3"}, {"stat1", "-1"}, {"stat2", "0"}}, true).Status, 400);
    EXPECT_EQ(Stats({{"gid", "3"}, {"stat3", "1"}, {"stat4", "a#b"}}, true).Status, 400);
    // The refused writes changed nothing.
    EXPECT_EQ(Stats({{"gid", "3"}}, false).Body, "$2 1 2 Вася 0 2 0 0 0 0 0 0 0 0 0 2 0 #*");
}

// Each test runs on SQLite and on PostgreSQL, named by StorageName.
INSTANTIATE_TEST_SUITE_P(Storage, ClubRecordsAndStats, ::testing::Values(kSqlite, kPostgres), StorageName);

}  // namespace
}  // namespace zandrel::test
