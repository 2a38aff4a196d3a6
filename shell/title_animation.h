#pragma once
// The title screen's animation: the title's letters with their places and rotating colours, and six
// pictures that run clockwise round a rectangle. Plain state; the title screen widget draws it.

#include <array>
#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "ui/program_state.h"

namespace zandrel {

struct TTitlePoint {
    int X = 0;
    int Y = 0;
    bool operator==(const TTitlePoint&) const = default;
};

// The rectangle the points run round.
inline constexpr int kTitleLeft = 155;
inline constexpr int kTitleTop = 68;
inline constexpr int kTitleRight = 550;
inline constexpr int kTitleBottom = 362;
// Top of the letters.
inline constexpr int kTitleLetterY = 175;
// At most this many letters are drawn.
inline constexpr int kTitleMaxLetters = 10;

// One letter of the title: its 8-bit character, left edge and index into the ten colours.
struct TTitleLetter {
    char Character = 0;
    int X = 0;
    int ColourIndex = 0;
};

// The letters of a title (Windows-1251 bytes), cut to ten. Each Latin capital "I" draws the letters after
// it 15 pixels closer and the whole title 7 pixels further right.
std::vector<TTitleLetter> TitleLetters(std::string_view title8);

// One step of the animation every 10 ms.
inline constexpr int kTitleStepMs = 10;

// The title's steps by the clock. The window paints them no faster than the screen shows pictures: on a
// 60 Hz screen a paint every 10 ms puts up 100 pictures a second of which 40 are never seen. Each paint
// takes the steps due since the title began, so the pictures stand where they would at any moment.
class TTitleClock {
public:
    // The steps owed at `elapsedMs` since the title began (0 when the timer came early). After a stall of
    // more than a few paints only one step is taken: a late timer skips its missed ticks the same way.
    int Due(std::int64_t elapsedMs);
    void Restart() { FDone = 0; }

private:
    std::int64_t FDone = 0;
};

// The interval of the paints for a screen of `refreshHz` (0: unknown): one per refresh, never more often
// than the steps.
int TitlePaintInterval(double refreshHz);
// The same, exactly (1000/60 ms at 60 Hz, not 16), for a clock finer than whole milliseconds.
std::chrono::nanoseconds TitlePaintPeriod(double refreshHz);

class TTitleAnimation {
public:
    TTitleAnimation() { Reset(); }

    // Starting points, colours and counter.
    void Reset();
    // The part of one tick after the drawing: the colours rotate when the counter has reached 11 (then it
    // returns to 0), the counter grows by one, and every point moves one pixel clockwise.
    void Step();

    const std::array<TTitlePoint, 6>& Points() const { return FPoints; }
    const std::array<TRgb, 10>& Colours() const { return FColours; }
    int Counter() const { return FCounter; }

    // One step of a point clockwise round the rectangle; a point turns a corner within the step in which
    // it reaches it.
    static TTitlePoint MoveClockwise(TTitlePoint p);

private:
    std::array<TTitlePoint, 6> FPoints{};
    std::array<TRgb, 10> FColours{};
    int FCounter = 0;
};

}  // namespace zandrel
