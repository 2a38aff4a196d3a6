#include "shell/gui/main_window.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QKeyEvent>
#include <QLayout>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPainter>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QUrl>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <random>
#ifdef __GLIBC__
#include <malloc.h>
#endif

#include "club/club_file.h"
#include "club/gui/club_flow.h"
#include "club/gui/club_windows.h"
#include "game/gui/game_keys.h"
#include "game/gui/game_screen.h"
#include "game/gui/pad_driver.h"
#include "net/directory_fetch.h"
#include "online/gui/account_window.h"
#include "online/gui/online_session.h"
#include "online/gui/statistics_window.h"
#include "online/gui/submit_record.h"
#include "online/online_state.h"
#include "online/records.h"
#include "shell/gui/background_requests.h"
#include "shell/gui/club_hooks.h"
#include "shell/gui/keys_window.h"
#include "shell/gui/main_window_game_view.h"
#include "shell/gui/menu_screen.h"
#include "shell/gui/online_hooks.h"
#include "shell/gui/options_glue.h"
#include "shell/gui/program_values.h"
#include "shell/gui/title_screen.h"
#include "shell/key_settings.h"
#include "shell/rules_page.h"
#include "ui/gui/about_box.h"
#include "ui/gui/resources.h"
#include "ui/gui/responsive.h"
#include "ui/gui/sound.h"
#include "ui/gui/texts_qt.h"
#include "ui/program_folders.h"
#include "ui/program_state.h"

namespace zandrel {

namespace {

constexpr int kClientWidth = 760;
constexpr int kClientHeight = 500;
constexpr int kTitleInterval = 10;
// The latest the audio device and the start's directory request wait for the title's first paint, in
// milliseconds.
constexpr int kAfterFirstPaintLatest = 2000;
constexpr int kMenuInterval = 165;
// How long after the last paint that drew a background, or after another window closed, the window lets
// go of what it holds for nothing, in milliseconds (ReleaseIdleMemory).
constexpr int kIdleRelease = 1000;
constexpr int kLeaveInterval = 55;
const QColor kSilver(192, 192, 192);

#ifndef ZANDREL_SHIPPED_FROM_PROGRAM
#define ZANDREL_SHIPPED_FROM_PROGRAM ""
#endif

// Sets where the game reads its shipped pages and writes its files: beside the program for a portable
// copy, the player's data folder for an installed game, made and given the shipped club and options files
// on its first start.
void UseProgramFolders(const std::string& programFolder)
{
    const std::string_view shippedFromProgram = ZANDREL_SHIPPED_FROM_PROGRAM;
    const TProgramFolders folders =
        ChooseProgramFolders(programFolder, shippedFromProgram, IsPortableCopy(programFolder, shippedFromProgram),
                             UserDataHome(std::getenv("XDG_DATA_HOME"), std::getenv("HOME")));
    for (const std::string& problem : PrepareDataFolder(folders))
        std::fprintf(stderr, "zandrel: %s\n", problem.c_str());
    ProgramDir = folders.DataDir;
    ShippedDir = folders.ShippedDir;
    UserFileDir = folders.UserFileDir;
    MusicDir = folders.PerUser ? folders.DataDir : std::string();
}

QList<QPixmap> OptionPictures()
{
    QList<QPixmap> list;
    for (const QImage& image : ResourceImageList(QStringLiteral("ImageList4"), 16))
        list << QPixmap::fromImage(image);
    return list;
}

}  // namespace

TClientArea::TClientArea(TMainWindow* form) : QWidget(form), FForm(form)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::StrongFocus);
    setFixedSize(kClientWidth, kClientHeight);
}

void TClientArea::paintEvent(QPaintEvent* event)
{
    if (FForm->Closing())
        return;
    QPainter p(this);
    const QImage& bg = FForm->MenuShown() ? FForm->BackgroundMenu() : FForm->BackgroundGame();
    if (bg.isNull()) {
        p.fillRect(event->rect(), kSilver);
        return;
    }
    p.drawImage(event->rect().topLeft(), bg, event->rect());
}

