// The cost of verifying a round from its replay, as the club server does before it believes a record: read
// the bytes, play every tick and key again through the core with the silent view, check the limits.
// The rounds are recorded from the tests' automatic player, steering each piece to its column and dropping it at once:
// in mode 1 a typical round (it stops steering at 20 lines), a world-record round through all ten levels (the
// first seed on which it reaches 100 lines; it stops there) and the longest round it plays in 100 seeds; in
// mode 3 its best round in 100 seeds. The per-tick figure scales to the longest round the limits accept
// (kMaxRoundTicks ticks).

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "bench/recorded_round.h"

namespace zandrel {
namespace {

using bench::RecordRound;
using bench::TRecorded;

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
