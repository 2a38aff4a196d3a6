// The players' own keys: chosen in the key settings window by pressing them, refused when taken, kept in
// their own file, and played by the main window under any keyboard layout.

#include <gtest/gtest.h>
#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPushButton>

#include <fstream>
#include <sstream>

#include "game/gui/game_screen.h"
#include "shell/gui/keys_window.h"
#include "shell/gui/menu_screen.h"
#include "shell/key_settings.h"
#include "tests/shell/gui/main_window_fixture.h"
#include "ui/gui/super_button.h"

namespace zandrel {
namespace {

// A press as the X11 platform reports it: the layout's Qt key and the key's XKB keycode.
void Press(QWidget* to, int qtKey, std::uint32_t keycode, const QString& text = QString())
{
    QKeyEvent press(QEvent::KeyPress, qtKey, Qt::NoModifier, keycode, 0, 0, text);
    QApplication::sendEvent(to, &press);
}

QString Field(const TKeysWindow& w, TKeyAction a)
{
    return w.KeyFields[static_cast<int>(a)]->text();
}

class KeysWindow : public ::testing::Test {
protected:
    void SetUp() override { Language = 0; }
    void TearDown() override { Language = 0; }
};

TEST_F(KeysWindow, AKeyIsChosenByPressingItAndATakenKeyIsRefused)
{
    TKeysWindow w;
    w.show();
    EXPECT_EQ(Field(w, TKeyAction::Left1), QString::fromUtf8("←"));
    EXPECT_EQ(Field(w, TKeyAction::Left2), QStringLiteral("Z"));
    EXPECT_EQ(Field(w, TKeyAction::Pause), QStringLiteral("F3"));

    // A click on a field waits for a key; under a Russian layout the key at A's place gives Ф.
    w.KeyFields[static_cast<int>(TKeyAction::Left1)]->click();
    ASSERT_EQ(w.Capturing(), TKeyAction::Left1);
    EXPECT_EQ(Field(w, TKeyAction::Left1), QStringLiteral("Press a key..."));
    Press(w.KeyFields[static_cast<int>(TKeyAction::Left1)], 0x0424, 38, QStringLiteral("ф"));
    EXPECT_EQ(w.Capturing(), std::nullopt);
    EXPECT_EQ(w.Keys().Of(TKeyAction::Left1), "KeyA");
    EXPECT_EQ(Field(w, TKeyAction::Left1), QStringLiteral("A"));
    EXPECT_EQ(w.WarningLabel->text(), QString());

    // Refusals leave the field waiting and every key as it was.
    const TKeyMap before = w.Keys();
    const struct {
        const char* What;
        TKeyAction Action;
        int QtKey;
        std::uint32_t Keycode;
        const char* Warning;
    } refused[] = {
        {"player 2's Z for player 1's drop", TKeyAction::Drop1, Qt::Key_Z, 52, "The key is taken: Player 2 - Left"},
        {"Я at Z's place as well", TKeyAction::Drop1, 0x042F, 52, "The key is taken: Player 2 - Left"},
        {"A again, now player 1's left", TKeyAction::Right2, Qt::Key_A, 38, "The key is taken: Player 1 - Left"},
        {"the pause key", TKeyAction::Drop2, Qt::Key_F3, 69, "The key is taken: Pause"},
        {"a menu's function key", TKeyAction::Pause, Qt::Key_F4, 70, "The key belongs to the menu!"},
        {"Alt, which opens the menu bar", TKeyAction::Left2, Qt::Key_Alt, 64, "This key cannot be chosen!"},
    };
    for (const auto& r : refused) {
        w.Capture(r.Action);
        Press(&w, r.QtKey, r.Keycode);
        EXPECT_EQ(w.WarningLabel->text(), QString::fromUtf8(r.Warning)) << r.What;
        EXPECT_EQ(w.Capturing(), r.Action) << r.What;
        EXPECT_EQ(w.Keys(), before) << r.What;
        Press(&w, Qt::Key_Escape, 9);
        EXPECT_EQ(w.Capturing(), std::nullopt) << r.What;
        EXPECT_TRUE(w.isVisible()) << "Escape ends the wait, not the window";
    }

    // Keys a dialog would take for itself are chosen too: Space, Tab, Return, and the arrow freed above.
    for (auto [action, qtKey, keycode, place] : {std::tuple{TKeyAction::Drop1, Qt::Key_Space, 65u, "Space"},
                                                 {TKeyAction::Left2, Qt::Key_Tab, 23u, "Tab"},
                                                 {TKeyAction::Right2, Qt::Key_Return, 36u, "Enter"},
                                                 {TKeyAction::Drop2, Qt::Key_Left, 113u, "ArrowLeft"}}) {
        w.Capture(action);
        Press(QApplication::focusWidget() ? QApplication::focusWidget() : &w, qtKey, keycode);
        EXPECT_EQ(w.Keys().Of(action), place);
    }
    EXPECT_TRUE(w.isVisible());
    // A key pressed again for its own action is no conflict.
    w.Capture(TKeyAction::Drop1);
    Press(&w, Qt::Key_Space, 65);
    EXPECT_EQ(w.Keys().Of(TKeyAction::Drop1), "Space");
    EXPECT_EQ(w.WarningLabel->text(), QString());

    w.DefaultsButton->click();
    EXPECT_EQ(w.Keys(), DefaultKeyMap());
    EXPECT_EQ(Field(w, TKeyAction::Drop1), QString::fromUtf8("↓"));
}

TEST_F(KeysWindow, SpeaksTheCurrentLanguage)
{
    Language = 1;
    TKeysWindow w;
    w.SetKeys(TKeyMap{{"ArrowLeft", "ArrowRight", "Space", "KeyZ", "KeyC", "KeyX", "F3"}});
    w.show();
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Клавиши"));
    EXPECT_EQ(w.Player2Label->text(), QStringLiteral("Игрок 2"));
    EXPECT_EQ(w.DropLabel->text(), QStringLiteral("Бросок"));
    EXPECT_EQ(w.DefaultsButton->text(), QStringLiteral("По умолчанию"));
    EXPECT_EQ(Field(w, TKeyAction::Drop1), QStringLiteral("Пробел"));
    w.Capture(TKeyAction::Left1);
    Press(&w, Qt::Key_Z, 52);
    EXPECT_EQ(w.WarningLabel->text(), QStringLiteral("Клавиша занята: Игрок 2 - Влево"));
}

class MainWindowKeys : public test::MainWindowFixture {};

// The players moved to keys of their own keep them under a Russian layout, and the old keys stop playing.
TEST_F(MainWindowKeys, RemappedKeysPlayUnderARussianLayout)
{
    const TKeyMap mine{{"KeyA", "KeyD", "KeyS", "KeyJ", "KeyL", "KeyK", "KeyP"}};
    ASSERT_TRUE(SaveKeySettings(FDir.string() + "/", mine));
    TMainWindow& f = Start();
    ASSERT_EQ(f.PlayerKeys(), mine);
    EXPECT_EQ(f.PauseItem->shortcut(), QKeySequence(Qt::Key_P));
    f.OnTitleClicked();
    f.MenuScreen()->BitBtn1Click();  // mode 2: a well each
    f.OwnGameScreen()->StartButton->click();
    ASSERT_TRUE(f.Game().KeysEnabled);
    f.activateWindow();
    QApplication::setActiveWindow(&f);
    QWidget* focus = f.OwnGameScreen()->StartButton;

    const int x1 = f.Game().Piece1.X, x2 = f.Game().Piece2.X;
    Press(focus, 0x0444, 38, QStringLiteral("ф"));  // A's place: player 1 left
    Press(focus, 0x0434, 46, QStringLiteral("д"));  // L's place: player 2 right
    EXPECT_EQ(f.Game().Piece1.X, x1 - 1);
    EXPECT_EQ(f.Game().Piece2.X, x2 + 1);
    Press(focus, Qt::Key_Left, 113);
    Press(focus, 0x0447, 54, QStringLiteral("с"));  // C's place, the old player 2 right
    EXPECT_EQ(f.Game().Piece1.X, x1 - 1);
    EXPECT_EQ(f.Game().Piece2.X, x2 + 1);

    // The pause key by its place: З at P's place pauses, and its shortcut does not act a second time.
    QKeyEvent over(QEvent::ShortcutOverride, 0x0417, Qt::NoModifier, 33, 0, 0, QStringLiteral("з"));
    over.ignore();
    QApplication::sendEvent(focus, &over);
    EXPECT_TRUE(over.isAccepted()) << "the window takes the pause key before any shortcut";
    Press(focus, 0x0417, 33, QStringLiteral("з"));
    EXPECT_TRUE(f.Game().Paused);
    Press(focus, 0x0444, 38, QStringLiteral("ф"));
    EXPECT_EQ(f.Game().Piece1.X, x1 - 1) << "no slide while paused";
    QKeyEvent held(QEvent::KeyPress, 0x0417, Qt::NoModifier, 33, 0, 0, QStringLiteral("з"), true);
    QApplication::sendEvent(focus, &held);
    EXPECT_TRUE(f.Game().Paused) << "a held pause key pauses once";
    Press(focus, Qt::Key_P, 33, QStringLiteral("p"));
    EXPECT_FALSE(f.Game().Paused);

    // Drop: player 2's piece runs down at K's place (Л under the Russian layout).
    Press(focus, 0x041B, 45, QStringLiteral("л"));
    EXPECT_TRUE(f.Game().Piece2.Dropped);
    EXPECT_FALSE(f.Game().Piece1.Dropped);
}

// "Keys…" is an Options item: what the window accepts is played and written to its own file, the options
// file keeps its twelve lines.
TEST_F(MainWindowKeys, TheKeysItemKeepsTheChoiceInItsOwnFile)
{
    TMainWindow& f = Start();
    f.OnTitleClicked();
    ASSERT_TRUE(f.OptionsMenu->actions().contains(f.KeysItem));
    EXPECT_EQ(f.KeysItem->text(), QString::fromUtf8("Keys…"));
    TKeyMap shown;
    std::optional<TKeyMap> answer;
    f.EditKeys = [&](const TKeyMap& keys) {
        shown = keys;
        return answer;
    };
    f.KeysItem->trigger();
    EXPECT_EQ(shown, DefaultKeyMap());
    EXPECT_FALSE(std::filesystem::exists(FDir / kKeysFileName)) << "Cancel writes nothing";

    answer = TKeyMap{{"ArrowLeft", "ArrowRight", "ArrowDown", "KeyZ", "KeyC", "KeyX", "Space"}};
    f.KeysItem->trigger();
    EXPECT_EQ(f.PlayerKeys(), *answer);
    EXPECT_EQ(f.PauseItem->shortcut(), QKeySequence(Qt::Key_Space));
    std::ostringstream errors;
    EXPECT_EQ(LoadKeySettings(FDir.string() + "/", errors), *answer);
    f.OnRussianClicked();
    EXPECT_EQ(f.KeysItem->text(), QString::fromUtf8("Клавиши…"));
    f.OnEnglishClicked();

    // During a round the Options menu is off, and so is the item.
    f.MenuScreen()->BitBtn1Click();
    shown = TKeyMap{};
    f.KeysItem->trigger();
    EXPECT_EQ(shown, TKeyMap{});
}

}  // namespace
}  // namespace zandrel
