#pragma once
// Records the round being played, for the window to own beside its game core. The window calls Begin, Tick
// and Key in place of the core's BeginPlay, OnTickTimer and FormKeyDown: the recorder seeds the pieces, calls
// the core and keeps exactly the events that reached the rules, so the recording cannot drift from the game.
//
//   TRoundRecorder recorder;
//   TGameCore core{view, recorder.PieceSource()};
//   ... core.StartRound(false) as always ...
//   recorder.Begin(core, seed);            "To begin"
//   recorder.Tick(core);                   the game timer fired
//   recorder.Key(core, key);               a game key; true when it acted
//   recorder.Ended() -> recorder.Bytes()   the round's replay

#include <cstdint>
#include <vector>

#include "game/game_core.h"
#include "game/piece_generator.h"
#include "game/replay.h"

namespace zandrel {

class TRoundRecorder {
public:
    TRoundRecorder() = default;
    // The core's piece source points at this recorder.
    TRoundRecorder(const TRoundRecorder&) = delete;
    TRoundRecorder& operator=(const TRoundRecorder&) = delete;

    // The piece source to hand to the core's constructor; Begin seeds it for each round. The recorder must
    // outlive the core.
    TPieceRandom PieceSource();

    // Starts recording a round of the core's mode with the pieces of `seed`, then presses "To begin".
    void Begin(TGameCore& core, std::uint64_t seed);
    // The game tick; recorded while the recorded round runs.
    void Tick(TGameCore& core);
    // A game key; recorded when it acted. Returns what the core returned.
    bool Key(TGameCore& core, TGameKey key);

    // A round has been begun (and may still run).
    bool HasRound() const { return FHasRound; }
    // The recorded round is over; its replay is complete.
    bool Ended() const { return FReplay.Recorded.RoundOver; }
    // The round went past the limits of a replay; the game went on but its recording stopped there.
    bool Overflowed() const { return FOverflowed; }

    const TReplay& Replay() const { return FReplay; }
    // The replay's bytes with the round's result so far.
    std::vector<std::uint8_t> Bytes() const { return WriteReplay(FReplay); }

private:
    void TakeResult(const TGameState& state);

    TPieceGenerator FPieces;
    TReplay FReplay;
    bool FHasRound = false;
    bool FOverflowed = false;
};

}  // namespace zandrel