TMainWindow::TMainWindow(QWidget* parent) : QMainWindow(parent)
{
    // `FormCreate`.
    std::string programFolder = QCoreApplication::applicationDirPath().toStdString();
    if (programFolder.empty() || programFolder.back() != '/')
        programFolder += '/';
    // The installation settings belong to the installation, so they stay beside the program.
    InstallSettings = LoadInstallSettings(programFolder);
    UseProgramFolders(programFolder);

    setWindowTitle(TrTitle(TTitleText::Window));
    AskYesNo = [this](const QString& text) {
        return QMessageBox::question(this, windowTitle(), text, QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
    };
    ShowError = [this](const QString& text) { QMessageBox::critical(this, windowTitle(), text); };
    EditKeys = [this](const TKeyMap& keys) -> std::optional<TKeyMap> {
        TKeysWindow window(this);
        window.SetKeys(keys);
        if (window.exec() != QDialog::Accepted)
            return std::nullopt;
        return window.Keys();
    };

    FIdleRelease = new QTimer(this);
    FIdleRelease->setSingleShot(true);
    FIdleRelease->setInterval(kIdleRelease);
    connect(FIdleRelease, &QTimer::timeout, this, [this] { ReleaseIdleMemory(); });
    TickTimer = new QTimer(this);
    TickTimer->setInterval(kTitleInterval);
    MusicTimer = new QTimer(this);
    MusicTimer->setInterval(1000);
    QuietTimer = new QTimer(this);
    QuietTimer->setInterval(kQuietTimerInterval);
    connect(TickTimer, &QTimer::timeout, this, [this] { OnTickTimer(); });
    connect(MusicTimer, &QTimer::timeout, this, [this] { OnMusicTimer(); });
    // With the music off and the output at rest the timer stops (the quiet menu wakes for nothing); a
    // sound starting is what gives it work again.
    SetSoundStartedHook([this] {
        if (!FClosing && !MusicTimer->isActive())
            MusicTimer->start();
    });
    connect(QuietTimer, &QTimer::timeout, this, [this] { FCore->OnQuietTimer(); });
    Pads = new TPadDriver(this);
    Pads->OnGameKey = [this](TGameKey key) { OnGameKey(key); };
    Pads->OnPause = [this] {
        if (GameMenu->isEnabled() && PauseItem->isEnabled())
            OnPauseClicked();
    };
    Pads->GameMode = [this] { return Game().GameMode; };
    // A pad acts where the game keys do: not behind a dialog or an open menu.
    Pads->Accepting = [this] {
        return QApplication::activeWindow() == this && !FClosing && QApplication::activePopupWidget() == nullptr &&
               !menuBar()->hasFocus();
    };

    FStartRequests = new TBackgroundRequests(this);
    FView = std::make_unique<TFormGameView>(*this);
    FCore = std::make_unique<TGameCore>(*FView, FRecorder.PieceSource());

    CreateMenus();

    FClientArea = new TClientArea(this);
    setCentralWidget(FClientArea);
    FTitle = new TTitleScreen(FClientArea);
    FTitle->setGeometry(0, 0, kClientWidth, kClientHeight);
    FTitle->OnClick = [this] { OnTitleClicked(); };
    FTitle->OnFirstPainted = [this] {
        StartAudio();
        if (MusicOn && !FClosing && (FTitleShown || FMenuShown))
            SetMusicPlaying(true);
        StartDirectoryRequest();
        // The rest of the screens, once the title is on the screen; a click on the title builds them
        // itself if it comes first.
        QTimer::singleShot(0, this, [this] { BuildScreens(); });
    };
    layout()->setSizeConstraint(QLayout::SetFixedSize);
    // The menu and the game screen are built right after the title's first paint (BuildScreens), the
    // dialogs when first opened: the title shows none of them, and building them held its paint back.

    // The online windows below the main window reach its options file and its game through these.
    SaveProgramOptions = [](QWidget* parent) { SaveOptions(parent); };
    GameFlagsOfWindow = MainWindowGameFlags;
    InstallSubmitWindow([form = QPointer<TMainWindow>(this)] { return form ? form->Game().GameMode : 1; });

    PauseItem->setEnabled(false);
    ExitToMenuItem->setEnabled(false);
    ChangeNameItem->setEnabled(false);
    FTitleShown = true;
    FMenuShown = false;

    Online.AccountState = 1;
    qApp->installEventFilter(this);
    TickTimer->start();
    MusicTimer->start();
}

TMainWindow::~TMainWindow()
{
    SetSoundStartedHook(nullptr);
    delete FStartRequests;
    FStartRequests = nullptr;
    qApp->removeEventFilter(this);
    TickTimer->stop();
    // The title's own thread reads the window's clock: it ends before the clock does.
    FTitle->ReleasePictures();
    MusicTimer->stop();
    QuietTimer->stop();
    // A screen lent through SetGameScreen belongs to its lender; the window's own goes with the window.
    if (FGameScreen != nullptr && FGameScreen != FOwnScreen)
        FGameScreen->ScreenWidget()->setParent(nullptr);
    FGameScreen = nullptr;
    OpenSubmitWindowHook = nullptr;
    ShutdownAudio();
}

void TMainWindow::BuildScreens()
{
    if (FMenu != nullptr)
        return;
    FMenu = new TMainMenuScreen(*this, FClientArea);
    FMenu->setGeometry(0, 0, kClientWidth, kClientHeight);
    FMenu->hide();
    FMenu->SetCaptions();
    FOwnScreen = new TGameScreen(FClientArea);
    TGameScreen::THost host;
    host.AccountState = [] { return static_cast<int>(Online.AccountState); };
    FOwnScreen->SetHost(std::move(host));
    connect(FOwnScreen, &TGameScreen::StartClicked, this, [this] { OnStartClicked(); });
    connect(FOwnScreen, &TGameScreen::ExitToMenuClicked, this, [this] { OnExitToMenuClicked(); });
    FOwnScreen->SetButtonCaptions();
    if (!FGameScreenLent)
        SetGameScreen(FOwnScreen);
    else
        FOwnScreen->hide();
    // The screens stack as they did when built with the window: the title, the menu, the game screen.
    if (FGameScreen != nullptr && FGameScreen != FOwnScreen)
        FGameScreen->ScreenWidget()->raise();
}

TMainMenuScreen* TMainWindow::MenuScreen()
{
    BuildScreens();
    return FMenu;
}

TGameScreen* TMainWindow::OwnGameScreen()
{
    BuildScreens();
    return FOwnScreen;
}

TAboutBox* TMainWindow::AboutBox()
{
    if (FAbout == nullptr)
        FAbout = new TAboutBox(this);
    return FAbout;
}

TClubWindows& TMainWindow::ClubWindows()
{
    if (!FClubWindows)
        FClubWindows = std::make_unique<TClubWindows>(this);
    // The top ten and the end-of-game windows go once closed (club_hooks.cpp).
    if (!FClubWindows->TopTenWindow)
        FClubWindows->TopTenWindow = std::make_unique<TTopTenWindow>(this);
    if (!FClubWindows->EndGameWindow)
        FClubWindows->EndGameWindow = std::make_unique<TEndGameWindow>(this);
    return *FClubWindows;
}

void TMainWindow::CreateMenus()
{
    QMenuBar* bar = menuBar();
    GameMenu = bar->addMenu(QString());
    ClubMenu = bar->addMenu(QString());
    OptionsMenu = bar->addMenu(QString());
    HelpMenu = bar->addMenu(QString());

    auto item = [this](QMenu* menu, Qt::Key key, void (TMainWindow::*handler)()) {
        QAction* a = menu->addAction(QString());
        a->setShortcut(QKeySequence(key));
        a->setShortcutContext(Qt::WindowShortcut);
        // The items also live on the window, so their keys act while their menu is closed; a key acts
        // only while its menu is enabled, as a click can.
        addAction(a);
        connect(a, &QAction::triggered, this, [this, menu, handler] {
            if (menu->isEnabled())
                (this->*handler)();
        });
        return a;
    };
    PauseItem = item(GameMenu, Qt::Key_F3, &TMainWindow::OnPauseClicked);
    ExitToMenuItem = item(GameMenu, Qt::Key_F11, &TMainWindow::OnExitToMenuItemClicked);
    ExitToSystemItem = item(GameMenu, Qt::Key_F12, &TMainWindow::OnExitToSystemClicked);
    TopTenMode1Item = item(ClubMenu, Qt::Key_F4, &TMainWindow::OnTopTenMode1Clicked);
    TopTenMode3Item = item(ClubMenu, Qt::Key_F5, &TMainWindow::OnTopTenMode3Clicked);
    ChangeNameItem = item(ClubMenu, Qt::Key_F6, &TMainWindow::OnChangeNameClicked);
    SoundItem = item(OptionsMenu, Qt::Key_F7, &TMainWindow::OnSoundClicked);
    MusicItem = item(OptionsMenu, Qt::Key_F8, &TMainWindow::OnMusicClicked);
    EnglishItem = item(OptionsMenu, Qt::Key_F9, &TMainWindow::OnEnglishClicked);
    RussianItem = item(OptionsMenu, Qt::Key_F10, &TMainWindow::OnRussianClicked);
    OptionsMenu->addSeparator();
    KeysItem = OptionsMenu->addAction(QString());
    connect(KeysItem, &QAction::triggered, this, [this] {
        if (OptionsMenu->isEnabled())
            OnKeysClicked();
    });
    HelpItem = item(HelpMenu, Qt::Key_F1, &TMainWindow::OnHelpClicked);
    AboutItem = item(HelpMenu, Qt::Key_F2, &TMainWindow::OnAboutClicked);

    // The captions as designed; SetCaptions replaces them by the current language's on the first paint.
    GameMenu->setTitle(QStringLiteral("Game"));
    ClubMenu->setTitle(QStringLiteral("Club"));
    OptionsMenu->setTitle(QStringLiteral("Options"));
    HelpMenu->setTitle(QStringLiteral("Help"));
    PauseItem->setText(QStringLiteral("Pause"));
    ExitToMenuItem->setText(QStringLiteral("Exit To Menu"));
    ExitToSystemItem->setText(QStringLiteral("Exit To System"));
    TopTenMode1Item->setText(QStringLiteral("Top Ten - I"));
    TopTenMode3Item->setText(QStringLiteral("Top Ten - III"));
    ChangeNameItem->setText(QStringLiteral("Change Name(s)"));
    SoundItem->setText(QStringLiteral("+ Sound"));
    MusicItem->setText(QStringLiteral("+ Musik"));
    EnglishItem->setText(QStringLiteral("+ English"));
    RussianItem->setText(QStringLiteral("   Russian"));
    HelpItem->setText(QStringLiteral("Rules"));
    AboutItem->setText(QStringLiteral("About"));

    // Disabled until the title screen is left.
    for (QMenu* m : {GameMenu, ClubMenu, OptionsMenu, HelpMenu})
        m->setEnabled(false);
}

void TMainWindow::SetGameScreen(TGameScreenSlot* screen)
{
    FGameScreenLent = screen != FOwnScreen || screen == nullptr;
    if (FGameScreen != nullptr)
        FGameScreen->ScreenWidget()->hide();
    FGameScreen = screen;
    if (screen == nullptr)
        return;
    QWidget* w = screen->ScreenWidget();
    w->setParent(FClientArea);
    w->setGeometry(0, 0, kClientWidth, kClientHeight);
    w->setVisible(!FTitleShown && !FMenuShown);
}

void TMainWindow::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    if (!FFirstPaintQueued) {
        FFirstPaintQueued = true;
        if (const QScreen* s = screen()) {
            const QRect desk = s->availableGeometry();
            move(desk.center() - rect().center());
        }
        // The start-up sequence runs right after the window's first paint, out of the paint itself:
        // it shows message boxes and waits for requests.
        QTimer::singleShot(0, this, [this] { FirstPaint(); });
    }
}

