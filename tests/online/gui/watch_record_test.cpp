// Watching a world record: the viewer fetches a record's round when its row is clicked, and the watch window
// plays it on the game screen to the very picture and lines the live round ended with, at the game's pace.

#include "online/gui/watch_record.h"

#include <QApplication>
#include <QTimer>

#include "game/game_screen_layout.h"
#include "game/gui/game_screen.h"
#include "game/replay_player.h"
#include "game/round_recorder.h"
#include "gui_test_support.h"
#include "online/gui/world_top_ten.h"
#include "online/replay_text.h"
#include "tests/game/staircase_round.h"
#include "tests/online/gui/record_windows_fixture.h"
#include "ui/gui/super_button.h"

namespace zandrel::testing {
namespace {

// A live round of mode 1 on the game screen, its keys and ticks through the recorder as the game window
// gives them: each piece steered to the next of a round of columns and dropped, until the well is full. On
// this seed it clears lines, so the watch has rows to remove from its picture too.
struct LiveRound {
    LiveRound()
    {
        Screen.PlaceForMode(1, GameScreenLayout(1));
        core.State().GameMode = 1;
        core.StartRound(false);
        recorder.Begin(core, 107);
        test::PlayStaircaseRound(recorder, core);
        EXPECT_TRUE(recorder.Ended());
        EXPECT_GT(core.State().Lines1, 0);
    }
    TGameScreen Screen;
    TRoundRecorder recorder;
    TGameCore core{Screen.Painter(), recorder.PieceSource()};
};

class WatchRecordTest : public RecordWindowsTest {};

TEST_F(WatchRecordTest, PlaysTheRoundToItsEndWithTheLiveRoundsLinesAndWellAtTheGamesPace)
{
    LiveRound live;
    const TReplay& replay = live.recorder.Replay();
    TWatchRecordWindow watch(replay, QStringLiteral("Ann"));
    watch.show();
    EXPECT_EQ(watch.size(), QSize(760, 540));
    EXPECT_FALSE(watch.Screen->StartButton->isVisible());
    EXPECT_TRUE(watch.StepTimer->isActive());

    long waited = 0;
    int steps = 0;
    do {
        waited += watch.NextDelayMs();
        ++steps;
    } while (watch.StepOnce());
    ASSERT_TRUE(watch.Finished());
    EXPECT_TRUE(watch.Player().Fault().empty()) << watch.Player().Fault();
    const TGameState& end = watch.Player().State();
    EXPECT_TRUE(end.RoundOver);
    EXPECT_EQ(end.Lines1, live.core.State().Lines1);
    EXPECT_EQ(end.Level, live.core.State().Level);
    // What the screen shows, not only what the rules counted: the well and the level panel as the live round
    // left them.
    EXPECT_EQ(watch.Screen->ImageTab1->Canvas(), live.Screen.ImageTab1->Canvas());
    EXPECT_EQ(watch.Screen->ImageLev1->Canvas(), live.Screen.ImageLev1->Canvas());
    // The game's own pace: the waits add up to the round's play time (each gap shared out in whole ms).
    const long played = watch.Player().DurationMs();
    EXPECT_LE(waited, played);
    EXPECT_GE(waited, played - steps);
    EXPECT_FALSE(watch.PauseButton->isEnabled());
    EXPECT_FALSE(watch.FasterButton->isEnabled());
}

TEST_F(WatchRecordTest, FasterPauseAndBackDoWhatTheySay)
{
    LiveRound live;
    TWatchRecordWindow watch(live.recorder.Replay(), QStringLiteral("Ann"));
    watch.show();
    for (int i = 0; i < 40; ++i)
        watch.StepOnce();
    EXPECT_EQ(watch.NormalButton->text(), "Normal speed");
    EXPECT_FALSE(watch.NormalButton->isEnabled());
    const int normal = watch.NextDelayMs();

    watch.FasterButton->click();
    EXPECT_EQ(watch.Speed(), kWatchFasterFactor);
    EXPECT_EQ(watch.StepTimer->interval(), std::max(1, normal / kWatchFasterFactor));
    EXPECT_TRUE(watch.NormalButton->isEnabled());
    EXPECT_FALSE(watch.FasterButton->isEnabled());

    const QImage before = watch.Screen->ImageTab1->Canvas();
    watch.PauseButton->click();
    EXPECT_TRUE(watch.Paused());
    EXPECT_FALSE(watch.StepTimer->isActive());
    EXPECT_EQ(watch.PauseButton->text(), "Resume");
    EXPECT_NE(watch.Screen->ImageTab1->Canvas(), before);  // the pause picture over the well
    watch.PauseButton->click();
    EXPECT_FALSE(watch.Paused());
    EXPECT_TRUE(watch.StepTimer->isActive());
    EXPECT_EQ(watch.Screen->ImageTab1->Canvas(), before);

    watch.NormalButton->click();
    EXPECT_EQ(watch.StepTimer->interval(), normal);
    watch.BackButton->click();
    EXPECT_FALSE(watch.isVisible());
    EXPECT_EQ(watch.result(), QDialog::Accepted);
}

TEST_F(WatchRecordTest, TheButtonsSpeakTheChosenLanguage)
{
    Language = 1;
    LiveRound live;
    TWatchRecordWindow watch(live.recorder.Replay(), QStringLiteral("Анна"));
    EXPECT_EQ(watch.NormalButton->text(), QString::fromUtf8("Обычная скорость"));
    EXPECT_EQ(watch.FasterButton->text(), QString::fromUtf8("Быстрее"));
    EXPECT_EQ(watch.PauseButton->text(), QString::fromUtf8("Пауза"));
    EXPECT_EQ(watch.BackButton->text(), QString::fromUtf8("Назад"));
}

TEST_F(WatchRecordTest, AClickOnARecordWatchesItsRoundOrSaysWhyNot)
{
    LiveRound live;
    replies.Records[3] =
        "$1 17 250 Ann 1-007 Riga W 3.1 # #*$2 9 180 Bob 2-003 Oslo M 3.1 # #*$3 4 120 Cid 6-042 Rabat M 3.1 # #*";
    replies.Watch[17] = "$" + ReplayToText(live.recorder.Bytes()) + "$";
    replies.Watch[9] = "no:replay none";
    TWorldTopTenWindow form(client);
    std::vector<QString> messages;
    std::vector<std::pair<TReplay, std::string>> watched;
    form.ShowMessage = [&](const QString& m) { messages.push_back(m); };
    form.OpenWatch = [&](const TReplay& r, const TNaxRecord& record) { watched.emplace_back(r, record.Nick); };
    form.show();
    auto click = [&](int k) { Press(form.TableLabel, QPoint(300, WorldRowTop(k) + 8)); };

    click(1);
    ASSERT_EQ(watched.size(), 1u);
    EXPECT_EQ(watched[0].first, live.recorder.Replay());
    EXPECT_EQ(watched[0].second, "Ann");
    EXPECT_TRUE(messages.empty());

    click(2);
    EXPECT_EQ(messages, std::vector<QString>{"This record has no recording of its round."});
    Language = 1;
    click(2);
    EXPECT_EQ(messages.back(), QString::fromUtf8("У этого рекорда нет записи игры."));
    replies.WatchUp = false;
    click(3);
    EXPECT_EQ(messages.back(), "No Connect!");

    const std::size_t asked = sender.Sent.size();
    click(4);  // an empty slot
    EXPECT_EQ(sender.Sent.size(), asked);
    EXPECT_EQ(messages.size(), 3u);
    EXPECT_EQ(watched.size(), 1u);
}

}  // namespace
}  // namespace zandrel::testing
