/*
 * Tests of the game core, run through a fixture that owns the state `s`, the `core` acting on it,
 * a `view` that records what the core shows as event strings, and a `random` whose Queue supplies
 * the piece types. Each test starts a round with Begin, given the mode and the types to draw, then
 * shapes the wells with SetRow and Put. It then drives the core through its ticks, keys, landings
 * and timers, and checks the state and the recorded events. In the row strings 'x' is a landed
 * cell, 'o' a falling one and '.' an empty one, with columns 1 to 8 from the left and row 20 at
 * the floor.
 */
#include "game/game_core.h"

#include <gtest/gtest.h>

#include <initializer_list>

#include "tests/game/game_fixture.h"

namespace zandrel {
namespace {

using testing::RowOf;
using testing::SetRow;

// gtest builds a new fixture for every TEST_F, so no state, view event or queued type carries from
// one test to the next.
class GameCoreTest : public testing::TGameFixture {};

// --- Landing and clearing --------------------------------------------------------------------------

TEST_F(GameCoreTest, Rows19And20ClearedInOneLanding)
{
    // The queue gives the current piece first and the preview second, so the column (type 2) falls
    // now and type 1 comes next.
    Begin(1, {2, 1});
    SetRow(s.Well1, 17, "..x.....");
    SetRow(s.Well1, 18, "x.......");
    SetRow(s.Well1, 19, "xxxxxxx.");
    SetRow(s.Well1, 20, "xxxxxxx.");
    Put(1, 2, 8, 20);  // a column in column 8, rows 18 to 20, resting on the floor
    // The tick lands the piece where it rests, which makes rows 19 and 20 full at once.
    core.OnTickTimer();
    EXPECT_EQ(s.Lines1, 2);
    // With rows 19 and 20 gone, row 18 ("x......." plus the piece's top cell at column 8) drops
    // two rows to 20, and row 17 drops to 19.
    EXPECT_EQ(RowOf(s.Well1, 20), "x......x");
    EXPECT_EQ(RowOf(s.Well1, 19), "..x.....");
    EXPECT_EQ(RowOf(s.Well1, 18), "........");
    // Both clears report row 20: once a row is removed the rows above shift down and the same row
    // is checked again.
    EXPECT_EQ(view.With("rows"), (std::vector<std::string>{"rows 1 20", "rows 1 20"}));
    EXPECT_TRUE(view.Has("sound WavDing"));
    // The next piece came in from the preview and was drawn.
    EXPECT_EQ(s.Piece1.Type, 1);
    EXPECT_TRUE(view.Has("piece 1 t1 4,1"));
}

TEST_F(GameCoreTest, TwoFullRowsAroundAPartialOne)
{
    Begin(1, {2, 1});
    SetRow(s.Well1, 17, "...x....");
    SetRow(s.Well1, 18, "xxxxxxx.");
    SetRow(s.Well1, 19, ".xxxxxx.");
    SetRow(s.Well1, 20, "xxxxxxx.");
    Put(1, 2, 8, 20);
    core.LandPiece(1);
    EXPECT_EQ(s.Lines1, 2);
    // Row 20 goes first and the partial row 19 drops onto the floor. The full row 18, now at 19,
    // is then removed, which matches the events "rows 1 20" and "rows 1 19".
    EXPECT_EQ(RowOf(s.Well1, 20), ".xxxxxxx");  // the partial row sits on the floor
    EXPECT_EQ(RowOf(s.Well1, 19), "...x....");
    EXPECT_EQ(RowOf(s.Well1, 18), "........");
    EXPECT_EQ(view.With("rows"), (std::vector<std::string>{"rows 1 20", "rows 1 19"}));
}

TEST_F(GameCoreTest, AFallingCellNeverMakesARowFull)
{
    // Mode 3 puts both players in s.Well1, which is emptied first so that only the cells set here
    // remain.
    Begin(3, {1, 1, 1, 1});
    s.Well1.Clear();
    SetRow(s.Well1, 20, "xxxxxx..");
    Put(2, 2, 8, 20);  // player 2's column fills (8, 20) with falling marks
    Put(1, 2, 7, 20);
    core.LandPiece(1);
    EXPECT_EQ(s.Lines1, 0);
    // Player 2's falling mark stays 'o' in column 8, so row 20 holds seven landed cells and is not
    // cleared.
    EXPECT_EQ(RowOf(s.Well1, 20), "xxxxxxxo");
}

TEST_F(GameCoreTest, LevelAndSoundOfALanding)
{
    // One landing: counters before it, full rows prepared under the piece, and the counters, the
    // single sound event and the quiet flag expected after it.
    struct Case {
        int lines, level, rows;
        int wantLines, wantLevel;
        const char* sound;
        bool quiet;
    };
    // A clear that brings a new level plays WavNewL and waits without starting the quiet period. A
    // clear that keeps the level plays WavDing and turns quiet. A landing that clears nothing
    // plays WavDown.
    const Case cases[] = {
        {6, 1, 2, 8, 2, "sound WavNewL wait", false},  // 6 -> 8 passes 7: a new level, not a ding
        {14, 2, 2, 16, 3, "sound WavNewL wait", false},
        {5, 1, 1, 6, 1, "sound WavDing", true},
        {69, 9, 1, 70, 10, "sound WavNewL wait", false},
        {3, 2, 1, 4, 2, "sound WavDing", true},  // mode 2's shared level never goes down
        {10, 2, 0, 10, 2, "sound WavDown", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.lines << " lines + " << c.rows << " rows");
        Begin(1, {2, 2});
        // Set after Begin, so that the landing adds to the case's own counts rather than to those
        // of a new round.
        s.Lines1 = c.lines;
        s.Level = c.level;
        for (int r = 0; r < c.rows; ++r)
            SetRow(s.Well1, 20 - r, "xxxxxxx.");
        Put(1, 2, 8, 20);
        core.LandPiece(1);
        EXPECT_EQ(s.Lines1, c.wantLines);
        EXPECT_EQ(s.Level, c.wantLevel);
        EXPECT_EQ(view.With("sound"), std::vector<std::string>{c.sound});
        EXPECT_EQ(view.Quiet, c.quiet);
        // The down sound is switched off exactly while the view is quiet.
        EXPECT_EQ(s.DownSoundOn, !c.quiet);
    }
}

TEST_F(GameCoreTest, QuietPeriodAfterAClear)
{
    Begin(1, {2, 2});
    SetRow(s.Well1, 20, "xxxxxxx.");
    Put(1, 2, 8, 20);
    core.LandPiece(1);
    ASSERT_TRUE(view.Quiet);
    auto landQuietly = [&] {
        view.Clear();
        // A piece in the middle of the well clears nothing, so outside the quiet period its
        // landing would play WavDown.
        Put(1, 2, 1, 10);
        core.LandPiece(1);
        return view.Count("sound");
    };
    EXPECT_EQ(landQuietly(), 0);
    // Nine quiet-timer ticks do not end the period; the tenth, below, does.
    for (int i = 0; i < 9; ++i)
        core.OnQuietTimer();
    EXPECT_TRUE(view.Quiet);
    EXPECT_EQ(landQuietly(), 0) << "still within the quiet period";
    core.OnQuietTimer();
    EXPECT_FALSE(view.Quiet);
    EXPECT_EQ(landQuietly(), 1);
    EXPECT_TRUE(view.Has("sound WavDown"));
}

// --- The tick, modes 1 and 2 ------------------------------------------------------------------------

TEST_F(GameCoreTest, TickIntervalsAndFalling)
{
    // StartRound alone only prepares the round: the tick stays off and the start button is offered
    // until BeginPlay.
    s.GameMode = 1;
    core.StartRound(false);
    EXPECT_EQ(view.Interval, 200);
    EXPECT_FALSE(view.Tick);
    EXPECT_TRUE(view.StartButton);
    EXPECT_FALSE(view.ExitToMenuButton);
    random.Queue = {3, 5};
    core.BeginPlay();
    EXPECT_TRUE(view.Tick);
    EXPECT_TRUE(view.PauseItem);
    EXPECT_FALSE(view.StartButton);
    EXPECT_EQ(s.Piece1.Type, 3);
    EXPECT_EQ(s.Piece1.NextType, 5);
    EXPECT_EQ(s.Piece1.Y, 2);
    view.Clear();
    core.OnTickTimer();
    // On each tick the interval is set from the level: 660 here, and 550 once the level is 3.
    EXPECT_EQ(view.Interval, 660);
    EXPECT_EQ(s.Piece1.Y, 3);
    // A step first sets the interval, then erases the cells the piece leaves, then draws it one
    // row lower.
    EXPECT_EQ(view.Events, (std::vector<std::string>{"interval 660", "erase 1 4,2 5,1", "piece 1 t3 4,3"}));
    s.Level = 3;
    core.OnTickTimer();
    EXPECT_EQ(view.Interval, 550);
}

TEST_F(GameCoreTest, ARestingPieceLandsOneTickLaterUnlessSlidFree)
{
    Begin(1, {1, 1});
    SetRow(s.Well1, 20, "xxx.....");
    // Type 1 spans three columns, here 1 to 3 of row 19, resting on the landed cells below.
    Put(1, 1, 1, 19);
    core.OnTickTimer();
    EXPECT_EQ(RowOf(s.Well1, 19), "xxx.....");
    // Slid off its support during the tick it rests, the piece falls on instead of landing.
    s.Well1.Clear();
    SetRow(s.Well1, 20, "xxx.....");
    Put(1, 1, 1, 19);
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(core.FormKeyDown(TGameKey::Right1));
    core.OnTickTimer();
    EXPECT_EQ(s.Piece1.Y, 20);
    EXPECT_EQ(RowOf(s.Well1, 19), "........");
    EXPECT_EQ(RowOf(s.Well1, 20), "xxx.....");
}

TEST_F(GameCoreTest, RoundEndsWhenAPieceCannotEnter)
{
    Begin(1, {1, 1});
    s.TotalScore = 40;
    s.Lines1 = 7;
    SetRow(s.Well1, 1, ".....x..");  // the next type 1 enters at (4..6, 1)
    Put(1, 1, 1, 20);
    // The tick lands the piece on the floor, and the next type 1 cannot enter because (6, 1) is
    // taken.
    core.OnTickTimer();
    EXPECT_TRUE(s.RoundOver);
    EXPECT_FALSE(s.GameRunning);
    EXPECT_FALSE(s.KeysEnabled);
    EXPECT_TRUE(s.EndArmed);
    EXPECT_TRUE(view.ExitToMenuButton);
    EXPECT_FALSE(view.PauseItem);
    EXPECT_TRUE(view.Has("sound WavGut1"));
    EXPECT_FALSE(core.FormKeyDown(TGameKey::Left1));
    view.Clear();
    core.OnTickTimer();
    EXPECT_TRUE(view.Events.empty()) << "the tick no longer drives the game";
    ASSERT_TRUE(core.FinishRound());
    // The final score adds the lines to the running total: 40 + 7 = 47.
    EXPECT_EQ(s.FinalScore, 47);
    EXPECT_FALSE(s.GameInProgress);
    EXPECT_FALSE(core.FinishRound()) << "a game stores one result";
}

// --- Keys -------------------------------------------------------------------------------------------

TEST_F(GameCoreTest, SlidesAndWalls)
{
    Begin(1, {1, 1});
    ASSERT_EQ(s.Piece1.X, 4);
    EXPECT_TRUE(core.FormKeyDown(TGameKey::Left1));
    // Moving one column left erases only (6, 1), the cell the piece no longer covers, and draws it
    // at X 3.
    EXPECT_EQ(view.Events, (std::vector<std::string>{"click", "erase 1 6,1", "piece 1 t1 3,1"}));
    core.FormKeyDown(TGameKey::Left1);
    core.FormKeyDown(TGameKey::Left1);
    view.Clear();
    EXPECT_FALSE(core.FormKeyDown(TGameKey::Left1)) << "against the wall";
    EXPECT_TRUE(view.Events.empty()) << "no click and no change";
    EXPECT_EQ(s.Piece1.X, 1);
    EXPECT_FALSE(core.FormKeyDown(TGameKey::Left2)) << "no player 2 in mode 1";
    EXPECT_FALSE(core.FormKeyDown(TGameKey::None));
    for (int i = 0; i < 5; ++i)
        core.FormKeyDown(TGameKey::Right1);
    // From X 1, five slides reach X 6, where the three-wide piece touches column 8.
    EXPECT_EQ(s.Piece1.X, 6);
    EXPECT_FALSE(core.FormKeyDown(TGameKey::Right1));
}

TEST_F(GameCoreTest, DropRunsDownLandsAtOnceAndLocksTheKeys)
{
    // The column (type 2) enters at X 5 with its bottom cell in row 3, above the gap in row 19.
    Begin(1, {2, 4, 6});
    ASSERT_EQ(s.Piece1.Y, 3);
    SetRow(s.Well1, 20, "xxxxxxx.");
    SetRow(s.Well1, 19, "xxxx.xxx");
    EXPECT_TRUE(core.FormKeyDown(TGameKey::Drop1));
    EXPECT_EQ(s.Piece1.Y, 19);
    // Its bottom cell passes rows 3 to 19, drawn on each row, with the old cells erased on the 16
    // moves. It lands in rows 17 to 19 and fills row 19.
    EXPECT_EQ(view.Count("refresh 1"), 17);  // rows 3 to 19, drawn one by one
    EXPECT_EQ(view.Count("erase"), 16);
    EXPECT_EQ(s.Lines1, 1);
    EXPECT_TRUE(s.Piece1.Dropped);
    view.Clear();
    EXPECT_FALSE(core.FormKeyDown(TGameKey::Left1));
    EXPECT_FALSE(core.FormKeyDown(TGameKey::Drop1));
    EXPECT_TRUE(view.Events.empty());
    core.OnTickTimer();  // brings the next piece without landing again
    EXPECT_EQ(s.Lines1, 1);
    EXPECT_EQ(s.Piece1.Type, 4);
    EXPECT_TRUE(core.FormKeyDown(TGameKey::Left1));

    // A piece that already rests lands in the same key press, where it is.
    s.Well1.Clear();
    SetRow(s.Well1, 20, "x.......");
    // Type 1 at X 1 already rests on (1, 20), so the drop draws it once and lands it at once.
    Put(1, 1, 1, 19);
    view.Clear();
    EXPECT_TRUE(core.FormKeyDown(TGameKey::Drop1));
    EXPECT_EQ(view.Count("refresh"), 1);
    EXPECT_EQ(RowOf(s.Well1, 19), "xxx.....");
}

TEST_F(GameCoreTest, PauseStopsTickAndKeys)
{
    Begin(1, {1, 1});
    core.OnPauseClicked();
    EXPECT_TRUE(s.Paused);
    EXPECT_FALSE(view.Tick);
    EXPECT_TRUE(view.Has("pause on"));
    view.Clear();
    EXPECT_FALSE(core.FormKeyDown(TGameKey::Left1));
    EXPECT_FALSE(core.FormKeyDown(TGameKey::Drop1));
    EXPECT_TRUE(view.Events.empty());
    core.PauseForDialog();  // already paused: no second save of the well pictures
    EXPECT_EQ(view.Count("pause"), 0);
    core.OnPauseClicked();
    EXPECT_FALSE(s.Paused);
    EXPECT_TRUE(view.Tick);
    EXPECT_TRUE(view.Has("pause off"));
    core.PauseForDialog();
    EXPECT_TRUE(s.Paused) << "a dialog over a running game leaves it paused";
}

TEST_F(GameCoreTest, AbandonedGameTakesNoKeys)
{
    Begin(1, {1, 1});
    // Abandoning ends the game, so keys are refused and the tick draws nothing.
    core.AbandonGame();
    EXPECT_FALSE(s.GameInProgress);
    EXPECT_FALSE(view.PauseItem);
    EXPECT_FALSE(core.FormKeyDown(TGameKey::Drop1));
    view.Clear();
    core.OnTickTimer();
    EXPECT_TRUE(view.Events.empty());
}

TEST_F(GameCoreTest, StartRoundMemberData)
{
    s.GameMode = 1;
    s.PlayerSlot = 3;
    s.RoundNo = 4;  // read from the member line by the window
    s.TotalScore = 120;
    s.Lines1 = 9;
    s.Well1.Set(2, 2, CellLanded);
    // RoundNo 4 becomes 5 while the total score is kept; the lines and the well are reset for the
    // new round.
    core.StartRound(false);
    EXPECT_EQ(s.RoundNo, 5);
    EXPECT_EQ(s.TotalScore, 120);
    EXPECT_EQ(s.Lines1, 0);
    EXPECT_EQ(s.Well1, TWell{});
    EXPECT_TRUE(s.GameInProgress);
    EXPECT_TRUE(view.Has("empty"));
    // The new-player slot restarts the count at round 1 and the score at 0.
    s.PlayerSlot = kNewPlayerSlot;
    core.StartRound(false);
    EXPECT_EQ(s.RoundNo, 1);
    EXPECT_EQ(s.TotalScore, 0);
}

// --- Mode 2 -----------------------------------------------------------------------------------------

TEST_F(GameCoreTest, Mode2KeysActOnTheirOwnWells)
{
    // In mode 2 the queue feeds player 1's current and preview types first, then player 2's.
    Begin(2, {1, 1, 2, 2});
    EXPECT_TRUE(core.FormKeyDown(TGameKey::Left2));
    EXPECT_EQ(s.Piece2.X, 4);
    EXPECT_EQ(s.Piece1.X, 4);
    EXPECT_TRUE(view.Has("piece 2 t2 4,3"));
    EXPECT_TRUE(core.FormKeyDown(TGameKey::Drop2));
    // Player 2's column falls alone in its own well to the floor at column 4, and Well1 stays
    // empty.
    EXPECT_EQ(s.Well2.At(4, 20), CellLanded);
    EXPECT_EQ(s.Well1, TWell{});
    EXPECT_TRUE(core.FormKeyDown(TGameKey::Right1));
    EXPECT_EQ(s.Piece1.X, 5);
    EXPECT_TRUE(view.Has("piece 1 t1 5,1"));
}

TEST_F(GameCoreTest, Mode2RoundWonAtThe50thLineAtTheNextSpawn)
{
    Begin(2, {2, 2, 1, 1});
    s.Lines1 = 49;
    SetRow(s.Well1, 20, "xxxxxxx.");
    // The row cleared by this column brings player 1 from 49 to 50 lines.
    Put(1, 2, 8, 5);
    ASSERT_TRUE(core.FormKeyDown(TGameKey::Drop1));
    EXPECT_EQ(s.Lines1, 50);
    EXPECT_FALSE(s.RoundOver) << "the round is won at the next spawn, not at the line";
    const int y2 = s.Piece2.Y;
    core.OnTickTimer();
    EXPECT_TRUE(s.RoundOver);
    EXPECT_EQ(s.Wins1, 1);
    EXPECT_EQ(s.Wins2, 0);
    EXPECT_EQ(s.Piece2.Y, y2 + 1) << "player 2's step still runs in that tick";
    EXPECT_TRUE(view.StartButton);
    EXPECT_FALSE(view.ExitToMenuButton);
    EXPECT_TRUE(view.Has("sound WavGut1"));
    EXPECT_FALSE(s.GameRunning);

    // "To begin" starts the next round of the match with the counters kept.
    random.Queue = {1, 1, 1, 1};
    // The next round of the match keeps the win counters and resets the lines and the well.
    core.BeginPlay();
    EXPECT_EQ(s.RoundNo, 2);
    EXPECT_EQ(s.Wins1, 1);
    EXPECT_EQ(s.Lines1, 0);
    EXPECT_EQ(s.Well1, TWell{});
    EXPECT_TRUE(s.KeysEnabled);
    EXPECT_TRUE(s.GameRunning);
}

TEST_F(GameCoreTest, Mode2BothCountersInOneTick)
{
    Begin(2, {1, 1, 1, 1});
    // Row 1 columns 4 to 6 is where type 1 enters. With both pieces marked dropped, the tick
    // brings the next pieces, and neither can enter.
    for (TWell* w : {&s.Well1, &s.Well2})
        SetRow(*w, 1, "...xxx..");
    s.Piece1.Dropped = true;
    s.Piece2.Dropped = true;
    core.OnTickTimer();
    // A blocked entry credits the other player, so each blocked player gives the other one win.
    EXPECT_EQ(s.Wins1, 1);
    EXPECT_EQ(s.Wins2, 1);
    EXPECT_EQ(view.Count("info"), 2);
}

TEST_F(GameCoreTest, Mode2OneRoundWinsAPlayerOnlyOnce)
{
    // Player 1 reached 50 lines; player 2's piece cannot enter in the same tick: both ends name player 1.
    Begin(2, {1, 1, 1, 1});
    s.Lines1 = 50;
    SetRow(s.Well2, 1, "...xxx..");
    s.Piece1.Dropped = true;
    s.Piece2.Dropped = true;
    core.OnTickTimer();
    EXPECT_EQ(s.Wins1, 1);
    EXPECT_EQ(s.Wins2, 0);
}

TEST_F(GameCoreTest, Mode2MatchOverOffersOnlyTheExit)
{
    Begin(2, {1, 1, 1, 1});
    // The tick's two ends raise these counts to 3 and 2, after which only the exit to the menu is
    // offered.
    s.Wins1 = 2;
    s.Wins2 = 1;
    for (TWell* w : {&s.Well1, &s.Well2})
        SetRow(*w, 1, "...xxx..");
    s.Piece1.Dropped = true;
    s.Piece2.Dropped = true;
    core.OnTickTimer();
    EXPECT_EQ(s.Wins2, 2);
    EXPECT_EQ(s.Wins1, 3);
    EXPECT_TRUE(view.Has("sound WavGut2"));
    EXPECT_FALSE(view.StartButton) << "the earlier end of the tick offered a next round of a finished match";
    EXPECT_TRUE(view.ExitToMenuButton);
    EXPECT_TRUE(s.EndArmed);
}

}  // namespace
}  // namespace zandrel