void TMainWindow::FirstPaint()
{
    if (FStarted || FClosing)
        return;
    FStarted = true;
    FAccountWindowsAtStart = AccountWindowsOpened();
    const bool directoryAddresses = LoadOptionsFile(this);
    SetPlayerKeys(LoadKeySettings(ProgramDir, std::cerr));
    ShowTitleScreen();
    if (!VerifyClubFilesAtStart(this)) {
        close();
        return;
    }
    PrepareMusic(this, Language);
    const QList<QPixmap> pictures = OptionPictures();
    UpdateSoundItem(SoundItem, Language, pictures);
    // Loading the tune reads the whole sound font, which takes longer than everything else at start: the
    // title is painted first and the tune starts right after that paint (OnFirstPainted).
    ShowMusicItem(MusicItem, Language, pictures);
    UpdateLanguageItems();
    FClientArea->update();
    // The service directory is fetched once, off the window's thread: the title paints and takes clicks
    // at once, and its announcement and links, and the addresses when the options file was read to its
    // end, apply when it answers. The start report and the automatic sign-in follow it in that order.
    // The request waits for the title's first paint: its first step loads the network module and the
    // two dozen libraries behind it, which held that paint back. A window that is not painted
    // (minimised at the start) asks a little later all the same.
    FDirectoryRequest = [this, directoryAddresses] {
        FStartRequests->Run(
            [settings = InstallSettings] {
                THttpClient client;
                return FetchDirectoryText(client, settings);
            },
            [this, directoryAddresses](std::optional<std::string> directory) {
                OnDirectoryArrived(directory, directoryAddresses);
            });
    };
    QTimer::singleShot(kAfterFirstPaintLatest, this, [this] {
        StartAudio();
        StartDirectoryRequest();
        BuildScreens();
    });
}

