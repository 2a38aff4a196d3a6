#pragma once
// TGameScreen: the game screen of the main window. It holds the well pictures `ImageTab1` and
// `ImageTab2`, the next-piece pictures `ImageNext1` and `ImageNext2`, the level panels `ImageLev1` and
// `ImageLev2`, the info panels `ImageInfo1` and `ImageInfo2`, the decoration `ImageZamok` and the
// buttons "To begin" (`StartButton`) and "Exit to menu" (`ExitToMenuButton`); it lays them out per mode and draws
// into them what the game core asks for (TGameView). It covers the main window's 760 x 500 client
// area and paints no background of its own: the window's "BG" shows through.
//
// The window keeps what the screen does not own: its timers, the menu item "Pause" and the sounds.
// It hands them over with SetHost.

#include <QImage>
#include <QWidget>
#include <array>
#include <functional>
#include <string_view>

#include "game/game_screen_layout.h"
#include "game/game_view.h"
#include "game/gui/game_picture.h"
#include "game/gui/game_screen_slot.h"
#include "ui/gui/super_button.h"

namespace zandrel {

class TGameScreen : public QWidget, public TGameView, public TGameScreenSlot {
    Q_OBJECT

public:
    // What the window lends the screen.
    struct THost {
        std::function<void(bool)> EnablePauseItem;   // the menu item `PauseItem`
        std::function<void(int)> SetTickInterval;    // `TickTimer`
        std::function<void(bool)> EnableTick;        // `TickTimer`
        std::function<void(bool)> EnableQuietTimer;  // `QuietTimer`
        // A sound by resource name; the host applies `SoundOn`. wait: return when it has played.
        std::function<void(std::string_view name, bool wait)> PlaySound;
        std::function<void()> PlayMoveClick;
        // `AccountState` (1 signed out, 2 signed in, 3 rated game) for the info panel's lamp.
        std::function<int()> AccountState;
    };

    explicit TGameScreen(QWidget* parent = nullptr);
    ~TGameScreen() override;

    // Functions the host leaves empty keep their defaults: the sounds play through the audio glue
    // (subject to `SoundOn`), the lamp shows "signed out", the timers and the menu item are untouched.
    // The main window lends the online club's `AccountState` for the lamp.
    void SetHost(THost host);
    // The game background "BG"; the level and info panels cut their backdrop from it. Loaded from the
    // resources when first needed, unless the window has handed over its own copy by then.
    void SetBackground(const QImage& background) { FBackground = background; }
    // Lets go of the background and of the pictures a round draws from (the well's, the castles, the
    // pause picture, the info panel's backdrop: ~1.4 MB decoded); each is decoded again when next drawn.
    void ReleasePictures();
    bool HoldsPictures() const;

    // --- TGameScreenSlot.
    QWidget* ScreenWidget() override { return this; }
    // `ShowGameScreen`'s part and `StartRound`'s button step: wells, next pictures and decoration from
    // the layout; the panels and the two buttons (captions in the current language, "To begin" enabled,
    // "Exit to menu" disabled) by mode. Shows the screen.
    void PlaceForMode(int mode, const TGameScreenLayout& layout) override;
    // `LeaveGameScreen`'s part: hides the buttons, pictures and panels, and the screen itself so that
    // it takes no clicks meant for the menu.
    void HideGameControls() override;
    // The rules draw through the screen itself.
    TGameView& Painter() override { return *this; }

    // --- TGameView: drawing.
    void DrawEmptyScreen(const TGameState& state) override;
    void DrawPiece(TWellPicture picture, TPieceType type, int x, int y) override;
    void EraseCells(TWellPicture picture, const TCellList& cells) override;
    void MoveRowsDown(TWellPicture picture, int row) override;
    void RefreshWell(TWellPicture picture) override;
    void DrawPreview(TNextPicture picture, TPieceType type) override;
    void DrawLevelPanels(const TGameState& state) override;
    void DrawInfoPanels(const TGameState& state) override;
    // On saves both wells' play areas and covers them with the pause picture, off puts back exactly
    // what was saved.
    void ShowPause(bool on) override;

    // --- TGameView: sound, controls and timers.
    void PlaySound(std::string_view name, bool wait) override;
    void PlayMoveClick() override;
    void EnableStartButton(bool on) override;
    void EnableExitToMenuButton(bool on) override;
    void EnablePauseItem(bool on) override;
    void SetTickInterval(int ms) override;
    void EnableTick(bool on) override;
    void EnableQuietTimer(bool on) override;

    // `StartRound`'s last step: the focus on "To begin".
    void FocusStartButton();
    // Sets the two buttons' captions in the current language (a language switch between rounds).
    void SetButtonCaptions();

    // The controls, named as the main window's design names them.
    TGamePicture* ImageTab1 = nullptr;
    TGamePicture* ImageTab2 = nullptr;
    TGamePicture* ImageNext1 = nullptr;
    TGamePicture* ImageNext2 = nullptr;
    TGamePicture* ImageLev1 = nullptr;
    TGamePicture* ImageLev2 = nullptr;
    TGamePicture* ImageInfo1 = nullptr;
    TGamePicture* ImageInfo2 = nullptr;
    TGamePicture* ImageZamok = nullptr;
    TNaxSuperButton* StartButton = nullptr;       // "To begin"
    TNaxSuperButton* ExitToMenuButton = nullptr;  // "Exit to menu"

signals:
    // The buttons were clicked: the window runs `OnStartClicked` (BeginPlay) and `OnExitToMenuClicked` (EndGame).
    void StartClicked();
    void ExitToMenuClicked();

private:
    TGamePicture* Well(TWellPicture picture) const;
    TGamePicture* Next(TNextPicture picture) const;
    void PlacePanels(int mode);
    const QImage& Background();
    // Every picture the screen decodes for a round and lets go between rounds.
    template <class TSelf>
    static auto HeldPictures(TSelf& self)
    {
        return std::array{&self.FBackground, &self.FPole,         &self.FCastle1,
                          &self.FCastle3,    &self.FPausePicture, &self.FInfoBackdrop};
    }

    THost FHost;
    QImage FBackground;
    QImage FPole;
    QImage FCastle1;
    QImage FCastle3;
    QImage FPausePicture;
    QImage FInfoBackdrop;
    int FMode = 1;
    bool FPauseSaved = false;
    QImage FPauseSave1;
    QImage FPauseSave2;
};

}  // namespace zandrel
