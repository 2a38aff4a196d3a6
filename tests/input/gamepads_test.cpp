// The game controllers through SDL's virtual joysticks: the two places, pads plugged in and out, and the
// four controls the game reads from buttons and the left stick.

#include "input/gamepads.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "tests/input/virtual_pad.h"

namespace zandrel {
namespace {

using test::VirtualPad;
using Events = std::vector<TPadEvent>;

constexpr auto kLeft = TPadControl::Left;
constexpr auto kRight = TPadControl::Right;
constexpr auto kDrop = TPadControl::Drop;
constexpr auto kPause = TPadControl::Pause;

TEST(Gamepads, TwoPadsKeepTheirPlacesWhilePadsComeAndGo)
{
    TGamepads pads;
    ASSERT_TRUE(pads.Open()) << pads.Error();
    // Poll returns only what changed since the last call, as {place, control, down} entries; an
    // open set with no pads reports nothing.
    EXPECT_EQ(pads.Poll(), Events{});
    EXPECT_EQ(pads.PadCount(), 0);

    auto first = std::make_unique<VirtualPad>();
    VirtualPad second;
    ASSERT_TRUE(first->Plugged() && second.Plugged());
    // Plugging pads in produces no events, only places.
    EXPECT_EQ(pads.Poll(), Events{});
    ASSERT_EQ(pads.PadCount(), 2);

    first->Button(SDL_CONTROLLER_BUTTON_DPAD_LEFT, true);
    // Places are counted from 0, so the first pad plays at place 0.
    EXPECT_EQ(pads.Poll(), (Events{{0, kLeft, true}}));
    second.Button(SDL_CONTROLLER_BUTTON_A, true);
    EXPECT_EQ(pads.Poll(), (Events{{1, kDrop, true}}));
    second.Button(SDL_CONTROLLER_BUTTON_A, false);
    EXPECT_EQ(pads.Poll(), (Events{{1, kDrop, false}}));

    // The first pad goes while its left is held: the left is let go, and the second pad stays player 2.
    first.reset();
    EXPECT_EQ(pads.Poll(), (Events{{0, kLeft, false}}));
    EXPECT_EQ(pads.PadCount(), 1);
    EXPECT_FALSE(pads.HasPad(0));
    EXPECT_TRUE(pads.HasPad(1));
    second.Button(SDL_CONTROLLER_BUTTON_DPAD_RIGHT, true);
    EXPECT_EQ(pads.Poll(), (Events{{1, kRight, true}}));

    // A pad plugged in now takes the free first place; a third waits for a place.
    VirtualPad third;
    VirtualPad fourth;
    // This poll finds both new pads: the third takes the free place 0, and the fourth gets none,
    // so the count stays at 2.
    pads.Poll();
    EXPECT_EQ(pads.PadCount(), 2);
    third.Button(SDL_CONTROLLER_BUTTON_START, true);
    fourth.Button(SDL_CONTROLLER_BUTTON_START, true);
    // Both pads pressed Start, but only the one holding a place is reported.
    EXPECT_EQ(pads.Poll(), (Events{{0, kPause, true}}));
    second.Unplug();
    // Unplugging the second pad frees place 1, which the waiting fourth pad takes in this same
    // poll.
    pads.Poll();
    EXPECT_TRUE(pads.HasPad(1)) << "the waiting pad takes the place set free";
    // Its Start went down before it had a place: no release is reported for a press never reported.
    fourth.Button(SDL_CONTROLLER_BUTTON_START, false);
    fourth.Button(SDL_CONTROLLER_BUTTON_DPAD_LEFT, true);
    // The fourth pad now reports under place 1.
    EXPECT_EQ(pads.Poll(), (Events{{1, kLeft, true}}));

    // Once closed, Poll reports nothing, even with pads still attached.
    pads.Close();
    EXPECT_EQ(pads.Poll(), Events{});
}

// A pad already attached when Open runs gets a place at once, without a Poll.
TEST(Gamepads, APadPluggedInBeforeTheStartIsTaken)
{
    // The virtual pad can only be attached while SDL's joystick subsystem runs, and no TGamepads
    // is open yet. SDL counts subsystem starts, so the matching quit below balances only this
    // start.
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_JOYSTICK), 0);
    {
        // The pad and pads live in this block so both are gone before the subsystem quits.
        VirtualPad pad;
        TGamepads pads;
        ASSERT_TRUE(pads.Open());
        EXPECT_TRUE(pads.HasPad(0));
        pad.Button(SDL_CONTROLLER_BUTTON_DPAD_DOWN, true);
        // D-pad down plays as Drop, just like A.
        EXPECT_EQ(pads.Poll(), (Events{{0, kDrop, true}}));
    }
    SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
}

