// The pads in the window: which game key each pad's control plays in each mode, and the repeat of a held
// control, which must follow the keyboard's (a first repeat after the delay, then at the rate).

#include "game/gui/pad_driver.h"

#include <gtest/gtest.h>
#include <QTimer>

#include "tests/input/virtual_pad.h"

namespace zandrel {
namespace {

using Due = std::vector<std::pair<int, TPadControl>>;

TEST(PadDriver, EachPadPlaysItsPlayerAndInModeOneEitherPlaysTheOne)
{
    const struct {
        int Pad;
        TPadControl Control;
        int Mode;
        TGameKey Expected;
    } cases[] = {
        {0, TPadControl::Left, 2, TGameKey::Left1},   {0, TPadControl::Right, 3, TGameKey::Right1},
        {0, TPadControl::Drop, 1, TGameKey::Drop1},   {1, TPadControl::Left, 2, TGameKey::Left2},
        {1, TPadControl::Right, 3, TGameKey::Right2}, {1, TPadControl::Drop, 2, TGameKey::Drop2},
        {1, TPadControl::Left, 1, TGameKey::Left1},   {1, TPadControl::Drop, 1, TGameKey::Drop1},
        {1, TPadControl::Pause, 2, TGameKey::None},
    };
    for (const auto& c : cases)
        EXPECT_EQ(GameKeyOfPad(c.Pad, c.Control, c.Mode), c.Expected)
            << c.Pad << " " << int(c.Control) << " " << c.Mode;
}

TEST(PadDriver, AHeldControlRepeatsLikeAHeldKey)
{
    TPadRepeat r(500, 40);
    r.Press(0, TPadControl::Left, 1000);
    EXPECT_EQ(r.Due(1499), Due{});
    EXPECT_EQ(r.Due(1500), (Due{{0, TPadControl::Left}}));
    EXPECT_EQ(r.Due(1539), Due{});
    EXPECT_EQ(r.Due(1540), (Due{{0, TPadControl::Left}}));
    // A late look fires once, then the rate goes on from now.
    EXPECT_EQ(r.Due(1700), (Due{{0, TPadControl::Left}}));
    EXPECT_EQ(r.NextDue(), 1740);
    // The other pad repeats on its own; the pause never repeats.
    r.Press(1, TPadControl::Drop, 1700);
    r.Press(1, TPadControl::Pause, 1710);
    EXPECT_EQ(r.Due(2200), (Due{{0, TPadControl::Left}, {1, TPadControl::Drop}}));
    // A second control pressed on a pad takes over the repeat, with a new delay; letting go of the first
    // control then changes nothing, letting go of the second ends it.
    r.Press(0, TPadControl::Right, 2200);
    r.Release(0, TPadControl::Left);
    EXPECT_EQ(r.Due(2699), (Due{{1, TPadControl::Drop}}));
    EXPECT_EQ(r.Due(2700), (Due{{0, TPadControl::Right}}));
    r.Release(0, TPadControl::Right);
    r.Release(1, TPadControl::Drop);
    EXPECT_EQ(r.Due(5000), Due{});
    EXPECT_EQ(r.NextDue(), -1);
}

TEST(PadDriver, ModeOnePlaysWithEitherPadAndNothingActsOutsideARound)
{
    TPadDriver driver;
    std::vector<TGameKey> keys;
    int pauses = 0;
    std::int64_t now = 0;
    bool accepting = true;
    driver.OnGameKey = [&](TGameKey k) { keys.push_back(k); };
    driver.OnPause = [&] { ++pauses; };
    driver.GameMode = [] { return 1; };
    driver.Accepting = [&] { return accepting; };
    driver.Now = [&] { return now; };
    EXPECT_FALSE(driver.Pads().IsOpen()) << "nothing is started before the first round";
    EXPECT_FALSE(driver.PollTimer->isActive());

    driver.SetRoundRunning(true);
    ASSERT_TRUE(driver.Pads().IsOpen());
    EXPECT_EQ(driver.PollTimer->interval(), TPadDriver::kSlowPollMs) << "no pad: a slow look for one";
    test::VirtualPad one, two;
    driver.Poll();
    EXPECT_EQ(driver.PollTimer->interval(), TPadDriver::kFastPollMs);
    one.Button(SDL_CONTROLLER_BUTTON_DPAD_LEFT, true);
    driver.Poll();
    two.Button(SDL_CONTROLLER_BUTTON_A, true);
    driver.Poll();
    two.Button(SDL_CONTROLLER_BUTTON_START, true);
    driver.Poll();
    EXPECT_EQ(keys, (std::vector<TGameKey>{TGameKey::Left1, TGameKey::Drop1}));
    EXPECT_EQ(pauses, 1);

    // Behind a dialog the pads act on nothing, held controls included.
    keys.clear();
    accepting = false;
    now = 600;
    driver.Poll();
    EXPECT_EQ(keys, std::vector<TGameKey>{});
    accepting = true;
    now = 650;
    driver.Poll();
    EXPECT_EQ(keys.size(), 2u) << "the held left and A repeat again once the window has the input";

    // Back in the menu: the held controls stop, the pads are looked at slowly, and with none left not at
    // all.
    driver.SetRoundRunning(false);
    keys.clear();
    now = 5000;
    driver.Poll();
    EXPECT_EQ(keys, std::vector<TGameKey>{});
    EXPECT_EQ(driver.PollTimer->interval(), TPadDriver::kSlowPollMs);
    one.Unplug();
    two.Unplug();
    driver.Poll();
    EXPECT_FALSE(driver.PollTimer->isActive());
}

}  // namespace
}  // namespace zandrel