void TMainWindow::StartAudio()
{
    // The audio device opens after the title's first paint: opening it starts the sound system, which
    // also connects to the desktop's session bus, and its mixing thread, all of which held that paint
    // back. Nothing sounds before it.
    if (FAudioStarted || FClosing)
        return;
    FAudioStarted = true;
    if (!InitAudio())
        QMessageBox::critical(this, windowTitle(), QString::fromLatin1(kAudioInitError));
}

void TMainWindow::StartDirectoryRequest()
{
    if (!FDirectoryRequest || FClosing)
        return;
    const std::function<void()> request = std::move(FDirectoryRequest);
    FDirectoryRequest = nullptr;
    request();
}

void TMainWindow::OnDirectoryArrived(const std::optional<std::string>& directory, bool addresses)
{
    if (addresses)
        ApplyDirectoryLookups(directory);
    ApplyAnnouncement(directory ? std::optional<std::string_view>(*directory) : std::nullopt, DirectoryNews);
    // An announcement never interrupts a round: it waits for the menu.
    FAnnouncementHeld = DirectoryNews.Announcement.Show;
    if (FTitleShown || FMenuShown)
        ShowHeldAnnouncement();
    if (FClosing)
        return;
    if (IsDeveloperMarker(ProgramClubState())) {
        StartAutoSignIn();
        return;
    }
    FStartRequests->Run(
        [endpoints = ProgramEndpoints(), unique = UniqueStartSent] { return SendStartStatisticsTo(endpoints, unique); },
        [this](bool uniqueStartSent) {
            UniqueStartSent = uniqueStartSent;
            SaveOptions(this);
            StartAutoSignIn();
        });
}

