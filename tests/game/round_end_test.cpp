/*
 * Checks the round-end rules against fixed expectations. It covers which of the twelve stat flags
 * GameStatsFlags raises for a given mode, line count, round and score, and whether a result enters
 * the world top ten. It also covers rated and club points and the match winner taken from
 * TGameState wins.
 */
#include "game/round_end.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace zandrel {
namespace {

TEST(GameStatsFlagsTest, Table)
{
    struct Case {
        int mode, lines, round, score;
        std::vector<int> set;  // 1-based flags that are on
    };
    // Each row sits on a boundary. In mode 1, 99 lines give flag 1 and 100 give flag 2, and round
    // 10 adds flag 4 below a score of 1000 and flag 5 from 1000. In mode 3, flag 6 turns into flag
    // 7 at 50 lines. Mode 2 raises none.
    const Case cases[] = {
        {1, 0, 1, 0, {1}},   {1, 99, 3, 200, {1}},      {1, 100, 2, 0, {2}},       {1, 199, 1, 0, {2}},
        {1, 200, 1, 0, {3}}, {1, 50, 10, 999, {1, 4}},  {1, 50, 10, 1000, {1, 5}}, {3, 49, 1, 0, {6}},
        {3, 50, 1, 0, {7}},  {3, 100, 10, 499, {8, 9}}, {3, 10, 10, 500, {6, 10}}, {2, 60, 10, 5000, {}},
    };
    for (const Case& c : cases) {
        const auto flags = GameStatsFlags(c.mode, c.lines, c.round, c.score);
        // All twelve flags are checked, so a flag raised that the row does not list fails as well.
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
    // The same 50 lines rate 150 points in mode 3 but 50 in mode 1.
    EXPECT_EQ(RatedRoundPoints(3, 50), 150);
    EXPECT_EQ(RatedRoundPoints(1, 50), 50);
    // Place 1 earns 25 and place 10 earns 10; places beyond ten or negative earn nothing.
    EXPECT_EQ(ClubPointsForPlace(1), 25);
    EXPECT_EQ(ClubPointsForPlace(10), 10);
    EXPECT_EQ(ClubPointsForPlace(11), 0);
    EXPECT_EQ(ClubPointsForPlace(-1), 0);
    TGameState s;
    s.Wins1 = 2;
    s.Wins2 = 2;
    // Equal wins give 0 (no winner); otherwise the player number with more wins is returned.
    EXPECT_EQ(MatchWinner(s), 0);
    s.Wins2 = 3;
    EXPECT_EQ(MatchWinner(s), 2);
}

}  // namespace
}  // namespace zandrel
