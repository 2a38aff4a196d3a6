/*
 * Tests recording and checking played rounds: the piece generator's fixed sequences, the byte
 * format written and read by WriteReplay and ReadReplay, and the full path from a live round to a
 * replay. TRecordedRound drives a TGameCore through a TRoundRecorder, which gives the core its
 * pieces and logs the keys that acted and the ticks. The resulting replay is then played again by
 * TReplayPlayer or judged by VerifyReplay, and both must reach the live round's result. The
 * refusal tests damage good bytes or a good replay and check the exact reason returned.
 */
#include "game/replay.h"

#include <gtest/gtest.h>

#include <array>
#include <map>
#include <memory>
#include <vector>

#include "game/null_game_view.h"
#include "game/piece_generator.h"
#include "game/replay_player.h"
#include "game/round_recorder.h"

namespace zandrel {
namespace {

using TBytes = std::vector<std::uint8_t>;

// Only the kind is given, so the key and tick count are left at their defaults.
TReplayEvent BeginEvent()
{
    return {TReplayEventKind::Begin};
}
// A run of n ticks in a row, stored as one event with a count.
TReplayEvent TicksEvent(std::uint32_t n)
{
    return {TReplayEventKind::Ticks, TGameKey::None, n};
}
// A key press carries no ticks, so its count is 0.
TReplayEvent KeyEvent(TGameKey key)
{
    return {TReplayEventKind::Key, key, 0};
}

// Puts a valid checksum back after a test changed bytes, so that the check under test is the one that refuses.
void Reseal(TBytes& bytes)
{
    // The checksum covers everything but the last 4 bytes and is written low byte first (i = 0
    // takes crc >> 0), so the buffer must hold at least 4 bytes.
    const std::uint32_t crc = Crc32(std::span(bytes).first(bytes.size() - 4));
    for (int i = 0; i < 4; ++i)
        bytes[bytes.size() - 4 + i] = static_cast<std::uint8_t>(crc >> (8 * i));
}

// Turns a successful read into the word "accepted", so one string comparison covers both outcomes.
std::string ReasonOf(const TBytes& bytes, int expectedMode = 0)
{
    TReplay out;
    std::string reason;
    if (ReadReplay(bytes, expectedMode, out, reason))
        return "accepted";
    return reason;
}

// --- The piece generator --------------------------------------------------------------------------

TEST(PieceGeneratorTest, IsThePublishedPcg32)
{
    // The reference outputs of PCG32 seeded with state 42, stream 54 (pcg32-demo): the generator gives the same
    // sequence whatever the compiler and library.
    TPieceGenerator g;
    g.Seed(42, 54);
    const std::array<std::uint32_t, 6> expected = {0xa15c02b7, 0x7b47f409, 0xba1d3330,
                                                   0x83d2f293, 0xbfa4784b, 0xcbed606e};
    for (std::uint32_t e : expected)
        EXPECT_EQ(g.Next32(), e);
}

// Seed 1 must give exactly this list of 16; seeding again must restart it, and seed 2 must give a
// different 16.
TEST(PieceGeneratorTest, SameSeedSamePiecesEverywhere)
{
    // Pinned: a change here changes every recorded round, and needs a new rules version.
    TPieceGenerator g(1);
    std::vector<int> pieces;
    for (int i = 0; i < 16; ++i)
        pieces.push_back(g.NextPiece());
    EXPECT_EQ(pieces, (std::vector<int>{3, 6, 3, 2, 4, 3, 6, 5, 6, 5, 6, 4, 4, 3, 2, 5}));
    g.Seed(1);
    EXPECT_EQ(g.NextPiece(), 3);  // seeding again restarts the round's sequence
    TPieceGenerator other(2);
    std::vector<int> otherPieces;
    for (int i = 0; i < 16; ++i)
        otherPieces.push_back(other.NextPiece());
    EXPECT_NE(otherPieces, pieces);
}

TEST(PieceGeneratorTest, EveryTypeEquallyOften)
{
    TPieceGenerator g(12345);
    std::map<int, int> counts;
    const int draws = 60000;
    for (int i = 0; i < draws; ++i)
        counts[g.NextPiece()] += 1;
    // With 6 keys, first 1 and last 6, the drawn types are exactly 1 to 6 with none missing.
    ASSERT_EQ(counts.size(), 6u);
    EXPECT_EQ(counts.begin()->first, 1);
    EXPECT_EQ(counts.rbegin()->first, 6);
    for (auto [type, n] : counts)  // 10000 expected; 5 standard deviations is about 460
        EXPECT_NEAR(n, draws / 6, 500) << "type " << type;
}

// --- The format -----------------------------------------------------------------------------------

TReplay SmallReplay()
{
    // The Recorded totals agree with the events: 133 ticks is 3 + 130 and the 3 keys are the three
    // key events.
    TReplay r;
    r.Mode = 1;
    r.Seed = 0x0102030405060708ULL;
    r.Events = {
        BeginEvent(),   TicksEvent(3), KeyEvent(TGameKey::Left1), KeyEvent(TGameKey::Drop1), KeyEvent(TGameKey::Right1),
        TicksEvent(130)};
    r.Recorded = {133, 3, 2, 0, 1, true};
    return r;
}

// Any change in what WriteReplay emits for this replay fails here, and reading the bytes back must
// give an equal replay.
TEST(ReplayFormatTest, BytesArePinned)
{
    const TBytes expected = {0x5a, 0x52, 0x50, 0x4c, 0x01, 0x01, 0x00, 0x01, 0x08, 0x07, 0x06, 0x05,
                             0x04, 0x03, 0x02, 0x01, 0x80, 0x02, 0x4b, 0x50, 0x3f, 0x3f, 0x01, 0xff,
                             0x85, 0x01, 0x03, 0x02, 0x00, 0x01, 0x01, 0x21, 0x5a, 0x9f, 0xe5};
    const TBytes bytes = WriteReplay(SmallReplay());
    EXPECT_EQ(bytes, expected);
    TReplay back;
    std::string reason;
    ASSERT_TRUE(ReadReplay(bytes, 1, back, reason)) << reason;
    EXPECT_EQ(back, SmallReplay());
}

// The counts sit on both sides of 64 and 128, plus one large run, and each appears twice so
// Recorded.Ticks is 2n.
TEST(ReplayFormatTest, TickRunsAtTheEdgesOfAByte)
{
    for (std::uint32_t n : {1u, 63u, 64u, 65u, 128u, 129u, 5000u}) {
        TReplay r;
        r.Mode = 3;
        r.Events = {BeginEvent(), TicksEvent(n), KeyEvent(TGameKey::Drop2), TicksEvent(n)};
        r.Recorded = {2 * n, 1, 0, 0, 1, false};
        TReplay back;
        std::string reason;
        ASSERT_TRUE(ReadReplay(WriteReplay(r), 3, back, reason)) << n << ": " << reason;
        EXPECT_EQ(back, r) << n;
    }
}

// Every prefix, from empty to one byte short, must be refused; a 20-byte prefix must give the
// truncation reason itself.
TEST(ReplayFormatTest, EveryTruncationIsRefused)
{
    const TBytes bytes = WriteReplay(SmallReplay());
    for (std::size_t n = 0; n < bytes.size(); ++n) {
        const TBytes cut(bytes.begin(), bytes.begin() + static_cast<long>(n));
        const std::string reason = ReasonOf(cut);
        EXPECT_NE(reason, "accepted") << n;
    }
    EXPECT_EQ(ReasonOf(TBytes(bytes.begin(), bytes.begin() + 20)), "replay truncated");
}

// Each case edits SmallReplay's bytes at one place. Reseal restores the checksum so that the
// content check named in the case is the one that refuses; the flipped-bit and trailing-byte cases
// keep the old checksum.
TEST(ReplayFormatTest, BadDataIsRefusedWithItsReason)
{
    struct TCase {
        const char* Name;
        void (*Change)(TBytes&);
        bool Reseal;
        const char* Reason;
    };
    const TCase cases[] = {
        {"magic", [](TBytes& b) { b[0] = 'X'; }, true, "not a replay"},
        {"format version", [](TBytes& b) { b[4] = 2; }, true, "replay format version 2 not supported"},
        {"rules version", [](TBytes& b) { b[5] = 2; }, true, "replay of rules version 2, this game plays 1"},
        {"unknown mode", [](TBytes& b) { b[7] = 4; }, true, "replay of unknown mode 4"},
        {"key before the begin", [](TBytes& b) { std::swap(b[16], b[18]); }, true,
         "replay events out of order: input before the begin"},
        {"second begin", [](TBytes& b) { b[17] = 0x80; }, true, "replay events out of order: a second begin"},
        {"tick run split", [](TBytes& b) { b[20] = 0x00; }, true,
         "replay events out of order: a tick run split in two"},
        {"key pair split", [](TBytes& b) { b[18] = 0x48; }, true,
         "replay events out of order: a key pair split in two"},
        {"unknown key", [](TBytes& b) { b[19] = 0x78; }, true, "unknown key in replay"},
        {"unknown event", [](TBytes& b) { b[17] = 0x90; }, true, "unknown replay event"},
        {"player 2 in mode 1", [](TBytes& b) { b[19] = 0x60; }, true, "replay of mode 1 with keys of a second player"},
        {"counts", [](TBytes& b) { b[26] = 4; }, true, "replay counts differ from its events"},
        {"level", [](TBytes& b) { b[29] = 11; }, true, "replay result malformed"},
        {"overlong varint",
         [](TBytes& b) {
             // Replaces the single byte at index 26 with a two-byte encoding that is longer than
             // needed.
             b.insert(b.begin() + 27, {0x82, 0x00});
             b.erase(b.begin() + 26);
         },
         true, "replay result malformed"},
        {"flipped bit", [](TBytes& b) { b[9] ^= 0x01; }, false, "replay checksum wrong"},
        {"trailing byte", [](TBytes& b) { b.push_back(0); }, false, "bytes after the end of the replay"},
    };
    for (const TCase& c : cases) {
        // Each case starts from fresh bytes, so no edit carries over into the next case.
        TBytes bytes = WriteReplay(SmallReplay());
        c.Change(bytes);
        if (c.Reseal)
            Reseal(bytes);
        EXPECT_EQ(ReasonOf(bytes), c.Reason) << c.Name;
    }
    // A good replay is refused when a different mode is expected; an empty buffer has a reason of
    // its own.
    EXPECT_EQ(ReasonOf(WriteReplay(SmallReplay()), 3), "replay of mode 1, not mode 3");
    EXPECT_EQ(ReasonOf({}), "no replay");
}

TEST(ReplayFormatTest, OversizedAndOverlongAreRefusedEarly)
{
    // The bytes are all 0x3f and would fail any header check, so getting the size reason shows
    // that the size is checked first.
    EXPECT_EQ(ReasonOf(TBytes(kMaxReplayBytes + 1, 0x3f)), "replay too large");
    // Within the size limit, full tick runs add up past the longest round long before the end.
    TBytes bytes = WriteReplay(SmallReplay());
    // The bytes are not resealed, so this reason also shows that the length limit is checked
    // before the checksum.
    bytes.insert(bytes.begin() + 17, kMaxRoundTicks / 64 + 2, 0x3f);
    EXPECT_EQ(ReasonOf(bytes), "replay longer than the longest round allowed");
}

// --- Recording and playing again -------------------------------------------------------------------

// A round recorded through the hooks the window uses: keys from a script at given ticks, until the round ends.
struct TRecordedRound {
    // View and Recorder are declared before Core, so both are built before Core's initialiser uses
    // them; the core draws its pieces from the recorder's source.
    TNullGameView View;
    TRoundRecorder Recorder;
    TGameCore Core{View, Recorder.PieceSource()};

