#pragma once
// A game core with a recording view and scripted pieces, and helpers to set up a well by hand.

#include <gtest/gtest.h>

#include <initializer_list>

#include "game/game_core.h"
#include "tests/game/recording_view.h"

namespace zandrel::testing {

class TGameFixture : public ::testing::Test {
protected:
    TRecordingView view;
    TScriptedRandom random;
    TGameCore core{view, [this] { return random(); }};
    TGameState& s = core.State();

    // A round of `mode` under way, its pieces drawn from `types` (player 1's two, then player 2's two).
    void Begin(int mode, std::initializer_list<TPieceType> types)
    {
        s.GameMode = mode;
        s.PlayerSlot = kNewPlayerSlot;
        random.Queue.assign(types);
        core.StartRound(false);
        core.BeginPlay();
        view.Clear();
    }
    // Puts a player's falling piece at (x, y); in the shared well its marks move with it.
    void Put(int player, TPieceType type, int x, int y)
    {
        TPlayerPiece& p = s.PieceOf(player);
        if (s.GameMode == 3)
            for (TCell c : PieceCells(p.Type, p.X, p.Y))
                if (s.Well1.At(c.X, c.Y) == CellFalling)
                    s.Well1.Set(c.X, c.Y, CellEmpty);
        p.Type = type;
        p.X = x;
        p.Y = y;
        if (s.GameMode == 3)
            for (TCell c : PieceCells(type, x, y))
                s.Well1.Set(c.X, c.Y, CellFalling);
    }
};

}  // namespace zandrel::testing
