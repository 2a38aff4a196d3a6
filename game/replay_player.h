#pragma once
// Plays a replay through the game core: with the silent view to verify a round (VerifyReplay, which the club
// server calls before it believes a record or a rated result), with the game screen to watch one.

#include <cstdint>
#include <span>
#include <string>

#include "game/game_core.h"
#include "game/piece_generator.h"
#include "game/replay.h"

namespace zandrel {

// The most keys one player may press between two ticks that are `gapMs` apart.
long KeyLimitForGap(long gapMs);

class TReplayPlayer {
public:
    // `replay` must outlive the player.
    TReplayPlayer(TGameView& view, const TReplay& replay);
    // Its core draws from its generator.
    TReplayPlayer(const TReplayPlayer&) = delete;
    TReplayPlayer& operator=(const TReplayPlayer&) = delete;

    TGameCore& Core() { return FCore; }
    const TGameState& State() const { return FCore.State(); }

    // Plays the next event: the begin, one key or one tick. False when none is left or the replay went wrong.
    bool Step();
    // Plays the keys up to the next tick and that tick: one firing of a watch window's timer.
    bool StepToTick();
    // Plays every event left.
    void PlayAll();

    bool Done() const { return FEvent >= FReplay.Events.size() || !FFault.empty(); }
    // Why the replay cannot be the record of a real round: an event after the round ended, a key that did
    // nothing, a missing begin. Empty while it plays true.
    const std::string& Fault() const { return FFault; }
    // The first input faster than a hand (see KeyLimitForGap and kFastestKeyMs); empty when none was.
    const std::string& HumanFault() const { return FHumanFault; }
    // The milliseconds until the next tick, as the game's timer would wait.
    long NextTickMs() const { return FGapMs; }
    // The keys left to play before the next tick: a watch window spreads them over the wait for it.
    int KeysBeforeNextTick() const;
    // The round's play time up to its last tick (the timer's intervals; pauses do not count).
    long DurationMs() const { return FDurationMs; }
    // The time the level-up sound held the game (kLevelUpSoundMs for each rise of the level).
    long HeldMs() const { return FHeldMs; }
    // The keys each player pressed (index 0 and 1).
    long KeysOf(int player) const { return FKeys[player - 1]; }
    // The result as played so far.
    TReplayResult Result() const;

private:
    void Begin();
    void Key(TGameKey key);
    void Tick();
    void LevelRose();

    const TReplay& FReplay;
    TPieceGenerator FPieces;
    TGameCore FCore;
    std::size_t FEvent = 0;
    std::uint32_t FTicksPlayed = 0;  // of the current Ticks event
    bool FBegun = false;
    std::string FFault;
    std::string FHumanFault;
    long FGapMs = kFirstTickInterval;
    long FGapHeldMs = 0;  // the level-up sound's share of the current gap
    long FDurationMs = 0;
    long FHeldMs = 0;
    long FTicks = 0;
    long FGapKeys[2] = {0, 0};
    long FKeys[2] = {0, 0};
};

struct TReplayVerdict {
    bool Ok = false;
    std::string Reason;  // why not, fit to follow "no: " in a reply
    int Mode = 0;        // of the replay, once it was read
    std::uint64_t Seed = 0;
    TReplayResult Result;  // as played again
    long DurationMs = 0;
};

// Reads the replay (expectedMode 0 takes any mode), plays it again with the silent view and accepts it only
// when the round ended, no event came after its end or did nothing, the inputs were humanly possible, the
// round lasted at most kMaxRoundMs, and the result played again is the one recorded.
TReplayVerdict VerifyReplay(std::span<const std::uint8_t> data, int expectedMode);

// Plays a replay with the silent view and returns its result; `fault` (when given) receives Fault().
TReplayResult PlayReplay(const TReplay& replay, std::string* fault = nullptr);

}  // namespace zandrel
