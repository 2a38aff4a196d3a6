#pragma once
// Where the game screen's pictures sit in each mode: wells, next-piece pictures and the decoration, as
// left, top, right and bottom edges in the main window's client area.

namespace zandrel {

struct TScreenRect {
    int Left = 0;
    int Top = 0;
    int Right = 0;
    int Bottom = 0;
    bool Visible = false;
    int Width() const { return Right - Left; }
    int Height() const { return Bottom - Top; }
};

struct TGameScreenLayout {
    TScreenRect ImageTab1;   // well of player 1, or the shared well
    TScreenRect ImageTab2;   // well of player 2
    TScreenRect ImageNext1;  // next piece of player 1
    TScreenRect ImageNext2;  // next piece of player 2
    TScreenRect ImageZamok;  // the decoration picture
};

// The layout of mode 1, 2 or 3 (any other mode gives mode 1's).
TGameScreenLayout GameScreenLayout(int mode);

}  // namespace zandrel
