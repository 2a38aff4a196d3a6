// The output mixes on its own (and synthesises MIDI through its own FluidSynth module) where SDL_mixer did
// before: every sound the game plays must come out as SDL_mixer wrote it. Both are captured through SDL's
// disk driver, the same sound started at a buffer's start, and compared from their first sound on.
#include <SDL.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "audio/disk_output.h"
#include "audio/mixer.h"
#include "audio/music.h"

namespace zandrel {
namespace {

using Samples = std::vector<std::int16_t>;

// Counts the frames SDL_mixer has mixed so far, added to by the post-mix callback. It is atomic
// because the callback runs during mixing while WaitFor reads it from the test thread.
std::atomic<long> gReferenceFrames{0};
void CountReference(void*, Uint8*, int len)
{
    // len is in bytes, and the division by 4 takes a frame as two 16-bit samples: a 4096-byte
    // buffer adds 1024 frames.
    gReferenceFrames += len / 4;
}

// The one open device: SDL_mixer's, or the output's.
SDL_AudioDeviceID PlayingDevice()
{
    // Returns the first device id from 1 to 64 that is playing, or 0 when none in that range is.
    for (SDL_AudioDeviceID id = 1; id <= 64; ++id)
        if (SDL_GetAudioDeviceStatus(id) == SDL_AUDIO_PLAYING)
            return id;
    return 0;
}

void WaitFor(const std::function<long()>& frames, int ms)
{
    // The target counts from the frames mixed at entry, so frames mixed before the call do not
    // count toward ms.
    const long until = frames() + static_cast<long>(ms) * test::kFramesPerMs;
    // Gives up after 20 s plus four times the requested span of wall time, so a stalled device
    // ends the wait: for 100500 ms that is 20 s + 402 s.
    const Uint64 giveUp = SDL_GetTicks64() + 20'000 + static_cast<Uint64>(ms) * 4;
    while (frames() < until && SDL_GetTicks64() < giveUp)
        SDL_Delay(2);
}

// `ms` of what SDL_mixer, set up as the game set it up, wrote while `play` (called with the mixing held)
// played.
Samples ThroughSdlMixer(int ms, const std::function<void()>& play)
{
    // Both guards are built before audio starts and outlive the capture, so disk.Samples() is read
    // while they still exist.
    test::TFastDisk fast;
    test::TDiskOutput disk;
    EXPECT_EQ(SDL_InitSubSystem(SDL_INIT_AUDIO), 0) << SDL_GetError();
    Mix_Init(MIX_INIT_MID | MIX_INIT_OGG);
    // The device opens at the output's frequency and channel count, in native signed 16-bit with
    // 1024-frame buffers, so the two captures can be compared sample by sample.
    EXPECT_EQ(Mix_OpenAudioDevice(kOutputFrequency, AUDIO_S16SYS, kOutputChannels, 1024, nullptr, 0), 0)
        << Mix_GetError();
    Mix_AllocateChannels(8);
    // The counter is reset before the post-mix hook is set, so frames from an earlier capture
    // cannot shorten this wait.
    gReferenceFrames = 0;
    Mix_SetPostMix(&CountReference, nullptr);
    const SDL_AudioDeviceID device = PlayingDevice();
    // Holding the device lock while play() loads and starts the sound keeps the mixing callback
    // from running in between. The sound therefore starts at a buffer's start, just as in
    // ThroughOutput.
    SDL_LockAudioDevice(device);
    play();
    SDL_UnlockAudioDevice(device);
    // Waits on the frames SDL_mixer has mixed, not on wall time.
    WaitFor([] { return gReferenceFrames.load(); }, ms);
    // Teardown runs in the reverse order of setup.
    Mix_HaltMusic();
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return disk.Samples();
}

// The same through the game's output.
Samples ThroughOutput(int ms, const std::function<void()>& play)
{
    test::TFastDisk fast;
    test::TDiskOutput disk;
    EXPECT_TRUE(OpenAudioOutput()) << AudioError();
    // The output is paced by the mixed-frames clock, which is installed once the output is open.
    test::TMixedClock::Install();
    const SDL_AudioDeviceID device = PlayingDevice();
    SDL_LockAudioDevice(device);
    play();
    SDL_UnlockAudioDevice(device);
    test::TMixedClock::Wait(ms);
    CloseAudioOutput();
    return disk.Samples();
}

long FirstSound(const Samples& s)
{
    // Finds the first nonzero sample in either channel and returns it as a frame: sample 7, in the
    // right channel, gives frame 3. Returns -1 when everything is silent.
    for (std::size_t i = 0; i < s.size(); ++i)
        if (s[i] != 0)
            return static_cast<long>(i / 2);
    return -1;
}

// The figures ExpectSame judges, with both captures aligned at their first sound.
struct TParity {
    long Frames = 0;              // compared
    double LevelDb = 0;           // of the output against SDL_mixer's
    double Correlation = 0;       // over all compared frames
    double WorstCorrelation = 1;  // of the 100 ms windows that hold sound
    long DifferentSamples = 0;
};

// Aligns the two captures at their first sound and compares them frame by frame.
TParity Compare(const Samples& reference, const Samples& ours, long frames)
{
    TParity p;
    const long a = FirstSound(reference);
    const long b = FirstSound(ours);
    EXPECT_GE(a, 0) << "SDL_mixer wrote nothing but silence";
    EXPECT_GE(b, 0) << "the output wrote nothing but silence";
    // With a silent side, Frames stays 0, and ExpectSame's frame check then fails for any expected
    // length of 2 frames or more.
    if (a < 0 || b < 0)
        return p;
    // The compared span is shortened to what both hold from their first sound. With frames 110250,
    // reference 120000 frames long with a = 500 (119500 left), and ours 115000 long with b = 0, it
    // stays 110250.
    p.Frames = std::min({frames, static_cast<long>(reference.size() / 2) - a, static_cast<long>(ours.size() / 2) - b});
    // Returns the normalised cross-correlation over [from, from + n) of the aligned captures, and
    // passes both energies out. When one side is silent, two silent sides give 1 and one silent
    // side gives 0.
    const auto correlate = [&](long from, long n, double& refEnergy, double& ourEnergy) {
        double xy = 0;
        refEnergy = ourEnergy = 0;
        // i counts interleaved samples from the aligned starts, two per frame.
        for (long i = 2 * from; i < 2 * (from + n); ++i) {
            const double x = reference[2 * a + i], y = ours[2 * b + i];
            xy += x * y;
            refEnergy += x * x;
            ourEnergy += y * y;
        }
        return refEnergy > 0 && ourEnergy > 0 ? xy / std::sqrt(refEnergy * ourEnergy)
                                              : (refEnergy == ourEnergy ? 1 : 0);
    };
    double re = 0, oe = 0;
    p.Correlation = correlate(0, p.Frames, re, oe);
    // Gives the level of ours against the reference in dB. Two silent sides give 0, and one silent
    // side gives 99, which fails the ±0.01 dB check.
    p.LevelDb = re > 0 && oe > 0 ? 10 * std::log10(oe / re) : (re == oe ? 0 : 99);
    // 4410 frames are 100 ms at 44.1 kHz.
    constexpr long kWindow = 4410;
    for (long w = 0; w + kWindow <= p.Frames; w += kWindow) {
        double wr = 0, wo = 0;
        const double c = correlate(w, kWindow, wr, wo);
        // Only windows whose reference energy exceeds 1000 per frame (4.41e6 per window) count, so
        // near-silent windows cannot set the worst correlation.
        if (wr > 1e3 * kWindow)
            p.WorstCorrelation = std::min(p.WorstCorrelation, c);
    }
    // Counts each sample that differs exactly, with no tolerance; the tests that expect 0 require
    // bit-identical output.
    for (long i = 0; i < 2 * p.Frames; ++i)
        p.DifferentSamples += reference[2 * a + i] != ours[2 * b + i] ? 1 : 0;
    return p;
}

void ExpectSame(const char* what, const TParity& p, long frames)
{
    // The figures are printed before the checks, so they show even when an expectation fails.
    std::printf("%s: %ld frames, level %+.4f dB, correlation %.6f (worst 100 ms %.6f), %ld samples differ\n", what,
                p.Frames, p.LevelDb, p.Correlation, p.WorstCorrelation, p.DifferentSamples);
    // At least 90% of the expected frames must have been compared: 900 for a 1000-frame click.
    EXPECT_GE(p.Frames, frames * 9 / 10) << what;
    EXPECT_NEAR(p.LevelDb, 0.0, 0.01) << what;
    EXPECT_GT(p.Correlation, 0.9999) << what;
    EXPECT_GT(p.WorstCorrelation, 0.999) << what;
}

// Reads the whole file as bytes; a missing file gives an empty vector, which the caller asserts
// against.
std::vector<unsigned char> ReadFile(const std::string& path)
{
    std::ifstream f(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
}

std::string Folder(const char* variable)
{
    // An unset variable gives an empty string.
    const char* v = std::getenv(variable);
    return v != nullptr ? v : "";
}

TEST(SdlMixerParity, EveryEffectAndTheClickSoundAsSdlMixerPlayedThem)
{
    const std::string source = Folder("ZANDREL_SOURCE_DIR");
    ASSERT_FALSE(source.empty()) << "run by ctest, which sets the tree's folders";
    for (const char* name : {"WavBads", "WavDing", "WavDown", "WavGut1", "WavGut2", "WavNewL", "WavClck"}) {
        const auto wav = ReadFile(source + "/resources/sounds/" + name + ".wav");
        ASSERT_FALSE(wav.empty()) << name;
        // The click goes to SDL_mixer channel 1 and through SetClickSound and PlayClick on the
        // output. Every other effect uses channel 0 and PlayEffect.
        const bool click = std::string(name) == "WavClck";
        Mix_Chunk* chunk = nullptr;
        const Samples reference = ThroughSdlMixer(2500, [&] {
            // With freesrc set to 1, SDL_mixer closes the memory stream itself. The wav buffer it
            // reads from outlives the capture.
            chunk = Mix_LoadWAV_RW(SDL_RWFromConstMem(wav.data(), static_cast<int>(wav.size())), 1);
            ASSERT_NE(chunk, nullptr) << Mix_GetError();
            Mix_PlayChannel(click ? 1 : 0, chunk, 0);
        });
        if (chunk != nullptr)
            Mix_FreeChunk(chunk);
        int lengthMs = 0;
        const Samples ours = ThroughOutput(2500, [&] {
            if (click) {
                ASSERT_TRUE(SetClickSound(wav.data(), wav.size()));
                ASSERT_TRUE(PlayClick());
            } else {
                ASSERT_TRUE(PlayEffect(wav.data(), wav.size(), false)) << AudioError();
                // The length is read while the effect has just started, with the mixing still
                // held. It sets how many frames are compared.
                lengthMs = EffectLengthMs();
            }
        });
        // The click is compared over its first 1000 frames, and every other effect over its whole
        // length, lengthMs × kFramesPerMs frames.
        const long frames = click ? 1000 : static_cast<long>(lengthMs) * test::kFramesPerMs;
        const TParity p = Compare(reference, ours, frames);
        ExpectSame(name, p, frames);
        EXPECT_EQ(p.DifferentSamples, 0) << name << ": the same samples, converted by the same converter";
    }
}

// Both the unpacked samples and the stream itself, each played by the output, must match SDL_mixer
// playing the stream.
TEST(SdlMixerParity, TheRenderedTuneAndItsLoopSoundAsSdlMixerPlayedTheStream)
{
    // The game plays the stream's samples unpacked at build time; SDL_mixer played the stream itself.
    const std::string stream = Folder("ZANDREL_BINARY_DIR") + "/MidiSong.ogg";
    const std::string unpacked = Folder("ZANDREL_BINARY_DIR") + "/" + kRenderedTuneName;
    ASSERT_TRUE(std::filesystem::is_regular_file(stream)) << stream << " was not rendered";
    ASSERT_TRUE(std::filesystem::is_regular_file(unpacked)) << unpacked << " was not unpacked";
    // Past the stream's loop end (94.2 s), where it jumps back to its loop start.
    constexpr int kMs = 100'000;
    Mix_Music* music = nullptr;
    // The extra 500 ms leaves enough frames to compare after both captures are aligned at their
    // first sound.
    const Samples reference = ThroughSdlMixer(kMs + 500, [&] {
        music = Mix_LoadMUS(stream.c_str());
        ASSERT_NE(music, nullptr) << Mix_GetError();
        // A loop count of -1 repeats without end, so the capture passes the loop end and its jump
        // back.
        Mix_PlayMusic(music, -1);
    });
    if (music != nullptr)
        Mix_FreeMusic(music);
    const long frames = static_cast<long>(kMs) * test::kFramesPerMs;
    for (const std::string& tune : {unpacked, stream}) {
        const Samples ours =
            ThroughOutput(kMs + 500, [&] { ASSERT_TRUE(PlayMusicFile(tune, true)) << SDL_GetError(); });
        const TParity p = Compare(reference, ours, frames);
        ExpectSame(tune.c_str(), p, frames);
        EXPECT_EQ(p.DifferentSamples, 0) << tune << ": the same samples, cut at the same loop points";
    }
}

TEST(SdlMixerParity, AMidiTuneSoundsAsSdlMixerSynthesisedIt)
{
    const std::string midi = Folder("ZANDREL_SOURCE_DIR") + "/resources/music/MidiSong.mid";
    // An empty string means no sound font was found.
    const std::string font = FindSoundFont();
    ASSERT_FALSE(font.empty()) << "no General MIDI sound font installed";
    constexpr int kMs = 15'000;
    Mix_Music* music = nullptr;
    const Samples reference = ThroughSdlMixer(kMs + 500, [&] {
        // The sound font is set before the tune loads, so SDL_mixer synthesises with the same font
        // the output finds.
        Mix_SetSoundFonts(font.c_str());
        music = Mix_LoadMUS(midi.c_str());
        ASSERT_NE(music, nullptr) << Mix_GetError();
        Mix_PlayMusic(music, -1);
    });
    if (music != nullptr)
        Mix_FreeMusic(music);
    const Samples ours = ThroughOutput(kMs + 500, [&] { ASSERT_TRUE(PlayMusicFile(midi, true)) << SDL_GetError(); });
    const long frames = static_cast<long>(kMs) * test::kFramesPerMs;
    // For MIDI only the similarity thresholds apply; exact samples are not required.
    ExpectSame("MIDI tune", Compare(reference, ours, frames), frames);
}

}  // namespace
}  // namespace zandrel
