/*
 * Holds the title's starting layout and computes letter positions, the step clock, the paint
 * interval and each animation step; a caller resets the animation, draws from Points and Colours,
 * then calls Step.
 */
#include "shell/title_animation.h"

namespace zandrel {

namespace {

constexpr std::array<TTitlePoint, 6> kStartPoints = {TTitlePoint{155, 68},  TTitlePoint{388, 68},
                                                     TTitlePoint{550, 135}, TTitlePoint{550, 362},
                                                     TTitlePoint{322, 362}, TTitlePoint{155, 301}};

constexpr std::array<TRgb, 10> kStartColours = {
    TRgb{128, 0, 0}, TRgb{0, 0, 255},    TRgb{255, 255, 0}, TRgb{0, 128, 0},   TRgb{255, 0, 0},
    TRgb{0, 0, 128}, TRgb{255, 128, 64}, TRgb{0, 255, 255}, TRgb{128, 0, 128}, TRgb{64, 128, 255}};

}  // namespace

std::vector<TTitleLetter> TitleLetters(std::string_view title8)
{
    // Letters are spaced 34 apart and centred by x0: seven letters give x0 = 262, so X runs 264,
    // 298, ... 468.
    const int n = static_cast<int>(std::min<std::size_t>(title8.size(), kTitleMaxLetters));
    int x0 = 381 - 17 * n;
    std::vector<int> offset(n, 0);
    for (int i = 0; i < n; ++i) {
        if (title8[i] == 'I') {
            for (int j = i + 1; j < n; ++j)
                offset[j] -= 15;
            x0 += 7;
        }
    }
    std::vector<TTitleLetter> letters;
    for (int i = 1; i <= n; ++i) {
        TTitleLetter l;
        l.Character = title8[i - 1];
        l.X = x0 + 2 + 34 * (i - 1) + offset[i - 1];
        // Letter 1 takes colour 8 and each next one the index below; letter 9 takes 0 and letter
        // 10 wraps to 9.
        l.ColourIndex = ((9 - i) % 10 + 10) % 10;
        letters.push_back(l);
    }
    return letters;
}

int TTitleClock::Due(std::int64_t elapsedMs)
{
    constexpr std::int64_t kMaxCatchUp = 10;
    const std::int64_t target = elapsedMs / kTitleStepMs;
    std::int64_t owed = target - FDone;
    if (owed <= 0)
        return 0;
    // At 35 ms from FDone 0 three steps are due; at 500 ms after that 47 would be owed, so one
    // step is taken and FDone jumps to 50.
    if (owed > kMaxCatchUp)
        owed = 1;
    FDone = target;
    return static_cast<int>(owed);
}

int TitlePaintInterval(double refreshHz)
{
    // At 60 Hz 600 < 1000, so 1000/60 = 16 ms; at 100 Hz or more, or when unknown, the step's 10
    // ms.
    if (refreshHz <= 0 || refreshHz * kTitleStepMs >= 1000)
        return kTitleStepMs;
    return static_cast<int>(1000 / refreshHz);
}

std::chrono::nanoseconds TitlePaintPeriod(double refreshHz)
{
    if (refreshHz <= 0 || refreshHz * kTitleStepMs >= 1000)
        return std::chrono::milliseconds(kTitleStepMs);
    return std::chrono::nanoseconds(static_cast<std::int64_t>(1e9 / refreshHz + 0.5));
}

void TTitleAnimation::Reset()
{
    FPoints = kStartPoints;
    FColours = kStartColours;
    FCounter = 0;
}

TTitlePoint TTitleAnimation::MoveClockwise(TTitlePoint p)
{
    // Each edge moves its points on only up to the corner where the next edge takes over, so the two
    // points that start on corners ((155, 68) and (550, 362)) go round like the others instead of
    // stepping off the rectangle.
    if (p.X == kTitleLeft && p.Y > kTitleTop)
        --p.Y;
    if (p.Y == kTitleTop && p.X < kTitleRight)
        ++p.X;
    if (p.X == kTitleRight && p.Y < kTitleBottom)
        ++p.Y;
    if (p.Y == kTitleBottom && p.X > kTitleLeft)
        --p.X;
    return p;
}

void TTitleAnimation::Step()
{
    // Rotations fall on steps 12, 23, 34, ... after Reset, every 11 steps, so the ten colours come
    // round every 110 steps.
    if (FCounter == 11) {
        const TRgb first = FColours[0];
        for (int i = 0; i < 9; ++i)
            FColours[i] = FColours[i + 1];
        FColours[9] = first;
        FCounter = 0;
    }
    ++FCounter;
    for (TTitlePoint& p : FPoints)
        p = MoveClockwise(p);
}

}  // namespace zandrel
