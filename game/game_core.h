#pragma once
// The rules of all three modes: starting a round, bringing in pieces, the tick, landing and clearing,
// the keys, the pause and the end of a round. Everything visible or audible goes through TGameView.
//
// How the window drives it:
//   StartRound(nextRound)  window steps first (rated start, menus, ShowGameScreen, member data into
//                          State(): PlayerSlot, RoundNo, TotalScore, MemberName, MemberPassword), then
//                          the core's StartRound, then the button geometry and focus.
//   OnStartClicked         BeginPlay(); then focus the main window.
//   TickTimer fires        title animation if shown, then OnTickTimer().
//   QuietTimer fires       OnQuietTimer().
//   a key                  FormKeyDown(key); a true result marks the key used.
//   OnPauseClicked         OnPauseClicked().  About, rules, top tens: PauseForDialog() before opening.
//   OnExitToMenuClicked    if State().EndArmed: FinishRound() then the window's storing steps.
//   "Exit to menu" item    after the confirmation: AbandonGame().

#include <array>

#include "game/game_state.h"
#include "game/game_view.h"

namespace zandrel {

// What a spawn found in the new piece's cells.
enum class TSpawnResult { Free, Wait, Blocked };

class TGameCore {
public:
    TGameCore(TGameView& view, TPieceRandom random);

    TGameState& State() { return FState; }
    const TGameState& State() const { return FState; }

    // The game steps of `StartRound`: round number, level, counters, empty wells, flags, panels, "To begin"
    // enabled and "Exit to menu" disabled, the empty screen, timers stopped with the 200 ms first interval.
    // With PlayerSlot 6 and nextRound false the member data starts at 0; otherwise the window has already
    // read RoundNo and TotalScore from the member line.
    void StartRound(bool nextRound);
    // `OnStartClicked`: the click, the next round of a mode 2 match when one was won, then the keys, the tick
    // and the first pieces.
    void BeginPlay();
    // The game part of `OnTickTimer`; does nothing unless GameRunning.
    void OnTickTimer();
    // `OnQuietTimer`: counts the quiet period; after 10 ticks the landing sound may play again.
    void OnQuietTimer();
    // `FormKeyDown`: true when the key carried out an action (the window then marks it used).
    bool FormKeyDown(TGameKey key);

    void TogglePause(bool on);
    // `OnPauseClicked`: the click, then pause or resume.
    void OnPauseClicked();
    // Before a window or the browser opens over the game: the click, and pause a game whose keys act.
    void PauseForDialog();

    // `OnExitToMenuClicked`'s game steps: FinalScore := TotalScore + Lines1 (modes 1 and 3), the game is over and
    // no longer in progress. Returns false (and changes nothing) unless EndArmed.
    bool FinishRound();
    // `OnExitToMenuItemClicked`'s game steps after the confirmation: the game stops, its keys and pause with it.
    void AbandonGame();

    // The pieces of the rules, public for the tests and the simulator.
    TSpawnResult SpawnPiece(bool first, int player);
    void LandPiece(int player);
    // Mode 3 from the tick: which 0 lands both pieces, 1 player 1's only, 2 player 2's only.
    void LandShared(int which);

private:
    TWellPicture PictureOf(int player) const;
    TNextPicture NextPictureOf(int player) const;
    void DrawPlayerPiece(int player);
    void EraseCellsLeft(int player, const TCellList& cells);
    void MarkPiece(int player, std::uint8_t value);
    bool MoveLeft(int player);
    bool MoveRight(int player);
    bool Drop(int player);
    void PlayerStep(int player);
    void SharedStep();
    void FallOneRow(int player);
    int ClearFullRows(TWell& well, TWellPicture picture, int& lines, int follower);
    void FinishLanding(int lines, int rowsCleared);

    TGameView& FView;
    TPieceRandom FRandom;
    TGameState FState;
    std::array<bool, 2> FWinCounted{};  // mode 2: the round has already counted a win for player 1, 2
};

}  // namespace zandrel
