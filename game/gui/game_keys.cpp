#include "game/gui/game_keys.h"

#include <QChar>
#include <QGuiApplication>
#include <QKeyEvent>

namespace zandrel {

namespace {

// The places of the US keyboard's Z, X and C in each scan code set.
struct TLetterPlace {
    int Letter;  // Qt::Key_Z, Qt::Key_X, Qt::Key_C
    std::uint32_t Xkb;
    std::uint32_t Windows;
};
constexpr TLetterPlace kPlaces[] = {
    {Qt::Key_Z, 52, 0x2C},
    {Qt::Key_X, 53, 0x2D},
    {Qt::Key_C, 54, 0x2E},
};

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

int LetterAtPlace(std::uint32_t scanCode, TScanCodeSet codes)
{
    for (const TLetterPlace& place : kPlaces) {
        if ((codes == TScanCodeSet::Xkb && scanCode == place.Xkb) ||
            (codes == TScanCodeSet::Windows && scanCode == place.Windows))
            return place.Letter;
    }
    return 0;
}

// The rules know the keys by Windows virtual-key codes; Qt's Latin letters have the same numbers.
TGameKey GameKeyOfLetter(int letter)
{
    switch (letter) {
    case Qt::Key_Z:
    case Qt::Key_C:
    case Qt::Key_X: return GameKeyFromCode(letter);
    default: return TGameKey::None;
    }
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

TGameKey GameKeyOfPress(int qtKey, std::uint32_t scanCode, TScanCodeSet codes)
{
    switch (qtKey) {
    case Qt::Key_Left: return GameKeyFromCode(37);
    case Qt::Key_Right: return GameKeyFromCode(39);
    case Qt::Key_Down: return GameKeyFromCode(40);
    default: break;
    }
    if (IsLatinLetter(qtKey))
        return GameKeyOfLetter(qtKey);
    if (IsNonLatinLetter(qtKey))
        return GameKeyOfLetter(LetterAtPlace(scanCode, codes));
    return TGameKey::None;
}

TGameKey GameKeyOfEvent(const QKeyEvent& event)
{
    return GameKeyOfPress(event.key(), event.nativeScanCode(), PlatformScanCodeSet());
}

}  // namespace zandrel
