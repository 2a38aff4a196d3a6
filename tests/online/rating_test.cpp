#include "online/rating.h"

#include <gtest/gtest.h>

#include <limits>

namespace zandrel {
namespace {

TNaxGame Game(int kon, double rating)
{
    TNaxGame g;
    g.Kon = kon;
    g.Rating = rating;
    return g;
}

TEST(Rating, ANewMemberStartsAtOneAndEndsWithTheRoundsPoints)
{
    TNaxGame g = Game(0, 0.0);
    ASSERT_TRUE(RatingAtStart(g));
    EXPECT_EQ(g.Kon, 1);
    EXPECT_DOUBLE_EQ(g.Rating, 1.0);
    ASSERT_TRUE(RatingAtEnd(g, 120));
    EXPECT_EQ(g.Kon, 1);
    EXPECT_DOUBLE_EQ(g.Rating, 121.0);
}

TEST(Rating, AStartAveragesInAZeroAndAnEndAddsPointsOverKon)
{
    TNaxGame g = Game(4, 104.0);  // average 100 over 4 games
    ASSERT_TRUE(RatingAtStart(g));
    EXPECT_EQ(g.Kon, 5);
    EXPECT_DOUBLE_EQ(g.Rating, 85.0);     // average 80 plus 5
    ASSERT_TRUE(RatingAtEnd(g, 3 * 50));  // mode 3: three points a line
    EXPECT_DOUBLE_EQ(g.Rating, 115.0);
}

TEST(Rating, AnAbandonedRatedGameStaysCountedWithZeroPoints)
{
    TNaxGame g = Game(1, 121.0);    // one game of 120
    ASSERT_TRUE(RatingAtStart(g));  // abandoned
    ASSERT_TRUE(RatingAtStart(g));
    ASSERT_TRUE(RatingAtEnd(g, 60));
    EXPECT_EQ(g.Kon, 3);
    EXPECT_DOUBLE_EQ(g.Rating, 60.0 + 3.0);  // (120 + 0 + 60) / 3 + 3
}

TEST(Rating, ARecordThatCannotTakeTheUpdateIsLeftAlone)
{
    // The end needs the game counted by its start; a record read back with Kon 0 no longer counts it.
    for (const TNaxGame& bad : {Game(0, 0.0), Game(0, 50.0), Game(-3, 7.0)}) {
        TNaxGame g = bad;
        EXPECT_FALSE(RatingAtEnd(g, 100));
        EXPECT_EQ(g, bad);
    }
    for (const TNaxGame& bad : {Game(-1, 0.0), Game(std::numeric_limits<int>::max(), 5.0), Game(3, 1e308)}) {
        TNaxGame g = bad;
        EXPECT_FALSE(RatingAtStart(g));
        EXPECT_EQ(g, bad);
    }
}

}  // namespace
}  // namespace zandrel
