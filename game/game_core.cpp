/*
 * Runs the falling-piece game in three modes: one player in one well (mode 1), two players in two
 * wells playing a match of rounds (mode 2), or two players sharing Well1 (mode 3). StartRound
 * prepares a round and BeginPlay spawns the first pieces. After that, OnTickTimer moves, lands and
 * spawns pieces, and FormKeyDown applies key moves, until a blocked spawn ends the round.
 * FinishRound or AbandonGame then close the game. All drawing, sounds and timers go through FView,
 * and all state lives in FState. In mode 3 each falling piece is also written into Well1, so the
 * other player's tests see it.
 */
#include "game/game_core.h"

#include <utility>

namespace zandrel {

int LevelForLines(int lines, int currentLevel)
{
    // The level only rises. A count inside threshold band i raises the level to i when it is
    // lower. A count at or over the tenth threshold gives 10. A count below the first threshold,
    // or a level already above the band, keeps the current level.
    int level = currentLevel;
    for (int i = 1; i <= 9; ++i)
        if (lines >= LevelThresholds[i] && lines < LevelThresholds[i + 1] && level < i)
            level = i;
    if (lines >= LevelThresholds[10])
        level = 10;
    return level;
}

TGameKey GameKeyFromCode(int code)
{
    // Six key codes map to the three moves of each player. Any other code gives None, which
    // FormKeyDown ignores.
    switch (code) {
    case 37: return TGameKey::Left1;
    case 39: return TGameKey::Right1;
    case 40: return TGameKey::Drop1;
    case 90: return TGameKey::Left2;
    case 67: return TGameKey::Right2;
    case 88: return TGameKey::Drop2;
    default: return TGameKey::None;
    }
}

TGameCore::TGameCore(TGameView& view, TPieceRandom random) : FView(view), FRandom(std::move(random))
{}

TWellPicture TGameCore::PictureOf(int player) const
{
    // Only mode 2 gives player 2 a separate well picture. In mode 3 both players draw into the one
    // shared picture.
    return (player == 2 && FState.GameMode == 2) ? TWellPicture::Tab2 : TWellPicture::Tab1;
}

TNextPicture TGameCore::NextPictureOf(int player) const
{
    return player == 2 ? TNextPicture::Next2 : TNextPicture::Next1;
}

// In the shared well each falling piece is marked so that the other player's tests see it.
void TGameCore::MarkPiece(int player, std::uint8_t value)
{
    // Only the shared well stores falling pieces. In modes 1 and 2 a well holds only landed cells.
    if (FState.GameMode != 3)
        return;
    const TPlayerPiece& p = FState.PieceOf(player);
    for (const TCell& c : PieceCells(p.Type, p.X, p.Y))
        FState.Well1.Set(c.X, c.Y, value);
}

void TGameCore::DrawPlayerPiece(int player)
{
    MarkPiece(player, CellFalling);
    const TPlayerPiece& p = FState.PieceOf(player);
    FView.DrawPiece(PictureOf(player), p.Type, p.X, p.Y);
}

void TGameCore::EraseCellsLeft(int player, const TCellList& cells)
{
    // In mode 3 the cells a move vacated are also cleared in Well1, so the old position no longer
    // blocks the other player.
    if (FState.GameMode == 3)
        for (const TCell& c : cells)
            FState.Well1.Set(c.X, c.Y, CellEmpty);
    FView.EraseCells(PictureOf(player), cells);
}

// ---------------------------------------------------------------------------------------------------
// Round start

void TGameCore::StartRound(bool nextRound)
{
    TGameState& s = FState;
    // Only a fresh round of a new player starts the series at zero. A listed member keeps the
    // round number and total loaded from the club file.
    if (!nextRound && s.PlayerSlot == kNewPlayerSlot) {
        s.TotalScore = 0;
        s.RoundNo = 0;
    }
    s.GameInProgress = true;
    // The round number counts the round now starting, so a new player's first round is 1.
    s.RoundNo += 1;
    s.Level = 1;
    s.Lines1 = 0;
    s.Lines2 = 0;
    s.Well1.Clear();
    s.Well2.Clear();
    s.Piece1.Dropped = false;
    s.Piece2.Dropped = false;
    s.Paused = false;
    s.RoundOver = false;
    // Only "To begin" and the menu act until the round begins.
    s.KeysEnabled = false;
    s.Piece1.KeysOn = false;
    s.Piece2.KeysOn = false;
    s.SpawnBlocked = false;
    // Each round may credit each player's win only once.
    FWinCounted = {false, false};
    // Wins carry over between rounds of one mode 2 match and reset only at a fresh start.
    if (!nextRound) {
        s.Wins1 = 0;
        s.Wins2 = 0;
    }
    FView.DrawLevelPanels(s);
    FView.DrawInfoPanels(s);
    FView.EnableStartButton(true);
    FView.EnableExitToMenuButton(false);
    s.EndArmed = false;
    FView.DrawEmptyScreen(s);
    s.Piece1.Waiting = false;
    s.Piece2.Waiting = false;
    FView.SetTickInterval(kFirstTickInterval);
    FView.EnableTick(false);
    FView.EnableQuietTimer(false);
    s.DownSoundOn = true;
    s.CalmTicks = 0;
    // The game counts as running, but the tick stays disabled until BeginPlay.
    s.GameRunning = true;
}

void TGameCore::BeginPlay()
{
    TGameState& s = FState;
    FView.PlaySound(kSoundClick, false);
    // In mode 2, after at least one round of the match has been won, the start button begins the
    // next round. StartRound(true) clears the wells but keeps the wins.
    if (s.GameMode == 2 && (s.Wins1 > 0 || s.Wins2 > 0))
        StartRound(true);
    FView.EnablePauseItem(true);
    s.KeysEnabled = true;
    s.Piece1.KeysOn = true;
    s.Piece2.KeysOn = true;
    FView.EnableStartButton(false);
    FView.EnableTick(true);
    // The first spawn draws both the current and the next piece. Player 2 plays only in modes 2
    // and 3.
    SpawnPiece(true, 1);
    if (s.GameMode != 1)
        SpawnPiece(true, 2);
    DrawPlayerPiece(1);
    if (s.GameMode != 1)
        DrawPlayerPiece(2);
}

// ---------------------------------------------------------------------------------------------------
// Spawning

TSpawnResult TGameCore::SpawnPiece(bool first, int player)
{
    TGameState& s = FState;
    TPlayerPiece& piece = s.PieceOf(player);
    const int side = SideOffset(s.GameMode, player);

    // Read from a copy: the state of the well when the decision was taken.
    const TWell well = s.WellOf(player);
    const TCell at = SpawnPosition(piece.NextType, side);
    bool blocked = false;
    bool wait = false;
    // A landed cell at the spawn position blocks the spawn. A falling cell, which exists only in
    // mode 3 and belongs to the other player's piece, means wait. Waiting is tested first, so it
    // wins when both occur.
    for (const TCell& c : PieceCells(piece.NextType, at.X, at.Y)) {
        const std::uint8_t v = well.At(c.X, c.Y);
        if (v == CellLanded)
            blocked = true;
        if (v == CellFalling)
            wait = true;
    }
    const int lines = s.LinesOf(player);
    // In mode 2, reaching the winning line count ends the round as if the spawn were blocked.
    if (s.GameMode == 2 && lines >= kRoundWinLines)
        blocked = true;

    if (wait) {
        s.SpawnBlocked = true;
        return TSpawnResult::Wait;
    }
    if (blocked) {
        // A spawn that ends the round leaves nobody waiting; otherwise a stale wait from an earlier spawn
        // would keep the tick running and end the round again at every tick.
        s.SpawnBlocked = false;
        s.RoundOver = true;
        FView.EnablePauseItem(false);
        s.KeysEnabled = false;
        if (s.GameMode != 2) {
            FView.PlaySound(kSoundRoundOver, false);
            FView.EnableExitToMenuButton(true);
            s.EndArmed = true;
        } else {
            // The player who reached the lines wins. Otherwise the blocked player loses, and 3 -
            // player names the other one: player 2 blocked gives winner 1.
            const int winner = lines >= kRoundWinLines ? player : 3 - player;
            // Both players' steps of one tick may end the round; a round still wins each player at most once.
            if (!FWinCounted[winner - 1]) {
                FWinCounted[winner - 1] = true;
                (winner == 1 ? s.Wins1 : s.Wins2) += 1;
            }
            FView.DrawInfoPanels(s);
            if (s.Wins1 < kMatchWins && s.Wins2 < kMatchWins) {
                FView.PlaySound(kSoundRoundOver, false);
                FView.EnableStartButton(true);
            } else {
                // The match is over: an earlier end in the same tick may have offered the next round.
                FView.PlaySound(kSoundMatchOver, false);
                FView.EnableStartButton(false);
                FView.EnableExitToMenuButton(true);
                s.EndArmed = true;
            }
        }
        return TSpawnResult::Blocked;
    }

    s.SpawnBlocked = false;
    // After the first spawn, the previous next piece becomes current and only a new next piece is
    // drawn. The preview always shows NextType.
    if (first) {
        piece.Type = FRandom();
        piece.NextType = FRandom();
    } else {
        piece.Type = piece.NextType;
        piece.NextType = FRandom();
    }
    const TCell start = SpawnPosition(piece.Type, side);
    piece.X = start.X;
    piece.Y = start.Y;
    FView.DrawPreview(NextPictureOf(player), piece.NextType);
    return TSpawnResult::Free;
}

// ---------------------------------------------------------------------------------------------------
// Landing and clearing

// Removes every full row from the bottom up, re-examining a row after the rows above moved into it.
// `follower` is the player whose falling piece moves down with the rows above it (mode 3), or 0.
int TGameCore::ClearFullRows(TWell& well, TWellPicture picture, int& lines, int follower)
{
    TPlayerPiece* other = nullptr;
    if (follower != 0) {
        TPlayerPiece& p = FState.PieceOf(follower);
        if (!p.Dropped && !p.Waiting)
            other = &p;  // only a piece still in play falls with the rows
    }
    int cleared = 0;
    // Rows are scanned from the bottom up to row 2. After a clear, r stays the same, so the row
    // that dropped into it is tested again. Row 1 is never tested; it is refilled empty after each
    // shift.
    int r = kBottomRow;
    while (r >= 2) {
        bool full = true;
        for (int x = kFirstColumn; x <= kLastColumn && full; ++x)
            full = well.At(x, r) == CellLanded;
        if (!full) {
            --r;
            continue;
        }
        ++cleared;
        // Only a follower piece above the cleared row moves down with the rows. Example: clearing
        // row 18 with the piece at Y 10 puts it at 11, matching its CellFalling marks, which the
        // shift also moved.
        if (other != nullptr && other->Y < r)
            other->Y += 1;
        for (int k = r; k >= 2; --k)
            for (int x = kFirstColumn; x <= kLastColumn; ++x)
                well.Set(x, k, well.At(x, k - 1));
        for (int x = kFirstColumn; x <= kLastColumn; ++x)
            well.Set(x, 1, CellEmpty);
        FView.MoveRowsDown(picture, r);
        // Each cleared row adds one to the line count passed in, which FinishLanding then uses for
        // the level.
        lines += 1;
    }
    return cleared;
}

void TGameCore::FinishLanding(int lines, int rowsCleared)
{
    TGameState& s = FState;
    const int oldLevel = s.Level;
    // The one Level in the state is recomputed from the line count just passed in.
    s.Level = LevelForLines(lines, s.Level);
    FView.DrawLevelPanels(s);
    if (s.Level != oldLevel)
        FView.PlaySound(kSoundNewLevel, true);
    // A landing that cleared nothing plays the down sound only while DownSoundOn is set.
    if (rowsCleared == 0 && s.DownSoundOn)
        FView.PlaySound(kSoundDown, false);
    // Rows cleared without a level change play the ding, mute the down sound and start the quiet
    // timer. OnQuietTimer turns the down sound back on after kQuietTicks ticks. A level-up plays
    // only the new-level sound.
    if (rowsCleared > 0 && s.Level == oldLevel) {
        s.CalmTicks = 0;
        s.DownSoundOn = false;
        FView.EnableQuietTimer(true);
        FView.PlaySound(kSoundDing, false);
    }
}

void TGameCore::LandPiece(int player)
{
    TGameState& s = FState;
    const TPlayerPiece& p = s.PieceOf(player);
    TWell& well = s.WellOf(player);
    for (const TCell& c : PieceCells(p.Type, p.X, p.Y))
        well.Set(c.X, c.Y, CellLanded);
    int& lines = s.LinesOf(player);
    // In mode 3 the other player's piece follows the cleared rows. In other modes nothing does.
    const int follower = s.GameMode == 3 ? 3 - player : 0;
    const int cleared = ClearFullRows(well, PictureOf(player), lines, follower);
    FinishLanding(lines, cleared);
}

void TGameCore::LandShared(int which)
{
    TGameState& s = FState;
    // which 0 lands both pieces, 1 or 2 lands only that player's piece. Every cleared line in the
    // shared well counts in Lines1.
    for (int player = 1; player <= 2; ++player) {
        if (which != 0 && which != player)
            continue;
        const TPlayerPiece& p = s.PieceOf(player);
        for (const TCell& c : PieceCells(p.Type, p.X, p.Y))
            s.Well1.Set(c.X, c.Y, CellLanded);
    }
    // When only one piece lands, the other stays in play and moves down with the cleared rows.
    const int follower = which == 0 ? 0 : 3 - which;
    const int cleared = ClearFullRows(s.Well1, TWellPicture::Tab1, s.Lines1, follower);
    FinishLanding(s.Lines1, cleared);
}

void TGameCore::OnQuietTimer()
{
    FState.CalmTicks += 1;
    if (FState.CalmTicks >= kQuietTicks) {
        FView.EnableQuietTimer(false);
        FState.DownSoundOn = true;
    }
}

// ---------------------------------------------------------------------------------------------------
// The tick

void TGameCore::OnTickTimer()
{
    if (!FState.GameRunning)
        return;
    // The interval is reset at every tick, so a level change made during a tick takes effect from
    // the next tick.
    FView.SetTickInterval(LevelIntervals[FState.Level]);
    if (FState.GameMode == 3) {
        SharedStep();
        return;
    }
    PlayerStep(1);
    if (FState.GameMode == 2)
        PlayerStep(2);
}

void TGameCore::FallOneRow(int player)
{
    TPlayerPiece& p = FState.PieceOf(player);
    // Y is advanced first, because CellsLeftAfterDown works from the new position. The caller then
    // draws and marks the piece there.
    p.Y += 1;
    EraseCellsLeft(player, CellsLeftAfterDown(p.Type, p.X, p.Y));
}

void TGameCore::PlayerStep(int player)
{
    TGameState& s = FState;
    TPlayerPiece& p = s.PieceOf(player);
    // The landing test is made only for a piece not yet dropped. A dropped piece was already
    // landed by Drop, so this tick only spawns its successor.
    const bool rests = !p.Dropped && !CanFall(s.WellOf(player), p.X, p.Y, p.Type, CellLanded);
    if (rests || p.Dropped) {
        if (rests)
            LandPiece(player);
        SpawnPiece(false, player);
        p.KeysOn = true;
        p.Dropped = false;
        // A blocked spawn stops play for the round, and no new piece is drawn.
        if (s.RoundOver)
            s.GameRunning = false;
        else
            DrawPlayerPiece(player);
        return;
    }
    FallOneRow(player);
    DrawPlayerPiece(player);
}

void TGameCore::SharedStep()
{
    TGameState& s = FState;
    TPlayerPiece& a = s.Piece1;
    TPlayerPiece& b = s.Piece2;
    const TWell& well = s.Well1;
    // Every flag and fall test is taken before anything moves, so the case chosen reflects the
    // start of the tick. The l tests check against landed cells, and the f tests check against
    // falling cells, which means the other piece.
    const bool d1 = a.Dropped, d2 = b.Dropped, w1 = a.Waiting, w2 = b.Waiting;
    const bool l1 = CanFall(well, a.X, a.Y, a.Type, CellLanded);
    const bool l2 = CanFall(well, b.X, b.Y, b.Type, CellLanded);
    const bool f1 = CanFall(well, a.X, a.Y, a.Type, CellFalling);
    const bool f2 = CanFall(well, b.X, b.Y, b.Type, CellFalling);
    const bool noWait = !w1 && !w2;
    const bool noFlags = !d1 && !d2 && noWait;

    bool spawned[3] = {false, false, false};
    bool leftWaiting = false;
    auto spawn = [&](int player) {
        if (SpawnPiece(false, player) == TSpawnResult::Free)
            spawned[player] = true;
    };

    if (noFlags && l1 && l2) {  // A: both fall
        FallOneRow(1);
        FallOneRow(2);
        DrawPlayerPiece(1);
        DrawPlayerPiece(2);
        return;
    }
    // Case B covers both pieces resting, one resting while the other is held by falling cells, a
    // dropped piece alongside a resting one, or both dropped. Every piece not already landed by
    // Drop lands, then both spawn.
    if ((noFlags && ((!l1 && !l2) || (!l1 && !f2) || (!f1 && !l2))) || (d1 && !d2 && noWait && !l2) ||
        (!d1 && d2 && noWait && !l1) || (d1 && d2 && noWait)) {  // B: land what rests, both spawn
        if (!d1 && !d2)
            LandShared(0);
        else if (!d1)
            LandShared(1);
        else if (!d2)
            LandShared(2);
        spawn(1);
        spawn(2);
    } else if ((noFlags && !l1 && l2) || (d1 && !d2 && noWait && l2)) {  // C: player 2 falls, player 1 lands
        FallOneRow(2);
        DrawPlayerPiece(2);
        if (!d1 && !d2)
            LandShared(1);
        spawn(1);
        // SpawnBlocked here comes from this spawn. If player 2's falling piece sits where player 1
        // would spawn, player 1 waits and retries on a later tick.
        if (s.SpawnBlocked) {
            a.Waiting = true;
            leftWaiting = true;
        }
    } else if ((noFlags && l1 && !l2) || (!d1 && d2 && noWait && l1)) {  // D: player 1 falls, player 2 lands
        FallOneRow(1);
        DrawPlayerPiece(1);
        if (!d1 && !d2)
            LandShared(2);
        spawn(2);
        if (s.SpawnBlocked) {
            b.Waiting = true;
            leftWaiting = true;
        }
    } else if (!d1 && !d2 && w1 && !w2 && l2) {  // E: player 1 waits, player 2 falls
        FallOneRow(2);
        DrawPlayerPiece(2);
        spawn(1);
        // A waiting player retries the spawn each tick while the other falls, and stops waiting
        // once the spawn goes through.
        if (!s.SpawnBlocked)
            a.Waiting = false;
        else
            leftWaiting = true;
    } else if ((!d1 && !d2 && w1 && !w2 && !l2) || (!d1 && d2 && w1 && !w2)) {  // F: player 1 waits, 2 lands
        // The other piece landing frees the spawn area, so both spawn and the wait ends.
        if (!d2)
            LandShared(2);
        spawn(1);
        spawn(2);
        a.Waiting = false;
    } else if (!d1 && !d2 && !w1 && w2 && l1) {  // G: player 2 waits, player 1 falls
        FallOneRow(1);
        DrawPlayerPiece(1);
        spawn(2);
        if (!s.SpawnBlocked)
            b.Waiting = false;
        else
            leftWaiting = true;
    } else if ((!d1 && !d2 && !w1 && w2 && !l1) || (d1 && !d2 && !w1 && w2)) {  // H: player 2 waits, 1 lands
        if (!d1)
            LandShared(1);
        spawn(1);
        spawn(2);
        b.Waiting = false;
    } else {
        return;  // nothing moves
    }

    // Every handled case consumes the dropped flags, so the next tick tests the new pieces
    // normally.
    a.Dropped = false;
    b.Dropped = false;
    // While a player still waits, the keys stay off and nothing spawned is drawn, and the
    // round-over check waits for a later tick.
    if (leftWaiting)
        return;
    if (s.RoundOver) {
        s.GameRunning = false;
        return;
    }
    a.KeysOn = true;
    b.KeysOn = true;
    // Only pieces whose spawn was free are drawn. A blocked or waiting spawn has no new position.
    for (int player = 1; player <= 2; ++player)
        if (spawned[player])
            DrawPlayerPiece(player);
}

// ---------------------------------------------------------------------------------------------------
// Keys and pause

bool TGameCore::MoveLeft(int player)
{
    TPlayerPiece& p = FState.PieceOf(player);
    // A blocked move returns false with no sound and no change.
    if (!CanMoveLeft(FState.WellOf(player), p.Type, p.X, p.Y))
        return false;
    // The position changes before the erase, because the vacated cells are computed from the new
    // X.
    FView.PlayMoveClick();
    p.X -= 1;
    EraseCellsLeft(player, CellsLeftAfterLeft(p.Type, p.X, p.Y));
    DrawPlayerPiece(player);
    return true;
}

bool TGameCore::MoveRight(int player)
{
    TPlayerPiece& p = FState.PieceOf(player);
    if (!CanMoveRight(FState.WellOf(player), p.Type, p.X, p.Y))
        return false;
    FView.PlayMoveClick();
    p.X += 1;
    EraseCellsLeft(player, CellsLeftAfterRight(p.Type, p.X, p.Y));
    DrawPlayerPiece(player);
    return true;
}

// The piece runs down row by row, visibly, and lands at once; the next piece comes at the next tick.
bool TGameCore::Drop(int player)
{
    TPlayerPiece& p = FState.PieceOf(player);
    // The keys stay off until the next spawn. Dropped tells the next tick that this piece has
    // already landed.
    p.KeysOn = false;
    p.Dropped = true;
    const int startRow = p.Y;
    // Each row is drawn and refreshed before the next test, so the descent is visible. The loop
    // stops at the first row where the piece cannot fall, tested against any occupied cell, or at
    // the bottom row.
    for (int row = startRow; row <= kBottomRow; ++row) {
        p.Y = row;
        if (row != startRow)
            EraseCellsLeft(player, CellsLeftAfterDown(p.Type, p.X, p.Y));
        DrawPlayerPiece(player);
        FView.RefreshWell(PictureOf(player));
        if (!CanFallAny(FState.WellOf(player), p.X, p.Y, p.Type))
            break;
    }
    // The piece lands at once at the row reached, clearing rows and updating the level. Only the
    // spawn waits for the tick.
    LandPiece(player);
    return true;
}

bool TGameCore::FormKeyDown(TGameKey key)
{
    const TGameState& s = FState;
    // Keys are ignored before BeginPlay, after the round ends and while paused. The return value
    // tells whether anything moved.
    if (!s.KeysEnabled || s.Paused)
        return false;
    int player = 0;
    switch (key) {
    case TGameKey::Left1:
    case TGameKey::Right1:
    case TGameKey::Drop1: player = 1; break;
    case TGameKey::Left2:
    case TGameKey::Right2:
    case TGameKey::Drop2: player = 2; break;
    case TGameKey::None: return false;
    }
    // Player 2's keys do nothing in the one-player mode.
    if (player == 2 && s.GameMode == 1)
        return false;
    const TPlayerPiece& p = s.PieceOf(player);
    // A piece whose keys are off, after a drop or before its spawn, or which waits to spawn,
    // ignores its keys.
    if (!p.KeysOn || p.Waiting)
        return false;
    switch (key) {
    case TGameKey::Left1:
    case TGameKey::Left2: return MoveLeft(player);
    case TGameKey::Right1:
    case TGameKey::Right2: return MoveRight(player);
    case TGameKey::Drop1:
    case TGameKey::Drop2: return Drop(player);
    case TGameKey::None: break;
    }
    return false;
}

void TGameCore::TogglePause(bool on)
{
    // Pausing twice would save the pause picture over the saved well areas.
    if (on == FState.Paused)
        return;
    // The tick stops with the pause, so no piece moves while the pause picture is shown.
    FState.Paused = on;
    if (on) {
        FView.EnableTick(false);
        FView.ShowPause(true);
    } else {
        FView.EnableTick(true);
        FView.ShowPause(false);
    }
}

void TGameCore::OnPauseClicked()
{
    FView.PlaySound(kSoundClick, false);
    TogglePause(!FState.Paused);
}

void TGameCore::PauseForDialog()
{
    FView.PlaySound(kSoundClick, false);
    // This only pauses, and only during play. An already paused game stays paused, and the click
    // sounds either way.
    if (FState.KeysEnabled && !FState.Paused)
        TogglePause(true);
}

// ---------------------------------------------------------------------------------------------------
// Leaving a game

bool TGameCore::FinishRound()
{
    TGameState& s = FState;
    // The round must have ended with EndArmed set. In modes 1 and 3 the final score is the series
    // total plus this round's lines: total 120 and 15 lines give 135.
    if (!s.EndArmed)
        return false;
    if (s.GameMode != 2)
        s.FinalScore = s.TotalScore + s.Lines1;
    // Clearing EndArmed makes a second call return false, so the caller stores the result only
    // once.
    s.EndArmed = false;  // one game stores one result
    s.KeysEnabled = false;
    s.GameRunning = false;
    s.GameInProgress = false;
    return true;
}

void TGameCore::AbandonGame()
{
    TGameState& s = FState;
    // The scores and wins are left as they are. Only play, the keys, the end and the pause item
    // and quiet timer are switched off.
    s.GameInProgress = false;
    s.GameRunning = false;
    // The keys and the pause would otherwise still act on the abandoned game from the menu screen.
    s.KeysEnabled = false;
    s.EndArmed = false;
    FView.EnablePauseItem(false);
    FView.EnableQuietTimer(false);
}

}  // namespace zandrel
