// The tune through the sound font, read back from SDL's disk driver.
#include "audio/music.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <utility>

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

// A WAV tune of `frames` frames whose frame i holds 1 + i on the left and its negative on the right, so
// the output shows which frame played where; with `loop`, a sampler chunk naming that loop (end included).
std::vector<unsigned char> CountingWav(int frames, std::optional<std::pair<int, int>> loop)
{
    std::vector<std::int16_t> samples;
    for (int i = 0; i < frames; ++i)
        samples.insert(samples.end(), {static_cast<std::int16_t>(1 + i), static_cast<std::int16_t>(-1 - i)});
    std::vector<unsigned char> wav = test::MakeWav(samples);
    if (!loop)
        return wav;
    std::vector<unsigned char> chunk = {'s', 'm', 'p', 'l'};
    test::PutLe(chunk, 60, 4);
    for (const std::uint32_t v : {0u, 0u, 22675u, 60u, 0u, 0u, 0u, 1u, 0u, 0u, 0u})
        test::PutLe(chunk, v, 4);
    test::PutLe(chunk, static_cast<std::uint32_t>(loop->first), 4);
    test::PutLe(chunk, static_cast<std::uint32_t>(loop->second), 4);
    test::PutLe(chunk, 0, 4);
    test::PutLe(chunk, 0, 4);
    wav.insert(wav.begin() + 36, chunk.begin(), chunk.end());  // after the format chunk
    const auto riff = static_cast<std::uint32_t>(wav.size() - 8);
    for (int i = 0; i < 4; ++i)
        wav[4 + i] = static_cast<unsigned char>((riff >> (8 * i)) & 0xFF);
    return wav;
}

struct TWavLoopCase {
    const char* Name;
    std::optional<std::pair<int, int>> Loop;  // in the file
    bool Looping;                             // asked for
    int PassFrames;                           // frames of the first pass
    int LoopFrom;                             // where each repeat starts; -1: none
};

class WavTuneTest : public MusicTest, public ::testing::WithParamInterface<TWavLoopCase> {};

// Frame by frame, the file's samples as they are, up to the loop's end and back to its start.
TEST_P(WavTuneTest, PlaysTheFilesFramesAndLoopsWhereItSays)
{
    const TWavLoopCase& c = GetParam();
    constexpr int kFrames = 20000;
    const std::string tune = WriteTemp(std::string("zandrel-test-") + c.Name + ".wav", CountingWav(kFrames, c.Loop));
    ASSERT_TRUE(PlayMusicFile(tune, c.Looping)) << SDL_GetError();
    test::TMixedClock::Wait(1500);  // past a pass and two repeats
    const bool active = MusicActive();
    CloseAudioOutput();
    fs::remove(tune);
    const auto samples = FDisk.Samples();
    std::size_t first = 0;
    while (first < samples.size() && samples[first] == 0)
        ++first;
    ASSERT_LT(first, samples.size()) << "silent";
    ASSERT_EQ(first % 2, 0u);
    const long frames = static_cast<long>(samples.size() - first) / 2;
    ASSERT_GE(frames, 1500L * test::kFramesPerMs);
    long wrong = 0, firstWrong = -1;
    for (long f = 0; f < frames; ++f) {
        long i = f;  // the file's frame
        if (f >= c.PassFrames)
            i = c.LoopFrom < 0 ? -1 : c.LoopFrom + (f - c.PassFrames) % (c.PassFrames - c.LoopFrom);
        const int left = i < 0 ? 0 : static_cast<int>(1 + i);
        if (samples[first + 2 * f] != left || samples[first + 2 * f + 1] != -left) {
            ++wrong;
            if (firstWrong < 0)
                firstWrong = f;
        }
    }
    EXPECT_EQ(wrong, 0) << "first at output frame " << firstWrong;
    EXPECT_EQ(active, c.Looping);
}

INSTANTIATE_TEST_SUITE_P(Loops, WavTuneTest,
                         ::testing::Values(TWavLoopCase{"sampler-loop", std::pair{5000, 14999}, true, 15000, 5000},
                                           TWavLoopCase{"no-loop-chunk", std::nullopt, true, 20000, 0},
                                           TWavLoopCase{"played-once", std::pair{5000, 14999}, false, 20000, -1},
                                           TWavLoopCase{"loop-past-the-end", std::pair{5000, 20000}, true, 20000, 0},
                                           TWavLoopCase{"empty-loop", std::pair{9000, 8999}, true, 20000, 0}),
                         [](const auto& info) {
                             std::string name = info.param.Name;
                             std::replace(name.begin(), name.end(), '-', '_');
                             return name;
                         });

TEST_F(MusicTest, AWavTuneOfAnotherFormatOrWithoutSoundPlaysNothingAndSaysWhy)
{
    const std::vector<std::int16_t> some(2000, 1000);
    std::vector<unsigned char> noData = test::MakeWav(some);
    noData.resize(36);
    const struct {
        const char* Name;
        std::vector<unsigned char> Bytes;
        const char* Why;
    } cases[] = {
        {"mono", test::MakeWav(some, 1), "16-bit PCM"},
        {"22khz", test::MakeWav(some, 2, 22050), "16-bit PCM"},
        {"no-data", noData, "with sound"},
        {"cut-header", std::vector<unsigned char>(noData.begin(), noData.begin() + 30), "format"},
    };
    for (const auto& c : cases) {
        const std::string tune = WriteTemp(std::string("zandrel-test-bad-") + c.Name + ".wav", c.Bytes);
        SDL_ClearError();
        EXPECT_FALSE(PlayMusicFile(tune, true)) << c.Name;
        EXPECT_NE(std::string(SDL_GetError()).find(c.Why), std::string::npos) << c.Name << ": " << SDL_GetError();
        EXPECT_FALSE(MusicActive()) << c.Name;
        fs::remove(tune);
    }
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
