// Two game controllers in a mode 2 round through the main window: each pad steers its own well, a held
// D-pad or stick repeats, Start pauses and resumes, pads come and go during the round, and a pad never
// acts behind another window (nor types into its edit).

#include <gtest/gtest.h>
#include <QApplication>
#include <QLineEdit>
#include <QTimer>

#include "game/gui/game_screen.h"
#include "game/gui/pad_driver.h"
#include "shell/gui/menu_screen.h"
#include "tests/input/virtual_pad.h"
#include "tests/shell/gui/main_window_fixture.h"

namespace zandrel {
namespace {

class MainWindowPads : public test::MainWindowFixture {};

TEST_F(MainWindowPads, TwoPadsPlayAModeTwoRound)
{
    TMainWindow& f = Start();
    f.OnTitleClicked();
    f.MenuScreen()->BitBtn1Click();
    TPadDriver& driver = *f.Pads;
    ASSERT_TRUE(driver.Pads().IsOpen());
    std::int64_t now = 0;
    driver.Now = [&] { return now; };
    test::VirtualPad one, two;
    driver.Poll();
    ASSERT_EQ(driver.Pads().PadCount(), 2);
    f.OwnGameScreen()->StartButton->click();
    f.activateWindow();
    QApplication::setActiveWindow(&f);
    const TPlayerPiece& p1 = f.Game().Piece1;
    const TPlayerPiece& p2 = f.Game().Piece2;
    const int x1 = p1.X, x2 = p2.X;

    // Pad 1's D-pad slides player 1, pad 2's stick player 2; held, both repeat after the delay.
    one.Button(SDL_CONTROLLER_BUTTON_DPAD_LEFT, true);
    driver.Poll();
    two.Axis(SDL_CONTROLLER_AXIS_LEFTX, -32768);
    driver.Poll();
    EXPECT_EQ(p1.X, x1 - 1);
    EXPECT_EQ(p2.X, x2 - 1);
    now = TPadDriver::kRepeatDelayMs - 1;
    driver.Poll();
    EXPECT_EQ(p1.X, x1 - 1);
    now = TPadDriver::kRepeatDelayMs;
    driver.Poll();
    EXPECT_EQ(p1.X, x1 - 2);
    EXPECT_EQ(p2.X, x2 - 2);
    one.Button(SDL_CONTROLLER_BUTTON_DPAD_LEFT, false);
    two.Axis(SDL_CONTROLLER_AXIS_LEFTX, 0);
    now += 1000;
    driver.Poll();
    EXPECT_EQ(p1.X, x1 - 2) << "let go: no more repeats";

    // Start on either pad pauses; nothing slides while paused; Start again resumes.
    two.Button(SDL_CONTROLLER_BUTTON_START, true);
    driver.Poll();
    EXPECT_TRUE(f.Game().Paused);
    two.Button(SDL_CONTROLLER_BUTTON_START, false);
    one.Button(SDL_CONTROLLER_BUTTON_DPAD_RIGHT, true);
    driver.Poll();
    EXPECT_EQ(p1.X, x1 - 2);
    one.Button(SDL_CONTROLLER_BUTTON_DPAD_RIGHT, false);
    one.Button(SDL_CONTROLLER_BUTTON_START, true);
    driver.Poll();
    EXPECT_FALSE(f.Game().Paused);
    one.Button(SDL_CONTROLLER_BUTTON_START, false);
    driver.Poll();

    // Behind another window a pad acts on nothing and types nothing into that window's edit.
    QLineEdit edit;
    edit.show();
    QApplication::setActiveWindow(&edit);
    edit.setFocus();
    one.Button(SDL_CONTROLLER_BUTTON_DPAD_LEFT, true);
    one.Button(SDL_CONTROLLER_BUTTON_A, true);
    driver.Poll();
    QApplication::processEvents();
    EXPECT_EQ(edit.text(), QString());
    EXPECT_EQ(p1.X, x1 - 2);
    EXPECT_FALSE(p1.Dropped);
    one.Button(SDL_CONTROLLER_BUTTON_DPAD_LEFT, false);
    one.Button(SDL_CONTROLLER_BUTTON_A, false);
    driver.Poll();
    edit.hide();
    QApplication::setActiveWindow(&f);

    // Pad 2 unplugged and another plugged in during the round: the new pad plays player 2.
    two.Unplug();
    driver.Poll();
    EXPECT_EQ(driver.Pads().PadCount(), 1);
    test::VirtualPad three;
    driver.Poll();
    ASSERT_TRUE(driver.Pads().HasPad(1));
    three.Button(SDL_CONTROLLER_BUTTON_DPAD_RIGHT, true);
    driver.Poll();
    EXPECT_EQ(p2.X, x2 - 1);
    three.Button(SDL_CONTROLLER_BUTTON_A, true);
    driver.Poll();
    EXPECT_TRUE(p2.Dropped);
    EXPECT_FALSE(p1.Dropped);
    EXPECT_TRUE(driver.PollTimer->isActive());
    EXPECT_EQ(driver.PollTimer->interval(), TPadDriver::kFastPollMs);
}

}  // namespace
}  // namespace zandrel
