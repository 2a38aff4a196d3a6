/*
 * Builds the main menu screen at fixed places in the 760 x 500 area: the five member buttons and
 * three top-ten panels for each of modes 1 and 3, the mode 2 button, the new-player and exit
 * buttons, four animations and six icons. The constructor hides everything. ShowMainMenu then
 * redraws the caption and account pictures over pieces of the window's menu background, rereads
 * both club files, fits their lines into the buttons and panels, and shows the controls. Clicks
 * set the game mode and player slot in the window's game state, then pass through the player
 * dialog to StartGameFromMenu, or open the top-ten, download, web, statistics and account windows.
 */
#include "shell/gui/menu_screen.h"

#include <QDesktopServices>
#include <QFileDialog>
#include <QFontMetrics>
#include <QMessageBox>
#include <QMouseEvent>
#include <QMovie>
#include <QPainter>
#include <QUrl>

#include "online/online_state.h"
#include "shell/gui/club_hooks.h"
#include "shell/gui/main_window.h"
#include "shell/gui/online_hooks.h"
#include "shell/gui/picture_box.h"
#include "shell/gui/program_values.h"
#include "ui/gui/resources.h"
#include "ui/gui/sound.h"
#include "ui/gui/super_button.h"
#include "ui/gui/texts_qt.h"
#include "ui/gui/window_font.h"
#include "ui/program_state.h"
#include "ui/text8.h"

