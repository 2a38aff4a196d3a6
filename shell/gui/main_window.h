#pragma once
// TMainWindow, the main window: the menu bar, the three timers, the game state, and one of three screens in
// its 760 x 500 client area: the animated title (TTitleScreen), the main menu (TMainMenuScreen) and the
// game screen (a widget put into the slot by SetGameScreen). It runs the start-up sequence on its first
// paint, paints the background, asks before closing during a game and saves the options on close.

#include <QElapsedTimer>
#include <QImage>
#include <QMainWindow>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "game/game_core.h"
#include "game/game_state.h"
#include "game/game_view.h"
#include "game/gui/game_screen_slot.h"
#include "game/key_map.h"
#include "game/round_recorder.h"
#include "online/gui/round_seed.h"
#include "shell/title_animation.h"

class QAction;
class QMenu;
class QTimer;

namespace zandrel {

class TTitleScreen;
class TMainMenuScreen;
class TAboutBox;
class TBackgroundRequests;
class TGameScreen;
class TPadDriver;
struct TClubWindows;

// The client area: paints "BG2" behind the main menu and "BG" behind the title and the game screen.
class TClientArea : public QWidget {
    Q_OBJECT
public:
    explicit TClientArea(class TMainWindow* form);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    class TMainWindow* FForm;
};

class TMainWindow : public QMainWindow {
    Q_OBJECT

public:
    // `FormCreate`.
    explicit TMainWindow(QWidget* parent = nullptr);
    ~TMainWindow() override;

    // --- Which screen is shown (neither: the game screen).
    bool TitleShown() const { return FTitleShown; }
    bool MenuShown() const { return FMenuShown; }
    void SetMenuShown(bool value) { FMenuShown = value; }
    // The window has been allowed to close: no paint draws a background any more.
    bool Closing() const { return FClosing; }
    // The first paint's start-up sequence has run.
    bool Started() const { return FStarted; }

    // --- The rules and the game state the window owns.
    TGameCore& Core() { return *FCore; }
    TGameState& Game() { return FCore->State(); }
    const TGameState& Game() const { return FCore->State(); }
    // Every round is recorded as it is played; the round's replay is what the club checks a result by.
    const TRoundRecorder& Recorder() const { return FRecorder; }
    // The club's seed for the next round of mode 1 or 3, asked for when the round's screen shows.
    const TClubSeedRequest& RoundSeed() const { return FRoundSeed; }
    // The round being played (or just ended) runs on a seed from the club.
    bool RoundOnClubSeed() const { return FRoundOnClubSeed; }
    // `TopTenMode`: which local top ten the top-ten window shows (1 or 3).
    int TopTenMode = 1;

    // --- Controls. The menu bar: the four menus and their twelve items.
    QMenu* GameMenu = nullptr;
    QMenu* ClubMenu = nullptr;
    QMenu* OptionsMenu = nullptr;
    QMenu* HelpMenu = nullptr;
    QAction* PauseItem = nullptr;         // F3
    QAction* ExitToMenuItem = nullptr;    // F11
    QAction* ExitToSystemItem = nullptr;  // F12
    QAction* TopTenMode1Item = nullptr;   // F4
    QAction* TopTenMode3Item = nullptr;   // F5
    QAction* ChangeNameItem = nullptr;    // F6
    QAction* SoundItem = nullptr;         // F7
    QAction* MusicItem = nullptr;         // F8
    QAction* EnglishItem = nullptr;       // F9
    QAction* RussianItem = nullptr;       // F10
    QAction* KeysItem = nullptr;          // the key settings
    QAction* HelpItem = nullptr;          // F1
    QAction* AboutItem = nullptr;         // F2
    // `TickTimer`: title animation (10 ms), idle on the menu (165 ms; its first tick there stops it), the game
    // tick during a round.
    // `MusicTimer`: 1 s, restarts the menu music and lets a silent output rest; it rests itself while the
    // music is off and nothing sounds. `QuietTimer`: 55 ms, the landing sound's quiet period.
    QTimer* TickTimer = nullptr;
    QTimer* MusicTimer = nullptr;
    QTimer* QuietTimer = nullptr;
    // The game controllers: read during a round and while one is plugged in.
    TPadDriver* Pads = nullptr;

    TClientArea* ClientArea() const { return FClientArea; }
    TTitleScreen* TitleScreen() const { return FTitle; }
    // The menu and the window's own game screen are built right after the title's first paint; asking
    // for either before builds both.
    TMainMenuScreen* MenuScreen();
    // Built when first asked for; the About item's box goes once closed.
    TAboutBox* AboutBox();
    // The player dialog, the top-ten and the end-of-game windows, built when first asked for; the top ten
    // and the end of game go again once closed.
    TClubWindows& ClubWindows();
    // The game screen the window made for itself (SetGameScreen may put another in the slot).
    TGameScreen* OwnGameScreen();
    // The help context of the window: 1 outside a game, 5, 6 or 7 during a game of mode 1, 2 or 3.
    int HelpContext = 1;

    // The game screen slot: the widget that shows the wells and panels during a round. The window takes
    // the widget as a child of its client area; the slot object must outlive the window or be cleared.
    // The rules draw through its Painter() from then on (before, through a view that draws nothing).
    void SetGameScreen(TGameScreenSlot* screen);
    TGameScreenSlot* GameScreen() const { return FGameScreen; }

    // The menu backgrounds "BG" (title, game) and "BG2" (menu), decoded on first use after the start.
    const QImage& BackgroundGame() const;
    const QImage& BackgroundMenu() const;
    // Either background, or the game screen's copy of the game's, is held decoded: outside a round only
    // for a moment after a paint drew it.
    bool BackgroundsHeld() const;

