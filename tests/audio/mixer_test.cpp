// What the effects and the move click really write to the output, read back through SDL's disk driver.
#include "audio/mixer.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "audio/disk_output.h"
#include "audio/wav_image.h"

namespace zandrel {
namespace {

using test::FramesAtLevel;
using test::kFramesPerMs;
using test::LevelWav;
using test::LoudFrames;
using test::TDiskOutput;
using test::ToneWav;

class MixerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(OpenAudioOutput()) << AudioError();
        test::TMixedClock::Install();
    }
    void TearDown() override { CloseAudioOutput(); }
    // Closing flushes the file; everything played is in it afterwards.
    std::vector<std::int16_t> Written()
    {
        CloseAudioOutput();
        return FDisk.Samples();
    }

    TDiskOutput FDisk;  // constructed before SetUp opens the output
};

bool Play(const std::vector<unsigned char>& wav, bool wait = false)
{
    return PlayEffect(wav.data(), wav.size(), wait);
}

TEST_F(MixerTest, EffectWritesNonSilentSamplesOfItsLength)
{
    ASSERT_TRUE(Play(ToneWav(300, 880, 8000)));
    EXPECT_EQ(EffectLengthMs(), 300);
    test::TMixedClock::Wait(600);
    const auto loud = LoudFrames(Written(), 2000);
    ASSERT_GT(loud.Count, 0) << "nothing audible was written";
    EXPECT_NEAR(loud.SpanMs(), 300, 20);
}

TEST_F(MixerTest, WaitingEffectReturnsWhenItHasPlayed)
{
    const auto start = std::chrono::steady_clock::now();
    ASSERT_TRUE(Play(LevelWav(400, 5000), true));
    const auto waited = std::chrono::steady_clock::now() - start;
    EXPECT_GE(waited, std::chrono::milliseconds(380));
    EXPECT_FALSE(EffectPlaying());
    // All of it was mixed by the time the call returned.
    EXPECT_NEAR(FramesAtLevel(Written(), 5000) / kFramesPerMs, 400, 20);
}

TEST_F(MixerTest, NewEffectReplacesTheOneStillPlaying)
{
    // Held between the calls: a test thread left unscheduled would otherwise let the first effect run on.
    test::TMixedClock::Hold();
    ASSERT_TRUE(Play(LevelWav(600, 3000)));
    test::TMixedClock::Step(150);
    ASSERT_TRUE(Play(LevelWav(200, 7000)));
    test::TMixedClock::Step(500);
    const auto out = Written();
    const long first = FramesAtLevel(out, 3000) / kFramesPerMs;
    EXPECT_GT(first, 100);
    EXPECT_LT(first, 250) << "the first effect went on after the second started";
    EXPECT_NEAR(FramesAtLevel(out, 7000) / kFramesPerMs, 200, 20);
    EXPECT_EQ(FramesAtLevel(out, 10000), 0) << "the two effects sounded together";
}

// Levels add up on the output: click + effect shows as their sum, and whichever is longer must still be
// heard alone for its whole length after the shorter one ends.
struct TOverlapCase {
    const char* Name;
    int ClickMs;
    int EffectMs;
    bool ClickFirst;
};

class ClickAndEffectTest : public MixerTest, public ::testing::WithParamInterface<TOverlapCase> {};

TEST_P(ClickAndEffectTest, NeitherCutsTheOther)
{
    const TOverlapCase& c = GetParam();
    const auto click = LevelWav(c.ClickMs, 1000);
    const auto effect = LevelWav(c.EffectMs, 4000);
    ASSERT_TRUE(SetClickSound(click.data(), click.size()));
    if (c.ClickFirst) {
        ASSERT_TRUE(PlayClick());
        ASSERT_TRUE(Play(effect));
    } else {
        ASSERT_TRUE(Play(effect));
        ASSERT_TRUE(PlayClick());
    }
    test::TMixedClock::Wait(std::max(c.ClickMs, c.EffectMs) + 250);
    const auto out = Written();
    const int shorter = std::min(c.ClickMs, c.EffectMs);
    const int longer = std::max(c.ClickMs, c.EffectMs);
    EXPECT_NEAR(FramesAtLevel(out, 5000) / kFramesPerMs, shorter, 25) << "both together";
    const int aloneLevel = c.ClickMs > c.EffectMs ? 1000 : 4000;
    EXPECT_NEAR(FramesAtLevel(out, aloneLevel) / kFramesPerMs, longer - shorter, 25) << "the longer one alone";
}

INSTANTIATE_TEST_SUITE_P(Overlaps, ClickAndEffectTest,
                         ::testing::Values(TOverlapCase{"EffectAfterClick", 300, 100, true},
                                           TOverlapCase{"ClickAfterEffect", 100, 300, false}),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST_F(MixerTest, ClicksInQuickSuccessionOverlap)
{
    const auto click = LevelWav(200, 1000);
    ASSERT_TRUE(SetClickSound(click.data(), click.size()));
    test::TMixedClock::Hold();  // the three clicks land 30 ms of sound apart, however late the test runs
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(PlayClick());
        test::TMixedClock::Step(30);
    }
    EXPECT_TRUE(ClickPlaying());
    test::TMixedClock::Step(400);
    EXPECT_FALSE(ClickPlaying());
    EXPECT_GT(FramesAtLevel(Written(), 3000), 20 * kFramesPerMs) << "a later click cut an earlier one";
}

