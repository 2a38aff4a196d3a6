#pragma once
// Which game key a key press is. Player 2's keys are letters, and a letter key's Qt key follows the active
// keyboard layout: under a Cyrillic layout the keys at Z, X, C report Cyrillic letters. So a press counts
// by the letter it is labelled with where the layout has Latin letters (QWERTZ's Z is the key labelled Z)
// and by its place on the keyboard where the layout has none. The players' own keys (game/key_map.h)
// follow the same rule, so a key chosen under one layout plays under every other. Nothing here knows a
// window.

#include <cstdint>

#include "game/game_view.h"
#include "game/key_map.h"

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

// The place a press counts by: `qtKey` is QKeyEvent::key(), `scanCode` QKeyEvent::nativeScanCode().
// A Latin letter A-Z by its label; a letter of another script (or a key with no Qt key) by its place;
// any other key by its place unless that is a letter's place (a layout that puts punctuation there
// would make two keys of one letter); keys without a usable place (the arrows, the function keys …) by
// their Qt key, and on a platform without places every printable key by its label too. Null when the
// press names no place of KeyPlaces().
const TKeyPlace* KeyPlaceOfPress(int qtKey, std::uint32_t scanCode, TScanCodeSet codes);
const TKeyPlace* KeyPlaceOfEvent(const QKeyEvent& event);

// The action a press plays under `map`, if any. A key of the keypad with Num Lock off also plays what
// its arrow or page key plays, as the game's arrows always did.
std::optional<TKeyAction> KeyActionOfPress(int qtKey, std::uint32_t scanCode, TScanCodeSet codes, const TKeyMap& map);
std::optional<TKeyAction> KeyActionOfEvent(const QKeyEvent& event, const TKeyMap& map);

// The game key of a press under `map` (the game's own keys when none is given). The pause is no game
// key: it is None here.
TGameKey GameKeyOfPress(int qtKey, std::uint32_t scanCode, TScanCodeSet codes, const TKeyMap& map = DefaultKeyMap());

// The same for a key event of the running platform.
TGameKey GameKeyOfEvent(const QKeyEvent& event, const TKeyMap& map = DefaultKeyMap());

// The Qt key a US layout gives the place (a menu item shows it as its shortcut); 0 when none.
int QtKeyOfPlace(const TKeyPlace& place);

}  // namespace zandrel