    // --- Start-up and shutdown.
    // The first paint's sequence: options, title, club file check, music, captions, backgrounds,
    // announcement, start report, automatic sign-in. Runs once; TMainWindow calls it itself right after the
    // window is first shown.
    void FirstPaint();
    // The start's server requests (directory, start report, sign-in) not yet answered and applied.
    int StartRequestsPending() const;
    // `FormCloseQuery`: true when the window may close. During a game it asks first.
    bool FormCloseQuery();
    // What the window does once it may close: options saved, music stopped and deleted, animations stopped.
    void CloseWindow();

    // --- Screens.
    void ShowTitleScreen();
    void AnimateTitle();
    void OnTitleClicked();
    void ShowMainMenu();
    void ShowGameScreen();
    void LeaveGameScreen();
    void DrawMenuAccountIcon(int state);

    // --- Texts.
    void SetCaptions();
    void UpdateLanguageItems();

    // --- Timers.
    void OnTickTimer();
    void OnMusicTimer();

    // --- Menu items.
    void OnPauseClicked();
    void TogglePause(bool on);
    void OnExitToMenuItemClicked();
    void OnExitToSystemClicked();
    void OnTopTenMode1Clicked();
    void OnTopTenMode3Clicked();
    void OnChangeNameClicked();
    void OnSoundClicked();
    void OnMusicClicked();
    void OnEnglishClicked();
    void OnRussianClicked();
    void OnKeysClicked();
    void OnHelpClicked();
    void OnAboutClicked();

    // Opens the rules page in the browser: one of its two addresses, each with an equal chance.
    void OpenRulesPage();
    // The menu's start of a game: `MenuShown` := false, `TickTimer` stopped, `StartRound`(false).
    void StartGameFromMenu();
    // `StartRound`: the rated-game start, the menus, the game screen and the member's data, then the
    // rules' part of the round and the focus on "To begin".
    void StartRound(bool nextRound);
    // `OnStartClicked` ("To begin"): the rules begin the round (or the next round of a match), on the club's
    // seed when it has arrived (modes 1 and 3), else on a local one.
    void OnStartClicked();
    // A game key reached the window: the rules take it; true when it acted.
    bool OnGameKey(TGameKey key);
    // `OnExitToMenuClicked` ("Exit to menu"), `EndGame`: statistics, the rated-game end, the club file, the
    // end-of-game window, the world records, then back to the menu. Does nothing unless the round's end
    // armed it.
    void OnExitToMenuClicked();
    // After a menu window: unless a game runs with its keys enabled, no control keeps the focus.
    void ReleaseControlFocus();

    // The players' keys, read with the options and written when the key settings are accepted. The pause
    // item shows the pause key as its shortcut.
    const TKeyMap& PlayerKeys() const { return FPlayerKeys; }
    void SetPlayerKeys(const TKeyMap& keys);
    // Shows the key settings window with `keys` and returns the accepted keys (nothing on Cancel); tests
    // replace it.
    std::function<std::optional<TKeyMap>(const TKeyMap& keys)> EditKeys;

    // Asks a Yes/No question in a message box; tests replace it.
    std::function<bool(const QString& text)> AskYesNo;
    // Shows an error message box; tests replace it.
    std::function<void(const QString& text)> ShowError;

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void CreateMenus();
    // Builds the menu and the window's own game screen, once.
    void BuildScreens();
    void PauseForWindow();
    // The steps shared by the end of a game and Exit to menu: the menu screen back with its timer and music.
    void ReturnToMenu();
    // The start's steps that wait for the servers, each applied on arrival.
    void OnDirectoryArrived(const std::optional<std::string>& directory, bool addresses);
    void StartAutoSignIn();
    // The start's directory request and the audio device, each once: after the title's first paint, or
    // at the latest a moment later.
    void StartDirectoryRequest();
    void StartAudio();
    // The directory's announcement, shown once the title or the menu is on the screen.
    void ShowHeldAnnouncement();

    class TFormGameView;
    std::unique_ptr<TFormGameView> FView;
    // Declared before the core, which draws its pieces from it.
    TRoundRecorder FRecorder;
    std::unique_ptr<TGameCore> FCore;
    TClubSeedRequest FRoundSeed;
    bool FRoundOnClubSeed = false;
    bool FTitleShown = true;
    // The title's steps go by this clock, from the title's first showing.
    QElapsedTimer FTitleStart;
    TTitleClock FTitleClock;
    bool FMenuShown = false;
    bool FClosing = false;
    bool FStarted = false;
    bool FFirstPaintQueued = false;
    bool FAnnouncementHeld = false;
    int FAccountWindowsAtStart = 0;
    TBackgroundRequests* FStartRequests = nullptr;
    // The directory request of the start, until it is sent.
    std::function<void()> FDirectoryRequest;
    bool FAudioStarted = false;

    TClientArea* FClientArea = nullptr;
    TTitleScreen* FTitle = nullptr;
    TMainMenuScreen* FMenu = nullptr;
    TGameScreenSlot* FGameScreen = nullptr;
    // The slot holds what SetGameScreen put there, not the window's own screen.
    bool FGameScreenLent = false;
    TAboutBox* FAbout = nullptr;
    TGameScreen* FOwnScreen = nullptr;
    std::unique_ptr<TClubWindows> FClubWindows;
    TKeyMap FPlayerKeys = DefaultKeyMap();
    // A moment after the last paint that drew a background, or after another window closed or a key or
    // click of the player: the backgrounds (outside a round), the stored resources' pages and the heap's
    // free pages go back.
    QTimer* FIdleRelease = nullptr;
    void ReleaseIdleMemory();
    mutable QImage FBG;
    mutable QImage FBG2;
};

}  // namespace zandrel
