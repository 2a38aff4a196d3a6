// Whole games through the game core, the game screen and the club: a mode 1 series of ten rounds that
// ends in the top ten with the end-of-game window, and a mode 2 match won 3-1. The main window's own
// steps are played here by hand, in the order it runs them.

#include <gtest/gtest.h>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>
#include <random>

#include "club/club_file.h"
#include "club/gui/club_flow.h"
#include "club/gui/club_windows.h"
#include "club/gui/player_dialog.h"
#include "club/player_entry.h"
#include "club/round_club.h"
#include "game/game_core.h"
#include "game/game_screen_layout.h"
#include "game/gui/game_screen.h"
#include "gui_test_support.h"
#include "tests/club/club_fixture.h"

namespace zandrel {
namespace {

class SeriesTest : public ::testing::Test {
protected:
    SeriesTest()
    {
        TGameScreen::THost host;
        host.PlaySound = [this](std::string_view name, bool) { sounds.emplace_back(name); };
        host.PlayMoveClick = [] {};
        screen.SetHost(host);
    }

    // `StartRound`(false)'s window and club steps, then the core's.
    void StartRound(int mode, int slot)
    {
        TGameState& s = core.State();
        s.GameMode = mode;
        s.PlayerSlot = slot;
        screen.PlaceForMode(mode, GameScreenLayout(mode));
        ASSERT_TRUE(LoadMemberForRound(s, dir.Path(), club).Ok);
        core.StartRound(false);
    }

    // Plays until the round is over; `drop` presses a drop key before every tick.
    void PlayRound(TGameKey drop = TGameKey::None)
    {
        core.BeginPlay();
        for (int tick = 0; tick < 20000 && core.State().GameRunning; ++tick) {
            if (drop != TGameKey::None) {
                core.FormKeyDown(drop);
            }
            core.OnTickTimer();
        }
        ASSERT_TRUE(core.State().RoundOver);
    }

    // The member slot holding the name, 0 when the name is not listed.
    int SlotOf(const std::string& name8)
    {
        auto lines = *ReadClubLines(dir.Path() / std::string(kClubFileMode1));
        for (int k = 1; k <= kMemberSlots; ++k) {
            if (!IsEmptyMemberSlot(lines[k - 1]) && lines[k - 1].substr(0, 20) == PadName(name8)) {
                return k;
            }
        }
        return 0;
    }

