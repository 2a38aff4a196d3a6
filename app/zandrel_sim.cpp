// zandrel-sim: plays rounds of one mode headless with a simple automatic player and checks the rules'
// invariants after every tick and every key. Every round is recorded and played again from its replay, which
// must give the same round. Same seed, same output.
//
//   zandrel-sim --mode 1|2|3 --rounds N --seed N [--max-ticks N] [--replays DIR] [--replays-only]
//   zandrel-sim --verify-replays DIR
//
// --replays writes each round's replay into DIR (which must exist). --replays-only skips the invariants and
// checks only that every round's replay gives the round, for runs of many rounds. --verify-replays checks every replay
// in DIR as the club server would and prints one line per refused replay. Prints one summary line; exits 1 when an
// invariant failed or a replay did not give its round, 2 on bad arguments.

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "game/game_core.h"
#include "game/null_game_view.h"
#include "game/replay_player.h"
#include "game/round_recorder.h"

namespace zandrel {
namespace {

struct TOptions {
    int Mode = 1;
    long Rounds = 100;
    std::uint32_t Seed = 1;
    long MaxTicks = 20000;   // per round; a round that outlives it is ended by the simulator and counted
    std::string ReplayDir;   // where to write the rounds' replays; empty: nowhere
    bool Invariants = true;  // check the invariants after every step (--replays-only: only the replays)
};

// The seed of one round's pieces, spread over 64 bits so that neighbouring rounds share nothing.
std::uint64_t RoundSeed(std::uint32_t seed, int mode, long round)
{
    std::uint64_t z = (static_cast<std::uint64_t>(seed) << 32) ^ static_cast<std::uint64_t>(round) ^
                      (static_cast<std::uint64_t>(mode) << 62);
    z += 0x9E3779B97F4A7C15ULL;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
}

bool SamePiece(const TPlayerPiece& a, const TPlayerPiece& b)
{
    return a.Type == b.Type && a.NextType == b.NextType && a.X == b.X && a.Y == b.Y && a.Dropped == b.Dropped &&
           a.Waiting == b.Waiting;
}

// A view that draws nothing but keeps what the invariants need: the rows removed since the last check,
// the timers and buttons the core asked for.
class TSimView : public TNullGameView {
public:
    std::vector<std::pair<TWellPicture, int>> Removed;
    long RowsRemoved[3] = {0, 0, 0};  // by picture, this round
    bool Tick = false, Quiet = false, StartButton = false, ExitToMenuButton = false;
    int Interval = 0;

    void MoveRowsDown(TWellPicture picture, int row) override
    {
        Removed.emplace_back(picture, row);
        RowsRemoved[static_cast<int>(picture)] += 1;
    }
    void EnableStartButton(bool on) override { StartButton = on; }
    void EnableExitToMenuButton(bool on) override { ExitToMenuButton = on; }
    void SetTickInterval(int ms) override { Interval = ms; }
    void EnableTick(bool on) override { Tick = on; }
    void EnableQuietTimer(bool on) override { Quiet = on; }
};

using TCellSet = std::array<bool, kWellColumns * kWellRows>;

int Index(int x, int y)
{
    return x * kWellRows + y;
}

TCellSet LandedOf(const TWell& well)
{
    TCellSet set{};
    for (int x = kFirstColumn; x <= kLastColumn; ++x)
        for (int y = kTopRow; y <= kBottomRow; ++y)
            set[Index(x, y)] = well.At(x, y) == CellLanded;
    return set;
}

bool RowFull(const TCellSet& set, int row)
{
    for (int x = kFirstColumn; x <= kLastColumn; ++x)
        if (!set[Index(x, row)])
            return false;
    return true;
}

void RemoveRow(TCellSet& set, int row)
{
    for (int k = row; k >= 2; --k)
        for (int x = kFirstColumn; x <= kLastColumn; ++x)
            set[Index(x, k)] = set[Index(x, k - 1)];
    for (int x = kFirstColumn; x <= kLastColumn; ++x)
        set[Index(x, 1)] = false;
}

// The level a line count reaches, counted from the table.
int TableLevel(int lines)
{
    int level = 1;
    for (int i = 2; i <= 10; ++i)
        if (lines >= LevelThresholds[i])
            level = i;
    return level;
}

class TSimulator {
public:
    explicit TSimulator(const TOptions& o) : FOptions(o), FPlayer(o.Seed), FCore(FView, FRecorder.PieceSource()) {}

