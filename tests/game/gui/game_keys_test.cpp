// The game keys under keyboard layouts: a letter counts by its label where the layout has Latin letters,
// and by its place where it has none (player 2 was dead under a Russian layout).

#include "game/gui/game_keys.h"

#include <gtest/gtest.h>
#include <QKeyEvent>

namespace zandrel {
namespace {

struct TPress {
    const char* What;
    int QtKey;
    std::uint32_t ScanCode;
    TScanCodeSet Codes;
    TGameKey Expected;
};

constexpr std::uint32_t kXkbZ = 52, kXkbX = 53, kXkbC = 54, kXkbY = 29, kXkbComma = 59;

const TPress kPresses[] = {
    // US layout
    {"US Z", Qt::Key_Z, kXkbZ, TScanCodeSet::Xkb, TGameKey::Left2},
    {"US C", Qt::Key_C, kXkbC, TScanCodeSet::Xkb, TGameKey::Right2},
    {"US X", Qt::Key_X, kXkbX, TScanCodeSet::Xkb, TGameKey::Drop2},
    {"arrows whatever their code", Qt::Key_Left, 0, TScanCodeSet::None, TGameKey::Left1},
    {"Right", Qt::Key_Right, 114, TScanCodeSet::Xkb, TGameKey::Right1},
    {"Down", Qt::Key_Down, 116, TScanCodeSet::Xkb, TGameKey::Drop1},
    {"US Y", Qt::Key_Y, kXkbY, TScanCodeSet::Xkb, TGameKey::None},
    // German QWERTZ: the key labelled Z sits where US has Y, and Y sits at US Z's place
    {"German Z at the US Y place", Qt::Key_Z, kXkbY, TScanCodeSet::Xkb, TGameKey::Left2},
    {"German Y at the US Z place", Qt::Key_Y, kXkbZ, TScanCodeSet::Xkb, TGameKey::None},
    {"German X", Qt::Key_X, kXkbX, TScanCodeSet::Xkb, TGameKey::Drop2},
    {"German C", Qt::Key_C, kXkbC, TScanCodeSet::Xkb, TGameKey::Right2},
    // Russian: no Latin letters, so the place decides (Я Ч С at Z X C); Shift gives the same capitals
    {"Russian Я", 0x042F, kXkbZ, TScanCodeSet::Xkb, TGameKey::Left2},
    {"Russian Ч", 0x0427, kXkbX, TScanCodeSet::Xkb, TGameKey::Drop2},
    {"Russian С", 0x0421, kXkbC, TScanCodeSet::Xkb, TGameKey::Right2},
    {"Russian Н at the US Y place", 0x041D, kXkbY, TScanCodeSet::Xkb, TGameKey::None},
    {"Russian Б at the comma", 0x0411, kXkbComma, TScanCodeSet::Xkb, TGameKey::None},
    {"Russian Я on Windows", 0x042F, 0x2C, TScanCodeSet::Windows, TGameKey::Left2},
    {"Russian С on Windows", 0x0421, 0x2E, TScanCodeSet::Windows, TGameKey::Right2},
    {"Windows code on an XKB platform", 0x042F, 0x2C, TScanCodeSet::Xkb, TGameKey::None},
    {"Russian Я without places", 0x042F, kXkbZ, TScanCodeSet::None, TGameKey::None},
    // Greek: another script, same rule
    {"Greek Ζ", 0x0396, kXkbZ, TScanCodeSet::Xkb, TGameKey::Left2},
    // A layout that puts punctuation or an accented Latin letter at Z's place has no game key there
    {"semicolon at Z's place", Qt::Key_Semicolon, kXkbZ, TScanCodeSet::Xkb, TGameKey::None},
    {"Latin é at X's place", 0x00C9, kXkbX, TScanCodeSet::Xkb, TGameKey::None},
    {"a function key", Qt::Key_F3, kXkbZ, TScanCodeSet::Xkb, TGameKey::None},
};

TEST(GameKeys, LatinLettersByLabelOtherScriptsByPlace)
{
    for (const TPress& p : kPresses)
        EXPECT_EQ(GameKeyOfPress(p.QtKey, p.ScanCode, p.Codes), p.Expected) << p.What;
}

TEST(GameKeys, EventOfThisPlatformCarriesItsScanCode)
{
    // The tests run on the offscreen platform, which numbers places as X11 does.
    ASSERT_EQ(PlatformScanCodeSet(), TScanCodeSet::Xkb);
    const QKeyEvent ya(QEvent::KeyPress, 0x042F, Qt::NoModifier, kXkbZ, 0x06D1, 0, QStringLiteral("я"));
    EXPECT_EQ(GameKeyOfEvent(ya), TGameKey::Left2);
    const QKeyEvent shiftedEs(QEvent::KeyPress, 0x0421, Qt::ShiftModifier, kXkbC, 0x06F3, 1, QStringLiteral("С"));
    EXPECT_EQ(GameKeyOfEvent(shiftedEs), TGameKey::Right2);
}

}  // namespace
}  // namespace zandrel
