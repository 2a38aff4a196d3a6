/*
 * Builds the game screen's picture rectangles for a mode from per-mode tables indexed by mode
 * minus one, while the second well and the decoration keep fixed rectangles shown or hidden by the
 * mode.
 */
#include "game/game_screen_layout.h"

namespace zandrel {

TGameScreenLayout GameScreenLayout(int mode)
{
    // An out-of-range mode falls back to mode 1, which keeps the index within 0..2 of the tables.
    if (mode < 1 || mode > 3)
        mode = 1;
    const int i = mode - 1;
    static constexpr int kTab1Left[3] = {281, 411, 281};
    static constexpr int kTab1Right[3] = {478, 608, 478};
    static constexpr int kNext1Left[3] = {575, 645, 575};
    static constexpr int kNext1Right[3] = {655, 725, 655};
    static constexpr int kNextTop[3] = {200, 165, 200};
    static constexpr int kNextBottom[3] = {280, 245, 280};
    static constexpr int kNext2Left[3] = {0, 35, 105};
    static constexpr int kNext2Right[3] = {0, 115, 185};

    TGameScreenLayout l;
    l.ImageTab1 = {kTab1Left[i], 5, kTab1Right[i], 454, true};
    l.ImageTab2 = {151, 5, 348, 454, mode == 2};
    l.ImageNext1 = {kNext1Left[i], kNextTop[i], kNext1Right[i], kNextBottom[i], true};
    // Mode 1 hides the second preview and gives it the first preview's rectangle.
    if (mode == 1)
        l.ImageNext2 = {kNext1Left[i], kNextTop[i], kNext1Right[i], kNextBottom[i], false};
    else
        l.ImageNext2 = {kNext2Left[i], kNextTop[i], kNext2Right[i], kNextBottom[i], true};
    l.ImageZamok = {5, 300, 275, 470, mode != 2};
    return l;
}

}  // namespace zandrel