    int Run()
    {
        TGameState& s = FCore.State();
        s.GameMode = FOptions.Mode;
        s.PlayerSlot = kNewPlayerSlot;
        for (long round = 0; round < FOptions.Rounds; ++round)
            PlayRound(round);
        std::printf(
            "mode=%d seed=%u rounds=%ld ticks=%ld keys=%ld lines=%ld max_level=%d capped=%ld "
            "replay_mismatches=%ld invariant_failures=%ld\n",
            FOptions.Mode, FOptions.Seed, FOptions.Rounds, FTicks, FKeys, FLines, FMaxLevel, FCapped, FReplayMismatches,
            FFailures);
        return FFailures == 0 && FReplayMismatches == 0 ? 0 : 1;
    }

private:
    void PlayRound(long round)
    {
        TGameState& s = FCore.State();
        const bool nextMatchRound = s.GameMode == 2 && FView.StartButton && !s.EndArmed && s.RoundOver;
        if (!nextMatchRound)
            FCore.StartRound(false);
        FView.RowsRemoved[1] = FView.RowsRemoved[2] = 0;
        // In mode 2 after a won round this starts the match's next round.
        FWinsAtBegin[0] = s.Wins1;
        FWinsAtBegin[1] = s.Wins2;
        FRecorder.Begin(FCore, RoundSeed(FOptions.Seed, FOptions.Mode, round));
        FView.RowsRemoved[1] = FView.RowsRemoved[2] = 0;
        FView.Removed.clear();
        Snapshot();
        Check("begin");

        long ticks = 0;
        double now = 0;
        double quietNext = 0;
        bool quietWasOn = false;
        while (s.GameRunning && !s.RoundOver) {
            if (ticks >= FOptions.MaxTicks) {
                ++FCapped;
                break;
            }
            const int interval = FView.Interval;
            const double tickAt = now + interval;
            // Keys at random moments before the tick; the quiet timer fires in between.
            std::vector<double> moments;
            const int keys = std::uniform_int_distribution<int>(0, 3)(FPlayer);
            for (int i = 0; i < keys; ++i)
                moments.push_back(now + std::uniform_real_distribution<double>(0, interval)(FPlayer));
            std::sort(moments.begin(), moments.end());
            moments.push_back(tickAt);
            for (std::size_t i = 0; i < moments.size(); ++i) {
                const double at = moments[i];
                // QuietTimer runs from the moment it was started, every 55 ms.
                if (FView.Quiet && !quietWasOn)
                    quietNext = now + kQuietTimerInterval;
                quietWasOn = FView.Quiet;
                while (FView.Quiet && quietNext <= at) {
                    FCore.OnQuietTimer();
                    quietNext += kQuietTimerInterval;
                }
                quietWasOn = FView.Quiet;
                now = at;
                if (i + 1 < moments.size()) {
                    PressKey();
                } else {
                    const int level = s.Level;
                    FRecorder.Tick(FCore);
                    ++ticks;
                    if (FView.Interval != LevelIntervals[level])
                        Fail("tick interval is not the level's");
                    Check("tick");
                }
                if (!s.GameRunning || s.RoundOver)
                    break;
            }
        }
        FTicks += ticks;
        FLines += s.Lines1 + s.Lines2;
        FMaxLevel = std::max(FMaxLevel, s.Level);
        if (s.RoundOver && !(FView.ExitToMenuButton || FView.StartButton))
            Fail("a round ended without a button to go on");
        CheckReplay(round);
        // Modes 1 and 3, and a finished mode 2 match, end the game; a mode 2 match otherwise goes on.
        if (s.EndArmed)
            FCore.FinishRound();
        else if (!s.RoundOver)
            FCore.AbandonGame();
    }

    // The automatic player: slide toward the column where the piece would land best, then drop.
    void PressKey()
    {
        TGameState& s = FCore.State();
        const int players = s.GameMode == 1 ? 1 : 2;
        const int player = players == 1 ? 1 : std::uniform_int_distribution<int>(1, 2)(FPlayer);
        const TPlayerPiece& p = s.PieceOf(player);
        const int target = TargetColumn(s.WellOf(player), p);
        TGameKey key;
        if (p.X < target)
            key = player == 1 ? TGameKey::Right1 : TGameKey::Right2;
        else if (p.X > target)
            key = player == 1 ? TGameKey::Left1 : TGameKey::Left2;
        else if (std::uniform_int_distribution<int>(0, 1)(FPlayer) == 0)
            key = player == 1 ? TGameKey::Drop1 : TGameKey::Drop2;
        else
            return;
        FRecorder.Key(FCore, key);
        ++FKeys;
        Check("key");
    }

