#pragma once
// A player for tests that need long rounds: it chooses the column for the falling piece by looking one piece
// ahead (rows cleared against transitions, holes, wells and height), among the columns the piece can still
// slide to at its row, and keeps the middle low where the pieces enter. It reaches 100 lines in mode 1 on
// about half of all seeds.

#include <algorithm>

#include "game/game_state.h"
#include "game/well.h"

namespace zandrel::test {

// The well after a piece of `type` falls from column x, row y, with its full rows removed; false when it
// cannot be there.
inline bool PlacePiece(const TWell& well, TPieceType type, int x, int y, TWell& out, int& lines)
{
    for (TCell c : PieceCells(type, x, y))
        if (!TWell::InPlayArea(c.X, c.Y) || well.At(c.X, c.Y) != CellEmpty)
            return false;
    while (CanFallAny(well, x, y, type))
        ++y;
    out = well;
    for (TCell c : PieceCells(type, x, y))
        out.Set(c.X, c.Y, CellLanded);
    lines = 0;
    for (int r = kBottomRow; r >= 2;) {
        bool full = true;
        for (int cx = kFirstColumn; cx <= kLastColumn && full; ++cx)
            full = out.At(cx, r) == CellLanded;
        if (!full) {
            --r;
            continue;
        }
        ++lines;
        for (int k = r; k >= 2; --k)
            for (int cx = kFirstColumn; cx <= kLastColumn; ++cx)
                out.Set(cx, k, out.At(cx, k - 1));
        for (int cx = kFirstColumn; cx <= kLastColumn; ++cx)
            out.Set(cx, 1, CellEmpty);
    }
    return true;
}

inline double RateWell(const TWell& well, int lines)
{
    auto filled = [&](int x, int y) {
        return x < kFirstColumn || x > kLastColumn || y > kBottomRow || (y >= kTopRow && well.At(x, y) == CellLanded);
    };
    int rowTransitions = 0, columnTransitions = 0, holes = 0, wells = 0, total = 0, top = 0;
    for (int y = kTopRow; y <= kBottomRow; ++y)
        for (int x = kFirstColumn; x <= kLastColumn + 1; ++x)
            rowTransitions += filled(x, y) != filled(x - 1, y);
    for (int x = kFirstColumn; x <= kLastColumn; ++x) {
        bool roof = false;
        for (int y = kTopRow; y <= kBottomRow; ++y) {
            columnTransitions += filled(x, y) != filled(x, y + 1) ? 1 : 0;
            if (filled(x, y)) {
                if (!roof) {
                    total += kBottomRow + 1 - y;
                    top = std::max(top, kBottomRow + 1 - y);
                }
                roof = true;
            } else if (roof) {
                ++holes;
            }
            if (!filled(x, y) && filled(x - 1, y) && filled(x + 1, y))
                for (int d = y; d <= kBottomRow && !filled(x, d); ++d)
                    ++wells;
        }
    }
    return 3.4 * lines - 3.2 * rowTransitions - 9.3 * columnTransitions - 7.9 * holes - 3.4 * wells - 0.5 * total -
           (top > 12 ? 40.0 * (top - 12) : 0.0);
}

// The column to slide a player's piece to before dropping it. In mode 3 the piece's own marks are in the
// shared well; only the other player's piece is in its way.
inline int TargetColumn(const TWell& shared, const TPlayerPiece& piece)
{
    TWell well = shared;
    for (TCell c : PieceCells(piece.Type, piece.X, piece.Y))
        if (well.At(c.X, c.Y) == CellFalling)
            well.Set(c.X, c.Y, CellEmpty);
    int best = piece.X;
    double bestScore = -1e18;
    for (int x = kFirstColumn; x <= kLastColumn; ++x) {
        bool reachable = true;
        for (int px = std::min(x, piece.X); px <= std::max(x, piece.X) && reachable; ++px)
            for (TCell c : PieceCells(piece.Type, px, piece.Y))
                reachable = reachable && TWell::InPlayArea(c.X, c.Y) && well.At(c.X, c.Y) == CellEmpty;
        TWell after;
        int lines = 0;
        if (!reachable || !PlacePiece(well, piece.Type, x, piece.Y, after, lines))
            continue;
        const TCell spawn = SpawnPosition(piece.NextType, 0);
        double next = -1e9;
        for (int nx = kFirstColumn; nx <= kLastColumn; ++nx) {
            TWell after2;
            int lines2 = 0;
            if (PlacePiece(after, piece.NextType, nx, spawn.Y, after2, lines2))
                next = std::max(next, RateWell(after2, lines + lines2));
        }
        if (next > bestScore) {
            bestScore = next;
            best = x;
        }
    }
    return best;
}

// The column to slide player 1's piece of mode 1 to before dropping it.
inline int TargetColumn(const TGameState& s)
{
    return TargetColumn(s.Well1, s.Piece1);
}

}  // namespace zandrel::test