    test::TempFolder dir;
    TClubState club;
    TGameScreen screen;
    std::mt19937 generator{20200509};
    TGameCore core{screen,
                   [this] { return static_cast<TPieceType>(std::uniform_int_distribution<int>(1, 6)(generator)); }};
    std::vector<std::string> sounds;
};

TEST_F(SeriesTest, TenRoundsOfModeOneEndInTheTopTenAndFreeTheSlot)
{
    // A club whose top ten is within reach of a player who never steers: the totals of pieces that
    // pile up unaided are small.
    test::WriteBytes(dir.Path() / std::string(kClubFileMode1),
                     JoinClubLines(test::ClubLinesFor({{"Anna", 3, 40, U"a"}}, {9, 8, 7, 6, 5, 4, 3, 2, 1, 0})));

    // Round 1: a new player from the dialog.
    TPlayerEntry entry = AcceptPlayerEntry(6, "RED FOX", "fox", "fox", dir.Path(), kClubFileMode1);
    ASSERT_EQ(entry.Error, TPlayerEntryError::None);
    ApplyPlayerFields(core.State(), entry.Fields);
    int slot = 6;
    int total = 0;
    for (int round = 1; round <= 10; ++round) {
        SCOPED_TRACE(round);
        StartRound(1, slot);
        ASSERT_EQ(core.State().RoundNo, round);
        ASSERT_EQ(core.State().TotalScore, total);
        if (round > 1) {
            EXPECT_EQ(SlotOf("RED FOX"), 0) << "the member stays out of the list while playing";
        }
        PlayRound(round % 2 ? TGameKey::Drop1 : TGameKey::None);
        ASSERT_TRUE(core.FinishRound());
        total = core.State().FinalScore;
        EXPECT_EQ(total, core.State().TotalScore + core.State().Lines1);
        TStoreOutcome out = StoreRoundResult(core.State(), dir.Path(), club);
        ASSERT_TRUE(out.Write.Ok) << out.Write.Error;
        ASSERT_EQ(CheckClubLines(*ReadClubLines(dir.Path() / std::string(kClubFileMode1))), TClubDefect::None);
        if (round < 10) {
            ASSERT_FALSE(SeriesFinished(core.State()));
            slot = SlotOf("RED FOX");
            ASSERT_GE(slot, 1);
            auto member = ReadMemberLine(dir.Path(), kClubFileMode1, slot);
            EXPECT_EQ(member->RoundNo, round);
            EXPECT_EQ(member->TotalScore, total);
            // The member logs in with the password chosen in round 1.
            auto again = AcceptPlayerEntry(slot, "RED FOX", "fox", "", dir.Path(), kClubFileMode1);
            ASSERT_EQ(again.Error, TPlayerEntryError::None);
            continue;
        }
        ASSERT_TRUE(SeriesFinished(core.State()));
        EXPECT_GE(out.LastPlace, 1);
        EXPECT_EQ(out.LastTotal, total);
        auto top = *ReadTopTen(dir.Path(), kClubFileMode1);
        EXPECT_EQ(top.Names[out.LastPlace - 1], PadName("RED FOX"));
        EXPECT_EQ(FieldNumber(top.Scores[out.LastPlace - 1]), total);
        EXPECT_EQ(SlotOf("RED FOX"), 0) << "the slot is free after the series";
        EXPECT_EQ(SlotOf("Anna"), 1);

        TEndGameWindow endGame;
        endGame.SetResult(out.LastPlace, out.LastTotal);
        endGame.DrawMessage();
        EXPECT_TRUE(endGame.RxGIFAnGut1->Label()->isVisibleTo(&endGame));
        EXPECT_FALSE(endGame.RxGIFAnBad->Label()->isVisibleTo(&endGame));
    }
    EXPECT_GT(std::count(sounds.begin(), sounds.end(), "WavGut1"), 9);
}

TEST_F(SeriesTest, ModeTwoMatchEndsThreeToOneWithoutTouchingAFile)
{
    auto clubBytes = JoinClubLines(test::ClubLinesFor({{"Anna", 3, 40, U"a"}}, {9, 8, 7}));
    test::WriteBytes(dir.Path() / std::string(kClubFileMode1), clubBytes);
    StartRound(2, 6);
    // The player who drops every piece fills the well first and loses the round.
    const TGameKey losers[] = {TGameKey::Drop2, TGameKey::Drop1, TGameKey::Drop2, TGameKey::Drop2};
    const std::pair<int, int> score[] = {{1, 0}, {1, 1}, {2, 1}, {3, 1}};
    for (int round = 0; round < 4; ++round) {
        SCOPED_TRACE(round + 1);
        PlayRound(losers[round]);
        EXPECT_EQ(core.State().Wins1, score[round].first);
        EXPECT_EQ(core.State().Wins2, score[round].second);
        EXPECT_EQ(screen.StartButton->isEnabled(), round < 3);
        EXPECT_EQ(screen.ExitToMenuButton->isEnabled(), round == 3);
    }
    EXPECT_EQ(sounds.back(), "WavGut2");
    // "You win!" in maroon and light red on player 1's panel (right), "You lose!" in green and light
    // green on player 2's (left).
    auto count = [](const QImage& image, std::initializer_list<QRgb> colours) {
        int n = 0;
        for (int y = 90; y < 135; ++y) {
            for (int x = 0; x < image.width(); ++x) {
                n += std::count(colours.begin(), colours.end(), image.pixel(x, y));
            }
        }
        return n;
    };
    const auto winColours = {qRgb(128, 0, 0), qRgb(255, 150, 150)};
    const auto loseColours = {qRgb(0, 128, 0), qRgb(150, 255, 150)};
    EXPECT_GT(count(screen.ImageInfo2->Canvas(), winColours), 20);
    EXPECT_EQ(count(screen.ImageInfo2->Canvas(), loseColours), 0);
    EXPECT_GT(count(screen.ImageInfo1->Canvas(), loseColours), 20);
    EXPECT_EQ(count(screen.ImageInfo1->Canvas(), winColours), 0);

    ASSERT_TRUE(core.FinishRound());
    TStoreOutcome out = StoreRoundResult(core.State(), dir.Path(), club);
    EXPECT_FALSE(out.Write.Written);
    EXPECT_EQ(test::ReadBytes(dir.Path() / std::string(kClubFileMode1)), clubBytes);
    int files = 0;
    for ([[maybe_unused]] auto& e : std::filesystem::directory_iterator(dir.Path())) {
        ++files;
    }
    EXPECT_EQ(files, 1);
}

// Change name during a round: the line stored at its end carries the new name and password with the
// series' old round count and total.
TEST_F(SeriesTest, ChangeNameDuringARoundStoresTheNewNameWithTheOldSeries)
{
    const std::filesystem::path file = dir.Path() / std::string(kClubFileMode3);
    test::WriteBytes(file, JoinClubLines(test::ClubLinesFor({{"Anna", 4, 40, U"a"}}, {9, 8, 7})));
    StartRound(3, 1);
    ASSERT_EQ(core.State().RoundNo, 5);
    ASSERT_EQ(core.State().TotalScore, 40);
    QImage infoBefore = screen.ImageInfo1->Canvas().copy();

    TPlayerDialog dialog;
    QTimer::singleShot(0, &dialog, [&] {
        EXPECT_EQ(dialog.NameEdit->text(), QStringLiteral("Incognito"));
        dialog.NameEdit->setText(QStringLiteral("Lisa"));
        dialog.PasswordEdit->setText(QStringLiteral("zz"));
        dialog.PasswordAgainEdit->setText(QStringLiteral("zz"));
        dialog.OkButton->click();
    });
    ASSERT_TRUE(OpenChangeNameDialog(dialog, core.State(), screen, dir.Path()));
    EXPECT_EQ(core.State().PlayerSlot, 6);
    EXPECT_NE(screen.ImageInfo1->Canvas(), infoBefore) << "the info panel shows the new name";

    PlayRound(TGameKey::Drop1);
    ASSERT_TRUE(core.FinishRound());
    std::vector<QString> errors;
    TEndGameWindow endGame;
    StoreRoundAndShowEndGame(endGame, core.State(), dir.Path(), club, [&](const QString& e) { errors.push_back(e); });
    EXPECT_TRUE(errors.empty());
    auto member = ReadMemberLine(dir.Path(), kClubFileMode3, 1);
    ASSERT_TRUE(member);
    EXPECT_EQ(member->Name, PadName("Lisa"));
    EXPECT_EQ(member->RoundNo, 5);
    EXPECT_EQ(member->TotalScore, 40 + core.State().Lines1);
    EXPECT_EQ(DecodeClubPassword(member->PasswordDigits), U"zz   ");
    EXPECT_TRUE(IsEmptyMemberSlot((*ReadClubLines(file))[1])) << "Anna's old line is gone";

    // A club file that has gone since cannot take the next result: the player is told.
    std::filesystem::remove(file);
    StoreRoundAndShowEndGame(endGame, core.State(), dir.Path(), club, [&](const QString& e) { errors.push_back(e); });
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0], QStringLiteral("Cann`t save the club file!"));
}

}  // namespace
}  // namespace zandrel