void TMainWindow::ShowHeldAnnouncement()
{
    if (!FAnnouncementHeld)
        return;
    FAnnouncementHeld = false;
    const TAnnouncement& a = DirectoryNews.Announcement;
    ShowAttentionLines(this, QString::fromStdString(a.Line1), QString::fromStdString(a.Line2),
                       QString::fromStdString(a.Link));
}

void TMainWindow::StartAutoSignIn()
{
    // The sign-in belongs to the start: once the player has opened an account window, whatever was chosen
    // there stands, and a sign-in that was not sent yet, or answers later, changes nothing.
    auto playerChose = [this] { return AccountWindowsOpened() != FAccountWindowsAtStart; };
    if (FClosing || playerChose())
        return;
    Online.AccountState = kSignedOut;
    FStartRequests->Run([endpoints = ProgramEndpoints(), dir = UserFileDir] { return AutoSignInTo(endpoints, dir); },
                        [this, playerChose](TOnlineState signedIn) {
                            if (playerChose())
                                return;
                            Online.AccountState = signedIn.AccountState;
                            Online.User = signedIn.User;
                            Online.UserFileSaved = signedIn.UserFileSaved;
                            if (FMenuShown)
                                DrawMenuAccountIcon(Online.AccountState);
                        });
}

int TMainWindow::StartRequestsPending() const
{
    return FStartRequests->Pending() + (FDirectoryRequest ? 1 : 0);
}

bool TMainWindow::FormCloseQuery()
{
    if (FTitleShown || FMenuShown)
        return true;
    PlayResourceSound(QStringLiteral("WavClck"), false, SoundOn);
    return AskYesNo(QString::fromUtf8(LeaveGameQuestion()));
}

// The backgrounds are decoded when a paint needs them: the title covers both, and the game's waits for a
// round. Each is 1.5 MB decoded, the same pixels the window's picture on the screen holds, so it goes
// again once no paint has drawn it for a moment.
const QImage& TMainWindow::BackgroundGame() const
{
    if (FBG.isNull() && FStarted && !FClosing)
        FBG = ResourceImage(QStringLiteral("BG"));
    if (!FBG.isNull())
        FIdleRelease->start();
    return FBG;
}

const QImage& TMainWindow::BackgroundMenu() const
{
    if (FBG2.isNull() && FStarted && !FClosing)
        FBG2 = ResourceImage(QStringLiteral("BG2"));
    if (!FBG2.isNull())
        FIdleRelease->start();
    return FBG2;
}

bool TMainWindow::BackgroundsHeld() const
{
    return !FBG.isNull() || !FBG2.isNull() || (FOwnScreen != nullptr && FOwnScreen->HoldsPictures());
}

