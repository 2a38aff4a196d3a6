#include "game/well.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace zandrel {
namespace {

std::vector<TCell> Sorted(std::vector<TCell> v)
{
    std::sort(v.begin(), v.end(), [](TCell a, TCell b) { return a.X != b.X ? a.X < b.X : a.Y < b.Y; });
    return v;
}
std::vector<TCell> Cells(TPieceType t, int x, int y)
{
    auto a = PieceCells(t, x, y);
    return Sorted({a.begin(), a.end()});
}
std::vector<TCell> List(const TCellList& l)
{
    return Sorted({l.begin(), l.end()});
}
bool Contains(const std::vector<TCell>& v, TCell c)
{
    return std::find(v.begin(), v.end(), c) != v.end();
}
// Cells of `moved` that are not cells of `still`.
std::vector<TCell> Minus(const std::vector<TCell>& moved, const std::vector<TCell>& still)
{
    std::vector<TCell> out;
    for (TCell c : moved)
        if (!Contains(still, c))
            out.push_back(c);
    return Sorted(out);
}
std::vector<TCell> Shift(std::vector<TCell> v, int dx, int dy)
{
    for (TCell& c : v)
        c = {c.X + dx, c.Y + dy};
    return Sorted(v);
}

TEST(PieceCellsTest, ShapesMatchTheTable)
{
    struct Case {
        TPieceType type;
        std::vector<TCell> cells;
    };
    const Case cases[] = {
        {1, {{4, 10}, {5, 10}, {6, 10}}}, {2, {{4, 10}, {4, 9}, {4, 8}}}, {3, {{4, 10}, {5, 10}, {5, 9}}},
        {4, {{4, 10}, {5, 10}, {4, 9}}},  {5, {{4, 10}, {4, 9}, {5, 9}}}, {6, {{4, 9}, {5, 9}, {5, 10}}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Cells(c.type, 4, 10), Sorted(c.cells)) << "type " << int(c.type);
}

// Every probe and erase table must follow from the shape: the probes of a move are the cells the piece
// would newly cover, and the cells left are the old cells it no longer covers. A typo in one of the
// eighteen tables shows up here.
TEST(PieceTablesTest, ProbesAndErasesFollowFromTheShapes)
{
    for (int t = 1; t <= 6; ++t) {
        const auto here = Cells(t, 4, 10);
        EXPECT_EQ(List(DownProbes(t, 4, 10)), Minus(Shift(here, 0, 1), here)) << "down probes, type " << t;
        EXPECT_EQ(List(LeftProbes(t, 4, 10)), Minus(Shift(here, -1, 0), here)) << "left probes, type " << t;
        EXPECT_EQ(List(RightProbes(t, 4, 10)), Minus(Shift(here, 1, 0), here)) << "right probes, type " << t;
        EXPECT_EQ(List(CellsLeftAfterDown(t, 4, 11)), Minus(here, Cells(t, 4, 11))) << "after down, type " << t;
        EXPECT_EQ(List(CellsLeftAfterLeft(t, 3, 10)), Minus(here, Cells(t, 3, 10))) << "after left, type " << t;
        EXPECT_EQ(List(CellsLeftAfterRight(t, 5, 10)), Minus(here, Cells(t, 5, 10))) << "after right, type " << t;
    }
}

TEST(WallsTest, EveryTypeStopsAtTheWallsAndFloor)
{
    const TWell empty;
    for (int t = 1; t <= 6; ++t) {
        int rightmost = 0;
        for (TCell c : PieceCells(t, 1, 10))
            rightmost = std::max(rightmost, c.X);
        const int wallX = 1 + (8 - rightmost);  // the column at which the piece's right side is column 8
        EXPECT_FALSE(CanMoveRight(empty, t, wallX, 10)) << "type " << t;
        EXPECT_TRUE(CanMoveRight(empty, t, wallX - 1, 10)) << "type " << t;
        EXPECT_FALSE(CanMoveLeft(empty, t, 1, 10)) << "type " << t;
        EXPECT_TRUE(CanMoveLeft(empty, t, 2, 10)) << "type " << t;
        EXPECT_FALSE(CanFall(empty, 3, 20, t, CellLanded)) << "type " << t;
        EXPECT_FALSE(CanFallAny(empty, 3, 20, t)) << "type " << t;
        EXPECT_TRUE(CanFall(empty, 3, 19, t, CellLanded)) << "type " << t;
    }
    // The right wall is by coordinates: empty cells beyond column 8 do not let type 1 at 6 or type 3 at 7 on.
    EXPECT_FALSE(CanMoveRight(empty, 1, 6, 5));
    EXPECT_FALSE(CanMoveRight(empty, 3, 7, 5));
    EXPECT_FALSE(CanMoveRight(empty, 2, 8, 5));
}

TEST(ProbesTest, SpecificBlocks)
{
    TWell w;
    EXPECT_FALSE(CanFall(w, 5, 20, 2, CellLanded));
    EXPECT_TRUE(CanFall(w, 5, 19, 2, CellLanded));
    // Type 6 has no cell at its reference cell, so that cell is its own down probe.
    w.Set(3, 10, CellLanded);
    EXPECT_FALSE(CanFall(w, 3, 10, 6, CellLanded));
    w.Clear();
    w.Set(4, 11, CellLanded);
    EXPECT_FALSE(CanFall(w, 3, 10, 6, CellLanded));
    w.Clear();
    w.Set(3, 11, CellLanded);  // below the empty reference cell: not a probe
    EXPECT_TRUE(CanFall(w, 3, 10, 6, CellLanded));
    // Beside the upper cell, a block stops a slide only where the shape reaches: type 3 at (4,10) has its
    // upper cell at (5,9), type 4 at (4,9).
    w.Clear();
    w.Set(4, 9, CellLanded);
    EXPECT_FALSE(CanMoveLeft(w, 3, 4, 10));
    w.Clear();
    w.Set(3, 9, CellLanded);
    EXPECT_TRUE(CanMoveLeft(w, 3, 4, 10));
    EXPECT_FALSE(CanMoveLeft(w, 4, 4, 10));
}

TEST(ProbesTest, TheOtherPlayersPieceInTheSharedWell)
{
    TWell w;
    // Player 2's falling piece right below a type 1 piece of player 1 at (3, 10).
    w.Set(4, 11, CellFalling);
    EXPECT_TRUE(CanFall(w, 3, 10, 1, CellLanded));
    EXPECT_FALSE(CanFall(w, 3, 10, 1, CellFalling));
    EXPECT_FALSE(CanFallAny(w, 3, 10, 1));
    w.Set(4, 11, CellLanded);
    EXPECT_FALSE(CanFall(w, 3, 10, 1, CellLanded));
    EXPECT_TRUE(CanFall(w, 3, 10, 1, CellFalling));
    EXPECT_FALSE(CanFallAny(w, 3, 10, 1));
    w.Clear();
    w.Set(2, 10, CellFalling);
    w.Set(6, 10, CellFalling);
    EXPECT_FALSE(CanMoveLeft(w, 1, 3, 10));
    EXPECT_FALSE(CanMoveRight(w, 1, 3, 10));
}

TEST(ProbesTest, OwnMarksNeverBlock)
{
    for (int t = 1; t <= 6; ++t) {
        TWell w;
        for (TCell c : PieceCells(t, 4, 10))
            w.Set(c.X, c.Y, CellFalling);
        EXPECT_TRUE(CanFall(w, 4, 10, t, CellFalling)) << "type " << t;
        EXPECT_TRUE(CanFallAny(w, 4, 10, t)) << "type " << t;
        EXPECT_TRUE(CanMoveLeft(w, t, 4, 10)) << "type " << t;
        EXPECT_TRUE(CanMoveRight(w, t, 4, 10)) << "type " << t;
    }
}

TEST(SpawnTest, PositionsAndSides)
{
    EXPECT_EQ(SpawnPosition(1, 0), (TCell{4, 1}));
    EXPECT_EQ(SpawnPosition(2, 0), (TCell{5, 3}));
    EXPECT_EQ(SpawnPosition(6, 0), (TCell{4, 2}));
    EXPECT_EQ(SideOffset(1, 1), 0);
    EXPECT_EQ(SideOffset(2, 2), 0);
    EXPECT_EQ(SideOffset(3, 1), 2);
    EXPECT_EQ(SideOffset(3, 2), -3);
    std::vector<TCell> right, left;
    for (int t = 1; t <= 6; ++t) {
        const TCell r = SpawnPosition(t, 2), l = SpawnPosition(t, -3);
        int top = 99;
        for (TCell c : PieceCells(t, r.X, r.Y)) {
            right.push_back(c);
            top = std::min(top, c.Y);
            EXPECT_TRUE(TWell::InPlayArea(c.X, c.Y));
        }
        EXPECT_EQ(top, 1) << "type " << t << " enters with its top row in row 1";
        for (TCell c : PieceCells(t, l.X, l.Y)) {
            left.push_back(c);
            EXPECT_TRUE(TWell::InPlayArea(c.X, c.Y));
        }
    }
    for (TCell c : right)
        EXPECT_FALSE(Contains(left, c)) << "the spawn areas of mode 3 overlap";
    // Type 1 of player 1 takes columns 6 to 8; of player 2 columns 1 to 3.
    EXPECT_EQ(Cells(1, 6, 1), Sorted({{6, 1}, {7, 1}, {8, 1}}));
    EXPECT_EQ(SpawnPosition(1, -3), (TCell{1, 1}));
}

TEST(WellTest, LayoutAndBorder)
{
    TWell w;
    w.Set(3, 7, CellLanded);
    EXPECT_EQ(w.Cells[3 * 23 + 7], CellLanded);
    w.Set(0, 5, CellLanded);
    w.Set(9, 5, CellLanded);
    w.Set(4, 21, CellLanded);
    w.Set(4, 0, CellLanded);
    int set = 0;
    for (auto v : w.Cells)
        set += v != CellEmpty;
    EXPECT_EQ(set, 1) << "only the play area is ever written";
    EXPECT_EQ(w.At(-1, 5), CellEmpty);
    EXPECT_EQ(w.At(11, 30), CellEmpty);
}

}  // namespace
}  // namespace zandrel
