// The shared well of mode 3: both players' pieces in well 1, each an obstacle for the other.
#include <gtest/gtest.h>

#include "tests/game/game_fixture.h"

namespace zandrel {
namespace {

using testing::RowOf;
using testing::SetRow;

class GameSharedTest : public testing::TGameFixture {
protected:
    // A mode 3 round with an empty well; player 1's pieces are types p1, p1next, player 2's p2, p2next,
    // and every later draw comes from `later`.
    void BeginShared(TPieceType p1, TPieceType p1next, TPieceType p2, TPieceType p2next,
                     std::initializer_list<TPieceType> later = {})
    {
        Begin(3, {p1, p1next, p2, p2next});
        random.Queue.assign(later);
        s.Well1.Clear();
    }
};

TEST_F(GameSharedTest, RowA_BothFall)
{
    BeginShared(1, 1, 1, 1);
    Put(1, 1, 5, 10);
    Put(2, 1, 1, 10);
    core.OnTickTimer();
    EXPECT_EQ(s.Piece1.Y, 11);
    EXPECT_EQ(s.Piece2.Y, 11);
    EXPECT_EQ(RowOf(s.Well1, 10), "........");
    EXPECT_EQ(RowOf(s.Well1, 11), "ooo.ooo.");
    // Both erases come before both drawings, so the marks never overwrite each other.
    EXPECT_EQ(view.Events, (std::vector<std::string>{"interval 660", "erase 1 5,10 6,10 7,10", "erase 1 1,10 2,10 3,10",
                                                     "piece 1 t1 5,11", "piece 1 t1 1,11"}));
}

TEST_F(GameSharedTest, RowB_APieceRestingOnTheOthersRestingPieceLandsWithIt)
{
    BeginShared(1, 1, 1, 1, {3, 3});
    Put(1, 1, 1, 20);  // on the floor
    Put(2, 2, 2, 19);  // a column standing on player 1's piece
    core.OnTickTimer();
    EXPECT_EQ(RowOf(s.Well1, 20), "xxx.....");
    for (int r = 17; r <= 19; ++r)
        EXPECT_EQ(RowOf(s.Well1, r), ".x......") << "row " << r;
    // Both new pieces entered at their sides and carry their marks.
    EXPECT_EQ(RowOf(s.Well1, 1), "ooo..ooo");
    EXPECT_TRUE(view.Has("piece 1 t1 6,1"));
    EXPECT_TRUE(view.Has("piece 1 t1 1,1"));
    EXPECT_TRUE(s.Piece1.KeysOn && s.Piece2.KeysOn);
}

TEST_F(GameSharedTest, RowC_Player1LandsAndWaitsWhilePlayer2FallsThroughItsSpawnCells)
{
    BeginShared(1, 2, 1, 1);  // player 1's next piece is a column entering at (7, 1..3)
    Put(1, 1, 1, 20);
    Put(2, 2, 7, 3);     // player 2's column has slid over to player 1's side
    core.OnTickTimer();  // row C
    EXPECT_EQ(s.Piece2.Y, 4);
    EXPECT_EQ(RowOf(s.Well1, 20), "xxx.....");
    EXPECT_TRUE(s.Piece1.Waiting);
    EXPECT_EQ(s.Piece1.Type, 1) << "a waiting player's fields still describe its landed piece";
    EXPECT_EQ(view.Count("piece 1 t2 7,3"), 0);
    EXPECT_FALSE(core.FormKeyDown(TGameKey::Left1)) << "a waiting player has no piece to steer";

    core.OnTickTimer();  // row E: player 2's column still covers (7, 3)
    EXPECT_EQ(s.Piece2.Y, 5);
    EXPECT_TRUE(s.Piece1.Waiting);

    view.Clear();
    core.OnTickTimer();  // row E: the cells are free, player 1's piece enters
    EXPECT_EQ(s.Piece2.Y, 6);
    EXPECT_FALSE(s.Piece1.Waiting);
    EXPECT_EQ(s.Piece1.Type, 2);
    EXPECT_TRUE(view.Has("piece 1 t2 7,3"));
    for (int r = 1; r <= 6; ++r)
        EXPECT_EQ(s.Well1.At(7, r), CellFalling) << "row " << r;
    EXPECT_TRUE(core.FormKeyDown(TGameKey::Left1));
}

TEST_F(GameSharedTest, RowC_TheFallingPieceMovesDownWithARowTheLandingClears)
{
    BeginShared(1, 1, 1, 1);
    SetRow(s.Well1, 20, "xxx.xxxx");
    Put(1, 2, 4, 20);    // closes row 20
    Put(2, 1, 1, 10);    // falling above it
    core.OnTickTimer();  // row C: player 2 falls one row, then player 1 lands and row 20 goes
    EXPECT_EQ(s.Lines1, 1);
    EXPECT_EQ(s.Piece2.Y, 12);
    EXPECT_EQ(RowOf(s.Well1, 12), "ooo.....");
    EXPECT_EQ(RowOf(s.Well1, 11), "........");
    EXPECT_EQ(RowOf(s.Well1, 20), "...x....");
    EXPECT_EQ(RowOf(s.Well1, 19), "...x....");
}

TEST_F(GameSharedTest, RowD_Player2LandsWhilePlayer1Falls)
{
    BeginShared(1, 1, 1, 1, {5, 5});
    Put(1, 1, 6, 10);
    Put(2, 1, 1, 20);
    core.OnTickTimer();
    EXPECT_EQ(s.Piece1.Y, 11);
    EXPECT_EQ(RowOf(s.Well1, 20), "xxx.....");
    EXPECT_EQ(s.Piece2.Type, 1);
    EXPECT_EQ(s.Piece2.NextType, 5);
    EXPECT_TRUE(view.Has("piece 1 t1 1,1"));
}

TEST_F(GameSharedTest, RowF_TheWaitingPlayerEntersWhenTheOtherLands)
{
    BeginShared(1, 1, 1, 1);
    s.Piece1.Waiting = true;
    Put(2, 2, 7, 20);
    core.OnTickTimer();
    EXPECT_FALSE(s.Piece1.Waiting);
    for (int r = 18; r <= 20; ++r)
        EXPECT_EQ(s.Well1.At(7, r), CellLanded);
    EXPECT_TRUE(view.Has("piece 1 t1 6,1"));
    EXPECT_TRUE(view.Has("piece 1 t1 1,1"));
}

TEST_F(GameSharedTest, RowsG_And_H_Player2Waits)
{
    BeginShared(1, 1, 1, 1);
    s.Piece2.Waiting = true;
    Put(1, 2, 2, 3);     // player 1's column covers player 2's spawn cell (2, 1)
    core.OnTickTimer();  // row G: player 1 falls, player 2's piece enters
    EXPECT_EQ(s.Piece1.Y, 4);
    EXPECT_FALSE(s.Piece2.Waiting);
    EXPECT_EQ(RowOf(s.Well1, 1), "ooo.....");

    s.Piece2.Waiting = true;
    Put(2, 1, 1, 1);
    s.Well1.Set(1, 1, CellEmpty);
    s.Well1.Set(2, 1, CellEmpty);
    s.Well1.Set(3, 1, CellEmpty);
    Put(1, 2, 8, 20);
    core.OnTickTimer();  // row H: player 1 rests and lands, both enter
    EXPECT_FALSE(s.Piece2.Waiting);
    EXPECT_EQ(s.Well1.At(8, 20), CellLanded);
    EXPECT_EQ(RowOf(s.Well1, 1), "ooo..ooo");
}

TEST_F(GameSharedTest, DropOntoTheOtherPlayersPiece)
{
    BeginShared(1, 1, 2, 1);
    Put(1, 1, 3, 15);
    Put(2, 2, 4, 5);
    ASSERT_TRUE(core.FormKeyDown(TGameKey::Drop2));
    EXPECT_EQ(s.Piece2.Y, 14);
    for (int r = 12; r <= 14; ++r)
        EXPECT_EQ(s.Well1.At(4, r), CellLanded) << "row " << r;
    EXPECT_EQ(RowOf(s.Well1, 15), "..ooo...") << "the piece below is untouched";
    EXPECT_FALSE(core.FormKeyDown(TGameKey::Left2));
    EXPECT_TRUE(core.FormKeyDown(TGameKey::Left1)) << "the other player steers on";
    core.OnTickTimer();  // row D: player 1 falls away, player 2's next piece enters
    EXPECT_EQ(s.Piece1.Y, 16);
    EXPECT_FALSE(s.Piece2.Dropped);
    EXPECT_TRUE(s.Piece2.KeysOn);
    EXPECT_EQ(RowOf(s.Well1, 1), "ooo.....");
}

TEST_F(GameSharedTest, ADropClearingARowMovesThePieceAboveAndLeavesThePieceBelow)
{
    BeginShared(2, 1, 1, 1);
    // Player 2's column went down the shaft in column 1 before player 1 closes row 15 above it.
    SetRow(s.Well1, 15, ".xxxxxxx");
    SetRow(s.Well1, 19, "x.......");
    Put(2, 2, 1, 18);
    Put(1, 2, 1, 5);
    ASSERT_TRUE(core.FormKeyDown(TGameKey::Drop1));
    EXPECT_EQ(s.Lines1, 1);
    EXPECT_EQ(s.Piece2.Y, 18);
    for (int r = 16; r <= 18; ++r)
        EXPECT_EQ(s.Well1.At(1, r), CellFalling) << "row " << r;
    EXPECT_EQ(RowOf(s.Well1, 15), "x.......");

    // A piece above a row cleared by a drop moves down with the rows.
    BeginShared(1, 1, 1, 1);
    SetRow(s.Well1, 20, "xxxxx...");
    Put(2, 1, 1, 10);
    Put(1, 1, 6, 5);
    ASSERT_TRUE(core.FormKeyDown(TGameKey::Drop1));
    EXPECT_EQ(s.Lines1, 1);
    EXPECT_EQ(s.Piece2.Y, 11);
    EXPECT_EQ(RowOf(s.Well1, 11), "ooo.....");
    EXPECT_EQ(RowOf(s.Well1, 10), "........");
}

// A wait that turns into "no room" ends the round once, and the tick stops.
TEST_F(GameSharedTest, AWaitingSpawnThatFindsNoRoomEndsTheRoundOnce)
{
    BeginShared(1, 2, 1, 1);
    s.Well1.Set(7, 1, CellLanded);
    Put(2, 2, 7, 4);  // covers (7, 2..4) below the landed block
    s.Piece1.Waiting = true;
    s.SpawnBlocked = true;
    core.OnTickTimer();  // row E: (7, 3) still covered
    EXPECT_TRUE(s.Piece1.Waiting);
    EXPECT_FALSE(s.RoundOver);
    core.OnTickTimer();  // row E: uncovered, but (7, 1) is landed
    EXPECT_TRUE(s.RoundOver);
    EXPECT_FALSE(s.GameRunning);
    EXPECT_TRUE(view.ExitToMenuButton);
    const int y2 = s.Piece2.Y;
    core.OnTickTimer();
    core.OnTickTimer();
    EXPECT_EQ(view.Count("sound WavGut1"), 1);
    EXPECT_EQ(s.Piece2.Y, y2) << "the pieces stay where they are";
}

}  // namespace
}  // namespace zandrel