void TMainWindow::ReleaseIdleMemory()
{
    // Whatever the paints read of the stored resources since they were last handed back (the fonts'
    // glyphs, the animations' frames, the backgrounds themselves) is decoded by now too.
    ReleaseResourcePages();
    FBG2 = QImage();
    // During a round the game screen draws its panels over the game's background; it keeps it.
    if (FTitleShown || FMenuShown) {
        FBG = QImage();
        if (FOwnScreen != nullptr)
            FOwnScreen->ReleasePictures();
    }
#ifdef __GLIBC__
    // A closed window leaves its pictures' memory free in the heap, but the allocator gives back only
    // what lies at the heap's top: a window that was open once kept the program ~10 MB larger. This
    // hands back every free page.
    malloc_trim(0);
#endif
}

void TMainWindow::CloseWindow()
{
    if (FClosing)
        return;
    // What the servers have not answered by now is given up, not waited for; what was not asked yet is
    // not asked.
    FDirectoryRequest = nullptr;
    FStartRequests->Abandon();
    SaveOptions(this);
    SetMusicPlaying(false);
    DeleteMusicFile();
    if (FMenu != nullptr)
        FMenu->StopAnimations();
    FClosing = true;
    FBG = QImage();
    FBG2 = QImage();
    TickTimer->stop();
    MusicTimer->stop();
    QuietTimer->stop();
    Pads->Stop();
}

void TMainWindow::closeEvent(QCloseEvent* event)
{
    if (!FClosing && !FormCloseQuery()) {
        event->ignore();
        return;
    }
    CloseWindow();
    event->accept();
}

void TMainWindow::changeEvent(QEvent* event)
{
    QMainWindow::changeEvent(event);
    // `FormActivate` and `ApplicationEvents1Activate`: the window itself takes the keys, no control.
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        FClientArea->setFocus(Qt::ActiveWindowFocusReason);
}

bool TMainWindow::eventFilter(QObject* watched, QEvent* event)
{
    // `KeyPreview`: the game keys reach the rules before the focused control.
    // While a menu is open (a popup, or the menu bar taken by Alt or F10) the keys are the menu's.
    const QEvent::Type type = event->type();
    // What a closed window or the player's action (a menu item, a key) left behind goes back a moment
    // later, also while the player goes on: a timer already running is left to fire.
    if (((type == QEvent::Hide && watched != this && watched->isWidgetType() &&
          static_cast<QWidget*>(watched)->isWindow()) ||
         type == QEvent::KeyRelease || type == QEvent::MouseButtonRelease) &&
        !FIdleRelease->isActive())
        FIdleRelease->start();
    if ((type == QEvent::KeyPress || type == QEvent::ShortcutOverride) && QApplication::activeWindow() == this &&
        !FClosing && QApplication::activePopupWidget() == nullptr && !menuBar()->hasFocus() &&
        qobject_cast<QMenu*>(watched) == nullptr) {
        auto* key = static_cast<QKeyEvent*>(event);
        const std::optional<TKeyAction> action = KeyActionOfEvent(*key, FPlayerKeys);
        if (action == TKeyAction::Pause) {
            // The pause key is the pause item's, found by its place: its shortcut alone would miss the key
            // under a layout that gives it another letter, and must not act a second time under one that
            // does not. A held key pauses once.
            key->accept();
            if (type == QEvent::KeyPress && !key->isAutoRepeat() && GameMenu->isEnabled() && PauseItem->isEnabled())
                OnPauseClicked();
            return true;
        }
        if (type == QEvent::KeyPress && action && OnGameKey(GameKeyOfAction(*action)))
            return true;
    }
    return QMainWindow::eventFilter(watched, event);
}

void TMainWindow::ShowTitleScreen()
{
    FTitle->show();
    FTitle->ShowTitleScreen(TitleText(TTitleText::Capital));
    FTitleClock.Restart();
    FTitleStart.start();
    const QScreen* s = screen();
    const double refresh = s != nullptr ? s->refreshRate() : 0;
    TickTimer->setInterval(TitlePaintInterval(refresh));
    // Where the X server draws the title, it moves on a thread of its own: the window's ticks rest.
    FTitle->SetClock([this] { return FTitleClock.Due(FTitleStart.elapsed()); }, TitlePaintPeriod(refresh));
    FTitle->OnMovesItself = [this](bool itself) {
        if (!FTitleShown)
            return;
        if (itself)
            TickTimer->stop();
        else
            TickTimer->start();
    };
}

void TMainWindow::AnimateTitle()
{
    FTitle->AnimateTitle(TitleText(TTitleText::Capital));
}

