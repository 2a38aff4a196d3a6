// Whole games through the main window: the menu's buttons and dialogs, "To begin", the rules' tick and
// keys, "Exit to menu" with the club file, the end-of-game window and the online steps, in all three modes.

#include <gtest/gtest.h>
#include <QAction>
#include <QCheckBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>

#include <algorithm>
#include <chrono>
#include <thread>

#include "club/club_file.h"
#include "club/gui/club_windows.h"
#include "club/gui/player_dialog.h"
#include "game/gui/game_screen.h"
#include "game/replay_player.h"
#include "online/gui/account_window.h"
#include "online/gui/online_session.h"
#include "online/gui/submit_record.h"
#include "online/gui/watch_record.h"
#include "online/gui/world_top_ten.h"
#include "online/user_file.h"
#include "online/world_records_view.h"
#include "shell/gui/menu_screen.h"
#include "shell/gui/picture_box.h"
#include "shell/options.h"
#include "tests/club/club_fixture.h"
#include "tests/game/auto_player.h"
#include "tests/shell/gui/main_window_fixture.h"
#include "ui/gui/attention.h"
#include "ui/gui/super_button.h"

namespace zandrel {
namespace {

namespace fs = std::filesystem;

constexpr const char* kPasswordDialog = "zandrel::TPlayerDialog";
constexpr const char* kAccountWindow = "zandrel::TAccountWindow";
constexpr const char* kEndGameWindow = "zandrel::TEndGameWindow";

// Where player 1's piece, dropped straight down, would complete rows and lie low with few holes.
int BestColumn(const TGameState& s)
{
    const TPlayerPiece& piece = s.Piece1;
    TWell well = s.Well1;
    for (TCell c : PieceCells(piece.Type, piece.X, piece.Y))
        if (well.At(c.X, c.Y) == CellFalling)
            well.Set(c.X, c.Y, CellEmpty);
    int best = piece.X;
    int bestScore = -1000000;
    for (int x = kFirstColumn; x <= kLastColumn; ++x) {
        bool fits = true;
        for (TCell c : PieceCells(piece.Type, x, piece.Y))
            fits = fits && TWell::InPlayArea(c.X, c.Y) && well.At(c.X, c.Y) == CellEmpty;
        if (!fits)
            continue;
        int y = piece.Y;
        while (CanFallAny(well, x, y, piece.Type))
            ++y;
        TWell landed = well;
        for (TCell c : PieceCells(piece.Type, x, y))
            landed.Set(c.X, c.Y, CellLanded);
        int score = 0;
        for (TCell c : PieceCells(piece.Type, x, y)) {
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

class FormGame : public test::MainWindowFixture {
protected:
    // "To begin" clicked, then ticks until the round is over; before each tick `key` gives a key to
    // press (or None).
    void PlayRound(const std::function<TGameKey()>& key)
    {
        TGameScreen& screen = *Form->OwnGameScreen();
        ASSERT_TRUE(screen.StartButton->isEnabled());
        screen.StartButton->click();
        ASSERT_TRUE(Form->Game().KeysEnabled);
        ASSERT_TRUE(Form->PauseItem->isEnabled());
        for (int tick = 0; tick < 20000 && Form->Game().GameRunning; ++tick) {
            const TGameKey k = key();
            if (k != TGameKey::None)
                Form->Core().FormKeyDown(k);
            Form->Core().OnTickTimer();
        }
        ASSERT_TRUE(Form->Game().RoundOver);
    }
    // Player 1 steers toward the best column and drops there.
    std::function<TGameKey()> Steered()
    {
        return [this] {
            const TGameState& s = Form->Game();
            if (s.Piece1.Dropped)
                return TGameKey::None;
            const int target = BestColumn(s);
            return s.Piece1.X < target ? TGameKey::Right1 : s.Piece1.X > target ? TGameKey::Left1 : TGameKey::Drop1;
        };
    }
    static std::function<TGameKey()> Pressing(TGameKey key)
    {
        return [key] { return key; };
    }

    // The member slot (1..5) of the club file of `mode` holding the name, 0 when it is not listed.
    int SlotOf(int mode, const std::string& name8)
    {
        const auto lines = *ReadClubLines(FDir / std::string(ClubFileName(mode)));
        for (int k = 1; k <= kMemberSlots; ++k)
            if (!IsEmptyMemberSlot(lines[k - 1]) && lines[k - 1].substr(0, 20) == PadName(name8))
                return k;
        return 0;
    }

    // Accepts the player dialog: a new player (or Change name) as `name` with `password`, a listed member
    // with `password`.
    void AnswerPlayerDialog(const QString& name, const QString& password)
    {
        Modals.Handlers[kPasswordDialog] = [name, password](QDialog& d) {
            auto& dialog = static_cast<TPlayerDialog&>(d);
            if (dialog.NameEdit->isEnabled()) {
                dialog.NameEdit->setText(name);
                dialog.PasswordAgainEdit->setText(password);
            }
            dialog.PasswordEdit->setText(password);
            dialog.OkButton->click();
        };
    }

    void WriteClub(int mode, const std::vector<test::Member>& members, const std::vector<int>& topTen)
    {
        test::WriteBytes(FDir / std::string(ClubFileName(mode)), JoinClubLines(test::ClubLinesFor(members, topTen)));
    }

    // Until the club has answered the round's seed request (or given up); nothing else happens meanwhile.
    static void WaitForSeed(const TMainWindow& f)
    {
        while (f.RoundSeed().Waiting())
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }

    // A key pressed on the keyboard while the window is active.
    static void PressKey(TMainWindow& f, Qt::Key key)
    {
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
        QApplication::sendEvent(f.ClientArea(), &press);
    }

    // Plays the round begun in the window with its keys and its tick: each piece slid to the column the
    // automatic player chooses and dropped, until `lines` lines; then every piece dropped where it enters,
    // so the round soon ends.
    static void PlayInWindow(TMainWindow& f, int lines)
    {
        f.activateWindow();
        QApplication::setActiveWindow(&f);
        for (int tick = 0; tick < 100000 && f.Game().GameRunning; ++tick) {
            const TGameState& s = f.Game();
            const TPlayerPiece& p = s.Piece1;
            if (p.KeysOn && !p.Dropped && !p.Waiting) {
                const int target = s.Lines1 < lines ? test::TargetColumn(s) : p.X;
                for (int slide = 0; slide < kLastColumn && p.X != target; ++slide)
                    PressKey(f, p.X < target ? Qt::Key_Right : Qt::Key_Left);
                PressKey(f, Qt::Key_Down);
            }
            f.OnTickTimer();
        }
    }

    test::ModalAnswerer Modals;
};

// Change name paused the round for its dialog and left it paused under the pause picture; the round
// goes on when the dialog closes, and a round the player had paused stays paused.
// A club file that could not be read at the round start let the round start on the previous player's name,
// password and totals and called it a save failure; the start now stops with a read message of its own.
TEST_F(FormGame, AClubFileUnreadableAtTheStartKeepsThePlayerInTheMenu)
{
    WriteClub(1, {{"Anna", 3, 40, U"a"}}, {9, 8, 7});
    TMainWindow& f = Start();
    f.OnTitleClicked();
    const fs::path club = FDir / "Zandrel.clb";
    Modals.Handlers[kPasswordDialog] = [&](QDialog& d) {
        auto& dialog = static_cast<TPlayerDialog&>(d);
        dialog.PasswordEdit->setText(QStringLiteral("a"));
        dialog.OkButton->click();
        // gone between the password check and the start: a folder of the same name cannot be read
        fs::remove(club);
        fs::create_directory(club);
    };
    for (int language : {0, 1}) {
        Language = language;
        Errors.clear();
        f.MenuScreen()->MemberClick(1, 1);
        EXPECT_TRUE(f.MenuShown());
        EXPECT_FALSE(f.Game().GameInProgress);
        EXPECT_EQ(Modals.Opened[kAccountWindow], 0) << "nothing of the round started";
        ASSERT_EQ(Errors.size(), 1);
        EXPECT_EQ(Errors[0], language == 0 ? QStringLiteral("Cann`t read the club file!")
                                           : QString::fromUtf8("Не могу прочитать клубный файл!"));
        fs::remove(club);
        WriteClub(1, {{"Anna", 3, 40, U"a"}}, {9, 8, 7});
    }
    Language = 0;
}

TEST_F(FormGame, ChangeNameResumesTheRoundItPaused)
{
    TMainWindow& f = Start();
    f.OnTitleClicked();
    AnswerPlayerDialog(QStringLiteral("Ann"), QStringLiteral("a"));
    f.MenuScreen()->OnNewPlayer1Clicked();
    ASSERT_FALSE(f.MenuShown());
    f.OwnGameScreen()->StartButton->click();
    ASSERT_TRUE(f.TickTimer->isActive());

    bool pausedInDialog = false;
    Modals.Handlers[kPasswordDialog] = [&](QDialog& d) {
        pausedInDialog = f.Game().Paused && !f.TickTimer->isActive();
        auto& dialog = static_cast<TPlayerDialog&>(d);
        dialog.NameEdit->setText(QStringLiteral("Bob"));
        dialog.PasswordEdit->setText(QStringLiteral("b"));
        dialog.PasswordAgainEdit->setText(QStringLiteral("b"));
        dialog.OkButton->click();
    };
    f.ChangeNameItem->trigger();
    EXPECT_TRUE(pausedInDialog) << "no piece falls unsteered under the dialog";
    EXPECT_EQ(f.Game().MemberName, PadName("Bob"));
    EXPECT_FALSE(f.Game().Paused);
    EXPECT_TRUE(f.TickTimer->isActive());

    // Cancelled, too, the round goes on.
    Modals.Handlers.erase(kPasswordDialog);
    f.ChangeNameItem->trigger();
    EXPECT_FALSE(f.Game().Paused);
    EXPECT_TRUE(f.TickTimer->isActive());

    f.PauseItem->trigger();
    ASSERT_TRUE(f.Game().Paused);
    f.ChangeNameItem->trigger();
    EXPECT_TRUE(f.Game().Paused) << "the player's own pause is kept";
    EXPECT_FALSE(f.TickTimer->isActive());
}

TEST_F(FormGame, AModeOneSeriesOfTenRoundsEndsInTheTopTenWithTheEndOfGameWindow)
{
    WriteClub(1, {{"Anna", 3, 40, U"a"}}, {9, 8, 7, 6, 5, 4, 3, 2, 1, 0});
    TMainWindow& f = Start();
    f.OnTitleClicked();
    RecordSounds();
    AnswerPlayerDialog(QStringLiteral("RED FOX"), QStringLiteral("fox"));
    bool placeShown = false;
    Modals.Handlers[kEndGameWindow] = [&](QDialog& d) {
        placeShown = static_cast<TEndGameWindow&>(d).RxGIFAnGut1->Label()->isVisibleTo(&d);
    };

    int total = 0;
    for (int round = 1; round <= 10; ++round) {
        SCOPED_TRACE(round);
        if (round == 1) {
            f.MenuScreen()->OnNewPlayer1Clicked();
        } else {
            const int slot = SlotOf(1, "RED FOX");
            ASSERT_GE(slot, 1);
            f.MenuScreen()->MemberClick(1, slot);
        }
        ASSERT_FALSE(f.MenuShown()) << "the dialog was accepted and the round started";
        Sounds.clear();
        EXPECT_EQ(Modals.Opened[kAccountWindow], round) << "rated play is offered before every round";
        EXPECT_EQ(f.Game().RoundNo, round);
        EXPECT_EQ(f.Game().TotalScore, total);
        EXPECT_EQ(f.Game().MemberName, PadName("RED FOX"));
        EXPECT_EQ(SlotOf(1, "RED FOX"), 0) << "the member is out of the list while playing";
        EXPECT_EQ(f.HelpContext, 5);
        EXPECT_FALSE(f.OptionsMenu->isEnabled());
        EXPECT_TRUE(f.ChangeNameItem->isEnabled());

        PlayRound(round % 3 == 0 ? Pressing(TGameKey::Drop1) : Steered());
        ASSERT_TRUE(f.OwnGameScreen()->ExitToMenuButton->isEnabled());
        const int lines = f.Game().Lines1;
        f.OwnGameScreen()->ExitToMenuButton->click();
        ASSERT_TRUE(f.MenuShown());
        EXPECT_FALSE(f.OwnGameScreen()->isVisible());
        EXPECT_FALSE(f.Game().GameInProgress);
        EXPECT_EQ(f.HelpContext, 1);
        EXPECT_TRUE(f.OptionsMenu->isEnabled());
        total += lines;
        EXPECT_EQ(f.Game().FinalScore, total);
        // "To begin", the end of the round, "Exit to menu" (and the end-of-game window's own sound).
        EXPECT_EQ(Sounds.mid(0, 1), QStringList{"WavClck"});
        EXPECT_TRUE(Sounds.contains("WavGut1"));
        EXPECT_EQ(Sounds.count("WavClck"), 2) << Sounds.join(' ').toStdString();
        if (round < 10) {
            const int slot = SlotOf(1, "RED FOX");
            ASSERT_GE(slot, 1);
            const auto member = ReadMemberLine(FDir, kClubFileMode1, slot);
            EXPECT_EQ(member->RoundNo, round);
            EXPECT_EQ(member->TotalScore, total);
            EXPECT_EQ(Modals.Opened[kEndGameWindow], 0);
        }
    }
    EXPECT_EQ(Modals.Opened[kEndGameWindow], 1);
    EXPECT_TRUE(placeShown);
    EXPECT_EQ(SlotOf(1, "RED FOX"), 0) << "the slot is free after the series";
    EXPECT_EQ(SlotOf(1, "Anna"), 1);
    const auto top = *ReadTopTen(FDir, kClubFileMode1);
    const auto place = std::find(top.Names.begin(), top.Names.end(), PadName("RED FOX")) - top.Names.begin();
    ASSERT_LT(place, kTopTenPlaces);
    EXPECT_EQ(FieldNumber(top.Scores[place]), total);
    // The menu is built from the club file as it now stands.
    for (auto* button : f.MenuScreen()->Buttons1)
        EXPECT_FALSE(button->text().startsWith(QStringLiteral("RED FOX")));
    if (place < 3) {
        EXPECT_TRUE(f.MenuScreen()->Panels1[place]->text().startsWith(QStringLiteral("RED FOX")));
    }
    EXPECT_TRUE(Errors.isEmpty()) << Errors.join(' ').toStdString();
}

TEST_F(FormGame, AModeTwoMatchEndsThreeToOneWithYouWinOnTheWinnersSideAndNoFileWritten)
{
    TMainWindow& f = Start();
    f.OnTitleClicked();
    ASSERT_TRUE(MusicOn);
    EXPECT_TRUE(MusicPlaying());
    RecordSounds();
    std::map<fs::path, std::string> before;
    for (const auto& e : fs::directory_iterator(FDir))
        before[e.path()] = test::ReadBytes(e.path());

    f.MenuScreen()->BitBtn1Click();
    ASSERT_FALSE(f.MenuShown());
    EXPECT_FALSE(MusicPlaying()) << "the tune is silent during a round";
    EXPECT_EQ(f.HelpContext, 6);
    EXPECT_FALSE(f.ChangeNameItem->isEnabled());
    TGameScreen& screen = *f.OwnGameScreen();
    // The player who drops every piece fills the well first and loses the round.
    const TGameKey losers[] = {TGameKey::Drop2, TGameKey::Drop1, TGameKey::Drop2, TGameKey::Drop2};
    const std::pair<int, int> score[] = {{1, 0}, {1, 1}, {2, 1}, {3, 1}};
    for (int round = 0; round < 4; ++round) {
        SCOPED_TRACE(round + 1);
        PlayRound(Pressing(losers[round]));
        EXPECT_EQ(f.Game().Wins1, score[round].first);
        EXPECT_EQ(f.Game().Wins2, score[round].second);
        EXPECT_EQ(f.Game().RoundNo, round + 1);
        EXPECT_EQ(screen.StartButton->isEnabled(), round < 3);
        EXPECT_EQ(screen.ExitToMenuButton->isEnabled(), round == 3);
        EXPECT_FALSE(f.PauseItem->isEnabled());
    }
    EXPECT_EQ(Sounds.count("WavGut1"), 3);
    EXPECT_EQ(Sounds.back(), QStringLiteral("WavGut2"));
    // "You win!" in maroon and light red on player 1's panel (right), "You lose!" in green and light
    // green on player 2's (left).
    auto count = [](const QImage& image, std::initializer_list<QRgb> colours) {
        int n = 0;
        for (int y = 90; y < 135; ++y)
            for (int x = 0; x < image.width(); ++x)
                n += std::count(colours.begin(), colours.end(), image.pixel(x, y));
        return n;
    };
    const auto win = {qRgb(128, 0, 0), qRgb(255, 150, 150)};
    const auto lose = {qRgb(0, 128, 0), qRgb(150, 255, 150)};
    EXPECT_GT(count(screen.ImageInfo2->Canvas(), win), 20);
    EXPECT_EQ(count(screen.ImageInfo2->Canvas(), lose), 0);
    EXPECT_GT(count(screen.ImageInfo1->Canvas(), lose), 20);
    EXPECT_EQ(count(screen.ImageInfo1->Canvas(), win), 0);

    screen.ExitToMenuButton->click();
    EXPECT_TRUE(f.MenuShown());
    EXPECT_TRUE(MusicPlaying()) << "the tune is back with the menu";
    std::map<fs::path, std::string> after;
    for (const auto& e : fs::directory_iterator(FDir))
        after[e.path()] = test::ReadBytes(e.path());
    EXPECT_EQ(after, before) << "a match stores nothing";
    EXPECT_TRUE(Modals.Opened.empty()) << "no dialog, no rated play offer, no end-of-game window";
}

TEST_F(FormGame, ExitToMenuAsksThenAbandonsTheGameWithoutStoringIt)
{
    WriteClub(3, {{"Anna", 3, 40, U"a"}, {"Boris", 2, 20, U"b"}}, {90, 80, 70});
    const std::string clubBefore = test::ReadBytes(FDir / "Zandrel.cl3");
    TMainWindow& f = Start();
    f.OnTitleClicked();
    RecordSounds();
    AnswerPlayerDialog(QString(), QStringLiteral("a"));
    f.MenuScreen()->MemberClick(3, 1);
    ASSERT_FALSE(f.MenuShown());
    EXPECT_EQ(f.Game().GameMode, 3);
    EXPECT_EQ(f.Game().RoundNo, 4);
    EXPECT_EQ(f.Game().TotalScore, 40);
    EXPECT_EQ(f.HelpContext, 7);
    EXPECT_EQ(SlotOf(3, "Anna"), 0);

    f.OwnGameScreen()->StartButton->click();
    ASSERT_TRUE(f.TickTimer->isActive());
    // A real key press reaches the rules before any control: player 1 slides left.
    f.activateWindow();
    QApplication::setActiveWindow(&f);
    const int x = f.Game().Piece1.X;
    QKeyEvent left(QEvent::KeyPress, Qt::Key_Left, Qt::NoModifier);
    QApplication::sendEvent(f.OwnGameScreen()->StartButton, &left);
    EXPECT_EQ(f.Game().Piece1.X, x - 1);
    // Player 2 under a Russian layout (entering at the left edge in mode 3): the key at C's place reports
    // С and still slides the piece right.
    const int x2 = f.Game().Piece2.X;
    QKeyEvent ya(QEvent::KeyPress, 0x0421, Qt::NoModifier, 54, 0x06F3, 0, QStringLiteral("с"));
    QApplication::sendEvent(f.OwnGameScreen()->StartButton, &ya);
    EXPECT_EQ(f.Game().Piece2.X, x2 + 1);
    // With a menu open the keys are the menu's: the pieces stay where they are.
    f.GameMenu->popup(f.mapToGlobal(QPoint(0, 0)));
    ASSERT_EQ(QApplication::activePopupWidget(), f.GameMenu);
    const int menuX1 = f.Game().Piece1.X, menuX2 = f.Game().Piece2.X, menuY1 = f.Game().Piece1.Y;
    for (QKeyEvent* press : {&left, &ya}) {
        QKeyEvent again(QEvent::KeyPress, press->key(), Qt::NoModifier, press->nativeScanCode(), 0, 0, press->text());
        QApplication::sendEvent(f.GameMenu, &again);
    }
    QKeyEvent down(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
    QApplication::sendEvent(f.GameMenu, &down);
    EXPECT_EQ(f.Game().Piece1.X, menuX1);
    EXPECT_EQ(f.Game().Piece1.Y, menuY1);
    EXPECT_EQ(f.Game().Piece2.X, menuX2);
    f.GameMenu->close();
    ASSERT_EQ(QApplication::activePopupWidget(), nullptr);
    // The menu key pauses and resumes the tick.
    f.PauseItem->trigger();
    EXPECT_TRUE(f.Game().Paused);
    EXPECT_FALSE(f.TickTimer->isActive());
    f.PauseItem->trigger();
    EXPECT_FALSE(f.Game().Paused);
    EXPECT_TRUE(f.TickTimer->isActive());
    for (int tick = 0; tick < 30; ++tick)
        f.Core().OnTickTimer();

    Answer = false;
    f.ExitToMenuItem->trigger();
    EXPECT_FALSE(f.MenuShown());
    ASSERT_EQ(Questions.size(), 1);
    EXPECT_EQ(Questions[0],
              QStringLiteral("You want to leave in the main menu?\n\rAll datas for want of it will be lost!"));
    EXPECT_TRUE(f.Game().GameRunning) << "No keeps the game";

    Answer = true;
    f.ExitToMenuItem->trigger();
    EXPECT_TRUE(f.MenuShown());
    EXPECT_FALSE(f.Game().GameRunning);
    EXPECT_FALSE(f.Game().GameInProgress);
    EXPECT_FALSE(f.Game().KeysEnabled);
    EXPECT_TRUE(f.OptionsMenu->isEnabled());
    EXPECT_FALSE(f.ExitToMenuItem->isEnabled());
    EXPECT_FALSE(f.PauseItem->isEnabled());
    EXPECT_TRUE(f.MenuScreen()->ExitButton->isVisible());
    EXPECT_EQ(f.TickTimer->interval(), 165);
    // Nothing of the abandoned game is stored: the member taken out at the start stays out, the rest of
    // the file is as it was, and no end-of-game window opened.
    const auto lines = *ReadClubLines(FDir / "Zandrel.cl3");
    EXPECT_EQ(CheckClubLines(lines), TClubDefect::None);
    EXPECT_EQ(SlotOf(3, "Anna"), 0);
    EXPECT_EQ(SlotOf(3, "Boris"), 1);
    const auto old = SplitClubText(clubBefore, 17);
    EXPECT_TRUE(std::equal(old.begin() + 5, old.begin() + 15, lines.begin() + 5)) << "the top ten is untouched";
    EXPECT_EQ(Modals.Opened[kEndGameWindow], 0);
    EXPECT_TRUE(f.MenuScreen()->Buttons3[0]->text().startsWith(QStringLiteral("Boris")));

    // On the menu the item asks nothing.
    f.OnExitToMenuItemClicked();
    EXPECT_EQ(Questions.size(), 2);
}

// A rated round against a real club: signed in from the user file at start-up, rated play ticked in the
// account window before the round, counted at its start, its lines added at its end, the statistics
// counted, the result written to the world records with the club points for its place; Change name
// during the round stores the result under the new name.
TEST_F(FormGame, ARatedRoundFromStartToEndUpdatesTheRatingOnTheClub)
{
    testing::ClubServer club(true);
    ASSERT_TRUE(club.Ok()) << club.Problem();
    const std::string base = club.BaseUrl();
    Settings = test::ClubAt(base);
    WriteClubOptions([](TOptionValues& options) { options.UniqueStartSent = false; });
    ASSERT_TRUE(CreateMember());
    const int pointsBefore = SharedOnlineClient().SrvReadPoints("Rater").Value;

    TMainWindow& f = Start();
    EXPECT_EQ(Online.AccountState, kSignedIn) << "signed in from the user file";
    EXPECT_TRUE(UniqueStartSent) << "the unique start was reported";
    const auto statsBefore = SharedOnlineClient().SrvReadStats(kStatsGame);
    ASSERT_TRUE(statsBefore.Ok);
    EXPECT_EQ(statsBefore.Value.Stat2, 1);
    f.OnTitleClicked();
    EXPECT_EQ(f.MenuScreen()->ImAc->toolTip(), QStringLiteral("You are logged in to your account!"));

    AnswerPlayerDialog(QStringLiteral("Ann"), QStringLiteral("ann"));
    Modals.Handlers[kAccountWindow] = [](QDialog& d) {
        auto& window = static_cast<TAccountWindow&>(d);
        if (window.CheckBox2->isEnabled() && !window.CheckBox2->isChecked())
            window.CheckBox2->click();
        window.ButtonOk->click();
    };
    f.MenuScreen()->OnNewPlayer1Clicked();
    ASSERT_FALSE(f.MenuShown());
    ASSERT_TRUE(f.Game().RatedGameActive);
    EXPECT_EQ(Online.AccountState, kPlayingRated);
    auto record = SharedOnlineClient().SrvReadGame("Rater", "pw12");
    ASSERT_TRUE(record.Ok);
    EXPECT_EQ(record.Value.Kon, 1) << "the game counts from its start";
    EXPECT_DOUBLE_EQ(record.Value.Rating, 1.0);

    // Another name during the round: the dialog pauses the game and the result goes under the new name.
    WaitForSeed(f);
    f.OwnGameScreen()->StartButton->click();
    ASSERT_TRUE(f.RoundOnClubSeed());
    AnswerPlayerDialog(QStringLiteral("Ann Two"), QStringLiteral("two"));
    f.ChangeNameItem->trigger();
    EXPECT_FALSE(f.Game().Paused);
    EXPECT_EQ(f.Game().MemberName, PadName("Ann Two"));

    for (int tick = 0; tick < 20000 && f.Game().GameRunning; ++tick) {
        f.OnGameKey(TGameKey::Drop1);
        f.OnTickTimer();
    }
    ASSERT_TRUE(f.Game().RoundOver);
    // The round claims 120 lines it never made: the club plays it again and refuses the record, so the
    // submit window says it could not write it, and no points are awarded.
    f.Game().Lines1 = 120;
    QStringList messages;
    Modals.Handlers["zandrel::TSubmitRecordWindow"] = [&messages](QDialog& d) {
        auto& window = static_cast<TSubmitRecordWindow&>(d);
        ASSERT_TRUE(window.SendButton->isEnabled());
        window.ShowMessage = [&messages](const QString& text) { messages << text; };
        window.SendButton->click();
        window.CloseButton->click();
    };
    QStringList attention;
    Modals.Handlers["zandrel::TAttentionWindow"] = [&](QDialog& d) {
        attention << static_cast<TAttentionWindow&>(d).Line1Label->text();
    };
    f.OwnGameScreen()->ExitToMenuButton->click();
    ASSERT_TRUE(f.MenuShown());

    // The club played the round again and refused the rated result too: the member was asked to repeat,
    // gave up, and the game stays counted with 0 points.
    record = SharedOnlineClient().SrvReadGame("Rater", "pw12");
    ASSERT_TRUE(record.Ok);
    EXPECT_EQ(record.Value.Kon, 1);
    EXPECT_DOUBLE_EQ(record.Value.Rating, 1.0);
    EXPECT_EQ(record.Value.Best, 0);
    EXPECT_EQ(Modals.Opened["QMessageBox"], 1) << "Repeat? asked once, answered No";
    EXPECT_FALSE(f.Game().RatedGameActive);
    EXPECT_EQ(Online.AccountState, kSignedIn) << "the next round is unrated until ticked again";
    EXPECT_EQ(f.MenuScreen()->ImAc->toolTip(), QStringLiteral("You are logged in to your account!"));
    const auto statsAfter = SharedOnlineClient().SrvReadStats(kStatsGame);
    ASSERT_TRUE(statsAfter.Ok);
    EXPECT_EQ(statsAfter.Value.StatX[1], statsBefore.Value.StatX[1] + 1) << "mode 1, 100 to 199 lines";

    EXPECT_EQ(Modals.Opened["zandrel::TSubmitRecordWindow"], 1);
    EXPECT_EQ(messages, QStringList{QStringLiteral("Unable to write the result of the game!")});
    EXPECT_EQ(SharedOnlineClient().SrvCountRecords(kRecordsMode1).Value, 0);
    EXPECT_TRUE(attention.isEmpty());
    EXPECT_EQ(SharedOnlineClient().SrvReadPoints("Rater").Value, pointsBefore);
    EXPECT_TRUE(Online.RoundReplay.empty()) << "the round's replay is not kept past its end";

    const int slot = SlotOf(1, "Ann Two");
    ASSERT_GE(slot, 1);
    const auto member = ReadMemberLine(FDir, kClubFileMode1, slot);
    EXPECT_EQ(member->RoundNo, 1);
    EXPECT_EQ(member->TotalScore, 120);
    EXPECT_EQ(SlotOf(1, "Ann"), 0);
}

// A round played in the window against a club that checks world records by playing their rounds again: the
// seed comes from the club, the keys and ticks go through the window, and the submit window's Send enters the
// result in the world records at its place. A round that ends below 100 lines is not offered, and the next
// round is played (the automatic player gets there on about half of all seeds).
TEST_F(FormGame, ARoundPlayedInTheWindowOnTheClubsSeedEntersTheWorldRecords)
{
    testing::ClubServer club(true);
    ASSERT_TRUE(club.Ok()) << club.Problem();
    Settings = test::ClubAt(club.BaseUrl());
    // Silent: the level-up sound would hold the game for a second each time.
    WriteClubOptions([](TOptionValues& options) { options.SoundOn = options.MusicOn = false; });
    // A member signed in from the user file, playing rated.
    ASSERT_TRUE(CreateMember());
    TMainWindow& f = Start();
    ASSERT_EQ(Online.AccountState, kSignedIn);
    f.OnTitleClicked();
    AnswerPlayerDialog(QStringLiteral("Ann"), QStringLiteral("ann"));
    Modals.Handlers[kAccountWindow] = [](QDialog& d) {
        auto& window = static_cast<TAccountWindow&>(d);
        if (window.CheckBox2->isEnabled() && !window.CheckBox2->isChecked())
            window.CheckBox2->click();
        window.ButtonOk->click();
    };
    int place = -1;
    std::string replay;
    Modals.Handlers["zandrel::TSubmitRecordWindow"] = [&place, &replay](QDialog& d) {
        auto& window = static_cast<TSubmitRecordWindow&>(d);
        ASSERT_TRUE(window.SendButton->isEnabled());
        replay = Online.RoundReplay;
        window.SendButton->click();
        place = Online.SubmitPlace;
        window.CloseButton->click();
    };
    QStringList attention;
    Modals.Handlers["zandrel::TAttentionWindow"] = [&](QDialog& d) {
        attention << static_cast<TAttentionWindow&>(d).Line1Label->text();
    };

    int lines = 0;
    int rounds = 0;
    for (; rounds < 14 && lines < 100; ++rounds) {
        const int slot = SlotOf(1, "Ann");
        if (slot == 0)
            f.MenuScreen()->OnNewPlayer1Clicked();
        else
            f.MenuScreen()->MemberClick(1, slot);
        ASSERT_FALSE(f.MenuShown());
        WaitForSeed(f);
        f.OwnGameScreen()->StartButton->click();
        ASSERT_TRUE(f.RoundOnClubSeed());
        ASSERT_TRUE(f.Game().RatedGameActive);
        PlayInWindow(f, 100);
        ASSERT_TRUE(f.Game().RoundOver);
        ASSERT_TRUE(f.Recorder().Ended());
        lines = f.Game().Lines1;
        f.OwnGameScreen()->ExitToMenuButton->click();
        ASSERT_TRUE(f.MenuShown());
        EXPECT_EQ(Modals.Opened["zandrel::TSubmitRecordWindow"], lines >= 100 ? 1 : 0);
    }
    ASSERT_GE(lines, 100);
    EXPECT_EQ(place, 1);
    const auto records = SharedOnlineClient().SrvReadRecords(kRecordsMode1);
    ASSERT_TRUE(records.Ok);
    EXPECT_EQ(records.Value[0].Nick, "Ann");
    EXPECT_EQ(records.Value[0].Score, lines);
    EXPECT_EQ(records.Value[0].City, "Riga");
    EXPECT_EQ(SharedOnlineClient().SrvCountRecords(kRecordsMode1).Value, 1);

    // Every rated round was played again by the club and counted; none was refused.
    EXPECT_EQ(Modals.Opened["QMessageBox"], 0);
    const auto game = SharedOnlineClient().SrvReadGame("Rater", "pw12");
    ASSERT_TRUE(game.Ok);
    EXPECT_EQ(game.Value.Kon, rounds);
    EXPECT_EQ(game.Value.Best, lines);
    EXPECT_GT(game.Value.Rating, lines / double(rounds));

    // The rated member who played it earned the award of first place, credited by the club with the record.
    EXPECT_EQ(attention, QStringList{QStringLiteral("You get 25 Naxs!!!")});
    EXPECT_EQ(Online.User.R04, 25) << "the balance read back after the award";
    EXPECT_EQ(SharedOnlineClient().SrvReadPoints("Rater").Value, 25);
    // The same round sent again is refused, and earns nothing more.
    EXPECT_FALSE(
        SharedOnlineClient()
            .SrvWriteRecord(kRecordsMode1, "Ann", "Riga", "1-020", lines, "W", "#", "#", replay, "Rater", "pw12")
            .Ok);
    EXPECT_EQ(SharedOnlineClient().SrvReadPoints("Rater").Value, 25);
    EXPECT_EQ(SharedOnlineClient().SrvCountRecords(kRecordsMode1).Value, 1);

    // The record is watched back from the menu's world top ten: fetched from the club and played to the
    // round's own lines.
    WorldTableMode = 1;
    int watchedLines = -1;
    bool watchedToTheEnd = false;
    QStringList viewerMessages;
    Modals.Handlers["zandrel::TWorldTopTenWindow"] = [&](QDialog& d) {
        auto& viewer = static_cast<TWorldTopTenWindow&>(d);
        viewer.ShowMessage = [&](const QString& m) { viewerMessages << m; };
        viewer.OpenWatch = [&](const TReplay& replay, const TNaxRecord& record) {
            TWatchRecordWindow watch(replay, QString::fromStdString(record.Nick));
            while (watch.StepOnce()) {}
            watchedToTheEnd = watch.Player().State().RoundOver;
            watchedLines = watch.Player().State().Lines1;
        };
        viewer.OnTableMouseDown(300, WorldRowTop(1) + 8);
    };
    f.MenuScreen()->ImWTClick();
    EXPECT_EQ(Modals.Opened["zandrel::TWorldTopTenWindow"], 1);
    EXPECT_TRUE(viewerMessages.empty()) << viewerMessages.join(' ').toStdString();
    EXPECT_TRUE(watchedToTheEnd);
    EXPECT_EQ(watchedLines, lines);
}

// Without the club the round is played on a local seed, as always; its result stays local, so even a
// qualifying one is not offered to the world records.
TEST_F(FormGame, ARoundOnALocalSeedIsNotOfferedToTheWorldRecords)
{
    TMainWindow& f = Start();
    f.OnTitleClicked();
    AnswerPlayerDialog(QStringLiteral("Ann"), QStringLiteral("ann"));
    f.MenuScreen()->OnNewPlayer1Clicked();
    WaitForSeed(f);
    f.OwnGameScreen()->StartButton->click();
    EXPECT_FALSE(f.RoundOnClubSeed());
    PlayInWindow(f, 0);
    ASSERT_TRUE(f.Recorder().Ended());
    f.Game().Lines1 = 150;
    f.OwnGameScreen()->ExitToMenuButton->click();
    ASSERT_TRUE(f.MenuShown());
    EXPECT_EQ(Modals.Opened["zandrel::TSubmitRecordWindow"], 0);
}

}  // namespace
}  // namespace zandrel
