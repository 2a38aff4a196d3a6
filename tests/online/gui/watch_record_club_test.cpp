// A world record watched back from a real zandrel-club: a round played on a seed the club issued, written
// with its replay, then clicked in the viewer and played on the game screen to its end.

#include <gtest/gtest.h>
#include <QApplication>

#include "game/game_screen_layout.h"
#include "game/gui/game_screen.h"
#include "game/replay_player.h"
#include "game/round_recorder.h"
#include "online/gui/watch_record.h"
#include "online/gui/world_top_ten.h"
#include "online/replay_text.h"
#include "online/world_records_view.h"
#include "tests/game/staircase_round.h"
#include "tests/online/gui/account_test_club.h"
#include "ui/gui/sound.h"
#include "ui/program_state.h"

namespace zandrel {
namespace {

using testing::ClubClient;
using testing::TestClub;

TEST(WatchRecordOnClub, ARecordWrittenWithItsRoundIsWatchedBackToTheSameLines)
{
    TestClub club;
    // Without a running club the test is skipped, and the club's own reason is reported.
    if (!club.Ok())
        GTEST_SKIP() << club.Problem();
    ClubClient client(club);
    const TEndpoints endpoints = club.Endpoints();
    const TPostSettings records{endpoints.Records, endpoints.ClientTag, 0};
    // The round is played on a seed that the club issues for mode 1, so the club can accept the
    // replay written with it.
    const auto seed = ReadSeedReply(client.Sender.Post(BuildNewSeed(1), records).Body);
    ASSERT_TRUE(seed.Ok);

    // The round, live on a game screen.
    TGameScreen live;
    live.PlaceForMode(1, GameScreenLayout(1));
    TRoundRecorder recorder;
    TGameCore core{live.Painter(), recorder.PieceSource()};
    core.State().GameMode = 1;
    core.StartRound(false);
    recorder.Begin(core, seed.Value);
    test::PlayStaircaseRound(recorder, core);
    ASSERT_TRUE(recorder.Ended());
    const int lines = core.State().Lines1;

    // The lines of the live round are the score. As the only record in mode 1 it must get place 1,
    // answered "$1$".
    TRequest write = BuildWriteRecord(kRecordsMode1, "Ann", "Riga", "1-020", lines, "W", "#", "#");
    write.Fields.push_back({"replay", ReplayToText(recorder.Bytes())});
    const TReply written = client.Sender.Post(write, records);
    ASSERT_TRUE(written.Ok) << written.Body << written.Error;
    ASSERT_EQ(written.Body, "$1$");

    const auto savedLanguage = Language;
    const auto savedSound = SoundOn;
    Language = 0;
    SoundOn = false;
    WorldTableMode = 1;
    WorldTableDesktop = true;
    TWorldTopTenWindow viewer(client.Client);
    int watchedLines = -1;
    bool ended = false;
    QImage well;
    // The watch runs inside the click, stepped to its end without its timer. The state it ends
    // with and the picture of its well are kept for the checks below.
    viewer.OpenWatch = [&](const TReplay& replay, const TNaxRecord& record) {
        TWatchRecordWindow watch(replay, QString::fromStdString(record.Nick));
        watch.show();
        while (watch.StepOnce()) {}
        ended = watch.Player().State().RoundOver;
        watchedLines = watch.Player().State().Lines1;
        well = watch.Screen->ImageTab1->Canvas();
    };
    std::vector<QString> messages;
    viewer.ShowMessage = [&](const QString& m) { messages.push_back(m); };
    viewer.show();
    // The point is 8 pixels below the top of row 1, inside the first record's row.
    viewer.OnTableMouseDown(300, WorldRowTop(1) + 8);
    // Language and sound go back before the checks, so a failed expectation does not leave them
    // changed.
    Language = savedLanguage;
    SoundOn = savedSound;

    EXPECT_TRUE(messages.empty()) << (messages.empty() ? "" : messages[0].toStdString());
    EXPECT_TRUE(ended);
    EXPECT_EQ(watchedLines, lines);
    // The watched round must leave the same well picture as the live round did.
    EXPECT_EQ(well, live.ImageTab1->Canvas());
}

}  // namespace
}  // namespace zandrel