    // Greedy: where the piece, dropped straight down, completes rows, lies low and leaves few holes.
    static int TargetColumn(const TWell& well, const TPlayerPiece& piece)
    {
        TWell w = well;
        for (TCell c : PieceCells(piece.Type, piece.X, piece.Y))
            if (w.At(c.X, c.Y) == CellFalling)
                w.Set(c.X, c.Y, CellEmpty);
        int best = piece.X, bestScore = -1000000;
        for (int x = kFirstColumn; x <= kLastColumn; ++x) {
            bool fits = true;
            for (TCell c : PieceCells(piece.Type, x, piece.Y))
                if (!TWell::InPlayArea(c.X, c.Y) || w.At(c.X, c.Y) != CellEmpty)
                    fits = false;
            if (!fits)
                continue;
            int y = piece.Y;
            while (CanFallAny(w, x, y, piece.Type))
                ++y;
            TWell landed = w;
            const auto cells = PieceCells(piece.Type, x, y);
            for (TCell c : cells)
                landed.Set(c.X, c.Y, CellLanded);
            int score = 0;
            for (TCell c : cells) {
                score += c.Y;
                if (c.Y < kBottomRow && landed.At(c.X, c.Y + 1) == CellEmpty)
                    score -= 8;
                bool full = true;
                for (int cx = kFirstColumn; cx <= kLastColumn; ++cx)
                    full = full && landed.At(cx, c.Y) == CellLanded;
                if (full)
                    score += 30;
            }
            if (score > bestScore) {
                bestScore = score;
                best = x;
            }
        }
        return best;
    }

    // --- The replay

    void Mismatch(long round, const std::string& what)
    {
        if (FReplayMismatches < 10)
            std::fprintf(stderr, "replay of round %ld (mode %d) differs from the round: %s\n", round, FOptions.Mode,
                         what.c_str());
        ++FReplayMismatches;
    }

    // The round's replay, written and read back, must play to exactly the round that was played: the same
    // wells, pieces, lines and level, and a finished round must pass the club's verification.
    void CheckReplay(long round)
    {
        const TGameState& s = FCore.State();
        if (FRecorder.Overflowed())
            return Mismatch(round, "the recording overflowed");
        const std::vector<std::uint8_t> bytes = FRecorder.Bytes();
        if (!FOptions.ReplayDir.empty()) {
            char name[64];
            std::snprintf(name, sizeof name, "mode%d-seed%u-round%06ld.zrp", FOptions.Mode, FOptions.Seed, round);
            std::ofstream file(std::filesystem::path(FOptions.ReplayDir) / name, std::ios::binary);
            file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
            if (!file)
                return Mismatch(round, std::string("cannot write ") + name);
        }
        TReplay back;
        std::string reason;
        if (!ReadReplay(bytes, FOptions.Mode, back, reason))
            return Mismatch(round, "its bytes do not read: " + reason);
        if (!(back == FRecorder.Replay()))
            return Mismatch(round, "it reads back as another replay");
        TNullGameView silent;
        TReplayPlayer player(silent, back);
        player.PlayAll();
        const TGameState& r = player.State();
        if (!player.Fault().empty())
            return Mismatch(round, player.Fault());
        if (r.Lines1 != s.Lines1 || r.Lines2 != s.Lines2 || r.Level != s.Level || r.RoundOver != s.RoundOver)
            return Mismatch(round, "lines, level or end");
        if (!(player.Result() == back.Recorded))
            return Mismatch(round, "the recorded result");
        if (!(r.Well1 == s.Well1) || !(r.Well2 == s.Well2) || !SamePiece(r.Piece1, s.Piece1) ||
            !SamePiece(r.Piece2, s.Piece2))
            return Mismatch(round, "wells or pieces");
        // In mode 2 the replay is the round alone, so its counters hold this round's wins only.
        if ((r.Wins1 > 0) != (s.Wins1 > FWinsAtBegin[0]) || (r.Wins2 > 0) != (s.Wins2 > FWinsAtBegin[1]))
            return Mismatch(round, "the winner");
        if (s.RoundOver) {
            const TReplayVerdict verdict = VerifyReplay(bytes, FOptions.Mode);
            if (!verdict.Ok)
                return Mismatch(round, "refused: " + verdict.Reason);
        }
    }

    // --- Invariants

    void Fail(const char* what)
    {
        if (FFailures < 10) {
            const TGameState& s = FCore.State();
            std::fprintf(stderr, "invariant failed after %s: mode %d, tick %ld, lines %d/%d, level %d\n", what,
                         s.GameMode, FTicks, s.Lines1, s.Lines2, s.Level);
        }
        ++FFailures;
    }

