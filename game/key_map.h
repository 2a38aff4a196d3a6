#pragma once
// The keys the players chose: which key plays each player's Left, Right and Drop, and the pause. A key is
// named by its place on the keyboard, as the key a US keyboard has there ("KeyZ", "ArrowLeft", "F3"), so
// a choice survives a switch of the keyboard layout. The rules never see these names: the window turns a
// press into a game key with them (game/gui/game_keys.h).
//
// The choice is kept in a small settings file of its own beside the options file, whose twelve lines
// stay exactly as they are.

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "game/game_view.h"

namespace zandrel {

enum class TKeyAction : std::uint8_t { Left1, Right1, Drop1, Left2, Right2, Drop2, Pause };
inline constexpr int kKeyActions = 7;
inline constexpr TKeyAction kAllKeyActions[kKeyActions] = {TKeyAction::Left1, TKeyAction::Right1, TKeyAction::Drop1,
                                                           TKeyAction::Left2, TKeyAction::Right2, TKeyAction::Drop2,
                                                           TKeyAction::Pause};

// The game key an action plays (None for the pause, which is the menu's).
TGameKey GameKeyOfAction(TKeyAction action);

// A key's place and how the platforms number it.
struct TKeyPlace {
    const char* Name;       // the place as a US keyboard labels it, in the browsers' naming ("KeyZ", "Digit1")
    std::uint32_t Xkb;      // X11 and Wayland: the XKB keycode
    std::uint32_t Windows;  // Windows: the set-1 scan code, plus 0x100 for an extended key
    const char* Label;      // what the key shows in the key settings ("Z", "←", "Num 4")
    bool Letter;            // a letter's place, which a Latin layout may give another letter
};

std::span<const TKeyPlace> KeyPlaces();
const TKeyPlace* FindKeyPlace(std::string_view name);
const TKeyPlace* KeyPlaceOfXkb(std::uint32_t keycode);
const TKeyPlace* KeyPlaceOfWindows(std::uint32_t scanCode);

// One place name per action, in the order of TKeyAction.
struct TKeyMap {
    std::array<std::string, kKeyActions> Keys;

    const std::string& Of(TKeyAction action) const { return Keys[static_cast<int>(action)]; }
    std::string& Of(TKeyAction action) { return Keys[static_cast<int>(action)]; }
    bool operator==(const TKeyMap&) const = default;
};

// The game's own keys: arrows for player 1, Z C X for player 2, F3 for the pause.
TKeyMap DefaultKeyMap();

// The action a place plays, if any.
std::optional<TKeyAction> ActionOfPlace(const TKeyMap& map, std::string_view place);

// The settings file.
inline constexpr const char* kKeysFileName = "Zandrel-keys.ini";

// The file's text: a comment, then one "action = place" line per action, LF-ended.
std::string BuildKeysText(const TKeyMap& map);

// Reads a file's text. Blank lines and lines starting with '#' or ';' are skipped. Every action must be
// given exactly once with a known place, and no place may play two actions; otherwise the text counts as
// damaged: false, `map` untouched and `error` says what was wrong.
bool ReadKeysText(std::string_view text, TKeyMap& map, std::string& error);

// The name of an action in the file ("left1" … "pause").
const char* KeyActionFileName(TKeyAction action);

}  // namespace zandrel