void TMainWindow::OnTitleClicked()
{
    if (!FTitleShown)
        return;
    BuildScreens();
    for (QMenu* m : {GameMenu, ClubMenu, OptionsMenu, HelpMenu})
        m->setEnabled(true);
    TickTimer->stop();
    FTitleShown = false;
    FMenuShown = true;
    ShowMainMenu();
    FTitle->ReleasePictures();
    // Left before its first paint came through: the sound and the start's requests start now.
    StartAudio();
    StartDirectoryRequest();
    TickTimer->start();
    // A click before the title's first paint came through must not leave the menu without its tune.
    if (MusicOn)
        SetMusicPlaying(true);
}

void TMainWindow::ShowMainMenu()
{
    TickTimer->setInterval(kMenuInterval);
    ExitToMenuItem->setEnabled(false);
    ChangeNameItem->setEnabled(false);
    FTitle->hide();
    if (FGameScreen != nullptr)
        FGameScreen->ScreenWidget()->hide();
    MenuScreen()->ShowMainMenu();
    FClientArea->update();
    // What the title and the menu show is decoded by now.
    ReleaseResourcePages();
}

void TMainWindow::ShowGameScreen()
{
    MenuScreen()->HideMenuControls();
    FMenu->hide();
    FTitle->hide();
    if (FGameScreen != nullptr) {
        QWidget* w = FGameScreen->ScreenWidget();
        if (FGameScreen == FOwnScreen)
            FOwnScreen->SetBackground(BackgroundGame());
        FGameScreen->PlaceForMode(Game().GameMode, GameScreenLayout(Game().GameMode));
        w->show();
        w->raise();
    }
    FClientArea->update();
    Pads->SetRoundRunning(true);
}

void TMainWindow::LeaveGameScreen()
{
    TickTimer->setInterval(kLeaveInterval);
    if (FGameScreen != nullptr)
        FGameScreen->HideGameControls();
    PauseItem->setEnabled(false);
    OptionsMenu->setEnabled(true);
    Game().KeysEnabled = false;
}

void TMainWindow::DrawMenuAccountIcon(int state)
{
    MenuScreen()->DrawMenuAccountIcon(state);
}

void TMainWindow::SetCaptions()
{
    setWindowTitle(TrTitle(TTitleText::Window));
    // What is not built yet takes the captions of the language when it is.
    if (FMenu != nullptr) {
        FMenu->SetCaptions();
        if (!FTitleShown)
            FMenu->DrawCaptionPicture();
    }
    if (FClubWindows)
        ResetPlayerDialogName(*this);
    GameMenu->setTitle(Tr(Tx::Game));
    ClubMenu->setTitle(Tr(Tx::Club));
    OptionsMenu->setTitle(Tr(Tx::Options));
    HelpMenu->setTitle(Tr(Tx::Help));
    PauseItem->setText(Tr(Tx::Pause));
    KeysItem->setText(Tr(Tx::KeysItem));
    ExitToMenuItem->setText(Tr(Tx::ExitToMenu));
    ExitToSystemItem->setText(Tr(Tx::ExitToSystem));
    TopTenMode1Item->setText(Tr(Tx::TopTen) + QStringLiteral(" - 1"));
    TopTenMode3Item->setText(Tr(Tx::TopTen) + QStringLiteral(" - 3"));
    ChangeNameItem->setText(Tr(Tx::ToChangeAName));
    HelpItem->setText(Tr(Tx::Help));
    if (FOwnScreen != nullptr)
        FOwnScreen->SetButtonCaptions();
    AboutItem->setText(Tr(Tx::About));
    SoundItem->setText(SoundItemCaption(Language));
    MusicItem->setText(MusicItemCaption(Language));
    const QString on = QString::fromLatin1(kItemOnMark);
    const QString off = QString::fromLatin1(kItemOffMark);
    if (Language == 1) {
        RussianItem->setText(on + Tr(Tx::Russian, 1));
        EnglishItem->setText(off + Tr(Tx::English, 1));
    } else {
        EnglishItem->setText(on + Tr(Tx::English, 0));
        RussianItem->setText(off + Tr(Tx::Russian, 0));
    }
}

void TMainWindow::UpdateLanguageItems()
{
    const QList<QPixmap> pictures = OptionPictures();
    auto picture = [&pictures](int index) {
        QPixmap item(16, 16);
        item.fill(QApplication::palette().color(QPalette::Button));
        if (index < pictures.size()) {
            QPainter p(&item);
            p.drawPixmap(0, 0, pictures[index]);
        }
        return QIcon(item);
    };
    EnglishItem->setIcon(picture(Language == 1 ? 6 : 2));
    RussianItem->setIcon(picture(Language == 1 ? 3 : 7));
    SetCaptions();
}

