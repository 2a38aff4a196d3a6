// The cost of verifying a round from its replay, as the club server does before it believes a record: read
// the bytes, play every tick and key again through the core with the silent view, check the limits.
// The rounds are recorded from an automatic player that steers each piece to its column and drops it at once:
// in mode 1 a typical round (it stops steering at 20 lines), a world-record round through all ten levels (the
// first seed on which it reaches 100 lines; it stops there) and the longest round it plays in 100 seeds; in
// mode 3 its best round in 100 seeds. The per-tick figure scales to the longest round the limits accept
// (kMaxRoundTicks ticks).

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "game/null_game_view.h"
#include "game/replay_player.h"
#include "game/round_recorder.h"

namespace zandrel {
namespace {

// The well after a piece of `type` lands in column x, with its full rows removed; false when it cannot enter.
bool Place(const TWell& well, TPieceType type, int x, int y, TWell& out, int& lines)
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

// Weights after El-Tetris: rows cleared against transitions, holes, wells and height.
double Evaluate(const TWell& well, int lines)
{
    auto filled = [&](int x, int y) {
        return x < kFirstColumn || x > kLastColumn || y > kBottomRow || (y >= kTopRow && well.At(x, y) == CellLanded);
    };
    int rowTransitions = 0, columnTransitions = 0, holes = 0, wells = 0, total = 0;
    for (int y = kTopRow; y <= kBottomRow; ++y)
        for (int x = kFirstColumn; x <= kLastColumn + 1; ++x)
            rowTransitions += filled(x, y) != filled(x - 1, y);
    for (int x = kFirstColumn; x <= kLastColumn; ++x) {
        bool roof = false;
        for (int y = kTopRow; y <= kBottomRow; ++y) {
            columnTransitions += filled(x, y) != filled(x, y + 1) ? 1 : 0;
            if (filled(x, y)) {
                if (!roof)
                    total += kBottomRow + 1 - y;
                roof = true;
            } else if (roof) {
                ++holes;
            }
            if (!filled(x, y) && filled(x - 1, y) && filled(x + 1, y)) {
                for (int d = y; d <= kBottomRow && !filled(x, d); ++d)
                    ++wells;
            }
        }
    }
    return 3.4 * lines - 3.2 * rowTransitions - 9.3 * columnTransitions - 7.9 * holes - 3.4 * wells - 0.5 * total;
}

// The column for the current piece, looking one piece ahead at the preview.
int TargetColumn(const TWell& shared, const TPlayerPiece& piece)
{
    // In mode 3 the piece's own marks are in the well; only the other player's piece is in its way.
    TWell well = shared;
    for (TCell c : PieceCells(piece.Type, piece.X, piece.Y))
        if (well.At(c.X, c.Y) == CellFalling)
            well.Set(c.X, c.Y, CellEmpty);
    int best = piece.X;
    double bestScore = -1e18;
    for (int x = kFirstColumn; x <= kLastColumn; ++x) {
        TWell after;
        int lines = 0;
        if (!Place(well, piece.Type, x, piece.Y, after, lines))
            continue;
        const TCell spawn = SpawnPosition(piece.NextType, 0);
        double next = -1e9;
        for (int nx = kFirstColumn; nx <= kLastColumn; ++nx) {
            TWell after2;
            int lines2 = 0;
            if (Place(after, piece.NextType, nx, spawn.Y, after2, lines2))
                next = std::max(next, Evaluate(after2, lines + lines2));
        }
        if (next > bestScore) {
            bestScore = next;
            best = x;
        }
    }
    return best;
}

struct TRecorded {
    std::vector<std::uint8_t> Bytes;
    TReplayVerdict Verdict;
};

// Plays a round, steering every piece straight to its column and dropping it, until `steerWhile` says stop;
// then the pieces fall where they spawn and the round soon ends. In mode 3 both players steer in turn, each
// seeing the other's falling piece as an obstacle.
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
            const int target = TargetColumn(s.WellOf(player), p);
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

const TRecorded& TypicalRound()
{
    static const TRecorded r = RecordRound(1, 1, [](const TGameState& s, long) { return s.Lines1 < 20; });
    return r;
}
const TRecorded& TenLevelRound()
{
    static const TRecorded r = [] {
        TRecorded round;
        for (std::uint64_t seed = 1; seed <= 100 && round.Verdict.Result.Lines1 < 100; ++seed)
            round = RecordRound(1, seed, [](const TGameState& s, long) { return s.Lines1 < 100; });
        return round;
    }();
    return r;
}
const TRecorded& LongestRound()
{
    static const TRecorded r = [] {
        TRecorded longest;
        for (std::uint64_t seed = 1; seed <= 100; ++seed) {
            TRecorded round =
                RecordRound(1, seed, [](const TGameState&, long ms) { return ms < kMaxRoundMs - 120000; });
            if (round.Verdict.Result.Ticks > longest.Verdict.Result.Ticks)
                longest = std::move(round);
        }
        return longest;
    }();
    return r;
}

// Mode 3: the round with the most lines in 100 seeds. Two players dropping at once into one well rarely get
// far with this simple player (the world-record threshold is 50 lines), so this round is short.
const TRecorded& Mode3BestRound()
{
    static const TRecorded r = [] {
        TRecorded best;
        for (std::uint64_t seed = 1; seed <= 100; ++seed) {
            TRecorded round = RecordRound(3, seed, [](const TGameState& s, long) { return s.Lines1 < 50; });
            if (round.Verdict.Result.Lines1 > best.Verdict.Result.Lines1 || best.Bytes.empty())
                best = std::move(round);
        }
        return best;
    }();
    return r;
}

void Verify(benchmark::State& state, const TRecorded& round)
{
    if (!round.Verdict.Ok) {
        state.SkipWithError(("the recorded round is refused: " + round.Verdict.Reason).c_str());
        return;
    }
    for (auto _ : state) {
        const TReplayVerdict v = VerifyReplay(round.Bytes, round.Verdict.Mode);
        benchmark::DoNotOptimize(v.Result);
    }
    const TReplayResult& r = round.Verdict.Result;
    state.counters["lines"] = r.Lines1;
    state.counters["level"] = r.Level;
    state.counters["ticks"] = r.Ticks;
    state.counters["keys"] = r.Keys;
    state.counters["bytes"] = static_cast<double>(round.Bytes.size());
    state.counters["play_min"] = static_cast<double>(round.Verdict.DurationMs) / 60000.0;
    // Time per tick played, the figure that scales to any round.
    state.counters["per_tick"] = benchmark::Counter(
        static_cast<double>(r.Ticks), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_VerifyTypicalRound(benchmark::State& state)
{
    Verify(state, TypicalRound());
}
void BM_VerifyTenLevelRound(benchmark::State& state)
{
    Verify(state, TenLevelRound());
}
void BM_VerifyLongestRound(benchmark::State& state)
{
    Verify(state, LongestRound());
}
void BM_VerifyMode3BestRound(benchmark::State& state)
{
    Verify(state, Mode3BestRound());
}
BENCHMARK(BM_VerifyTypicalRound)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_VerifyTenLevelRound)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_VerifyLongestRound)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_VerifyMode3BestRound)->Unit(benchmark::kMicrosecond);

// Reading alone (no play): what refusing a malformed or oversized replay costs at most.
void BM_ReadTenLevelRound(benchmark::State& state)
{
    const TRecorded& round = TenLevelRound();
    for (auto _ : state) {
        TReplay replay;
        std::string reason;
        benchmark::DoNotOptimize(ReadReplay(round.Bytes, 1, replay, reason));
    }
}
BENCHMARK(BM_ReadTenLevelRound)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace zandrel