    bool InPlay(int player) const
    {
        const TGameState& s = FCore.State();
        if (player == 2 && s.GameMode == 1)
            return false;
        const TPlayerPiece& p = s.PieceOf(player);
        return !p.Dropped && !p.Waiting;
    }

    void Snapshot()
    {
        const TGameState& s = FCore.State();
        FLanded[0] = LandedOf(s.Well1);
        FLanded[1] = LandedOf(s.Well2);
        for (int p = 1; p <= 2; ++p) {
            FWasInPlay[p - 1] = InPlay(p);
            FBefore[p - 1] = s.PieceOf(p);
        }
    }

    // The landed cells of one well after a step must be the cells before, plus the cells of some of the
    // pieces that were in play (before or, after a drop, where they stopped), with every reported row
    // removal taking away a row that was full.
    bool LandedCellsExplained(int wellNo, const TWell& well, const std::vector<int>& removals)
    {
        const TGameState& s = FCore.State();
        const TCellSet actual = LandedOf(well);
        std::vector<std::array<TCell, 3>> candidates;
        for (int p = 1; p <= 2; ++p) {
            if (&s.WellOf(p) != &well)
                continue;
            if (p == 2 && s.GameMode == 1)
                continue;
            const TPlayerPiece& b = FBefore[p - 1];
            const TPlayerPiece& a = s.PieceOf(p);
            if (FWasInPlay[p - 1])
                candidates.push_back(PieceCells(b.Type, b.X, b.Y));
            if (a.Dropped && !FBefore[p - 1].Dropped)
                candidates.push_back(PieceCells(a.Type, a.X, a.Y));
        }
        const int n = static_cast<int>(candidates.size());
        for (int mask = 0; mask < (1 << n); ++mask) {
            TCellSet expected = FLanded[wellNo];
            bool ok = true;
            for (int i = 0; i < n && ok; ++i) {
                if (!(mask & (1 << i)))
                    continue;
                for (TCell c : candidates[i]) {
                    if (expected[Index(c.X, c.Y)] || !TWell::InPlayArea(c.X, c.Y))
                        ok = false;
                    else
                        expected[Index(c.X, c.Y)] = true;
                }
            }
            for (int row : removals) {
                if (!ok)
                    break;
                if (!RowFull(expected, row))
                    ok = false;
                else
                    RemoveRow(expected, row);
            }
            if (ok && expected == actual)
                return true;
        }
        return false;
    }

    void Check(const char* what)
    {
        if (!FOptions.Invariants) {
            FView.Removed.clear();
            return;
        }
        const TGameState& s = FCore.State();
        std::vector<int> removals[2];
        for (auto [picture, row] : FView.Removed)
            removals[picture == TWellPicture::Tab2 ? 1 : 0].push_back(row);
        FView.Removed.clear();

        if (!LandedCellsExplained(0, s.Well1, removals[0]))
            Fail(what);
        if (!LandedCellsExplained(1, s.Well2, removals[1]))
            Fail(what);

        // The scan leaves no full row below row 1.
        for (const TWell* w : {&s.Well1, &s.Well2}) {
            const TCellSet set = LandedOf(*w);
            for (int r = 2; r <= kBottomRow; ++r)
                if (RowFull(set, r))
                    Fail(what);
        }

        // Falling marks: only in mode 3, only in well 1, exactly where the pieces in play are.
        TCellSet pieces{};
        for (int p = 1; p <= 2; ++p) {
            if (!InPlay(p) || s.GameMode != 3)
                continue;
            const TPlayerPiece& pc = s.PieceOf(p);
            for (TCell c : PieceCells(pc.Type, pc.X, pc.Y)) {
                if (!TWell::InPlayArea(c.X, c.Y))
                    Fail(what);
                else if (pieces[Index(c.X, c.Y)] && !s.RoundOver)
                    Fail(what);  // the two pieces overlap
                else
                    pieces[Index(c.X, c.Y)] = true;
            }
        }
        for (int x = 0; x < kWellColumns; ++x)
            for (int y = 0; y < kWellRows; ++y) {
                const bool mark1 = s.Well1.At(x, y) == CellFalling;
                if (s.Well2.At(x, y) == CellFalling)
                    Fail(what);
                if (s.GameMode != 3 && mark1)
                    Fail(what);
                if (s.GameMode == 3) {
                    if (mark1 && !pieces[Index(x, y)])
                        Fail(what);
                    if (!mark1 && pieces[Index(x, y)] && !s.RoundOver)
                        Fail(what);
                }
            }
        // In modes 1 and 2 a piece in play never covers a landed block.
        if (s.GameMode != 3 && !s.RoundOver)
            for (int p = 1; p <= (s.GameMode == 2 ? 2 : 1); ++p) {
                if (!InPlay(p))
                    continue;
                const TPlayerPiece& pc = s.PieceOf(p);
                for (TCell c : PieceCells(pc.Type, pc.X, pc.Y))
                    if (!TWell::InPlayArea(c.X, c.Y) || s.WellOf(p).At(c.X, c.Y) != CellEmpty)
                        Fail(what);
            }

        // Line counters equal the rows removed; the level matches the table.
        if (s.GameMode == 2) {
            if (s.Lines1 != FView.RowsRemoved[1] || s.Lines2 != FView.RowsRemoved[2])
                Fail(what);
            if (s.Level != TableLevel(std::max(s.Lines1, s.Lines2)))
                Fail(what);
        } else {
            if (s.Lines1 != FView.RowsRemoved[1] || s.Lines2 != 0 || FView.RowsRemoved[2] != 0)
                Fail(what);
            if (s.Level != TableLevel(s.Lines1))
                Fail(what);
        }
        if (s.GameRunning && !s.RoundOver && !FView.Tick)
            Fail(what);
        Snapshot();
    }

