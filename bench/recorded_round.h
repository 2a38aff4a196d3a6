#pragma once
// Rounds for the benchmarks, played through the recorder by the tests' automatic player: every piece steered
// straight to its column and dropped, while `steerWhile` says so; then the pieces fall where they spawn and
// the round soon ends. In mode 3 both players steer in turn, each seeing the other's falling piece as an
// obstacle.

#include <cstdint>
#include <vector>

#include "game/null_game_view.h"
#include "game/replay_player.h"
#include "game/round_recorder.h"
#include "tests/game/auto_player.h"

namespace zandrel::bench {

struct TRecorded {
    std::vector<std::uint8_t> Bytes;
    TReplayVerdict Verdict;
};

template <typename TSteer>
TRecorded RecordRound(int mode, std::uint64_t seed, TSteer steerWhile)
{
    TNullGameView view;
    TRoundRecorder recorder;
    TGameCore core(view, recorder.PieceSource());
    TGameState& s = core.State();
    s.GameMode = mode;
    core.StartRound(false);
    recorder.Begin(core, seed);
    long elapsedMs = 0;
    long gapMs = kFirstTickInterval;
    while (!recorder.Ended() && !recorder.Overflowed()) {
        for (int player = 1; player <= (mode == 1 ? 1 : 2); ++player) {
            const TPlayerPiece& p = s.PieceOf(player);
            if (!steerWhile(s, elapsedMs) || !p.KeysOn || p.Dropped || p.Waiting)
                continue;
            const int target = test::TargetColumn(s.WellOf(player), p);
            const TGameKey right = player == 1 ? TGameKey::Right1 : TGameKey::Right2;
            const TGameKey left = player == 1 ? TGameKey::Left1 : TGameKey::Left2;
            while (p.X != target)
                if (!recorder.Key(core, p.X < target ? right : left))
                    break;
            recorder.Key(core, player == 1 ? TGameKey::Drop1 : TGameKey::Drop2);
        }
        elapsedMs += gapMs;
        gapMs = LevelIntervals[s.Level];
        recorder.Tick(core);
    }
    TRecorded r;
    r.Bytes = recorder.Bytes();
    r.Verdict = VerifyReplay(r.Bytes, mode);
    return r;
}

}  // namespace zandrel::bench
