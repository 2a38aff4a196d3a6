// World records and statistics of the club server, over HTTP on both storages.

#include <gtest/gtest.h>

#include <algorithm>

#include "club_test_support.h"

namespace zandrel::test {
namespace {

class ClubRecordsAndStats : public ClubStorageTest {
protected:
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

    TTestReply Records(const std::string& gid) const { return Club->Post("/records", ListBody({{"gid", gid}})); }
    TTestReply Count(const std::string& gid) const { return Club->Post("/records", ListBody({{"rgid", gid}})); }
    TTestReply Stats(const TUtf8Fields& fields, bool raw) const
    {
        return Club->Post("/stats", raw ? RawBody(fields) : ListBody(fields));
    }
};

TEST_P(ClubRecordsAndStats, RecordsAreOrderedByScoreAndPlacedInWritingOrderOnTies)
{
    EXPECT_EQ(Records("3").Body, "");
    EXPECT_EQ(Count("3").Body, "$0$");

    // Each write answers the place it took at that moment.
    EXPECT_EQ(Write(3, "Vasya", 150).Body, "$1$");
    EXPECT_EQ(Write(3, "Петя", 300).Body, "$1$");
    EXPECT_EQ(Write(3, "Kolya", 150).Body, "$3$");  // an equal score goes after the earlier one
    EXPECT_EQ(Write(3, "Olga", 200).Body, "$2$");
    EXPECT_EQ(Write(81, "Other", 999).Body, "$1$");  // another table

    const TTestReply list = Records("3");
    EXPECT_EQ(list.Status, 200);
    EXPECT_EQ(list.Body,
              "$1 2 300 Петя 1-001 Тверь M 3.1 # #*"
              "$2 4 200 Olga 1-001 Тверь M 3.1 # #*"
              "$3 1 150 Vasya 1-001 Тверь M 3.1 # #*"
              "$4 3 150 Kolya 1-001 Тверь M 3.1 # #*");
    EXPECT_EQ(Count("3").Body, "$4$");
    EXPECT_EQ(Count("81").Body, "$1$");
}

TEST_P(ClubRecordsAndStats, OnlyTheFirstTenRecordsAreListedButAllAreCounted)
{
    for (int i = 0; i < 12; ++i)
        ASSERT_EQ(Write(103, "N" + std::to_string(i), 100 + i).Status, 200);
    const std::string list = Records("103").Body;
    EXPECT_EQ(std::count(list.begin(), list.end(), '$'), 10);
    EXPECT_EQ(list.rfind("$1 12 111 N11 ", 0), 0u) << list;
    EXPECT_NE(list.find("$10 3 102 N2 "), std::string::npos) << list;
    EXPECT_EQ(Count("103").Body, "$12$");
}

TEST_P(ClubRecordsAndStats, RecordWritesOutsideTheRulesAreRefused)
{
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
    EXPECT_EQ(Count("3").Body, "$0$");
    EXPECT_EQ(Records("7").Status, 400);
}

TEST_P(ClubRecordsAndStats, StatisticsAddUpAndKeepTheLastLike)
{
    const std::string empty = "$0 0 0 # 0 0 0 0 0 0 0 0 0 0 0 0 0 #*";
    EXPECT_EQ(Stats({{"gid", "3"}}, false).Body, empty);

    EXPECT_EQ(Stats({{"gid", "3"}, {"stat1", "1"}, {"stat2", "1"}}, true).Body, "$ ok#");
    EXPECT_EQ(Stats({{"gid", "3"}, {"stat1", "1"}, {"stat2", "0"}}, true).Body, "$ ok#");
    EXPECT_EQ(Stats({{"gid", "3"}, {"stat3", "1"}, {"stat4", "Incognito"}}, true).Body, "$ ok#");
    EXPECT_EQ(Stats({{"gid", "3"}, {"stat3", "1"}, {"stat4", "Вася"}}, true).Body, "$ ok#");
    TUtf8Fields flags = {{"gid", "3"}};
    for (int k = 1; k <= 12; ++k)
        flags.emplace_back("R" + std::to_string(k), k == 2 || k == 12 ? "1" : "0");
    EXPECT_EQ(Stats(flags, true).Body, "$ ok#");
    EXPECT_EQ(Stats(flags, true).Body, "$ ok#");

    EXPECT_EQ(Stats({{"gid", "3"}}, false).Body, "$2 1 2 Вася 0 2 0 0 0 0 0 0 0 0 0 2 0 #*");
    EXPECT_EQ(Stats({{"gid", "4"}}, false).Body, empty);

    // The game only ever counts one event at a time; "#" would end the status text of a reply.
    EXPECT_EQ(Stats({{"gid", "3"}, {"stat1", "1000"}, {"stat2", "0"}}, true).Status, 400);
    EXPECT_EQ(Stats({{"gid", "3"}, {"stat1", "-1"}, {"stat2", "0"}}, true).Status, 400);
    EXPECT_EQ(Stats({{"gid", "3"}, {"stat3", "1"}, {"stat4", "a#b"}}, true).Status, 400);
    EXPECT_EQ(Stats({{"gid", "3"}}, false).Body, "$2 1 2 Вася 0 2 0 0 0 0 0 0 0 0 0 2 0 #*");
}

INSTANTIATE_TEST_SUITE_P(Storage, ClubRecordsAndStats, ::testing::Values(kSqlite, kPostgres), StorageName);

}  // namespace
}  // namespace zandrel::test
