#pragma once
// A short, quickly played round for tests that need any real recording: each piece of player 1 is slid to
// the next column of a staircase (1, 4, 7, 2, ...) and dropped at once, every tick, until the well fills.

#include "game/game_core.h"
#include "game/round_recorder.h"

namespace zandrel::test {

inline void PlayStaircaseRound(TRoundRecorder& recorder, TGameCore& core, int maxTicks = 5000)
{
    int drops = 0;
    for (int tick = 0; tick < maxTicks && !recorder.Ended(); ++tick) {
        const int target = (drops * 3) % 8 + 1;
        for (int k = 0; k < 8 && core.State().Piece1.X != target; ++k)
            recorder.Key(core, core.State().Piece1.X > target ? TGameKey::Left1 : TGameKey::Right1);
        if (recorder.Key(core, TGameKey::Drop1))
            ++drops;
        recorder.Tick(core);
    }
}

}  // namespace zandrel::test
