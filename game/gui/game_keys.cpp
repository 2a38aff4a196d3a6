#include "game/gui/game_keys.h"

#include <QChar>
#include <QGuiApplication>
#include <QKeyEvent>

namespace zandrel {

namespace {

bool IsLatinLetter(int qtKey)
{
    return qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z;
}

// A key the layout labels with a letter of another script (Cyrillic, Greek …), or leaves without a Qt key.
// Such a layout has no Latin letter for the key, so its place decides.
bool IsNonLatinLetter(int qtKey)
{
    if (qtKey == 0 || qtKey == Qt::Key_unknown)
        return true;
    if (qtKey < 0x80 || qtKey > 0xFFFF)
        return false;  // ASCII punctuation or digits, or one of Qt's special keys
    const QChar c(static_cast<char16_t>(qtKey));
    return c.isLetter() && c.script() != QChar::Script_Latin;
}

const TKeyPlace* PlaceOfScanCode(std::uint32_t scanCode, TScanCodeSet codes)
{
    switch (codes) {
    case TScanCodeSet::Xkb: return KeyPlaceOfXkb(scanCode);
    case TScanCodeSet::Windows: return KeyPlaceOfWindows(scanCode);
    case TScanCodeSet::None: break;
    }
    return nullptr;
}

// The Qt keys of a US layout. The named keys are the same under every layout, so they stand for their
// place wherever the platform gives none; the printable ones only where the platform knows no places.
struct TQtPlace {
    int QtKey;
    const char* Place;
    bool Named;
};
constexpr TQtPlace kQtPlaces[] = {
    {Qt::Key_Left, "ArrowLeft", true},
    {Qt::Key_Right, "ArrowRight", true},
    {Qt::Key_Up, "ArrowUp", true},
    {Qt::Key_Down, "ArrowDown", true},
    {Qt::Key_F1, "F1", true},
    {Qt::Key_F2, "F2", true},
    {Qt::Key_F3, "F3", true},
    {Qt::Key_F4, "F4", true},
    {Qt::Key_F5, "F5", true},
    {Qt::Key_F6, "F6", true},
    {Qt::Key_F7, "F7", true},
    {Qt::Key_F8, "F8", true},
    {Qt::Key_F9, "F9", true},
    {Qt::Key_F10, "F10", true},
    {Qt::Key_F11, "F11", true},
    {Qt::Key_F12, "F12", true},
    {Qt::Key_Space, "Space", true},
    {Qt::Key_Return, "Enter", true},
    {Qt::Key_Enter, "NumpadEnter", true},
    {Qt::Key_Tab, "Tab", true},
    {Qt::Key_Backspace, "Backspace", true},
    {Qt::Key_Insert, "Insert", true},
    {Qt::Key_Delete, "Delete", true},
    {Qt::Key_Home, "Home", true},
    {Qt::Key_End, "End", true},
    {Qt::Key_PageUp, "PageUp", true},
    {Qt::Key_PageDown, "PageDown", true},
    {Qt::Key_Shift, "ShiftLeft", true},
    {Qt::Key_Control, "ControlLeft", true},
    {Qt::Key_0, "Digit0", false},
    {Qt::Key_1, "Digit1", false},
    {Qt::Key_2, "Digit2", false},
    {Qt::Key_3, "Digit3", false},
    {Qt::Key_4, "Digit4", false},
    {Qt::Key_5, "Digit5", false},
    {Qt::Key_6, "Digit6", false},
    {Qt::Key_7, "Digit7", false},
    {Qt::Key_8, "Digit8", false},
    {Qt::Key_9, "Digit9", false},
    {Qt::Key_Minus, "Minus", false},
    {Qt::Key_Equal, "Equal", false},
    {Qt::Key_BracketLeft, "BracketLeft", false},
    {Qt::Key_BracketRight, "BracketRight", false},
    {Qt::Key_Semicolon, "Semicolon", false},
    {Qt::Key_Apostrophe, "Quote", false},
    {Qt::Key_QuoteLeft, "Backquote", false},
    {Qt::Key_Backslash, "Backslash", false},
    {Qt::Key_Comma, "Comma", false},
    {Qt::Key_Period, "Period", false},
    {Qt::Key_Slash, "Slash", false},
};

const TKeyPlace* PlaceOfQtKey(int qtKey, bool namedOnly)
{
    if (IsLatinLetter(qtKey)) {
        const char name[] = {'K', 'e', 'y', static_cast<char>(qtKey), '\0'};
        return FindKeyPlace(name);
    }
    for (const TQtPlace& q : kQtPlaces)
        if (q.QtKey == qtKey && (q.Named || !namedOnly))
            return FindKeyPlace(q.Place);
    return nullptr;
}

}  // namespace

TScanCodeSet PlatformScanCodeSet()
{
    const QString platform = QGuiApplication::platformName();
    if (platform == QLatin1String("windows"))
        return TScanCodeSet::Windows;
    if (platform == QLatin1String("cocoa") || platform == QLatin1String("ios"))
        return TScanCodeSet::None;
    // xcb and wayland report XKB keycodes; the offscreen and VNC platforms pass on what they are given.
    return TScanCodeSet::Xkb;
}

const TKeyPlace* KeyPlaceOfPress(int qtKey, std::uint32_t scanCode, TScanCodeSet codes)
{
    if (IsLatinLetter(qtKey))
        return PlaceOfQtKey(qtKey, true);
    const TKeyPlace* place = PlaceOfScanCode(scanCode, codes);
    if (IsNonLatinLetter(qtKey))
        return place;
    if (place != nullptr && !place->Letter)
        return place;
    return PlaceOfQtKey(qtKey, codes != TScanCodeSet::None);
}

const TKeyPlace* KeyPlaceOfEvent(const QKeyEvent& event)
{
    return KeyPlaceOfPress(event.key(), event.nativeScanCode(), PlatformScanCodeSet());
}

std::optional<TKeyAction> KeyActionOfPress(int qtKey, std::uint32_t scanCode, TScanCodeSet codes, const TKeyMap& map)
{
    const TKeyPlace* place = KeyPlaceOfPress(qtKey, scanCode, codes);
    if (place != nullptr)
        if (const std::optional<TKeyAction> action = ActionOfPlace(map, place->Name))
            return action;
    // The keypad with Num Lock off reports arrows and page keys from its own places.
    if (place != nullptr && std::string_view(place->Name).starts_with("Numpad"))
        if (const TKeyPlace* named = PlaceOfQtKey(qtKey, true))
            return ActionOfPlace(map, named->Name);
    return std::nullopt;
}

std::optional<TKeyAction> KeyActionOfEvent(const QKeyEvent& event, const TKeyMap& map)
{
    return KeyActionOfPress(event.key(), event.nativeScanCode(), PlatformScanCodeSet(), map);
}

TGameKey GameKeyOfPress(int qtKey, std::uint32_t scanCode, TScanCodeSet codes, const TKeyMap& map)
{
    const std::optional<TKeyAction> action = KeyActionOfPress(qtKey, scanCode, codes, map);
    return action ? GameKeyOfAction(*action) : TGameKey::None;
}

TGameKey GameKeyOfEvent(const QKeyEvent& event, const TKeyMap& map)
{
    return GameKeyOfPress(event.key(), event.nativeScanCode(), PlatformScanCodeSet(), map);
}

int QtKeyOfPlace(const TKeyPlace& place)
{
    const std::string_view name = place.Name;
    if (name.size() == 4 && name.starts_with("Key"))
        return name[3];
    for (const TQtPlace& q : kQtPlaces)
        if (name == q.Place)
            return q.QtKey;
    return 0;
}

}  // namespace zandrel
