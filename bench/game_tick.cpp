// The cost of the rules: a tick in modes 1 and 3 (a plain fall, and whole rounds of ticks with their
// landings and spawns), a landing that clears two rows, and a drop.

#include <benchmark/benchmark.h>

#include <random>
#include <string_view>

#include "game/game_core.h"
#include "game/null_game_view.h"

namespace zandrel {
namespace {

struct TBench {
    TNullGameView View;
    std::mt19937 Random{1};
    TGameCore Core{View, [this] { return static_cast<TPieceType>(std::uniform_int_distribution<int>(1, 6)(Random)); }};
    TGameState& S = Core.State();

    explicit TBench(int mode)
    {
        S.GameMode = mode;
        Core.StartRound(false);
        Core.BeginPlay();
    }
};

void SetRow(TWell& well, int row, std::string_view cells)
{
    for (int x = 1; x <= 8; ++x)
        well.Set(x, row, cells[x - 1] == 'x' ? CellLanded : CellEmpty);
}

// A piece falling one row: the commonest tick.
void BM_TickFallMode1(benchmark::State& state)
{
    TBench b(1);
    b.S.Piece1.Type = 4;
    for (auto _ : state) {
        if (b.S.Piece1.Y >= 19)
            b.S.Piece1.Y = 2;
        b.Core.OnTickTimer();
    }
}
BENCHMARK(BM_TickFallMode1);

// Mode 3, row A: both pieces fall, with their marks in the shared well.
void BM_TickFallMode3(benchmark::State& state)
{
    TBench b(3);
    for (auto _ : state) {
        if (b.S.Piece1.Y >= 19 || b.S.Piece2.Y >= 19) {
            b.S.Well1.Clear();
            b.S.Piece1.Y = 3;
            b.S.Piece2.Y = 3;
            b.S.Piece1.Type = b.S.Piece2.Type = 2;
        }
        b.Core.OnTickTimer();
    }
}
BENCHMARK(BM_TickFallMode3);

// Whole rounds without keys: falls, landings, spawns, and a new round whenever one ends.
void TickRounds(benchmark::State& state, int mode)
{
    TBench b(mode);
    long rounds = 0;
    for (auto _ : state) {
        if (!b.S.GameRunning) {
            b.Core.StartRound(false);
            b.Core.BeginPlay();
            ++rounds;
        }
        b.Core.OnTickTimer();
    }
    state.counters["rounds"] = static_cast<double>(rounds);
}
void BM_TickRoundsMode1(benchmark::State& state)
{
    TickRounds(state, 1);
}
void BM_TickRoundsMode3(benchmark::State& state)
{
    TickRounds(state, 3);
}
BENCHMARK(BM_TickRoundsMode1);
BENCHMARK(BM_TickRoundsMode3);

// A landing that completes rows 19 and 20: two removals, each moving the rows above (the well copy that
// resets the fixture is part of the figure; it is one 253-byte copy).
void BM_LandingClearsTwoRows(benchmark::State& state)
{
    TBench b(1);
    TWell start;
    for (int r = 12; r <= 20; ++r)
        SetRow(start, r, r >= 19 ? "xxxxxxx." : "x.x.x.x.");
    for (auto _ : state) {
        b.S.Well1 = start;
        b.S.Lines1 = 0;
        b.S.Level = 1;
        b.S.Piece1.Type = 2;
        b.S.Piece1.X = 8;
        b.S.Piece1.Y = 20;
        b.Core.LandPiece(1);
        benchmark::DoNotOptimize(b.S.Lines1);
    }
}
BENCHMARK(BM_LandingClearsTwoRows);

// The drop key: a piece runs down from the top of an empty well and lands on the floor.
void BM_Drop(benchmark::State& state)
{
    TBench b(1);
    for (auto _ : state) {
        b.S.Well1.Clear();
        b.S.Piece1.Type = 1;
        b.S.Piece1.X = 4;
        b.S.Piece1.Y = 1;
        b.S.Piece1.KeysOn = true;
        b.S.Piece1.Dropped = false;
        b.Core.FormKeyDown(TGameKey::Drop1);
        benchmark::DoNotOptimize(b.S.Well1);
    }
}
BENCHMARK(BM_Drop);

}  // namespace
}  // namespace zandrel