    // The mode must be set before Play calls StartRound.
    explicit TRecordedRound(int mode) { Core.State().GameMode = mode; }

    // Keys listed for tick t are pressed just before that tick; the loop stops when the recorder
    // reports the end or after maxTicks ticks.
    void Play(std::uint64_t seed, const std::map<int, std::vector<TGameKey>>& keysBeforeTick, int maxTicks = 5000)
    {
        Core.StartRound(false);
        Recorder.Begin(Core, seed);
        for (int tick = 0; tick < maxTicks && !Recorder.Ended(); ++tick) {
            if (auto it = keysBeforeTick.find(tick); it != keysBeforeTick.end())
                for (TGameKey k : it->second)
                    Recorder.Key(Core, k);
            Recorder.Tick(Core);
        }
    }
};

TEST(ReplayTest, ARecordedRoundPlaysAgainToTheSameRoundInEveryMode)
{
    using K = TGameKey;
    // Every third tick presses keys of both players, so in mode 1 the player 2 keys do nothing and
    // must not reach the replay.
    for (int mode = 1; mode <= 3; ++mode) {
        TRecordedRound live(mode);
        std::map<int, std::vector<K>> keys;
        for (int t = 0; t < 400; t += 3)
            keys[t] = {K::Left1, K::Left1, K::Left2, K::Drop1, K::Right2, K::Drop2};
        live.Play(1000 + mode, keys);
        ASSERT_TRUE(live.Recorder.Ended()) << mode;
        const TReplay& replay = live.Recorder.Replay();

        // The player gets a fresh view and only the replay, so a match in lines, level and wells
        // comes from replaying alone.
        TNullGameView view;
        TReplayPlayer player(view, replay);
        player.PlayAll();
        EXPECT_EQ(player.Fault(), "") << mode;
        const TGameState& a = live.Core.State();
        const TGameState& b = player.State();
        EXPECT_EQ(b.Lines1, a.Lines1);
        EXPECT_EQ(b.Lines2, a.Lines2);
        EXPECT_EQ(b.Level, a.Level);
        EXPECT_TRUE(b.Well1 == a.Well1 && b.Well2 == a.Well2) << mode;
        EXPECT_EQ(player.Result(), replay.Recorded) << mode;
        // Only the keys that acted were kept: a key of player 2 in mode 1 never reaches the replay.
        for (const TReplayEvent& e : replay.Events) {
            if (mode == 1 && e.Kind == TReplayEventKind::Key) {
                EXPECT_EQ(PlayerOfKey(e.Key), 1);
            }
        }
        // VerifyReplay works from the recorder's bytes, so this also covers writing and reading
        // the format.
        const TReplayVerdict verdict = VerifyReplay(live.Recorder.Bytes(), mode);
        EXPECT_TRUE(verdict.Ok) << mode << ": " << verdict.Reason;
        EXPECT_EQ(verdict.Result, replay.Recorded);
    }
}

// A watch window plays one tick per firing of its timer, waiting what the game's timer waited.
// Plays a mode 1 round in which each piece goes where it lands lowest (and, with drop, is dropped at once), so
// rows fill and the levels come. beforeTick(t) may press keys of its own first; levelsAfter gets the level after
// each tick and intervals what the game's timer waited after each tick.
template <typename TBeforeTick>
void PlayLowest(TRecordedRound& live, std::uint64_t seed, bool drop, TBeforeTick beforeTick,
                std::vector<int>* levelsAfter, std::vector<long>* intervals)
{
    TGameCore& core = live.Core;
    // A reference, so p follows Piece1 as keys and ticks move it.
    const TPlayerPiece& p = core.State().Piece1;
    core.StartRound(false);
    live.Recorder.Begin(core, seed);
    for (int t = 0; t < 5000 && !live.Recorder.Ended(); ++t) {
        beforeTick(t);
        if (p.KeysOn && !p.Dropped) {
            // Each column where the piece fits at its current height is let fall as far as it can;
            // the deepest landing wins, and ties keep the leftmost because the test is strict.
            // With no fitting column, target stays at p.X.
            int target = p.X, lowest = 0;
            for (int x = kFirstColumn; x <= kLastColumn; ++x) {
                bool fits = true;
                for (TCell c : PieceCells(p.Type, x, p.Y))
                    fits = fits && TWell::InPlayArea(c.X, c.Y) && core.State().Well1.At(c.X, c.Y) == CellEmpty;
                int y = p.Y;
                while (fits && CanFallAny(core.State().Well1, x, y, p.Type))
                    ++y;
                if (fits && y > lowest) {
                    lowest = y;
                    target = x;
                }
            }
            // Stops when Key reports that a press did nothing, so a blocked piece cannot loop
            // forever.
            while (p.X != target && live.Recorder.Key(core, p.X < target ? TGameKey::Right1 : TGameKey::Left1)) {}
            if (drop)
                live.Recorder.Key(core, TGameKey::Drop1);
        }
        // The interval of the current level is taken before the tick runs.
        if (intervals != nullptr)
            intervals->push_back(LevelIntervals[core.State().Level]);
        live.Recorder.Tick(core);
        if (levelsAfter != nullptr)
            levelsAfter->push_back(core.State().Level);
    }
}

// The wait is read before each step and summed, so DurationMs must equal the total of the waits of
// the ticks played.
TEST(ReplayTest, SteppingTickByTickPlaysTheSameRoundAtTheGamesPace)
{
    TRecordedRound live(1);
    std::vector<long> liveIntervals;
    PlayLowest(
        live, 31, true, [](int) {}, nullptr, &liveIntervals);
    ASSERT_TRUE(live.Recorder.Ended());
    const TReplay& replay = live.Recorder.Replay();

    TNullGameView view;
    TReplayPlayer player(view, replay);
    EXPECT_EQ(player.NextTickMs(), kFirstTickInterval);
    long ticks = 0;
    long elapsed = 0;
    while (true) {
        // Read before StepToTick, which changes it; a failed step ends the loop without adding its
        // wait.
        const long wait = player.NextTickMs();
        if (!player.StepToTick())
            break;
        elapsed += wait;
        ASSERT_LT(ticks, static_cast<long>(liveIntervals.size()));
        EXPECT_EQ(player.NextTickMs(), liveIntervals[ticks]) << "after tick " << ticks;
        ++ticks;
    }
    EXPECT_EQ(player.Fault(), "");
    EXPECT_EQ(ticks, static_cast<long>(replay.Recorded.Ticks));
    EXPECT_EQ(player.DurationMs(), elapsed);
    EXPECT_EQ(player.Result(), replay.Recorded);
    EXPECT_GT(replay.Recorded.Level, 1);
}

// The level-up sound holds the game for a second; keys pressed meanwhile arrive in the gap after it, so that
// gap may hold a second's more keys. Anywhere else the same burst is faster than a hand. The pieces land by
// the tick here, so the level rises in a tick and the next piece is free to slide while the sound plays.
TEST(ReplayTest, KeysThatQueuedBehindTheLevelUpSoundAreHumanlyPossible)
{
    // A plain run at seed 31 finds the first tick whose level differs from the one before; for
    // levels {1, 1, 1, 2} rise is 3.
    std::vector<int> levels;
    {
        TRecordedRound plain(1);
        PlayLowest(
            plain, 31, false, [](int) {}, &levels, nullptr);
    }
    int rise = 1;
    while (rise < static_cast<int>(levels.size()) && levels[rise] == levels[rise - 1])
        ++rise;
    ASSERT_LT(rise, static_cast<int>(levels.size())) << "the level never rose";

    // 50 slides back and forth in one gap: more than the 34 of a level 1 tick, fewer than 34 + 40.
    auto burstBefore = [](int tickNo) {
        auto live = std::make_unique<TRecordedRound>(1);
        TRecordedRound& r = *live;
        PlayLowest(
            r, 31, false,
            [&r, tickNo](int t) {
                if (t != tickNo)
                    return;
                int acted = 0;
                for (int i = 0; i < 25; ++i) {
                    const bool atLeftWall = r.Core.State().Piece1.X == kFirstColumn;
                    acted += r.Recorder.Key(r.Core, atLeftWall ? TGameKey::Right1 : TGameKey::Left1);
                    acted += r.Recorder.Key(r.Core, atLeftWall ? TGameKey::Left1 : TGameKey::Right1);
                }
                EXPECT_EQ(acted, 50) << "before tick " << t;
            },
            nullptr, nullptr);
        EXPECT_TRUE(r.Recorder.Ended());
        return VerifyReplay(r.Recorder.Bytes(), 1);
    };
    // The gap right after the rise is allowed the burst, while the same burst before tick 2
    // exceeds the 34-key limit of a 660 ms tick.
    const TReplayVerdict afterRise = burstBefore(rise + 1);
    EXPECT_TRUE(afterRise.Ok) << afterRise.Reason;
    const TReplayVerdict early = burstBefore(2);
    EXPECT_EQ(early.Reason,
              "inputs faster than a hand: player 1 pressed more than 34 keys in one tick of 660 ms, "
              "after tick 2");
}

TEST(ReplayTest, TheNextRoundOfAMatchIsAReplayOfItsOwn)
{
    TRecordedRound live(2);
    // With no keys, the first round ends with exactly one win recorded.
    live.Play(5, {});
    ASSERT_TRUE(live.Recorder.Ended());
    ASSERT_EQ(live.Core.State().Wins1 + live.Core.State().Wins2, 1);
    // "To begin" again: the core starts the match's next round itself; the recorder starts a new replay.
    live.Recorder.Begin(live.Core, 6);
    EXPECT_EQ(live.Recorder.Replay().Events.size(), 1u);
    for (int t = 0; t < 5000 && !live.Recorder.Ended(); ++t)
        live.Recorder.Tick(live.Core);
    ASSERT_TRUE(live.Recorder.Ended());
    const TReplayVerdict verdict = VerifyReplay(live.Recorder.Bytes(), 2);
    ASSERT_TRUE(verdict.Ok) << verdict.Reason;
    EXPECT_EQ(static_cast<int>(verdict.Result.Lines1), live.Core.State().Lines1);
    EXPECT_EQ(verdict.Seed, 6u);
}

TEST(ReplayTest, NothingIsRecordedOutsideTheRound)
{
    TRecordedRound live(1);
    live.Core.StartRound(false);
    live.Recorder.Tick(live.Core);  // before "To begin": the tick is not running
    // No round is recorded until Begin runs; after the end, neither Tick nor Key changes the
    // replay.
    EXPECT_FALSE(live.Recorder.HasRound());
    live.Play(9, {});
    ASSERT_TRUE(live.Recorder.Ended());
    const TReplay before = live.Recorder.Replay();
    live.Recorder.Tick(live.Core);
    live.Recorder.Key(live.Core, TGameKey::Left1);
    EXPECT_EQ(live.Recorder.Replay(), before);
}

TEST(ReplayTest, VerificationRefusesWhatNoRealRoundGives)
{
    TRecordedRound live(1);
    live.Play(77, {{0, {TGameKey::Left1}}});
    ASSERT_TRUE(live.Recorder.Ended());
    const TReplay genuine = live.Recorder.Replay();
    ASSERT_TRUE(VerifyReplay(WriteReplay(genuine), 1).Ok);

    struct TCase {
        const char* Name;
        void (*Change)(TReplay&);
        const char* Reason;
    };
    // Each case edits the decoded replay and writes it again, keeping the counts in step, so the
    // format checks pass and only playing the round refuses it.
    const TCase cases[] = {
        {"one line more", [](TReplay& r) { r.Recorded.Lines1 += 1; }, "replay result differs from the round's"},
        {"another level", [](TReplay& r) { r.Recorded.Level += 1; }, "replay result differs from the round's"},
        {"not ended",
         [](TReplay& r) {
             // Shortening the last tick run by one leaves the round unfinished.
             r.Events.back().Ticks -= 1;
             r.Recorded.Ticks -= 1;
             r.Recorded.RoundOver = false;
         },
         "replay of a round that did not end"},
        {"tick after the end",
         [](TReplay& r) {
             r.Events.back().Ticks += 1;
             r.Recorded.Ticks += 1;
         },
         "replay does not play: a tick after the round ended"},
        {"a drop twice",
         [](TReplay& r) {
             // The second drop has nothing left to drop, so it is a key that did nothing.
             r.Events.insert(r.Events.begin() + 2, {KeyEvent(TGameKey::Drop1), KeyEvent(TGameKey::Drop1)});
             r.Recorded.Keys += 2;
         },
         "replay does not play: a key that did nothing, after tick 0"},
        {"faster than a hand",
         [](TReplay& r) {
             // Before the first tick (200 ms): 200 / 25 + 8 = 16 keys at most.
             for (int i = 0; i < 9; ++i)
                 r.Events.insert(r.Events.begin() + 2, {KeyEvent(TGameKey::Right1), KeyEvent(TGameKey::Left1)});
             // The genuine replay already has a Left1 before tick 0, so 1 + 18 = 19 keys come
             // before that tick, over the limit of 16.
             r.Recorded.Keys += 18;
         },
         "inputs faster than a hand: player 1 pressed more than 16 keys in one tick of 200 ms, after tick 0"},
    };
    for (const TCase& c : cases) {
        TReplay r = genuine;
        c.Change(r);
        EXPECT_EQ(VerifyReplay(WriteReplay(r), 1).Reason, c.Reason) << c.Name;
    }
    EXPECT_EQ(VerifyReplay(WriteReplay(genuine), 3).Reason, "replay of mode 1, not mode 3");
}

TEST(ReplayTest, KeyLimitFollowsTheTickOfTheLevel)
{
    // For 660 ms, 660 / 25 rounds down to 26, and 26 + 8 = 34.
    EXPECT_EQ(KeyLimitForGap(kFirstTickInterval), 16);
    EXPECT_EQ(KeyLimitForGap(LevelIntervals[1]), 34);
    EXPECT_EQ(KeyLimitForGap(LevelIntervals[10]), 14);
    // The size limit holds the longest round with every key the limits allow.
    EXPECT_GE(kMaxRoundTicks * LevelIntervals[10], kMaxRoundMs - LevelIntervals[10]);
}

}  // namespace
}  // namespace zandrel
