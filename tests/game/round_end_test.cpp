#include "game/round_end.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace zandrel {
namespace {

TEST(MemberLineTest, BuildsTheFixedWidthLine)
{
    const std::string line = BuildMemberLine("RED FOX", 3, 245, "123456789012345");
    EXPECT_EQ(line, "RED FOX             ##########  3    245123456789012345");
    ASSERT_EQ(line.size(), 55u);
    const TMemberFields f = ReadMemberLine(line);
    EXPECT_EQ(f.Name, "RED FOX             ");
    EXPECT_EQ(f.RoundNo, 3);
    EXPECT_EQ(f.TotalScore, 245);
    EXPECT_EQ(f.Password, "123456789012345");
}

TEST(MemberLineTest, NumbersThatFillOrOverflowTheirFields)
{
    EXPECT_EQ(BuildMemberLine("A", 10, 999999, "111111111111111").substr(30, 10), " 10 999999");
    // A wider number would push the password out of place and make the club file fail its check.
    const std::string wide = BuildMemberLine("A", 1000, 1234567, "111111111111111");
    EXPECT_EQ(wide.size(), 55u);
    EXPECT_EQ(wide.substr(30, 10), "999 999999");
    // A name longer than its field is cut, not allowed to shift the other fields.
    EXPECT_EQ(BuildMemberLine("ABCDEFGHIJKLMNOPQRSTUVWXYZ", 1, 1, "111111111111111").substr(0, 25),
              "ABCDEFGHIJKLMNOPQRST#####");
}

TEST(MemberLineTest, ReadsEmptyAndDamagedFieldsAsZero)
{
    const TMemberFields f = ReadMemberLine(
        "#################################"
        " #####################");
    EXPECT_EQ(f.RoundNo, 0);
    EXPECT_EQ(f.TotalScore, 0);
    const TMemberFields shortLine = ReadMemberLine("BOB");
    EXPECT_EQ(shortLine.Name, "BOB                 ");
    EXPECT_EQ(shortLine.Password, std::string(15, ' '));
}

TEST(GameStatsFlagsTest, Table)
{
    struct Case {
        int mode, lines, round, score;
        std::vector<int> set;  // 1-based flags that are on
    };
    const Case cases[] = {
        {1, 0, 1, 0, {1}},   {1, 99, 3, 200, {1}},      {1, 100, 2, 0, {2}},       {1, 199, 1, 0, {2}},
        {1, 200, 1, 0, {3}}, {1, 50, 10, 999, {1, 4}},  {1, 50, 10, 1000, {1, 5}}, {3, 49, 1, 0, {6}},
        {3, 50, 1, 0, {7}},  {3, 100, 10, 499, {8, 9}}, {3, 10, 10, 500, {6, 10}}, {2, 60, 10, 5000, {}},
    };
    for (const Case& c : cases) {
        const auto flags = GameStatsFlags(c.mode, c.lines, c.round, c.score);
        for (int i = 1; i <= 12; ++i) {
            const bool want = std::find(c.set.begin(), c.set.end(), i) != c.set.end();
            EXPECT_EQ(flags[i - 1], want) << "mode " << c.mode << ", " << c.lines << " lines, flag " << i;
        }
    }
}

TEST(RoundEndTest, WorldTopTenRatingAndPoints)
{
    EXPECT_FALSE(QualifiesForWorldTopTen(1, 99));
    EXPECT_TRUE(QualifiesForWorldTopTen(1, 100));
    EXPECT_TRUE(QualifiesForWorldTopTen(3, 50));
    EXPECT_FALSE(QualifiesForWorldTopTen(2, 500));
    EXPECT_EQ(RatedRoundPoints(3, 50), 150);
    EXPECT_EQ(RatedRoundPoints(1, 50), 50);
    EXPECT_EQ(ClubPointsForPlace(1), 25);
    EXPECT_EQ(ClubPointsForPlace(10), 10);
    EXPECT_EQ(ClubPointsForPlace(11), 0);
    EXPECT_EQ(ClubPointsForPlace(-1), 0);
    TGameState s;
    s.Wins1 = 2;
    s.Wins2 = 2;
    EXPECT_EQ(MatchWinner(s), 0);
    s.Wins2 = 3;
    EXPECT_EQ(MatchWinner(s), 2);
}

}  // namespace
}  // namespace zandrel
