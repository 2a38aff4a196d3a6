// TMainWindow's share of a game: starting a round from the menu, "To begin", the end of a game with its
// storing and online steps, leaving a game through the menu, and the change of name during a round.

#include <QAction>
#include <QEventLoop>
#include <QMenu>
#include <QTimer>

#include "game/gui/game_screen.h"
#include "game/gui/pad_driver.h"
#include "online/client.h"
#include "online/online_state.h"
#include "online/replay_text.h"
#include "shell/gui/club_hooks.h"
#include "shell/gui/main_window.h"
#include "shell/gui/menu_screen.h"
#include "shell/gui/online_hooks.h"
#include "ui/gui/sound.h"
#include "ui/program_state.h"
#include "ui/texts.h"

namespace zandrel {

namespace {

constexpr int kMenuHelpContext = 1;

// Help contexts 5, 6 and 7 belong to the games of modes 1, 2 and 3.
int GameHelpContext(int mode)
{
    return 4 + mode;
}

bool HasClub(int mode)
{
    return mode == 1 || mode == 3;
}

}  // namespace

void TMainWindow::StartGameFromMenu()
{
    // A listed member's line is read before anything of the round happens, so a club file that cannot be
    // read leaves the player in the menu instead of starting on the previous player's name and totals.
    const TGameState& game = Game();
    if (HasClub(game.GameMode) && game.PlayerSlot >= 1 && game.PlayerSlot <= 5 && !TakeOutPlayingMember(*this))
        return;
    FMenuShown = false;
    TickTimer->stop();
    StartRound(false);
}

void TMainWindow::StartRound(bool nextRound)
{
    TGameState& game = Game();
    if (HasClub(game.GameMode)) {
        game.RatedGameActive = StartRatedGame(this, game.GameMode);
        DrawMenuAccountIcon(Online.AccountState);
    }
    game.GameInProgress = true;
    // The seed is on its way while the player gets ready for "To begin".
    if (HasClub(game.GameMode))
        FRoundSeed.Start(game.GameMode, ProgramEndpoints());
    HelpContext = GameHelpContext(game.GameMode);
    if (MusicOn)
        SetMusicPlaying(false);
    ExitToMenuItem->setEnabled(true);
    ChangeNameItem->setEnabled(game.GameMode != 2);
    ShowGameScreen();
    OptionsMenu->setEnabled(false);
    if (!nextRound) {
        if (game.GameMode == 2) {
            game.MemberName.clear();
            game.MemberPassword.clear();
        }
        // A listed member's line was read by StartGameFromMenu; a new player keeps the name and password
        // the player dialog put into the game state.
    }
    FCore->StartRound(nextRound);
    if (FOwnScreen != nullptr && FGameScreen == FOwnScreen)
        FOwnScreen->FocusStartButton();
    FClientArea->update();
}

void TMainWindow::OnStartClicked()
{
    // A rated round is checked by the club like a world record, so it needs the club's seed: it waits for
    // it (the request's own time-outs bound that), painting and taking no input meanwhile.
    if (Game().RatedGameActive && FRoundSeed.Waiting()) {
        QEventLoop wait;
        QTimer poll;
        connect(&poll, &QTimer::timeout, &wait, [this, &wait] {
            if (!FRoundSeed.Waiting())
                wait.quit();
        });
        poll.start(10);
        wait.exec(QEventLoop::ExcludeUserInputEvents);
    }
    const std::optional<std::uint64_t> clubSeed =
        HasClub(Game().GameMode) ? FRoundSeed.Take() : std::optional<std::uint64_t>();
    FRoundOnClubSeed = clubSeed.has_value();
    FRecorder.Begin(*FCore, clubSeed ? *clubSeed : NewLocalSeed());
    FClientArea->setFocus(Qt::OtherFocusReason);
}

void TMainWindow::OnExitToMenuClicked()
{
    // `EndGame`.
    TGameState& game = Game();
    if (!FCore->FinishRound())
        return;
    PlayResourceSound(QStringLiteral("WavClck"), false, SoundOn);
    LeaveGameScreen();
    // What the club may check the result by: the whole round on its seed.
    Online.RoundReplay = FRoundOnClubSeed && FRecorder.Ended() && !FRecorder.Overflowed()
                             ? ReplayToText(FRecorder.Bytes())
                             : std::string();
    ReportGameEnd(this, game.GameMode, game.Lines1, game.RoundNo, game.FinalScore, game.RatedGameActive);
    game.GameInProgress = false;
    StoreRoundResultAndShowEndGame(*this);
    OfferRecordAndEndRatedPlay(this, game.GameMode, game.Lines1);
    Online.RoundReplay.clear();
    ReturnToMenu();
}

void TMainWindow::ReturnToMenu()
{
    Game().GameRunning = false;
    Pads->SetRoundRunning(false);
    FMenuShown = true;
    if (MusicOn)
        SetMusicPlaying(true);
    ShowMainMenu();
    TickTimer->start();
    ExitToMenuItem->setEnabled(false);
    ChangeNameItem->setEnabled(false);
    HelpContext = kMenuHelpContext;
    FClientArea->update();
    ShowHeldAnnouncement();
}

void TMainWindow::OnExitToMenuItemClicked()
{
    PlayResourceSound(QStringLiteral("WavClck"), false, SoundOn);
    if (FTitleShown || FMenuShown)
        return;
    if (!AskYesNo(QString::fromUtf8(LeaveToMenuQuestion())))
        return;
    if (Online.AccountState == kPlayingRated)
        Online.AccountState = kSignedIn;
    // Nothing of the abandoned game is stored: the member line taken out at the round's start stays
    // out, and a rated start stays counted with its score of 0.
    FCore->AbandonGame();
    Game().GameInProgress = false;
    Game().RatedGameActive = false;
    LeaveGameScreen();
    ReturnToMenu();
}

void TMainWindow::OnChangeNameClicked()
{
    const TGameState& game = Game();
    if (!game.GameInProgress || !HasClub(game.GameMode))
        return;
    // The dialog takes the keys, so a running game would play on unsteered beneath it: it waits paused,
    // as it does under the other windows of the menu bar, and goes on when the dialog closes (a game
    // the player had paused stays paused).
    const bool pausedHere = game.KeysEnabled && !game.Paused;
    if (pausedHere)
        FCore->TogglePause(true);
    ChangeNameDuringRound(*this);
    if (pausedHere && Game().Paused && Game().KeysEnabled && Game().GameInProgress)
        FCore->TogglePause(false);
    ReleaseControlFocus();
}

}  // namespace zandrel
