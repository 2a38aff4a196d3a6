/*
 * Holds the table of keyboard places the game knows, and writes and reads the key settings file.
 * Each place has a name, an XKB keycode, a Windows scan code and a label. The lookups by name or
 * by either code scan the table in order and return the first match. A TKeyMap stores one place
 * name per action, indexed by TKeyAction's value. BuildKeysText writes a map as "action = place"
 * lines, and ReadKeysText parses such text back. ReadKeysText rejects the whole text on its first
 * problem, so a damaged file never half-changes a map.
 */
#include "game/key_map.h"

namespace zandrel {

namespace {

// Escape, Alt, the Windows keys and Caps Lock are left out: Escape cancels a choice in the settings,
// Alt opens the menu bar, and the others belong to the system or change what the keys type.
constexpr TKeyPlace kPlaces[] = {
    {"KeyA", 38, 0x1E, "A", true},
    {"KeyB", 56, 0x30, "B", true},
    {"KeyC", 54, 0x2E, "C", true},
    {"KeyD", 40, 0x20, "D", true},
    {"KeyE", 26, 0x12, "E", true},
    {"KeyF", 41, 0x21, "F", true},
    {"KeyG", 42, 0x22, "G", true},
    {"KeyH", 43, 0x23, "H", true},
    {"KeyI", 31, 0x17, "I", true},
    {"KeyJ", 44, 0x24, "J", true},
    {"KeyK", 45, 0x25, "K", true},
    {"KeyL", 46, 0x26, "L", true},
    {"KeyM", 58, 0x32, "M", true},
    {"KeyN", 57, 0x31, "N", true},
    {"KeyO", 32, 0x18, "O", true},
    {"KeyP", 33, 0x19, "P", true},
    {"KeyQ", 24, 0x10, "Q", true},
    {"KeyR", 27, 0x13, "R", true},
    {"KeyS", 39, 0x1F, "S", true},
    {"KeyT", 28, 0x14, "T", true},
    {"KeyU", 30, 0x16, "U", true},
    {"KeyV", 55, 0x2F, "V", true},
    {"KeyW", 25, 0x11, "W", true},
    {"KeyX", 53, 0x2D, "X", true},
    {"KeyY", 29, 0x15, "Y", true},
    {"KeyZ", 52, 0x2C, "Z", true},
    {"Digit0", 19, 0x0B, "0", false},
    {"Digit1", 10, 0x02, "1", false},
    {"Digit2", 11, 0x03, "2", false},
    {"Digit3", 12, 0x04, "3", false},
    {"Digit4", 13, 0x05, "4", false},
    {"Digit5", 14, 0x06, "5", false},
    {"Digit6", 15, 0x07, "6", false},
    {"Digit7", 16, 0x08, "7", false},
    {"Digit8", 17, 0x09, "8", false},
    {"Digit9", 18, 0x0A, "9", false},
    {"Minus", 20, 0x0C, "-", false},
    {"Equal", 21, 0x0D, "=", false},
    {"BracketLeft", 34, 0x1A, "[", false},
    {"BracketRight", 35, 0x1B, "]", false},
    {"Semicolon", 47, 0x27, ";", false},
    {"Quote", 48, 0x28, "'", false},
    {"Backquote", 49, 0x29, "`", false},
    {"Backslash", 51, 0x2B, "\\", false},
    {"Comma", 59, 0x33, ",", false},
    {"Period", 60, 0x34, ".", false},
    {"Slash", 61, 0x35, "/", false},
    {"IntlBackslash", 94, 0x56, "\\", false},
    {"Space", 65, 0x39, "Space", false},
    {"Tab", 23, 0x0F, "Tab", false},
    {"Enter", 36, 0x1C, "Enter", false},
    {"Backspace", 22, 0x0E, "Backspace", false},
    {"ShiftLeft", 50, 0x2A, "Shift", false},
    {"ShiftRight", 62, 0x36, "Right Shift", false},
    {"ControlLeft", 37, 0x1D, "Ctrl", false},
    {"ControlRight", 105, 0x11D, "Right Ctrl", false},
    {"ArrowUp", 111, 0x148, "\u2191", false},
    {"ArrowLeft", 113, 0x14B, "\u2190", false},
    {"ArrowRight", 114, 0x14D, "\u2192", false},
    {"ArrowDown", 116, 0x150, "\u2193", false},
    {"Insert", 118, 0x152, "Insert", false},
    {"Delete", 119, 0x153, "Delete", false},
    {"Home", 110, 0x147, "Home", false},
    {"End", 115, 0x14F, "End", false},
    {"PageUp", 112, 0x149, "Page Up", false},
    {"PageDown", 117, 0x151, "Page Down", false},
    {"F1", 67, 0x3B, "F1", false},
    {"F2", 68, 0x3C, "F2", false},
    {"F3", 69, 0x3D, "F3", false},
    {"F4", 70, 0x3E, "F4", false},
    {"F5", 71, 0x3F, "F5", false},
    {"F6", 72, 0x40, "F6", false},
    {"F7", 73, 0x41, "F7", false},
    {"F8", 74, 0x42, "F8", false},
    {"F9", 75, 0x43, "F9", false},
    {"F10", 76, 0x44, "F10", false},
    {"F11", 95, 0x57, "F11", false},
    {"F12", 96, 0x58, "F12", false},
    {"Numpad0", 90, 0x52, "Num 0", false},
    {"Numpad1", 87, 0x4F, "Num 1", false},
    {"Numpad2", 88, 0x50, "Num 2", false},
    {"Numpad3", 89, 0x51, "Num 3", false},
    {"Numpad4", 83, 0x4B, "Num 4", false},
    {"Numpad5", 84, 0x4C, "Num 5", false},
    {"Numpad6", 85, 0x4D, "Num 6", false},
    {"Numpad7", 79, 0x47, "Num 7", false},
    {"Numpad8", 80, 0x48, "Num 8", false},
    {"Numpad9", 81, 0x49, "Num 9", false},
    {"NumpadDecimal", 91, 0x53, "Num .", false},
    {"NumpadAdd", 86, 0x4E, "Num +", false},
    {"NumpadSubtract", 82, 0x4A, "Num -", false},
    {"NumpadMultiply", 63, 0x37, "Num *", false},
    {"NumpadDivide", 106, 0x135, "Num /", false},
    {"NumpadEnter", 104, 0x11C, "Num Enter", false},
};

// Indexed by TKeyAction's value, so the order must match the enum and kAllKeyActions; these are
// the names in the file.
constexpr const char* kActionNames[kKeyActions] = {"left1", "right1", "drop1", "left2", "right2", "drop2", "pause"};

std::string_view Trim(std::string_view s)
{
    // Carriage return is trimmed because ReadKeysText splits only at LF, which leaves the CR of a
    // CRLF file on each line.
    const auto space = [](char c) { return c == ' ' || c == '\t' || c == '\r'; };
    while (!s.empty() && space(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && space(s.back()))
        s.remove_suffix(1);
    return s;
}

std::optional<TKeyAction> ActionOfFileName(std::string_view name)
{
    // The match is exact and case-sensitive: "Left1" is an unknown action.
    for (int i = 0; i < kKeyActions; ++i)
        if (name == kActionNames[i])
            return kAllKeyActions[i];
    return std::nullopt;
}

}  // namespace

TGameKey GameKeyOfAction(TKeyAction action)
{
    switch (action) {
    case TKeyAction::Left1: return TGameKey::Left1;
    case TKeyAction::Right1: return TGameKey::Right1;
    case TKeyAction::Drop1: return TGameKey::Drop1;
    case TKeyAction::Left2: return TGameKey::Left2;
    case TKeyAction::Right2: return TGameKey::Right2;
    case TKeyAction::Drop2: return TGameKey::Drop2;
    case TKeyAction::Pause: break;
    }
    return TGameKey::None;
}

std::span<const TKeyPlace> KeyPlaces()
{
    // The span covers the static table, so it stays valid for the whole program.
    return kPlaces;
}

const TKeyPlace* FindKeyPlace(std::string_view name)
{
    // Exact, case-sensitive comparison; an empty or unknown name gives nullptr.
    for (const TKeyPlace& p : kPlaces)
        if (name == p.Name)
            return &p;
    return nullptr;
}

const TKeyPlace* KeyPlaceOfXkb(std::uint32_t keycode)
{
    for (const TKeyPlace& p : kPlaces)
        if (keycode != 0 && p.Xkb == keycode)
            return &p;
    return nullptr;
}

const TKeyPlace* KeyPlaceOfWindows(std::uint32_t scanCode)
{
    for (const TKeyPlace& p : kPlaces)
        if (scanCode != 0 && p.Windows == scanCode)
            return &p;
    return nullptr;
}

TKeyMap DefaultKeyMap()
{
    // In TKeyAction order: left1, right1, drop1, left2, right2, drop2, pause.
    return TKeyMap{{"ArrowLeft", "ArrowRight", "ArrowDown", "KeyZ", "KeyC", "KeyX", "F3"}};
}

std::optional<TKeyAction> ActionOfPlace(const TKeyMap& map, std::string_view place)
{
    // An empty place matches nothing, so actions not yet set in a partly filled map never count as
    // using it.
    for (TKeyAction a : kAllKeyActions)
        if (!place.empty() && map.Of(a) == place)
            return a;
    return std::nullopt;
}

const char* KeyActionFileName(TKeyAction action)
{
    // There is no range check; the action must be one of the seven.
    return kActionNames[static_cast<int>(action)];
}

std::string BuildKeysText(const TKeyMap& map)
{
    // The heading starts with '#', so ReadKeysText skips it when the file is read back.
    std::string text = "# Zandrel keys: each action and the place of its key, named after a US keyboard\n";
    for (TKeyAction a : kAllKeyActions) {
        text += KeyActionFileName(a);
        text += " = ";
        text += map.Of(a);
        text += '\n';
    }
    return text;
}

bool ReadKeysText(std::string_view text, TKeyMap& map, std::string& error)
{
    // Lines are parsed into a fresh map, so the caller's map changes only on success.
    TKeyMap read;
    std::array<bool, kKeyActions> given{};
    int lineNo = 0;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        const std::string_view raw = text.substr(0, end);
        // A last line without LF is still read. After a final LF the text is empty, so no extra
        // blank line is counted.
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        ++lineNo;
        const std::string_view line = Trim(raw);
        // The check runs after trimming, so an indented '#' is still a comment. Skipped lines
        // still count toward lineNo for the messages.
        if (line.empty() || line.front() == '#' || line.front() == ';')
            continue;
        const std::string where = "line " + std::to_string(lineNo) + ": ";
        // The first '=' splits the line, e.g. "drop1 = ArrowDown" gives name "drop1" and place
        // "ArrowDown".
        const std::size_t eq = line.find('=');
        if (eq == std::string_view::npos) {
            error = where + "no '='";
            return false;
        }
        const std::string_view name = Trim(line.substr(0, eq));
        const std::string_view place = Trim(line.substr(eq + 1));
        const std::optional<TKeyAction> action = ActionOfFileName(name);
        if (!action) {
            error = where + "unknown action '" + std::string(name) + "'";
            return false;
        }
        const int i = static_cast<int>(*action);
        if (given[i]) {
            error = where + "'" + std::string(name) + "' given twice";
            return false;
        }
        // The place must be a name in the table; an empty place fails here.
        if (FindKeyPlace(place) == nullptr) {
            error = where + "unknown key '" + std::string(place) + "'";
            return false;
        }
        // Checked only against the actions read so far. E.g. "left2 = ArrowLeft" after "left1 =
        // ArrowLeft" fails with "'ArrowLeft' already plays left1".
        if (const std::optional<TKeyAction> other = ActionOfPlace(read, place)) {
            error = where + "'" + std::string(place) + "' already plays " + KeyActionFileName(*other);
            return false;
        }
        given[i] = true;
        read.Keys[i] = std::string(place);
    }
    // Runs after every line is read; the first missing action in enum order is reported, without a
    // line number.
    for (TKeyAction a : kAllKeyActions) {
        if (!given[static_cast<int>(a)]) {
            error = std::string("'") + KeyActionFileName(a) + "' is missing";
            return false;
        }
    }
    map = read;
    return true;
}

}  // namespace zandrel