void TMainWindow::OnTickTimer()
{
    if (FTitleShown) {
        if (FTitleStart.isValid())
            FTitle->AnimateTitle(TitleText(TTitleText::Capital), FTitleClock.Due(FTitleStart.elapsed()));
        else
            AnimateTitle();
    }
    FRecorder.Tick(*FCore);
    // On the menu the tick moves nothing: it rests until a round starts it again.
    if (FMenuShown && !Game().GameRunning)
        TickTimer->stop();
}

bool TMainWindow::OnGameKey(TGameKey key)
{
    return FRecorder.Key(*FCore, key);
}

void TMainWindow::OnMusicTimer()
{
    if (!MusicTimerTick(FTitleShown, FMenuShown))
        MusicTimer->stop();
}

void TMainWindow::OnPauseClicked()
{
    FCore->OnPauseClicked();
}

void TMainWindow::TogglePause(bool on)
{
    FCore->TogglePause(on);
}

void TMainWindow::PauseForWindow()
{
    FCore->PauseForDialog();
}

void TMainWindow::ReleaseControlFocus()
{
    if (Game().GameRunning && Game().KeysEnabled)
        return;
    FClientArea->setFocus(Qt::OtherFocusReason);
}

void TMainWindow::OnExitToSystemClicked()
{
    close();
}

void TMainWindow::OnTopTenMode1Clicked()
{
    PauseForWindow();
    TopTenMode = 1;
    ShowTopTenWindow(*this, 1);
    ReleaseControlFocus();
}

void TMainWindow::OnTopTenMode3Clicked()
{
    PauseForWindow();
    TopTenMode = 3;
    ShowTopTenWindow(*this, 3);
    ReleaseControlFocus();
}

void TMainWindow::OnSoundClicked()
{
    zandrel::OnSoundClicked(SoundItem, Language, OptionPictures());
}

void TMainWindow::OnMusicClicked()
{
    zandrel::OnMusicClicked(MusicItem, Language, OptionPictures());
}

void TMainWindow::OnEnglishClicked()
{
    if (Language == 0)
        return;
    Language = 0;
    UpdateLanguageItems();
}

void TMainWindow::OnRussianClicked()
{
    if (Language == 1)
        return;
    Language = 1;
    UpdateLanguageItems();
}

void TMainWindow::OnKeysClicked()
{
    PlayResourceSound(QStringLiteral("WavClck"), false, SoundOn);
    const std::optional<TKeyMap> keys = EditKeys(FPlayerKeys);
    if (!keys || *keys == FPlayerKeys)
        return;
    SetPlayerKeys(*keys);
    if (!SaveKeySettings(ProgramDir, FPlayerKeys))
        ShowError(Tr(Tx::CannotSaveOptions));
}

void TMainWindow::SetPlayerKeys(const TKeyMap& keys)
{
    FPlayerKeys = keys;
    const TKeyPlace* pause = FindKeyPlace(keys.Of(TKeyAction::Pause));
    const int qtKey = pause != nullptr ? QtKeyOfPlace(*pause) : 0;
    PauseItem->setShortcut(qtKey != 0 ? QKeySequence(qtKey) : QKeySequence());
}

void TMainWindow::OpenRulesPage()
{
    static std::mt19937 random{std::random_device{}()};
    const std::string_view address =
        std::uniform_int_distribution<int>(0, 1)(random) == 0 ? kRulesPageAddress1 : kRulesPageAddress2;
    const std::string url = RulesPageUrl(address, Language, ShippedDir);
    if (url.empty())
        return;
    if (url.rfind("file://", 0) == 0)
        QDesktopServices::openUrl(QUrl::fromLocalFile(QString::fromStdString(url.substr(7))));
    else
        QDesktopServices::openUrl(QUrl(QString::fromStdString(url)));
}

void TMainWindow::OnHelpClicked()
{
    PauseForWindow();
    OpenRulesPage();
    ReleaseControlFocus();
}

void TMainWindow::OnAboutClicked()
{
    PauseForWindow();
    AboutBox()->exec();
    // Its pictures and scrolling credits (~0.6 MB) would stay for the rest of the run.
    delete FAbout;
    FAbout = nullptr;
    ReleaseControlFocus();
}

}  // namespace zandrel
