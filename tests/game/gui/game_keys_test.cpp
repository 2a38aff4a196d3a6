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

TEST(GameKeys, PlayersOwnKeysCountByTheSameRuleUnderEveryLayout)
{
    const TKeyMap mine{{"KeyA", "Period", "Space", "Numpad4", "Digit1", "ShiftRight", "KeyP"}};
    const struct {
        const char* What;
        int QtKey;
        std::uint32_t ScanCode;
        std::optional<TKeyAction> Expected;
    } presses[] = {
        {"US A", Qt::Key_A, 38, TKeyAction::Left1},
        {"Russian Ф at A's place", 0x0424, 38, TKeyAction::Left1},
        {"AZERTY A at Q's place, by its label", Qt::Key_A, 24, TKeyAction::Left1},
        {"AZERTY Q at A's place", Qt::Key_Q, 38, std::nullopt},
        {"US period", Qt::Key_Period, 60, TKeyAction::Right1},
        {"Russian Ю at the period's place", 0x042E, 60, TKeyAction::Right1},
        {"Russian period at the slash's place", Qt::Key_Period, 61, std::nullopt},
        {"Space", Qt::Key_Space, 65, TKeyAction::Drop1},
        {"Space without a place", Qt::Key_Space, 0, TKeyAction::Drop1},
        {"keypad 4", Qt::Key_4, 83, TKeyAction::Left2},
        {"keypad 4 with Num Lock off", Qt::Key_Left, 83, TKeyAction::Left2},
        {"the digit 4 is another key", Qt::Key_4, 13, std::nullopt},
        {"US 1", Qt::Key_1, 10, TKeyAction::Right2},
        {"AZERTY & at 1's place", Qt::Key_Ampersand, 10, TKeyAction::Right2},
        {"right Shift", Qt::Key_Shift, 62, TKeyAction::Drop2},
        {"left Shift is another key", Qt::Key_Shift, 50, std::nullopt},
        {"Russian З at P's place", 0x0417, 33, TKeyAction::Pause},
        {"the old arrows play nothing", Qt::Key_Left, 113, std::nullopt},
        {"nor the old Z", Qt::Key_Z, 52, std::nullopt},
        {"nor F3", Qt::Key_F3, 69, std::nullopt},
    };
    for (const auto& p : presses)
        EXPECT_EQ(KeyActionOfPress(p.QtKey, p.ScanCode, TScanCodeSet::Xkb, mine), p.Expected) << p.What;
    EXPECT_EQ(GameKeyOfPress(0x0417, 33, TScanCodeSet::Xkb, mine), TGameKey::None) << "the pause is no game key";
    EXPECT_EQ(GameKeyOfPress(0x0424, 38, TScanCodeSet::Xkb, mine), TGameKey::Left1);
    // With the game's own keys the keypad's arrows (Num Lock off) still slide player 1.
    EXPECT_EQ(GameKeyOfPress(Qt::Key_Left, 83, TScanCodeSet::Xkb), TGameKey::Left1);
    // Keys that cannot be chosen have no place; the pause item shows a letter or a named key as shortcut.
    EXPECT_EQ(KeyPlaceOfPress(Qt::Key_Escape, 9, TScanCodeSet::Xkb), nullptr);
    EXPECT_EQ(KeyPlaceOfPress(Qt::Key_Alt, 64, TScanCodeSet::Xkb), nullptr);
    EXPECT_EQ(QtKeyOfPlace(*FindKeyPlace("KeyP")), Qt::Key_P);
    EXPECT_EQ(QtKeyOfPlace(*FindKeyPlace("F3")), Qt::Key_F3);
    EXPECT_EQ(QtKeyOfPlace(*FindKeyPlace("Numpad4")), 0);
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
