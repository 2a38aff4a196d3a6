#pragma once
// Which game key a key press is. Player 2's keys are letters, and a letter key's Qt key follows the active
// keyboard layout: under a Cyrillic layout the keys at Z, X, C report Cyrillic letters. So a press counts
// by the letter it is labelled with where the layout has Latin letters (QWERTZ's Z is the key labelled Z)
// and by its place on the keyboard where the layout has none. A key settings window can build on these
// functions; nothing here knows a window.

#include <cstdint>

#include "game/game_view.h"

class QKeyEvent;

namespace zandrel {

// How the platform numbers the keys' places in QKeyEvent::nativeScanCode().
enum class TScanCodeSet : std::uint8_t {
    None,     // no usable place (the press counts by its letter only)
    Xkb,      // X11 and Wayland: XKB keycodes (evdev code + 8); Z, X, C of a US keyboard are 52, 53, 54
    Windows,  // Windows: PC/AT set 1 scan codes; Z, X, C are 0x2C, 0x2D, 0x2E
};

// The scan code set of the running platform (QGuiApplication::platformName()).
TScanCodeSet PlatformScanCodeSet();

// The game key of a press: `qtKey` is QKeyEvent::key(), `scanCode` QKeyEvent::nativeScanCode().
// Arrows by their Qt key; a Latin letter by its Qt key; a key whose layout gives it a letter of another
// script (or no Qt key at all) by its place. Anything else is None.
TGameKey GameKeyOfPress(int qtKey, std::uint32_t scanCode, TScanCodeSet codes);

// The same for a key event of the running platform.
TGameKey GameKeyOfEvent(const QKeyEvent& event);

}  // namespace zandrel
