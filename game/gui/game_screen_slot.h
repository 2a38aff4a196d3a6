#pragma once
// The game screen as the main window sees it: a widget in the window's client area that shows the wells
// and panels during a round. The game screen implements it; the window holds it through this interface
// only, so the screen never needs to know the window that owns it.

#include "game/game_screen_layout.h"
#include "game/game_view.h"

class QWidget;

namespace zandrel {

// What the main window needs of the game screen widget. The game screen implements it beside QWidget
// and is handed over with the main window's SetGameScreen.
class TGameScreenSlot {
public:
    virtual ~TGameScreenSlot() = default;
    // The widget itself; the main window makes it a child of its client area.
    virtual QWidget* ScreenWidget() = 0;
    // `ShowGameScreen`: place and show the wells, next-piece pictures and decoration of the mode.
    virtual void PlaceForMode(int mode, const TGameScreenLayout& layout) = 0;
    // `LeaveGameScreen`: hide `StartButton`, `ExitToMenuButton`, both wells, both next pictures, the level and info
    // panels and the decoration.
    virtual void HideGameControls() = 0;
    // The drawing half of the rules' view: the wells, previews and panels, `StartButton`/`ExitToMenuButton`, the pause
    // pictures. The main window answers the other half itself (sounds, `PauseItem`, the timers).
    virtual TGameView& Painter() = 0;
};

}  // namespace zandrel