namespace zandrel {

namespace {

const QString kClick = QStringLiteral("WavClck");

QFont ComicFont(int height, bool bold, bool italic = false)
{
    return WindowFont(QStringLiteral("Comic Sans MS"), height, bold, italic);
}

// No menu button takes the focus, so a click leaves the keyboard focus where it was.
TNaxSuperButton* MakeButton(QWidget* parent, int left, int top, int width, int height, TColorSB scheme,
                            const QFont& font, const QColor& textColour)
{
    auto* b = new TNaxSuperButton(parent);
    b->SetBounds(left, top, width, height);
    b->SetColorSB(scheme);
    b->setFont(font);
    b->SetFontColor(textColour);
    b->SetLightRect(true);
    b->SetLightFont(true);
    b->SetColorMouse(QColor(255, 255, 0));
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}

// A coloured label: a disabled super button whose caption keeps its colour.
TNaxSuperButton* MakePanel(QWidget* parent, int left, int top, int width, int height, TColorSB scheme,
                           const QFont& font, const QColor& textColour)
{
    auto* b = MakeButton(parent, left, top, width, height, scheme, font, textColour);
    b->SetLightRect(false);
    b->SetLightFont(false);
    b->SetGrayDis(false);
    b->setEnabled(false);
    return b;
}

// Club lines are kept as 8-bit text and converted through Cp1251ToUtf8 before they become a
// QString.
QString Text8ToQString(const std::string& text8)
{
    return QString::fromUtf8(Cp1251ToUtf8(text8));
}

// The title between double quotes: "Zandrel" or "Зандрел".
QString QuotedTitle(int language)
{
    return QStringLiteral("\"") + QString::fromUtf8(TitleText(TTitleText::Window, language)) + QStringLiteral("\"");
}

}  // namespace

QFont MenuFixedsysFont()
{
    // "Fixedsys" is drawn by the bundled Zandrel Mono (app_init), whose pixels sit on a grid of 16 to the
    // em: at 16 pixels it has the raster font's 8-pixel cell for Latin and Cyrillic alike, drawn sharp.
    QFont f(QStringLiteral("Fixedsys"));
    f.setPixelSize(16);
    f.setStyleStrategy(QFont::NoAntialias);
    return f;
}

// The cell width is measured once, on the first call, from the advance of 'W'. A text of n bytes
// then counts n cells: for example, 20 bytes at an 8-pixel cell measure 160 pixels.
int MenuTextWidth(std::string_view text8)
{
    // The face is monospaced over the whole code page, Cyrillic included: the fitting counts cells.
    static const int cell = QFontMetrics(MenuFixedsysFont()).horizontalAdvance(QLatin1Char('W'));
    return static_cast<int>(text8.size()) * cell;
}

TMainMenuScreen::TMainMenuScreen(TMainWindow& form, QWidget* parent) : QWidget(parent), FForm(form)
{
    // The screen paints no background of its own, so the client area's BG2 shows through between
    // the controls.
    setAttribute(Qt::WA_NoSystemBackground);
    resize(760, 500);
    setMouseTracking(true);

    ImageTr = new TPictureBox(this);
    ImageTr->setGeometry(230, 10, 300, 65);

    auto makeLabel = [this](int left, int top) {
        auto* l = new QLabel(this);
        l->setGeometry(left, top, 230, 30);
        l->setFont(ComicFont(30, false, true));
        l->setAlignment(Qt::AlignCenter);
        l->setStyleSheet(QStringLiteral("color: rgb(255, 255, 0); background: transparent;"));
        // The labels let mouse events through, so they never block a click on what lies under
        // them.
        l->setAttribute(Qt::WA_TransparentForMouseEvents);
        return l;
    };
    Mode1Label = makeLabel(94, 183);
    Mode3Label = makeLabel(436, 183);

    BitBtn1 = MakeButton(this, 320, 175, 120, 45, DViolet, ComicFont(22, true), Qt::white);
    connect(BitBtn1, &QPushButton::clicked, this, [this] { BitBtn1Click(); });

    const QFont fixedsys = MenuFixedsysFont();
    // Row k sits 30 pixels below row k - 1, starting at 260, so the fifth row is at 380, above the
    // new-player buttons at 420. Each lambda captures k and passes k + 1, which numbers the slots
    // 1 to 5.
    for (int k = 0; k < 5; ++k) {
        Buttons1[k] = MakeButton(this, 44, 260 + 30 * k, 330, 30, DNavy, fixedsys, Qt::white);
        Buttons3[k] = MakeButton(this, 386, 260 + 30 * k, 330, 30, DBlue, fixedsys, Qt::black);
        connect(Buttons1[k], &QPushButton::clicked, this, [this, k] { MemberClick(1, k + 1); });
        connect(Buttons3[k], &QPushButton::clicked, this, [this, k] { MemberClick(3, k + 1); });
    }
    NewPlayer1Button = MakeButton(this, 144, 420, 130, 30, DRed, ComicFont(20, true), Qt::white);
    NewPlayer3Button = MakeButton(this, 486, 420, 130, 30, DRed, ComicFont(20, true), Qt::white);
    ExitButton = MakeButton(this, 330, 460, 100, 30, DOrang, ComicFont(20, true), Qt::white);
    connect(NewPlayer1Button, &QPushButton::clicked, this, [this] { OnNewPlayer1Clicked(); });
    connect(NewPlayer3Button, &QPushButton::clicked, this, [this] { OnNewPlayer3Clicked(); });
    connect(ExitButton, &QPushButton::clicked, this, [this] { OnExitClicked(); });

    for (int k = 0; k < 3; ++k) {
        Panels1[k] = MakePanel(this, 50, 85 + 30 * k, 260, 30, DYellow, fixedsys, Qt::black);
        Panels3[k] = MakePanel(this, 450, 90 + 30 * k, 260, 30, DYellow, fixedsys, Qt::black);
    }
    Panels1[3] = MakePanel(this, 44, 220, 330, 30, DGreen, ComicFont(18, true), Qt::yellow);
    Panels3[3] = MakePanel(this, 386, 220, 330, 30, DGreen, ComicFont(18, true), Qt::yellow);

    RxGIFAnL = new TAnimatedPicture(QStringLiteral("RxGIFAnL"), this);
    RxGIFAnL->setGeometry(30, 415, 74, 84);
    RxGIFAnR = new TAnimatedPicture(QStringLiteral("RxGIFAnR"), this);
    RxGIFAnR->setGeometry(655, 415, 74, 84);
    RxGIFAnT = new TAnimatedPicture(QStringLiteral("RxGIFAnT"), this);
    RxGIFAnT->setGeometry(341, 76, 25, 28);
    RxGIFAnCube = new TAnimatedPicture(QStringLiteral("RxGIFAnCube"), this);
    RxGIFAnCube->setGeometry(346, 104, 85, 64);
    // RxGIFAnT and RxGIFAnCube are started by ShowMainMenu. The left and right animations move
    // only when the pointer is over them.
    RxGIFAnT->SetRunsFree(true);
    RxGIFAnCube->SetRunsFree(true);
    for (TAnimatedPicture* hover : {RxGIFAnL, RxGIFAnR}) {
        hover->setCursor(Qt::PointingHandCursor);
        hover->OnEnter = [this, hover] { HoverEnter(hover); };
        // The hover animations stop on frames 0 and 4: the pointer takes them from one to the other.
        connect(hover->Movie(), &QMovie::frameChanged, hover, [hover](int frame) {
            if (frame == 0 || frame == 4)
                hover->Pause();
        });
    }
    RxGIFAnL->OnClick = [this] { RxGIFAnLClick(); };
    RxGIFAnR->OnClick = [this] { RxGIFAnRClick(); };

    auto makeIcon = [this](int left, const char* picture) {
        auto* icon = new TPictureBox(this);
        icon->setGeometry(left, 5, 48, 48);
        icon->setCursor(Qt::PointingHandCursor);
        // A null picture leaves the icon empty; the account icon gets its picture from
        // DrawMenuAccountIcon.
        if (picture != nullptr)
            icon->SetPicture(ResourceImage(QString::fromLatin1(picture)));
        return icon;
    };
    ImAndroid = makeIcon(5, "Android");
    ImAc = makeIcon(58, nullptr);
    ImGP = makeIcon(111, "GPlay");
    ImHelp = makeIcon(601, "ImHelp");
    ImStat = makeIcon(654, "ImStat");
    ImWT = makeIcon(707, "Earth48");
    ImWT->setToolTip(QStringLiteral("World Top Ten"));
    ImAndroid->OnClick = [this] { ImAndroidClick(); };
    ImAc->OnClick = [this] { ImAcClick(); };
    ImGP->OnClick = [this] { ImGPClick(); };
    ImHelp->OnClick = [this] { ImHelpClick(); };
    ImStat->OnClick = [this] { ImStatClick(); };
    ImWT->OnClick = [this] { ImWTClick(); };

    HideMenuControls();
}

// Hides every child widget, including the icons, and pauses the two freely running animations. The
// hover animations need no pause here, because they stop on their own at frame 0 or 4.
void TMainMenuScreen::HideMenuControls()
{
    for (QObject* child : children())
        if (auto* w = qobject_cast<QWidget*>(child))
            w->hide();
    for (TAnimatedPicture* a : {RxGIFAnT, RxGIFAnCube})
        a->Pause();
}

// Unlike HideMenuControls, this calls Clear on all four animations, the hover ones included.
void TMainMenuScreen::StopAnimations()
{
    for (TAnimatedPicture* a : {RxGIFAnL, RxGIFAnR, RxGIFAnT, RxGIFAnCube})
        a->Clear();
}

// The background piece is taken from (230, 10, 300, 65), the same rectangle as ImageTr's geometry,
// so the caption sits seamlessly on BG2. If BG2 is not decoded, the area under the caption stays
// black. CapRus is drawn for language 1 and CapEng for any other.
void TMainMenuScreen::DrawCaptionPicture()
{
    QImage picture(300, 65, QImage::Format_RGB32);
    picture.fill(Qt::black);
    QPainter p(&picture);
    const QImage& bg2 = FForm.BackgroundMenu();
    if (!bg2.isNull())
        p.drawImage(QPoint(0, 0), bg2, QRect(230, 10, 300, 65));
    p.drawImage(0, 0, ResourceImage(Language == 1 ? QStringLiteral("CapRus") : QStringLiteral("CapEng")));
    p.end();
    ImageTr->SetPicture(picture);
}

// The lamp and the tooltip follow the same cut: state 3 or more gives green and GameOnRating, 2
// gives yellow and LoggedIn, anything lower gives red and NotLoggedIn. For example, state 2 draws
// LampY24 over the right half of the icon at (24, 0). The background piece at (58, 5) matches
// ImAc's own geometry.
void TMainMenuScreen::DrawMenuAccountIcon(int state)
{
    QImage picture(48, 48, QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::transparent);
    QPainter p(&picture);
    const QImage& bg2 = FForm.BackgroundMenu();
    if (!bg2.isNull())
        p.drawImage(QPoint(0, 0), bg2, QRect(58, 5, 48, 48));
    p.drawImage(0, 0, ResourceImage(QStringLiteral("Account48")));
    const char* lamp = state >= 3 ? "LampG24" : state == 2 ? "LampY24" : "LampR24";
    p.drawImage(24, 0, ResourceImage(QString::fromLatin1(lamp)));
    p.end();
    ImAc->SetPicture(picture);
    ImAc->setToolTip(Tr(state >= 3 ? Tx::GameOnRating : state == 2 ? Tx::LoggedIn : Tx::NotLoggedIn));
    // The icon shows itself, even while the rest of the menu is hidden.
    ImAc->show();
}

void TMainMenuScreen::SetCaptions()
{
    NewPlayer1Button->setText(Tr(Tx::NewPlayer));
    NewPlayer3Button->setText(Tr(Tx::NewPlayer));
    ExitButton->setText(Tr(Tx::Exit));
    Panels1[3]->setText(Tr(Tx::MembersHeader));
    Panels3[3]->setText(Tr(Tx::MembersHeader));
    Mode1Label->setText(Tr(Tx::Mode) + QStringLiteral(" 1"));
    Mode3Label->setText(Tr(Tx::Mode) + QStringLiteral(" 3"));
    BitBtn1->setText(Tr(Tx::Mode) + QStringLiteral(" 2"));
    ImAndroid->setToolTip(Tr(Tx::DownloadApk));
    ImGP->setToolTip(QStringLiteral("\"Zandrel\" на Google Play"));
    ImHelp->setToolTip(Tr(Tx::Help));
    ImStat->setToolTip(Tr(Tx::Statistics));
}

void TMainMenuScreen::FillTexts()
{
    const std::string dir = ProgramDir;
    FLines1 = ReadMenuClubLines(dir + "Zandrel.clb");
    FLines3 = ReadMenuClubLines(dir + "Zandrel.cl3");
    for (int k = 0; k < 5; ++k) {
        Buttons1[k]->setText(
            Text8ToQString(FitMenuText(MemberButtonText(FLines1[k]), kMemberTextLimit, MenuTextWidth)));
        Buttons3[k]->setText(
            Text8ToQString(FitMenuText(MemberButtonText(FLines3[k]), kMemberTextLimit, MenuTextWidth)));
    }
    for (int k = 0; k < 3; ++k) {
        Panels1[k]->setText(
            Text8ToQString(FitMenuText(TopTenPanelText(FLines1[5 + k]), kPanelTextLimit, MenuTextWidth)));
        Panels3[k]->setText(
            Text8ToQString(FitMenuText(TopTenPanelText(FLines3[5 + k]), kPanelTextLimit, MenuTextWidth)));
    }
}

// The pictures and texts are set before the loop shows every child, so nothing appears with a
// stale text.
void TMainMenuScreen::ShowMainMenu()
{
    DrawCaptionPicture();
    SetCaptions();
    FillTexts();
    for (QObject* child : children())
        if (auto* w = qobject_cast<QWidget*>(child))
            w->show();
    // This must come after the show loop, which would otherwise show the store icon even when
    // there is no store link.
    ImGP->setVisible(!DirectoryNews.StoreLink.empty());
    DrawMenuAccountIcon(Online.AccountState);
    // The animations stand on the menu's background alone: each paints its frames over its own piece of it.
    const QImage& bg2 = FForm.BackgroundMenu();
    // Each backdrop is the piece of BG2 under that animation's geometry. An undecoded BG2 gives an
    // empty backdrop.
    for (TAnimatedPicture* a : {RxGIFAnL, RxGIFAnR, RxGIFAnT, RxGIFAnCube})
        a->SetBackdrop(bg2.isNull() ? QImage() : bg2.copy(a->geometry()));
    RxGIFAnT->Start();
    RxGIFAnCube->Start();
    show();
}

void TMainMenuScreen::MemberClick(int mode, int k)
{
    // The mode is set before the slot check, so clicking an empty slot still changes GameMode.
    FForm.Game().GameMode = mode;
    const std::string& line = ClubLines(mode)[k - 1];
    // An empty slot (a line of "#") starts nothing; so does a line too short to hold a member.
    if (line.size() < 33 || line[32] == '#')
        return;
    // PlayerSlot is set only for an occupied slot. The dialog gets the line's first 20 characters
    // as the name, and if it returns false the player stays in the menu.
    FForm.Game().PlayerSlot = k;
    // The dialog's opening plays the click.
    if (!RunPlayerDialog(FForm, mode, k, line.substr(0, 20)))
        return;
    FForm.StartGameFromMenu();
}

void TMainMenuScreen::NewPlayerClick(int mode)
{
    FForm.Game().GameMode = mode;
    // A new player starts the dialog on the current PlayerName, in slot kNewPlayerSlot.
    FForm.Game().PlayerSlot = kNewPlayerSlot;
    if (!RunPlayerDialog(FForm, mode, kNewPlayerSlot, PlayerName))
        return;
    FForm.StartGameFromMenu();
}

void TMainMenuScreen::OnNewPlayer1Clicked()
{
    NewPlayerClick(1);
}
void TMainMenuScreen::OnNewPlayer3Clicked()
{
    NewPlayerClick(3);
}

// Mode 2 skips the player dialog. StartRound clears the member name and password for this mode.
void TMainMenuScreen::BitBtn1Click()
{
    FForm.Game().GameMode = 2;
    FForm.Game().PlayerSlot = kNewPlayerSlot;
    FForm.StartGameFromMenu();
}

void TMainMenuScreen::OnExitClicked()
{
    // Closes the main window itself, not just this screen.
    FForm.close();
}

void TMainMenuScreen::TopTenClick(int mode)
{
    PlayResourceSound(kClick, false, SoundOn);
    // TopTenMode records which local top ten the top-ten window shows.
    FForm.TopTenMode = mode;
    ShowTopTenWindow(FForm, mode);
}

void TMainMenuScreen::RxGIFAnLClick()
{
    TopTenClick(1);
}
void TMainMenuScreen::RxGIFAnRClick()
{
    TopTenClick(3);
}

// A hover animation starts only from frame 0. Entering again while it rests on frame 4 does
// nothing.
void TMainMenuScreen::HoverEnter(TAnimatedPicture* animation)
{
    if (animation->Movie()->currentFrameNumber() == 0)
        animation->Start();
}

// A hover animation resting on frame 4 restarts once the pointer is outside it. So it plays from 0
// to 4 when the pointer enters, and on round to 0 when the pointer leaves.
void TMainMenuScreen::mouseMoveEvent(QMouseEvent* event)
{
    for (TAnimatedPicture* a : {RxGIFAnL, RxGIFAnR}) {
        if (a->isVisible() && !a->geometry().contains(event->position().toPoint()) &&
            a->Movie()->currentFrameNumber() == 4)
            a->Start();
    }
    QWidget::mouseMoveEvent(event);
}

void TMainMenuScreen::ImAndroidClick()
{
    // No click is played here; DownloadPhoneVersion plays it when a link exists.
    if (DirectoryNews.ApkLink.empty()) {
        ShowAttentionLines(&FForm, QuotedTitle(Language) + QStringLiteral(" ") + Tr(Tx::ApkUnavailable), QString(),
                           QString());
        return;
    }
    DownloadPhoneVersion();
}

void TMainMenuScreen::DownloadPhoneVersion()
{
    PlayResourceSound(kClick, false, SoundOn);
    const QString link = QString::fromStdString(DirectoryNews.ApkLink);
    // The suggested name comes from the outside: keep only a plain file name.
    QString name = link.mid(link.lastIndexOf(QLatin1Char('/')) + 1);
    name.remove(QLatin1Char('\\'));
    if (name.isEmpty() || name == QStringLiteral(".") || name == QStringLiteral(".."))
        name = QStringLiteral("Zandrel.apk");
    const QString ext = name.mid(name.lastIndexOf(QLatin1Char('.')) + 1);
    const QString filter = ext + QStringLiteral(" (*.") + ext + QStringLiteral(")");
    const QString target =
        QFileDialog::getSaveFileName(this, QString(), QString::fromStdString(ProgramDir) + name, filter);
    // Cancelling the save dialog returns an empty name, and nothing is downloaded.
    if (target.isEmpty())
        return;
    DownloadToFile(this, link, target);
}

void TMainMenuScreen::ImGPClick()
{
    if (!DirectoryNews.StoreLink.empty()) {
        PlayResourceSound(kClick, false, SoundOn);
        OpenWebAddress(QString::fromStdString(DirectoryNews.StoreLink));
        return;
    }
    // Without a store link, the player gets a message instead of a page.
    ShowAttentionLines(&FForm, QuotedTitle(Language) + Tr(Tx::On) + Tr(Tx::GooglePlayUnavailable), QString(),
                       QString());
}

void TMainMenuScreen::ImHelpClick()
{
    PlayResourceSound(kClick, false, true);
    FForm.OpenRulesPage();
}

void TMainMenuScreen::ImStatClick()
{
    OpenStatisticsWindow(&FForm);
}

void TMainMenuScreen::ImWTClick()
{
    PlayResourceSound(kClick, false, SoundOn);
    // RecordsAvailable chooses between the world top ten and a message that it is unavailable.
    if (RecordsAvailable)
        OpenWorldTopTen(&FForm);
    else
        QMessageBox::information(&FForm, FForm.windowTitle(), Tr(Tx::WorldTopTenUnavailable));
}

void TMainMenuScreen::ImAcClick()
{
    PlayResourceSound(kClick, false, true);
    OpenAccountWindow(&FForm, false);
    // The icon is redrawn after the account window, so the lamp shows whatever state that window
    // left.
    DrawMenuAccountIcon(Online.AccountState);
}

}  // namespace zandrel
