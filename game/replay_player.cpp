/*
 * Drives a TGameCore from a replay's events, one event per Step, and tracks what a live round
 * would have needed: play time from the tick intervals, time held by the level-up sound, and each
 * player's keys per gap between ticks. Begin, Key and Tick record a Fault for an event that could
 * not have happened live. They record a HumanFault for keys faster than KeyLimitForGap allows.
 * VerifyReplay reads the bytes, plays them to the end with the silent view, then applies the
 * whole-round checks in order.
 */
#include "game/replay_player.h"

#include "game/null_game_view.h"

namespace zandrel {

// A 1000 ms gap gives 1000 / 25 + 8 = 48 keys.
long KeyLimitForGap(long gapMs)
{
    return gapMs / kFastestKeyMs + kKeySlack;
}

// FPieces is declared before FCore, so the generator exists when the core gets the lambda that
// draws from it; the lambda holds this, hence no copies.
TReplayPlayer::TReplayPlayer(TGameView& view, const TReplay& replay)
    : FReplay(replay), FCore(view, [this] { return FPieces.NextPiece(); })
{}

TReplayResult TReplayPlayer::Result() const
{
    const TGameState& s = FCore.State();
    TReplayResult r;
    r.Ticks = static_cast<std::uint32_t>(FTicks);
    r.Keys = static_cast<std::uint32_t>(FKeys[0] + FKeys[1]);
    r.Lines1 = static_cast<std::uint32_t>(s.Lines1);
    r.Lines2 = static_cast<std::uint32_t>(s.Lines2);
    r.Level = s.Level;
    // Before the begin the state is not this replay's round, so RoundOver reads false.
    r.RoundOver = FBegun && s.RoundOver;
    return r;
}

void TReplayPlayer::Begin()
{
    if (FBegun) {
        FFault = "a second begin";
        return;
    }
    FBegun = true;
    TGameState& s = FCore.State();
    s.GameMode = FReplay.Mode;
    s.PlayerSlot = kNewPlayerSlot;
    // Seeded before StartRound, so the round's first pieces already come from the replay's seed.
    FPieces.Seed(FReplay.Seed);
    FCore.StartRound(false);
    FCore.BeginPlay();
}

void TReplayPlayer::Key(TGameKey key)
{
    const TGameState& s = FCore.State();
    if (s.RoundOver || !s.GameRunning) {
        FFault = "a key after the round ended";
        return;
    }
    const int player = PlayerOfKey(key);
    const int level = s.Level;
    // A key that leaves the core unchanged is refused, since the recorder keeps only keys that
    // acted.
    if (player == 0 || !FCore.FormKeyDown(key)) {
        FFault = "a key that did nothing, after tick " + std::to_string(FTicks);
        return;
    }
    FKeys[player - 1] += 1;
    FGapKeys[player - 1] += 1;
    // The gap is widened by sound holds within it: a 500 ms gap with one level rise allows 1500 /
    // 25 + 8 = 68 keys.
    const long gapMs = FGapMs + FGapHeldMs;
    const long limit = KeyLimitForGap(gapMs);
    // Only the first too-fast gap is reported, and play goes on, so Fault and the result are still
    // found.
    if (FGapKeys[player - 1] > limit && FHumanFault.empty())
        FHumanFault = "inputs faster than a hand: player " + std::to_string(player) + " pressed more than " +
                      std::to_string(limit) + " keys in one tick of " + std::to_string(gapMs) + " ms, after tick " +
                      std::to_string(FTicks);
    if (s.Level != level)  // a drop that raised the level: the keys after it waited for the sound
        LevelRose();
}

// One rise is one sound, except in the rare tick of mode 2 in which both players' landings raise the level;
// counting that as one only makes the limit stricter by a second.
void TReplayPlayer::LevelRose()
{
    FGapHeldMs += kLevelUpSoundMs;
    FHeldMs += kLevelUpSoundMs;
}

void TReplayPlayer::Tick()
{
    const TGameState& s = FCore.State();
    if (s.RoundOver || !s.GameRunning) {
        FFault = "a tick after the round ended";
        return;
    }
    // The gap ending with this tick joins the duration; the first gap is kFirstTickInterval.
    FDurationMs += FGapMs;
    FGapKeys[0] = FGapKeys[1] = 0;
    FGapHeldMs = 0;
    // The tick sets the timer to the level it starts at; a level reached during the tick counts from the next.
    const int level = s.Level;
    FGapMs = LevelIntervals[level];
    FCore.OnTickTimer();
    ++FTicks;
    if (s.Level != level)
        LevelRose();
}

bool TReplayPlayer::Step()
{
    if (Done())
        return false;
    const TReplayEvent& e = FReplay.Events[FEvent];
    if (!FBegun && e.Kind != TReplayEventKind::Begin) {
        FFault = "input before the begin";
        return false;
    }
    switch (e.Kind) {
    case TReplayEventKind::Begin:
        Begin();
        ++FEvent;
        break;
    case TReplayEventKind::Key:
        Key(e.Key);
        ++FEvent;
        break;
    case TReplayEventKind::Ticks:
        Tick();
        // A Ticks event of n ticks takes n Steps; the index moves past it only after the last.
        if (++FTicksPlayed >= e.Ticks) {
            FTicksPlayed = 0;
            ++FEvent;
        }
        break;
    }
    return FFault.empty();
}

int TReplayPlayer::KeysBeforeNextTick() const
{
    int keys = 0;
    // Stops at the first Ticks event, so inside a Ticks event it returns 0.
    for (std::size_t e = FEvent; e < FReplay.Events.size(); ++e) {
        if (FReplay.Events[e].Kind == TReplayEventKind::Ticks)
            break;
        if (FReplay.Events[e].Kind == TReplayEventKind::Key)
            ++keys;
    }
    return keys;
}

bool TReplayPlayer::StepToTick()
{
    while (!Done()) {
        const bool tick = FReplay.Events[FEvent].Kind == TReplayEventKind::Ticks;
        if (!Step())
            return false;
        if (tick)
            return true;
    }
    return false;
}

void TReplayPlayer::PlayAll()
{
    while (Step()) {}
}

TReplayResult PlayReplay(const TReplay& replay, std::string* fault)
{
    TNullGameView view;
    TReplayPlayer player(view, replay);
    player.PlayAll();
    if (fault != nullptr)
        *fault = player.Fault();
    return player.Result();
}

TReplayVerdict VerifyReplay(std::span<const std::uint8_t> data, int expectedMode)
{
    TReplayVerdict v;
    TReplay replay;
    if (!ReadReplay(data, expectedMode, replay, v.Reason))
        return v;
    v.Mode = replay.Mode;
    v.Seed = replay.Seed;

    TNullGameView view;
    TReplayPlayer player(view, replay);
    player.PlayAll();
    v.Result = player.Result();
    v.DurationMs = player.DurationMs();
    if (!player.Fault().empty()) {
        v.Reason = "replay does not play: " + player.Fault();
        return v;
    }
    if (!v.Result.RoundOver) {
        v.Reason = "replay of a round that did not end";
        return v;
    }
    if (!player.HumanFault().empty()) {
        v.Reason = player.HumanFault();
        return v;
    }
    // Bursts are allowed between two ticks; over the whole round each hand keeps to the fastest rate.
    const long roundMs = player.DurationMs() + player.HeldMs();
    for (int p = 1; p <= 2; ++p) {
        const long limit = roundMs / kFastestKeyMs + kKeySlack;
        if (player.KeysOf(p) > limit) {
            v.Reason = "inputs faster than a hand: player " + std::to_string(p) + " pressed " +
                       std::to_string(player.KeysOf(p)) + " keys in " + std::to_string(roundMs) + " ms";
            return v;
        }
    }
    if (player.DurationMs() > kMaxRoundMs) {
        v.Reason = "round longer than the longest allowed";
        return v;
    }
    // Every field is compared, ticks and keys included, so the recorded counts must match exactly.
    if (!(v.Result == replay.Recorded)) {
        v.Reason = "replay result differs from the round's";
        return v;
    }
    v.Ok = true;
    return v;
}

}  // namespace zandrel
