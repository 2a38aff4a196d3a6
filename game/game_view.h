#pragma once
// What the rules make happen on the screen and in the speakers, and what they ask of the window. The
// game screen implements this with pictures, the tests with a recorder, the simulator with nothing.
// The core never reads a clock: the window owns the timers and calls the core when they fire.

#include <cstdint>
#include <functional>
#include <string_view>

#include "game/well.h"

namespace zandrel {

struct TGameState;

// The well pictures: `ImageTab1` (player 1; the shared well in mode 3) and `ImageTab2` (player 2 in mode 2).
enum class TWellPicture : std::uint8_t { Tab1 = 1, Tab2 = 2 };
// The next-piece pictures `ImageNext1` (player 1) and `ImageNext2` (player 2).
enum class TNextPicture : std::uint8_t { Next1 = 1, Next2 = 2 };

// Sound resource names the rules play.
inline constexpr std::string_view kSoundClick = "WavClck";
inline constexpr std::string_view kSoundDown = "WavDown";
inline constexpr std::string_view kSoundDing = "WavDing";
inline constexpr std::string_view kSoundNewLevel = "WavNewL";
inline constexpr std::string_view kSoundRoundOver = "WavGut1";
inline constexpr std::string_view kSoundMatchOver = "WavGut2";

// The game keys. The window maps its key codes to these: Left, Right, Down arrows for player 1 and the
// letters Z, C, X for player 2 whatever the state of Shift and Caps Lock; every other key is None.
enum class TGameKey : std::uint8_t { None, Left1, Right1, Drop1, Left2, Right2, Drop2 };

// Maps a Windows virtual-key code (37 Left, 39 Right, 40 Down, 90 Z, 67 C, 88 X) to a game key; anything
// else is None. A key code names the key, not the character, so Shift and Caps Lock never matter. Qt's
// letter keys have the same codes (Qt::Key_Z is 90); its arrow keys must be mapped by the window.
TGameKey GameKeyFromCode(int code);

// Draws the next piece type, uniformly from 1 to 6. Seeded std::mt19937 in tests and the simulator.
using TPieceRandom = std::function<TPieceType()>;

class TGameView {
public:
    virtual ~TGameView() = default;

    // --- Drawing. Cells are well coordinates (column 1..8, row 1..20); pixels are the painter's business.
    // The empty screen of `StartRound`: the empty well(s) of the mode, the empty next-piece pictures in use,
    // the mode's decoration.
    virtual void DrawEmptyScreen(const TGameState& state) = 0;
    // Draws a piece of `type` with reference cell (x, y) into a well picture (`DrawPiece` with inWell true).
    // The mode 3 `CellFalling` marks are written by the core, not the view.
    virtual void DrawPiece(TWellPicture picture, TPieceType type, int x, int y) = 0;
    // Blacks out cells a piece has just left (the erase after a fall, a move left or a move right).
    virtual void EraseCells(TWellPicture picture, const TCellList& cells) = 0;
    // A cleared row: moves the picture of rows 1..row-1 one row down over it and blacks out row 1.
    virtual void MoveRowsDown(TWellPicture picture, int row) = 0;
    // Shows the well picture at once; the drop key calls it after each row so the piece visibly runs down.
    virtual void RefreshWell(TWellPicture picture) = 0;
    // Clears a next-piece picture and draws `type` in it.
    virtual void DrawPreview(TNextPicture picture, TPieceType type) = 0;
    // The level panels (level, lines) and the info panels (player, round, score; mode 2: the wins).
    virtual void DrawLevelPanels(const TGameState& state) = 0;
    virtual void DrawInfoPanels(const TGameState& state) = 0;
    // Pause on: save the well pictures' play areas and cover them with the pause picture and "Pause".
    // Pause off: put the saved areas back.
    virtual void ShowPause(bool on) = 0;

    // --- Sound.
    // A sound resource by name, subject to the sound option (the view checks `SoundOn`). With wait true the
    // call returns when the sound has played to its end.
    virtual void PlaySound(std::string_view name, bool wait) = 0;
    // The move click of a successful slide; plays whether or not sound is on.
    virtual void PlayMoveClick() = 0;

    // --- Controls and timers the window owns.
    virtual void EnableStartButton(bool on) = 0;       // "To begin"
    virtual void EnableExitToMenuButton(bool on) = 0;  // "Exit to menu"
    virtual void EnablePauseItem(bool on) = 0;         // the menu item "Pause"
    // `TickTimer`, the game tick: its interval in ms, and whether it runs.
    virtual void SetTickInterval(int ms) = 0;
    virtual void EnableTick(bool on) = 0;
    // `QuietTimer`, the quiet period of the landing sound (55 ms); it calls TGameCore::OnQuietTimer.
    virtual void EnableQuietTimer(bool on) = 0;
};

}  // namespace zandrel