// Waits (for what was mixed, not for a time) until `playing` says the sound has ended.
void WaitUntilEnded(const std::function<bool()>& playing)
{
    for (int i = 0; i < 200 && playing(); ++i)
        test::TMixedClock::Wait(20);
}

// With nothing to play the output rests: its device is closed and no audio thread is left to wake the
// process for every buffer. Each kind of sound opens it again and is heard whole. (Each opening starts the
// disk driver's file afresh, so every round checks what the file holds once the output rests again.)
TEST_F(MixerTest, OutputRestsWhileSilentAndWakesForEachSound)
{
    const auto click = LevelWav(150, 1000);
    const auto effect = LevelWav(150, 4000);
    ASSERT_TRUE(SetClickSound(click.data(), click.size()));
    struct TSound {
        const char* Name;
        std::function<bool()> Play;
        std::function<bool()> Playing;
        int Level;
    };
    const std::vector<TSound> sounds = {
        {"effect", [&effect] { return Play(effect); }, [] { return EffectPlaying(); }, 4000},
        {"click", [] { return PlayClick(); }, [] { return ClickPlaying(); }, 1000},
    };
    for (const TSound& sound : sounds) {
        SCOPED_TRACE(sound.Name);
        ASSERT_TRUE(RestOutputWhenSilent(0));
        EXPECT_TRUE(AudioOutputResting());
        EXPECT_FALSE(test::AudioThreadRunning()) << "a resting output still has its audio thread";
        ASSERT_TRUE(sound.Play());
        EXPECT_FALSE(AudioOutputResting());
        // The new thread names itself once it runs, a moment after the opening returned.
        const Uint64 giveUp = SDL_GetTicks64() + 5000;
        while (!test::AudioThreadRunning() && SDL_GetTicks64() < giveUp)
            SDL_Delay(1);
        EXPECT_TRUE(test::AudioThreadRunning());
        EXPECT_FALSE(RestOutputWhenSilent(0)) << "the device rested in the middle of a sound";
        WaitUntilEnded(sound.Playing);
        ASSERT_TRUE(RestOutputWhenSilent(0));
        const auto out = FDisk.Samples();
        EXPECT_NEAR(FramesAtLevel(out, sound.Level) / kFramesPerMs, 150, 20);
    }
}

TEST_F(MixerTest, OutputRestsOnlyOnceSilentForTheGivenTime)
{
    const auto effect = LevelWav(100, 4000);
    EXPECT_FALSE(RestOutputWhenSilent(250));  // the first silent check starts the count
    SDL_Delay(300);
    ASSERT_TRUE(Play(effect));  // a sound ends it...
    EXPECT_FALSE(RestOutputWhenSilent(250));
    WaitUntilEnded([] { return EffectPlaying(); });
    EXPECT_FALSE(RestOutputWhenSilent(250));  // ...and the next silent check starts a new one
    EXPECT_FALSE(AudioOutputResting());
    SDL_Delay(300);
    EXPECT_TRUE(RestOutputWhenSilent(250));
    EXPECT_TRUE(AudioOutputResting());
}

TEST_F(MixerTest, UnreadableBytesPlayNothing)
{
    const std::vector<unsigned char> garbage = {'R', 'I', 'F', 'F', 1, 2, 3, 4, 'W', 'A', 'V', 'E'};
    EXPECT_FALSE(PlayEffect(garbage.data(), garbage.size(), true));
    EXPECT_FALSE(PlayEffect(nullptr, 0, false));
    EXPECT_FALSE(SetClickSound(garbage.data(), garbage.size()));
    EXPECT_FALSE(PlayClick());
    test::TMixedClock::Wait(100);
    EXPECT_EQ(LoudFrames(Written(), 1).Count, 0);
}

TEST(MixerWithoutDevice, OpeningFailsAndEverythingStaysSilentAndQuick)
{
    TDiskOutput noDevice("no-such-driver");
    EXPECT_FALSE(OpenAudioOutput());
    EXPECT_FALSE(AudioError().empty());
    const auto wav = LevelWav(500, 3000);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(PlayEffect(wav.data(), wav.size(), true));
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(400));
    EXPECT_FALSE(SetClickSound(wav.data(), wav.size()));
    EXPECT_FALSE(PlayClick());
    EXPECT_FALSE(EffectPlaying());
    CloseAudioOutput();  // harmless when nothing opened
}

// A process may end by exit() with the output open and a sound playing (Qt ends the game so when its X
// server goes away). The audio thread must not go on mixing while exit() destroys the statics it mixes
// from and runs the libraries' finalisers: by the time the exit handlers registered before the output
// opened run, which come after all of that, the device is closed.
TEST(MixerAtExit, AProcessEndingWhileASoundPlaysStopsTheOutputFirst)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            std::atexit([] { std::_Exit(test::AudioThreadRunning() ? 5 : 0); });
            if (!OpenAudioOutput())
                std::_Exit(3);
            // The thread names itself once it runs.
            for (int i = 0; i < 500 && !test::AudioThreadRunning(); ++i)
                SDL_Delay(10);
            if (!test::AudioThreadRunning())
                std::_Exit(4);
            const std::vector<unsigned char> tone = ToneWav(5000, 440, 8000);
            if (!PlayEffect(tone.data(), tone.size(), false))
                std::_Exit(6);
            SDL_Delay(50);
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace zandrel
