// The tune through the sound font, read back from SDL's disk driver.
#include "audio/music.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "audio/disk_output.h"
#include "audio/mixer.h"
#include "audio/wav_image.h"

namespace zandrel {
namespace {

namespace fs = std::filesystem;
using test::DescribeRuns;
using test::LoudWindows;
using test::SoundRuns;
using test::TDiskOutput;

constexpr int kWindowMs = 50;
constexpr int kAudible = 300;

// Each test program's files carry its process id: the test programs of several checkouts run side by side
// on one machine, and one removing a file of the same name made another's tune unplayable.
std::string WriteTemp(const std::string& name, const std::vector<unsigned char>& bytes)
{
    const fs::path path = fs::temp_directory_path() / (std::to_string(::getpid()) + "-" + name);
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return path.string();
}

class MusicTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        FTune = WriteTemp("zandrel-test-tune-" + std::to_string(::getpid()) + ".mid", test::MakeMidi(40, 250));
        ASSERT_TRUE(OpenAudioOutput()) << AudioError();
        test::TMixedClock::Install();
    }
    void TearDown() override
    {
        CloseAudioOutput();
        fs::remove(FTune);
    }

    TDiskOutput FDisk;
    std::string FTune;
};

TEST_F(MusicTest, TuneSoundsStopsAtOnceAndStartsAgain)
{
    ASSERT_TRUE(PlayMusicFile(FTune, true)) << SDL_GetError();
    EXPECT_TRUE(MusicActive());
    test::TMixedClock::Wait(1000);
    StopMusic();
    EXPECT_FALSE(MusicActive());
    test::TMixedClock::Wait(800);
    ASSERT_TRUE(PlayMusicFile(FTune, true));
    test::TMixedClock::Wait(800);
    CloseAudioOutput();

    // Music, a silence of the 800 ms pause, music again.
    const auto runs = SoundRuns(LoudWindows(FDisk.Samples(), kWindowMs, kAudible));
    const std::string shape = DescribeRuns(runs, kWindowMs);
    ASSERT_EQ(runs.size(), 3u) << shape;
    EXPECT_GE(runs[0].Windows * kWindowMs, 800) << shape;
    // Stopping is immediate: the silence covers the whole pause, give or take a mixing buffer or two. It
    // may last longer by the time the restart takes to load the tune, while the mixer writes silence (on
    // a loaded machine 1000 ms), so only the floor says whether the stop was immediate.
    EXPECT_GE(runs[1].Windows * kWindowMs, 650) << shape;
    EXPECT_GE(runs[2].Windows * kWindowMs, 600) << shape;
}

TEST_F(MusicTest, AStoppedTuneStartsAgainFromItsFirstBar)
{
    // One long note, then a long rest: a tune resumed where it stopped would stay silent.
    const std::string tune =
        WriteTemp("zandrel-test-first-bar.mid", test::MakeMidiNotes({{60, 1500}, {0, 4000}, {64, 500}}));
    ASSERT_TRUE(PlayMusicFile(tune, false));
    test::TMixedClock::Wait(400);
    StopMusic();
    test::TMixedClock::Wait(400);
    ASSERT_TRUE(PlayMusicFile(tune, false));
    test::TMixedClock::Wait(700);
    CloseAudioOutput();
    fs::remove(tune);
    const auto runs = SoundRuns(LoudWindows(FDisk.Samples(), kWindowMs, kAudible));
    const std::string shape = DescribeRuns(runs, kWindowMs);
    ASSERT_EQ(runs.size(), 3u) << shape;
    EXPECT_GE(runs[2].Windows * kWindowMs, 550) << "the second start did not begin with the first note: " << shape;
}

TEST_F(MusicTest, ShortTuneLoopsUntilStopped)
{
    const std::string shortTune = WriteTemp("zandrel-test-short.mid", test::MakeMidi(2, 250));
    ASSERT_TRUE(PlayMusicFile(shortTune, true));
    test::TMixedClock::Wait(1600);  // three times its length
    EXPECT_TRUE(MusicActive());
    StopMusic();
    CloseAudioOutput();
    fs::remove(shortTune);
    const auto windows = LoudWindows(FDisk.Samples(), kWindowMs, kAudible);
    const long loud = std::count(windows.begin(), windows.end(), true);
    EXPECT_GE(loud * kWindowMs, 1200);
}

TEST_F(MusicTest, ATuneWakesTheRestingOutputAndKeepsItAwakeUntilStopped)
{
    ASSERT_TRUE(RestOutputWhenSilent(0));
    ASSERT_TRUE(PlayMusicFile(FTune, true));
    EXPECT_FALSE(AudioOutputResting());
    test::TMixedClock::Wait(800);
    EXPECT_FALSE(RestOutputWhenSilent(0)) << "the device rested under a playing tune";
    StopMusic();
    EXPECT_TRUE(RestOutputWhenSilent(0));
    CloseAudioOutput();
    const auto windows = LoudWindows(FDisk.Samples(), kWindowMs, kAudible);
    EXPECT_GE(std::count(windows.begin(), windows.end(), true) * kWindowMs, 600);
}

TEST_F(MusicTest, MissingOrForeignFilePlaysNothing)
{
    EXPECT_FALSE(PlayMusicFile((fs::temp_directory_path() / "zandrel-no-such-tune.mid").string(), true));
    const std::string text = "not a tune, only text";
    const std::string notMidi = WriteTemp("zandrel-test-not-midi.mid", {text.begin(), text.end()});
    EXPECT_FALSE(PlayMusicFile(notMidi, true));
    fs::remove(notMidi);
    EXPECT_FALSE(MusicActive());
}

TEST(MusicWithoutDevice, PlaysNothing)
{
    TDiskOutput noDevice("no-such-driver");
    ASSERT_FALSE(OpenAudioOutput());
    const std::string tune = WriteTemp("zandrel-test-nodev.mid", test::MakeMidi(4, 250));
    EXPECT_FALSE(PlayMusicFile(tune, true));
    EXPECT_FALSE(MusicActive());
    StopMusic();
    fs::remove(tune);
}

TEST(SoundFont, FirstReadableCandidateWins)
{
    const fs::path root = fs::temp_directory_path() / ("zandrel-sf-" + std::to_string(::getpid()));
    fs::remove_all(root);
    EXPECT_EQ(FindSoundFont(root.string()), "");
    const auto candidates = SoundFontCandidates();
    ASSERT_GE(candidates.size(), 3u);
    for (std::size_t i : {std::size_t{2}, std::size_t{1}}) {
        fs::create_directories((root.string() + candidates[i].substr(0, candidates[i].rfind('/'))));
        std::ofstream(root.string() + candidates[i]) << "sf";
        EXPECT_EQ(FindSoundFont(root.string()), root.string() + candidates[i]);
    }
    // An empty file is no sound font.
    std::ofstream(root.string() + candidates[1], std::ios::trunc).close();
    EXPECT_EQ(FindSoundFont(root.string()), root.string() + candidates[2]);
    fs::remove_all(root);
}

TEST(SoundFont, TheInstalledFontIsFound)
{
    // The installation script brings timgm6mb-soundfont; without a font the tune would stay silent.
    EXPECT_NE(FindSoundFont(), "");
}

}  // namespace
}  // namespace zandrel
