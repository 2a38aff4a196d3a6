#include "game/well.h"

namespace zandrel {
namespace {

// Offsets from the reference cell (leftmost column, bottom row); y grows downwards.
struct TOffsets {
    int Count;
    TCell Items[3];
};

struct TShape {
    TOffsets Cells;
    TOffsets Down;            // probes below
    TOffsets Left;            // probes to the left
    TOffsets Right;           // probes to the right
    int RightWallX;           // the reference column at which the piece touches the right wall
    TOffsets LeftAfterDown;   // cells left by a fall, from the new reference cell
    TOffsets LeftAfterLeft;   // cells left by a move left
    TOffsets LeftAfterRight;  // cells left by a move right
    TCell Spawn;              // reference cell at side offset 0
    int Sprite;
};

constexpr TShape kShapes[kPieceTypeCount + 1] = {
    {},
    // 1: three in a row
    {{3, {{0, 0}, {1, 0}, {2, 0}}},
     {3, {{0, 1}, {1, 1}, {2, 1}}},
     {1, {{-1, 0}}},
     {1, {{3, 0}}},
     6,
     {3, {{0, -1}, {1, -1}, {2, -1}}},
     {1, {{3, 0}}},
     {1, {{-1, 0}}},
     {4, 1},
     4},
    // 2: three in a column
    {{3, {{0, 0}, {0, -1}, {0, -2}}},
     {1, {{0, 1}}},
     {3, {{-1, 0}, {-1, -1}, {-1, -2}}},
     {3, {{1, 0}, {1, -1}, {1, -2}}},
     8,
     {1, {{0, -3}}},
     {3, {{1, 0}, {1, -1}, {1, -2}}},
     {3, {{-1, 0}, {-1, -1}, {-1, -2}}},
     {5, 3},
     0},
    // 3: a pair in the bottom row, one cell above its right cell
    {{3, {{0, 0}, {1, 0}, {1, -1}}},
     {2, {{0, 1}, {1, 1}}},
     {2, {{-1, 0}, {0, -1}}},
     {2, {{2, 0}, {2, -1}}},
     7,
     {2, {{0, -1}, {1, -2}}},
     {2, {{2, 0}, {2, -1}}},
     {2, {{-1, 0}, {0, -1}}},
     {4, 2},
     5},
    // 4: a pair in the bottom row, one cell above its left cell
    {{3, {{0, 0}, {1, 0}, {0, -1}}},
     {2, {{0, 1}, {1, 1}}},
     {2, {{-1, 0}, {-1, -1}}},
     {2, {{2, 0}, {1, -1}}},
     7,
     {2, {{0, -2}, {1, -1}}},
     {2, {{2, 0}, {1, -1}}},
     {2, {{-1, 0}, {-1, -1}}},
     {4, 2},
     2},
    // 5: a pair in the top row, one cell below its left cell
    {{3, {{0, 0}, {0, -1}, {1, -1}}},
     {2, {{0, 1}, {1, 0}}},
     {2, {{-1, 0}, {-1, -1}}},
     {2, {{1, 0}, {2, -1}}},
     7,
     {2, {{0, -2}, {1, -2}}},
     {2, {{1, 0}, {2, -1}}},
     {2, {{-1, 0}, {-1, -1}}},
     {4, 2},
     6},
    // 6: a pair in the top row, one cell below its right cell (no cell at the reference cell)
    {{3, {{0, -1}, {1, -1}, {1, 0}}},
     {2, {{0, 0}, {1, 1}}},
     {2, {{0, 0}, {-1, -1}}},
     {2, {{2, 0}, {2, -1}}},
     7,
     {2, {{0, -2}, {1, -2}}},
     {2, {{2, 0}, {2, -1}}},
     {2, {{-1, -1}, {0, 0}}},
     {4, 2},
     1},
};

// An unknown type has no cells and no probes, so it can never touch the well.
const TShape& ShapeOf(TPieceType type)
{
    return kShapes[IsPieceType(type) ? type : 0];
}

TCellList Place(const TOffsets& offsets, int x, int y)
{
    TCellList list;
    list.Count = offsets.Count;
    for (int i = 0; i < offsets.Count; ++i)
        list.Items[i] = {x + offsets.Items[i].X, y + offsets.Items[i].Y};
    return list;
}

bool AllEmpty(const TWell& well, const TCellList& probes)
{
    for (const TCell& c : probes)
        if (well.At(c.X, c.Y) != CellEmpty)
            return false;
    return true;
}

}  // namespace

std::array<TCell, 3> PieceCells(TPieceType type, int x, int y)
{
    const TCellList list = Place(ShapeOf(type).Cells, x, y);
    return {list.Items[0], list.Items[1], list.Items[2]};
}

int PieceSprite(TPieceType type)
{
    return ShapeOf(type).Sprite;
}

int SideOffset(int gameMode, int player)
{
    if (gameMode != 3)
        return 0;
    return player == 2 ? -3 : 2;
}

TCell SpawnPosition(TPieceType type, int sideOffset)
{
    const TCell s = ShapeOf(type).Spawn;
    return {s.X + sideOffset, s.Y};
}

TCellList CellsLeftAfterDown(TPieceType type, int x, int y)
{
    return Place(ShapeOf(type).LeftAfterDown, x, y);
}
TCellList CellsLeftAfterLeft(TPieceType type, int x, int y)
{
    return Place(ShapeOf(type).LeftAfterLeft, x, y);
}
TCellList CellsLeftAfterRight(TPieceType type, int x, int y)
{
    return Place(ShapeOf(type).LeftAfterRight, x, y);
}

TCellList DownProbes(TPieceType type, int x, int y)
{
    return Place(ShapeOf(type).Down, x, y);
}
TCellList LeftProbes(TPieceType type, int x, int y)
{
    return Place(ShapeOf(type).Left, x, y);
}
TCellList RightProbes(TPieceType type, int x, int y)
{
    return Place(ShapeOf(type).Right, x, y);
}

bool CanFall(const TWell& well, int x, int y, TPieceType type, std::uint8_t blocking)
{
    if (y >= kBottomRow)
        return false;
    for (const TCell& c : DownProbes(type, x, y))
        if (well.At(c.X, c.Y) == blocking)
            return false;
    return true;
}

bool CanFallAny(const TWell& well, int x, int y, TPieceType type)
{
    if (y >= kBottomRow)
        return false;
    return AllEmpty(well, DownProbes(type, x, y));
}

bool CanMoveLeft(const TWell& well, TPieceType type, int x, int y)
{
    if (x <= kFirstColumn)
        return false;
    return AllEmpty(well, LeftProbes(type, x, y));
}

bool CanMoveRight(const TWell& well, TPieceType type, int x, int y)
{
    if (x >= ShapeOf(type).RightWallX)
        return false;
    return AllEmpty(well, RightProbes(type, x, y));
}

}  // namespace zandrel
