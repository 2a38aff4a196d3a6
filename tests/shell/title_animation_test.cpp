#include "shell/title_animation.h"

#include <gtest/gtest.h>

#include <set>

namespace zandrel {
namespace {

std::vector<int> Xs(const std::vector<TTitleLetter>& letters)
{
    std::vector<int> xs;
    for (const TTitleLetter& l : letters)
        xs.push_back(l.X);
    return xs;
}

TEST(TitleLetters, PlacesAndColoursOfTheLetters)
{
    // x0 = 381 - 17 n; letter i at x0 + 2 + 34 (i - 1).
    EXPECT_EQ(Xs(TitleLetters("ZANDREL")), (std::vector<int>{264, 298, 332, 366, 400, 434, 468}));
    // Russian "ЗАНДРЕЛ" has no Latin "I": the same places.
    EXPECT_EQ(Xs(TitleLetters("\xC7\xC0\xCD\xC4\xD0\xC5\xCB")), Xs(TitleLetters("ZANDREL")));
    // Each Latin capital I: later letters 15 closer, the whole title 7 further right.
    EXPECT_EQ(Xs(TitleLetters("AIB")), (std::vector<int>{339, 373, 392}));
    EXPECT_EQ(Xs(TitleLetters("IIX")), (std::vector<int>{346, 365, 384}));
    // A lower-case i is no "I".
    EXPECT_EQ(Xs(TitleLetters("AiB")), (std::vector<int>{332, 366, 400}));
    // At most ten letters.
    EXPECT_EQ(TitleLetters("ABCDEFGHJKLM").size(), 10u);

    // Letter i takes colour (9 - i) mod 10: 8, 7, ... 0, then 9 for the tenth.
    const std::vector<TTitleLetter> ten = TitleLetters("ABCDEFGHJK");
    std::vector<int> colours;
    for (const TTitleLetter& l : ten)
        colours.push_back(l.ColourIndex);
    EXPECT_EQ(colours, (std::vector<int>{8, 7, 6, 5, 4, 3, 2, 1, 0, 9}));
}

TEST(TitleAnimation, ColoursMoveOnePlaceEveryEleventhTickAndComeBackAfterTen)
{
    TTitleAnimation a;
    const auto start = a.Colours();
    auto same = [](const std::array<TRgb, 10>& x, const std::array<TRgb, 10>& y) {
        for (int i = 0; i < 10; ++i)
            if (x[i].Red != y[i].Red || x[i].Green != y[i].Green || x[i].Blue != y[i].Blue)
                return false;
        return true;
    };
    for (int tick = 1; tick <= 11; ++tick) {
        EXPECT_TRUE(same(a.Colours(), start)) << "before step " << tick;
        a.Step();
    }
    // The twelfth step rotates: c0 takes c1's value, c9 the old c0.
    a.Step();
    EXPECT_EQ(a.Colours()[0].Blue, 255);  // was c1 (0, 0, 255)
    EXPECT_EQ(a.Colours()[9].Red, 128);   // was c0 (128, 0, 0)
    EXPECT_EQ(a.Colours()[9].Green, 0);
    for (int i = 0; i < 9 * 11; ++i)
        a.Step();
    EXPECT_TRUE(same(a.Colours(), start));
}

TEST(TitleAnimation, PointsRunClockwiseRoundTheRectangle)
{
    // Each edge moves in its direction; a corner is turned within the step that reaches it.
    const struct {
        TTitlePoint from, to;
    } cases[] = {
        {{155, 200}, {155, 199}},  // left edge: up
        {{300, 68}, {301, 68}},    // top edge: right
        {{550, 200}, {550, 201}},  // right edge: down
        {{300, 362}, {299, 362}},  // bottom edge: left
        {{155, 69}, {156, 68}},    // top-left corner reached and turned
        {{549, 68}, {550, 69}},    // top-right
        {{550, 361}, {549, 362}},  // bottom-right
        {{156, 362}, {155, 362}},  // bottom-left: reached, turned on the next step
        {{155, 362}, {155, 361}},
        // The two points that start on corners go round as well.
        {{155, 68}, {156, 68}},
        {{550, 362}, {549, 362}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TTitleAnimation::MoveClockwise(c.from), c.to) << c.from.X << "," << c.from.Y;

    // Every point stays on the rectangle and keeps going round: a point off a corner is back after one
    // round (the perimeter less the three corners cut diagonally).
    TTitleAnimation a;
    const auto start = a.Points();
    std::set<std::pair<int, int>> visited;
    const int perimeter = 2 * (550 - 155) + 2 * (362 - 68);
    int period = 0;
    for (int step = 1; step <= perimeter; ++step) {
        a.Step();
        for (const TTitlePoint& p : a.Points()) {
            ASSERT_TRUE(p.X == 155 || p.X == 550 || p.Y == 68 || p.Y == 362) << p.X << "," << p.Y;
            ASSERT_TRUE(p.X >= 155 && p.X <= 550 && p.Y >= 68 && p.Y <= 362);
        }
        visited.insert({a.Points()[0].X, a.Points()[0].Y});
        if (period == 0 && a.Points()[1] == start[1])
            period = step;
    }
    EXPECT_EQ(period, perimeter - 3);
    EXPECT_GT(visited.size(), 1300u);
}

// Painted once per refresh, the steps still follow the clock: at any paint the animation has taken one
// step per 10 ms since the title began, however the paints fall; a stall is not made up.
TEST(TitleClock, StepsFollowTheClockWhateverThePaintTimes)
{
    TTitleClock clock;
    std::int64_t taken = 0;
    // A 60 Hz screen's paints, early and late timers among them.
    for (const std::int64_t at : {5, 16, 33, 49, 50, 66, 83, 99, 117, 133}) {
        taken += clock.Due(at);
        EXPECT_EQ(taken, at / 10) << "at " << at << " ms";
    }
    EXPECT_EQ(clock.Due(133), 0) << "a second paint in the same step takes none";

    // The event loop held up for a second: one step, then on by the clock from there.
    EXPECT_EQ(clock.Due(1140), 1);
    EXPECT_EQ(clock.Due(1160), 2);

    clock.Restart();
    EXPECT_EQ(clock.Due(20), 2);

    // The window's timer in whole milliseconds, the title's own clock exactly.
    struct Case {
        double refreshHz;
        int intervalMs;
        long long periodNs;
    };
    for (const Case c : {Case{0, 10, 10'000'000}, Case{60, 16, 16'666'667}, Case{75, 13, 13'333'333},
                         Case{50, 20, 20'000'000}, Case{100, 10, 10'000'000}, Case{144, 10, 10'000'000}}) {
        EXPECT_EQ(TitlePaintInterval(c.refreshHz), c.intervalMs) << c.refreshHz << " Hz";
        EXPECT_EQ(TitlePaintPeriod(c.refreshHz).count(), c.periodNs) << c.refreshHz << " Hz";
    }
}

}  // namespace
}  // namespace zandrel
