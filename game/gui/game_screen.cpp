/*
 * Builds the game screen, a fixed 760 x 500 widget holding two wells, two next-piece pictures,
 * level and info panels, a decoration and two buttons, and turns the game's drawing and timing
 * requests into calls on them. PlaceForMode positions everything for modes 1 to 3. DrawEmptyScreen
 * and the piece and panel methods then draw through game_painting into each TGamePicture and
 * report the changed rectangle. Resource pictures are decoded on first use and cached in members
 * until ReleasePictures drops them. The pause item, the tick, the quiet timer, sounds and the
 * account state go through FHost callbacks, and a forwarding method whose callback is unset does
 * nothing.
 */
#include "game/gui/game_screen.h"

#include <QFont>
#include <QPainter>
#include <array>

#include "game/game_state.h"
#include "game/gui/game_painting.h"
#include "game/gui/panel_text.h"
#include "ui/gui/resources.h"
#include "ui/gui/sound.h"
#include "ui/gui/super_button.h"
#include "ui/gui/texts_qt.h"
#include "ui/gui/window_font.h"
#include "ui/text8.h"

namespace zandrel {

namespace {

// Top-left positions of the panels and of the start button for one mode; the exit button is placed
// from StartButton.
struct TModePlaces {
    QPoint Lev1;
    QPoint Lev2;  // shown in mode 2 only
    QPoint Info1;
    QPoint Info2;  // shown in mode 2 only
    QPoint StartButton;
};

// By mode 1, 2, 3; "Exit to menu" sits 30 pixels below "To begin".
constexpr std::array<TModePlaces, 3> kPlaces = {{
    {{550, 30}, {10, 30}, {60, 50}, {615, 250}, {560, 400}},
    {{620, 0}, {10, 0}, {5, 250}, {615, 250}, {625, 440}},
    {{550, 30}, {10, 30}, {60, 5}, {615, 250}, {560, 400}},
}};
constexpr QSize kButtonSize{120, 30};

// Maps modes 1 to 3 to their row; any other mode uses mode 1's places.
const TModePlaces& PlacesOf(int mode)
{
    return kPlaces[(mode >= 1 && mode <= 3) ? mode - 1 : 0];
}

// The picture held in `held`, decoded from the resource `name` when it holds none; green-keyed or opaque.
const QImage& Held(QImage& held, const char* name, bool keyed)
{
    // Decoded only while the cache is null, so later calls return the same image; keyed pictures
    // become ARGB32 with green made transparent, the rest opaque RGB32.
    if (held.isNull()) {
        const QImage picture = ResourceImage(QString::fromLatin1(name));
        held = keyed ? GreenKeyed(picture) : picture.convertToFormat(QImage::Format_RGB32);
    }
    return held;
}

void Place(QWidget* widget, const TScreenRect& rect)
{
    widget->setGeometry(rect.Left, rect.Top, rect.Width(), rect.Height());
    // The rectangle's Visible flag alone decides whether the widget shows.
    widget->setVisible(rect.Visible);
}

}  // namespace

TGameScreen::TGameScreen(QWidget* parent) : QWidget(parent)
{
    setGeometry(0, 0, 760, 500);
    ImageTab1 = new TGamePicture(kWellPictureSize, this);
    ImageTab2 = new TGamePicture(kWellPictureSize, this);
    ImageNext1 = new TGamePicture(kNextPictureSize, this);
    ImageNext2 = new TGamePicture(kNextPictureSize, this);
    // The level and info panels hold text, so they are made at the screens' pixel ratio; the
    // wells, previews and decoration are not.
    ImageLev1 = new TGamePicture(kLevelPanelSize, this, true);
    ImageLev2 = new TGamePicture(kLevelPanelSize, this, true);
    ImageInfo1 = new TGamePicture(kInfoPanelSize, this, true);
    ImageInfo2 = new TGamePicture(kInfoPanelSize, this, true);
    ImageZamok = new TGamePicture(kDecorationSize, this);
    StartButton = new TNaxSuperButton(this);
    ExitToMenuButton = new TNaxSuperButton(this);
    for (TNaxSuperButton* button : {StartButton, ExitToMenuButton}) {
        // The design's height 18 is the character cell, as in the other windows: "Exit to menu" fits.
        button->setFont(WindowFont(QStringLiteral("Comic Sans MS"), 18, true));
        button->resize(kButtonSize);
        // Each button waits its turn in a round; the player must see which one acts now.
        button->SetGrayDis(true);
    }
    connect(StartButton, &QPushButton::clicked, this, &TGameScreen::StartClicked);
    connect(ExitToMenuButton, &QPushButton::clicked, this, &TGameScreen::ExitToMenuClicked);

    // The name's length is passed explicitly, since a string_view need not end in a null.
    FHost.PlaySound = [](std::string_view name, bool wait) {
        PlayResourceSound(QString::fromUtf8(name.data(), static_cast<int>(name.size())), wait, SoundOn);
    };
    FHost.PlayMoveClick = [] { zandrel::PlayMoveClick(); };
    // Everything starts hidden until PlaceForMode shows it.
    HideGameControls();
}

TGameScreen::~TGameScreen() = default;

const QImage& TGameScreen::Background()
{
    // Decoded by the first panel drawn, not with the window: a game that never starts a round does without.
    if (FBackground.isNull())
        FBackground = ResourceImage(QStringLiteral("BG")).convertToFormat(QImage::Format_RGB32);
    return FBackground;
}

void TGameScreen::ReleasePictures()
{
    // Held and Background decode a picture again when they next find it null.
    for (QImage* picture : HeldPictures(*this))
        *picture = QImage();
}

bool TGameScreen::HoldsPictures() const
{
    // True as soon as one listed picture is still decoded.
    for (const QImage* picture : HeldPictures(*this)) {
        if (!picture->isNull())
            return true;
    }
    return false;
}

TGamePicture* TGameScreen::Well(TWellPicture picture) const
{
    // Any value other than Tab2 selects the first well; Next below treats Next2 the same way.
    return picture == TWellPicture::Tab2 ? ImageTab2 : ImageTab1;
}

TGamePicture* TGameScreen::Next(TNextPicture picture) const
{
    return picture == TNextPicture::Next2 ? ImageNext2 : ImageNext1;
}

void TGameScreen::PlaceForMode(int mode, const TGameScreenLayout& layout)
{
    FMode = mode;
    Place(ImageTab1, layout.ImageTab1);
    Place(ImageTab2, layout.ImageTab2);
    Place(ImageNext1, layout.ImageNext1);
    Place(ImageNext2, layout.ImageNext2);
    Place(ImageZamok, layout.ImageZamok);
    PlacePanels(mode);
    const TModePlaces& places = PlacesOf(mode);
    StartButton->move(places.StartButton);
    // The exit button sits 30 pixels under the start button, and after placing only the start
    // button is enabled.
    ExitToMenuButton->move(places.StartButton + QPoint(0, 30));
    SetButtonCaptions();
    StartButton->setEnabled(true);
    ExitToMenuButton->setEnabled(false);
    StartButton->show();
    ExitToMenuButton->show();
    show();
    // A child widget is raised above its siblings.
    if (parentWidget() != nullptr) {
        raise();
    }
}

void TGameScreen::PlacePanels(int mode)
{
    const TModePlaces& places = PlacesOf(mode);
    ImageLev1->move(places.Lev1);
    ImageLev2->move(places.Lev2);
    ImageInfo1->move(places.Info1);
    ImageInfo2->move(places.Info2);
    ImageLev1->show();
    ImageInfo1->show();
    // The second panels are moved in every mode but shown only in mode 2.
    ImageLev2->setVisible(mode == 2);
    ImageInfo2->setVisible(mode == 2);
}

void TGameScreen::SetButtonCaptions()
{
    StartButton->setText(Tr(Tx::ToBegin));
    ExitToMenuButton->setText(Tr(Tx::ExitToMenu));
}

void TGameScreen::HideGameControls()
{
    for (QWidget* w :
         std::initializer_list<QWidget*>{StartButton, ExitToMenuButton, ImageTab1, ImageTab2, ImageNext1, ImageNext2,
                                         ImageLev1, ImageLev2, ImageInfo1, ImageInfo2, ImageZamok}) {
        w->hide();
    }
    hide();
}

void TGameScreen::FocusStartButton()
{
    StartButton->setFocus();
}

void TGameScreen::SetHost(THost host)
{
    // What the host leaves empty keeps its default (the sounds go to the audio glue by default).
    auto take = [](auto& mine, auto& theirs) {
        if (theirs) {
            // The host is taken by value, so its callbacks can be moved out; an empty one never
            // overwrites a default.
            mine = std::move(theirs);
        }
    };
    take(FHost.EnablePauseItem, host.EnablePauseItem);
    take(FHost.SetTickInterval, host.SetTickInterval);
    take(FHost.EnableTick, host.EnableTick);
    take(FHost.EnableQuietTimer, host.EnableQuietTimer);
    take(FHost.PlaySound, host.PlaySound);
    take(FHost.PlayMoveClick, host.PlayMoveClick);
    take(FHost.AccountState, host.AccountState);
}

void TGameScreen::DrawEmptyScreen(const TGameState& state)
{
    FMode = state.GameMode;
    const QImage& pole = Held(FPole, "PoleS", false);
    auto drawPole = [&pole](TGamePicture* well) {
        // Each well's canvas becomes a fresh copy of the well picture's top-left 197 x 449, marked
        // wholly changed, which wipes any pieces of an earlier round.
        well->Canvas() = pole.copy(QRect(QPoint(0, 0), kWellPictureSize));
        well->Changed(well->Canvas().rect());
    };
    drawPole(ImageTab1);
    // Mode 2 has a second well, modes 2 and 3 a second preview, and modes 1 and 3 the decoration.
    if (state.GameMode == 2) {
        drawPole(ImageTab2);
    }
    ImageNext1->Changed(zandrel::DrawEmptyPreview(ImageNext1->Canvas()));
    if (state.GameMode == 2 || state.GameMode == 3) {
        ImageNext2->Changed(zandrel::DrawEmptyPreview(ImageNext2->Canvas()));
    }
    if (state.GameMode == 1 || state.GameMode == 3) {
        QImage& canvas = ImageZamok->Canvas();
        QPainter painter(&canvas);
        // The background under the decoration's window position goes down first, so the keyed
        // castle's green pixels show it.
        painter.drawImage(QPoint(0, 0), Background(), QRect(ImageZamok->pos(), kDecorationSize));
        const QImage& castle =
            state.GameMode == 1 ? Held(FCastle1, "ImageZamok1", true) : Held(FCastle3, "ImageZamok3", true);
        painter.drawImage(QPoint(0, 0), castle, QRect(QPoint(0, 0), kDecorationSize));
        ImageZamok->Changed(canvas.rect());
    }
    // A pause saved before this screen was drawn must not be restored over the fresh wells.
    FPauseSaved = false;
}

void TGameScreen::DrawPiece(TWellPicture picture, TPieceType type, int x, int y)
{
    TGamePicture* well = Well(picture);
    well->Changed(DrawWellPiece(well->Canvas(), type, x, y));
}

void TGameScreen::EraseCells(TWellPicture picture, const TCellList& cells)
{
    TGamePicture* well = Well(picture);
    well->Changed(EraseWellCells(well->Canvas(), cells));
}

void TGameScreen::MoveRowsDown(TWellPicture picture, int row)
{
    TGamePicture* well = Well(picture);
    well->Changed(MoveWellRowsDown(well->Canvas(), row));
    // The moved rows are painted now rather than at the next turn of the event loop.
    well->Refresh();
}

void TGameScreen::RefreshWell(TWellPicture picture)
{
    Well(picture)->Refresh();
}

void TGameScreen::DrawPreview(TNextPicture picture, TPieceType type)
{
    TGamePicture* next = Next(picture);
    next->Changed(zandrel::DrawPreview(next->Canvas(), type));
}

void TGameScreen::DrawLevelPanels(const TGameState& state)
{
    // Panels are placed before drawing, because each backdrop is cut from the background at the
    // panel's current position.
    PlacePanels(state.GameMode);
    DrawLevelPanel(ImageLev1->Canvas(), Background(), ImageLev1->pos(), state.Level, state.Lines1);
    ImageLev1->Changed(ImageLev1->Canvas().rect());
    if (state.GameMode == 2) {
        DrawLevelPanel(ImageLev2->Canvas(), Background(), ImageLev2->pos(), state.Level, state.Lines2);
        ImageLev2->Changed(ImageLev2->Canvas().rect());
    }
}

void TGameScreen::DrawInfoPanels(const TGameState& state)
{
    PlacePanels(state.GameMode);
    const QImage& backdrop = Held(FInfoBackdrop, "ImageSv3", true);
    DrawInfoBackdrop(ImageInfo1->Canvas(), Background(), backdrop, ImageInfo1->pos());
    if (state.GameMode == 2) {
        DrawInfoBackdrop(ImageInfo2->Canvas(), Background(), backdrop, ImageInfo2->pos());
        // `ImageInfo1` is player 2's (left), `ImageInfo2` player 1's (right).
        int outcome2 = state.Wins2 >= kMatchWins ? 1 : state.Wins1 >= kMatchWins ? 2 : 0;
        int outcome1 = outcome2 == 0 ? 0 : 3 - outcome2;
        DrawMatchInfo(ImageInfo1->Canvas(), state.Wins2, outcome2);
        DrawMatchInfo(ImageInfo2->Canvas(), state.Wins1, outcome1);
        // The second panel's change is reported here only, as mode 2 alone draws it.
        ImageInfo2->Changed(ImageInfo2->Canvas().rect());
    } else {
        // Without an AccountState callback the first lamp is shown.
        int account = FHost.AccountState ? FHost.AccountState() : 1;
        // The member name is converted from code page 1251 to UTF-8 before it becomes a QString.
        DrawMemberInfo(ImageInfo1->Canvas(), state.GameMode, QString::fromStdString(Cp1251ToUtf8(state.MemberName)),
                       state.RoundNo, state.TotalScore, account);
    }
    ImageInfo1->Changed(ImageInfo1->Canvas().rect());
}

void TGameScreen::ShowPause(bool on)
{
    if (on) {
        const QImage& pausePicture = Held(FPausePicture, "ImagePause", false);
        // Both wells' pause areas are saved before the pause picture covers them, in every mode,
        // so turning the pause off can put them back.
        FPauseSave1 = ImageTab1->Canvas().copy(kPauseArea);
        FPauseSave2 = ImageTab2->Canvas().copy(kPauseArea);
        FPauseSaved = true;
        for (TGamePicture* well : {ImageTab1, ImageTab2}) {
            DrawPausePicture(well->Canvas(), pausePicture);
            well->Changed(kPauseArea);
        }
        return;
    }
    // Turning the pause off with nothing saved, as after DrawEmptyScreen, changes nothing.
    if (!FPauseSaved) {
        return;
    }
    QPainter(&ImageTab1->Canvas()).drawImage(kPauseArea.topLeft(), FPauseSave1);
    QPainter(&ImageTab2->Canvas()).drawImage(kPauseArea.topLeft(), FPauseSave2);
    ImageTab1->Changed(kPauseArea);
    ImageTab2->Changed(kPauseArea);
    FPauseSaved = false;
    // The saves are dropped, freeing them until the next pause.
    FPauseSave1 = QImage();
    FPauseSave2 = QImage();
}

void TGameScreen::PlaySound(std::string_view name, bool wait)
{
    if (FHost.PlaySound) {
        FHost.PlaySound(name, wait);
    }
}

void TGameScreen::PlayMoveClick()
{
    if (FHost.PlayMoveClick) {
        FHost.PlayMoveClick();
    }
}

void TGameScreen::EnableStartButton(bool on)
{
    StartButton->setEnabled(on);
}

void TGameScreen::EnableExitToMenuButton(bool on)
{
    ExitToMenuButton->setEnabled(on);
}

void TGameScreen::EnablePauseItem(bool on)
{
    if (FHost.EnablePauseItem) {
        FHost.EnablePauseItem(on);
    }
}

void TGameScreen::SetTickInterval(int ms)
{
    if (FHost.SetTickInterval) {
        FHost.SetTickInterval(ms);
    }
}

void TGameScreen::EnableTick(bool on)
{
    if (FHost.EnableTick) {
        FHost.EnableTick(on);
    }
}

void TGameScreen::EnableQuietTimer(bool on)
{
    if (FHost.EnableQuietTimer) {
        FHost.EnableQuietTimer(on);
    }
}

}  // namespace zandrel