    TOptions FOptions;
    std::mt19937 FPlayer;
    TSimView FView;
    TRoundRecorder FRecorder;
    TGameCore FCore;
    TCellSet FLanded[2]{};
    TPlayerPiece FBefore[2]{};
    bool FWasInPlay[2] = {false, false};
    int FWinsAtBegin[2] = {0, 0};
    long FTicks = 0, FKeys = 0, FLines = 0, FCapped = 0, FFailures = 0, FReplayMismatches = 0;
    int FMaxLevel = 1;
};

bool ParseNumber(std::string_view text, long& out)
{
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), out);
    return error == std::errc() && end == text.data() + text.size();
}

int Usage()
{
    std::fprintf(stderr,
                 "usage: zandrel-sim --mode 1|2|3 --rounds N --seed N [--max-ticks N] [--replays DIR] "
                 "[--replays-only]\n"
                 "       zandrel-sim --verify-replays DIR\n");
    return 2;
}

// Checks every replay file in the folder as the club server would, in name order.
int VerifyFolder(const std::string& dir)
{
    std::error_code error;
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(dir, error))
        if (entry.is_regular_file())
            files.push_back(entry.path());
    if (error) {
        std::fprintf(stderr, "cannot read %s: %s\n", dir.c_str(), error.message().c_str());
        return 2;
    }
    std::sort(files.begin(), files.end());
    long accepted = 0, refused = 0, lines = 0;
    for (const auto& path : files) {
        std::ifstream file(path, std::ios::binary);
        std::vector<std::uint8_t> bytes;
        // One byte more than a replay may have is enough to refuse it as too large.
        char buffer[65536];
        while (file && bytes.size() <= static_cast<std::size_t>(kMaxReplayBytes)) {
            file.read(buffer, sizeof buffer);
            bytes.insert(bytes.end(), buffer, buffer + file.gcount());
        }
        const TReplayVerdict verdict = VerifyReplay(bytes, 0);
        if (verdict.Ok) {
            ++accepted;
            lines += verdict.Result.Lines1 + verdict.Result.Lines2;
        } else {
            ++refused;
            std::printf("refused %s: %s\n", path.filename().c_str(), verdict.Reason.c_str());
        }
    }
    std::printf("verified=%ld refused=%ld lines=%ld\n", accepted, refused, lines);
    return refused == 0 ? 0 : 1;
}

}  // namespace
}  // namespace zandrel

int main(int argc, char** argv)
{
    using namespace zandrel;
    TOptions o;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--verify-replays" && argc == 3 && i == 1)
            return VerifyFolder(argv[2]);
        if (arg == "--replays-only") {
            o.Invariants = false;
            continue;
        }
        if (arg == "--replays" && i + 1 < argc) {
            o.ReplayDir = argv[++i];
            continue;
        }
        long value = 0;
        if (i + 1 >= argc || !ParseNumber(argv[i + 1], value))
            return Usage();
        ++i;
        if (arg == "--mode" && value >= 1 && value <= 3)
            o.Mode = static_cast<int>(value);
        else if (arg == "--rounds" && value >= 0)
            o.Rounds = value;
        else if (arg == "--seed" && value >= 0 && value <= 0xFFFFFFFFL)
            o.Seed = static_cast<std::uint32_t>(value);
        else if (arg == "--max-ticks" && value > 0)
            o.MaxTicks = value;
        else
            return Usage();
    }
    TSimulator sim(o);
    return sim.Run();
}