TEST(Gamepads, TheDpadTheLeftStickAndTheButtonsMakeFourControls)
{
    TGamepads pads;
    ASSERT_TRUE(pads.Open());
    VirtualPad pad;
    pads.Poll();
    ASSERT_TRUE(pads.HasPad(0));
    const auto stickX = [&](int v) { pad.Axis(SDL_CONTROLLER_AXIS_LEFTX, v); };
    const auto stickY = [&](int v) { pad.Axis(SDL_CONTROLLER_AXIS_LEFTY, v); };
    // Each call returns a step action that holds its own button and state, so one helper serves
    // several rows.
    const auto button = [&](SDL_GameControllerButton b, bool down) { return [&pad, b, down] { pad.Button(b, down); }; };
    // Left and right press somewhere between 10000 and 20000 and are not let go at 13000. Drop
    // needs a firmer push, with 20000 not enough and 30000 enough. When the stick and a button
    // hold the same control, its release comes only after both let go.
    const struct {
        const char* What;
        std::function<void()> Do;
        Events Expected;
    } steps[] = {
        {"a small push left", [&] { stickX(-10000); }, {}},
        {"past half way", [&] { stickX(-20000); }, {{0, kLeft, true}}},
        {"back a little: still held", [&] { stickX(-13000); }, {}},
        {"D-pad left as well", button(SDL_CONTROLLER_BUTTON_DPAD_LEFT, true), {}},
        {"the stick home, the D-pad holds", [&] { stickX(0); }, {}},
        {"D-pad let go", button(SDL_CONTROLLER_BUTTON_DPAD_LEFT, false), {{0, kLeft, false}}},
        {"right past half way", [&] { stickX(17000); }, {{0, kRight, true}}},
        {"home again", [&] { stickX(0); }, {{0, kRight, false}}},
        {"down half way is no drop", [&] { stickY(20000); }, {}},
        {"a firm push down drops", [&] { stickY(30000); }, {{0, kDrop, true}}},
        {"A while down is held", button(SDL_CONTROLLER_BUTTON_A, true), {}},
        {"stick up, A holds", [&] { stickY(-30000); }, {}},
        {"A let go", button(SDL_CONTROLLER_BUTTON_A, false), {{0, kDrop, false}}},
        {"B, X, Y and the right stick play nothing",
         [&] {
             pad.Button(SDL_CONTROLLER_BUTTON_B, true);
             pad.Button(SDL_CONTROLLER_BUTTON_X, true);
             pad.Button(SDL_CONTROLLER_BUTTON_Y, true);
             pad.Axis(SDL_CONTROLLER_AXIS_RIGHTX, -32768);
             pad.Axis(SDL_CONTROLLER_AXIS_RIGHTY, 32767);
         },
         {}},
        {"Start", button(SDL_CONTROLLER_BUTTON_START, true), {{0, kPause, true}}},
    };
    // Each step acts and then polls once, and the whole list of events must match exactly.
    for (const auto& s : steps) {
        s.Do();
        EXPECT_EQ(pads.Poll(), s.Expected) << s.What;
    }
}

}  // namespace
}  // namespace zandrel
