/*
 * Records a live round into a TReplay while passing each tick and key on to the game core. Begin
 * comes first: it resets the replay, seeds the generator that PieceSource's lambda draws from, and
 * adds the begin event. Tick and Key then append only events that moved the round, and recording
 * stops at kMaxRoundTicks or kMaxRoundKeys.
 */
#include "game/round_recorder.h"

namespace zandrel {

TPieceRandom TRoundRecorder::PieceSource()
{
    return [this] { return FPieces.NextPiece(); };
}

void TRoundRecorder::TakeResult(const TGameState& state)
{
    TReplayResult& r = FReplay.Recorded;
    r.Lines1 = static_cast<std::uint32_t>(state.Lines1);
    r.Lines2 = static_cast<std::uint32_t>(state.Lines2);
    r.Level = state.Level;
    r.RoundOver = state.RoundOver;
}

void TRoundRecorder::Begin(TGameCore& core, std::uint64_t seed)
{
    FReplay = TReplay{};
    FReplay.Mode = core.State().GameMode;
    FReplay.Seed = seed;
    FReplay.Events.push_back({TReplayEventKind::Begin});
    FHasRound = true;
    FOverflowed = false;
    FPieces.Seed(seed);
    core.BeginPlay();
    TakeResult(core.State());
}

void TRoundRecorder::Tick(TGameCore& core)
{
    const TGameState& s = core.State();
    // Only a tick that moves the recorded round is one of its events: the tick does nothing before the begin,
    // after the round ended or once the game has stopped.
    const bool counts = FHasRound && !Ended() && !FOverflowed && s.GameRunning && !s.RoundOver;
    core.OnTickTimer();
    if (!counts)
        return;
    if (FReplay.Recorded.Ticks >= kMaxRoundTicks) {
        FOverflowed = true;
        return;
    }
    auto& events = FReplay.Events;
    if (events.back().Kind == TReplayEventKind::Ticks)
        events.back().Ticks += 1;
    else
        events.push_back({TReplayEventKind::Ticks, TGameKey::None, 1});
    FReplay.Recorded.Ticks += 1;
    TakeResult(s);
}

bool TRoundRecorder::Key(TGameCore& core, TGameKey key)
{
    const bool acted = core.FormKeyDown(key);
    // The caller gets the key's effect whether or not it was recorded.
    if (!acted || !FHasRound || Ended() || FOverflowed)
        return acted;
    if (FReplay.Recorded.Keys >= kMaxRoundKeys) {
        FOverflowed = true;
        return acted;
    }
    FReplay.Events.push_back({TReplayEventKind::Key, key, 0});
    FReplay.Recorded.Keys += 1;
    TakeResult(core.State());
    return acted;
}

}  // namespace zandrel
