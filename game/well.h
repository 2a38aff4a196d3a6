#pragma once
// The well and the six piece types: storage, cell values, shapes, where each type enters, and the four
// tests that decide whether a piece may fall or slide. Shapes and probes are constant data.

#include <array>
#include <cstdint>

namespace zandrel {

// Cell values of a well.
inline constexpr std::uint8_t CellEmpty = 0;
inline constexpr std::uint8_t CellLanded = 1;
// A cell of a piece still falling; written only into the shared well of mode 3.
inline constexpr std::uint8_t CellFalling = 9;

inline constexpr int kWellColumns = 11;  // columns 0..10; play area 1..8
inline constexpr int kWellRows = 23;     // rows 0..22; play area 1..20, row 1 at the top
inline constexpr int kFirstColumn = 1;
inline constexpr int kLastColumn = 8;
inline constexpr int kTopRow = 1;
inline constexpr int kBottomRow = 20;

// One well: 11 columns of 23 bytes, stored column after column (cell (x, y) is byte x * 23 + y).
// Only the play area is ever written; walls and floor are tested by coordinates.
struct TWell {
    std::array<std::uint8_t, kWellColumns * kWellRows> Cells{};

    static constexpr bool Inside(int x, int y) { return x >= 0 && x < kWellColumns && y >= 0 && y < kWellRows; }
    static constexpr bool InPlayArea(int x, int y)
    {
        return x >= kFirstColumn && x <= kLastColumn && y >= kTopRow && y <= kBottomRow;
    }
    // Outside the stored 11 x 23 block every cell reads as empty, so a stray probe never reads past it.
    std::uint8_t At(int x, int y) const { return Inside(x, y) ? Cells[x * kWellRows + y] : CellEmpty; }
    // Writes outside the play area are ignored: the border stays empty.
    void Set(int x, int y, std::uint8_t value)
    {
        if (InPlayArea(x, y))
            Cells[x * kWellRows + y] = value;
    }
    void Clear() { Cells.fill(CellEmpty); }
    friend bool operator==(const TWell&, const TWell&) = default;
};

// Piece types 1..6; they never rotate.
using TPieceType = std::uint8_t;
inline constexpr int kPieceTypeCount = 6;
constexpr bool IsPieceType(int type)
{
    return type >= 1 && type <= kPieceTypeCount;
}

// A cell of the well, or an offset from a piece's reference cell (leftmost column, bottom row).
struct TCell {
    int X = 0;
    int Y = 0;
    friend bool operator==(const TCell&, const TCell&) = default;
};

// A short list of cells (a piece's cells, its probes, the cells it leaves on a move): at most three.
struct TCellList {
    std::array<TCell, 3> Items{};
    int Count = 0;
    const TCell* begin() const { return Items.data(); }
    const TCell* end() const { return Items.data() + Count; }
    int size() const { return Count; }
    const TCell& operator[](int i) const { return Items[i]; }
    friend bool operator==(const TCellList& a, const TCellList& b)
    {
        if (a.Count != b.Count)
            return false;
        for (int i = 0; i < a.Count; ++i)
            if (!(a.Items[i] == b.Items[i]))
                return false;
        return true;
    }
};

// The three cells of a piece of the given type whose reference cell is (x, y).
std::array<TCell, 3> PieceCells(TPieceType type, int x, int y);

// Index of the type's picture among the cell sprites (image list `ImageList3Add`).
int PieceSprite(TPieceType type);

// Column offset of the spawn area: 0 in modes 1 and 2; in mode 3 +2 for player 1, -3 for player 2.
int SideOffset(int gameMode, int player);

// Reference cell at which a new piece of the type enters, its top row in row 1.
TCell SpawnPosition(TPieceType type, int sideOffset);

// The cells a piece has just left; (x, y) is its NEW reference cell after the move.
TCellList CellsLeftAfterDown(TPieceType type, int x, int y);
TCellList CellsLeftAfterLeft(TPieceType type, int x, int y);
TCellList CellsLeftAfterRight(TPieceType type, int x, int y);

// The probe cells just outside the piece in the direction of a move.
TCellList DownProbes(TPieceType type, int x, int y);
TCellList LeftProbes(TPieceType type, int x, int y);
TCellList RightProbes(TPieceType type, int x, int y);

// True when the piece may move down one row: not at the floor, and no down probe holds exactly
// `blocking` (CellLanded, or CellFalling in mode 3 for the other player's piece).
bool CanFall(const TWell& well, int x, int y, TPieceType type, std::uint8_t blocking);
// As CanFall, but any non-empty probe blocks (the drop key).
bool CanFallAny(const TWell& well, int x, int y, TPieceType type);
// Not at the wall, and every probe of that side is empty.
bool CanMoveLeft(const TWell& well, TPieceType type, int x, int y);
bool CanMoveRight(const TWell& well, TPieceType type, int x, int y);

}  // namespace zandrel
