// The menu tune as rendered at build time against the same tune synthesised live, both as the mixer
// writes them to the output: the stream must sound the same, its first pass and its repeats alike.
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "audio/disk_output.h"
#include "audio/mixer.h"
#include "audio/music.h"

namespace zandrel {
namespace {

namespace fs = std::filesystem;
using Samples = std::vector<std::int16_t>;

constexpr int kWindowFrames = 4410;  // 100 ms
// Beyond the first pass (91.4 s), where the repeat begins with the last bar's tail, and the stream's jump
// back from its loop end (94.2 s) into the first pass.
constexpr int kSpanMs = 100'000;

// What the output wrote while `file` played, looping, for `ms` of mixed sound.
Samples Capture(const std::string& file, int ms)
{
    test::TFastDisk fast;
    test::TDiskOutput disk;
    EXPECT_TRUE(OpenAudioOutput()) << AudioError();
    test::TMixedClock::Install();
    // The audio thread, unpaced, would fill the file with silence while the tune loads; it waits on the
    // device's lock meanwhile.
    SDL_AudioDeviceID device = 0;
    for (SDL_AudioDeviceID id = 1; id <= 64 && device == 0; ++id)
        if (SDL_GetAudioDeviceStatus(id) == SDL_AUDIO_PLAYING)
            device = id;
    SDL_LockAudioDevice(device);
    const bool playing = PlayMusicFile(file, true);
    SDL_UnlockAudioDevice(device);
    EXPECT_TRUE(playing) << file;
    test::TMixedClock::Wait(ms);
    CloseAudioOutput();
    return disk.Samples();
}

// A loop tag of the stream, in frames: the plain "<tag>=<frames>" of its comment header; -1 when missing.
long LoopTag(const std::string& path, const std::string& tag)
{
    std::ifstream f(path, std::ios::binary);
    std::string head(64 * 1024, '\0');
    f.read(head.data(), static_cast<std::streamsize>(head.size()));
    const std::size_t at = head.find(tag + "=");
    return at == std::string::npos ? -1 : std::atol(head.c_str() + at + tag.size() + 1);
}

long Onset(const Samples& s)
{
    for (std::size_t f = 0; 2 * f < s.size(); ++f)
        if (std::abs(s[2 * f]) >= 300)
            return static_cast<long>(f);
    return -1;
}

double Energy(const Samples& s, long from, long frames)
{
    double e = 0;
    for (long i = 2 * from; i < 2 * (from + frames); ++i)
        e += double(s[i]) * s[i];
    return e;
}

// Squared difference of the two over `frames` stereo frames from a and b.
double Difference(const Samples& x, long a, const Samples& y, long b, long frames)
{
    double d = 0;
    for (long i = 0; i < 2 * frames; ++i) {
        const double v = double(x[2 * a + i]) - y[2 * b + i];
        d += v * v;
    }
    return d;
}

TEST(RenderedTune, SoundsLikeTheTuneSynthesisedLive)
{
    const char* source = std::getenv("ZANDREL_SOURCE_DIR");
    const char* binary = std::getenv("ZANDREL_BINARY_DIR");
    ASSERT_TRUE(source != nullptr && binary != nullptr) << "run by ctest, which sets the tree's folders";
    const std::string midi = std::string(source) + "/resources/music/MidiSong.mid";
    const std::string stream = std::string(binary) + "/" + kRenderedTuneName;
    ASSERT_TRUE(fs::is_regular_file(stream)) << stream << " was not rendered";

    const Samples live = Capture(midi, kSpanMs + 2000);
    const Samples rendered = Capture(stream, kSpanMs + 2000);
    const long a = Onset(live);
    long b = Onset(rendered);
    ASSERT_GE(a, 0) << "the live tune was silent";
    ASSERT_GE(b, 0) << "the rendered tune was silent";
    // The exact alignment: the onsets may differ by the encoder's smearing of the first attack.
    {
        double best = -1;
        long bestB = b;
        for (long lag = -256; lag <= 256; ++lag) {
            if (b + lag < 0)
                continue;
            const double d = Difference(live, a, rendered, b + lag, 44100);
            if (best < 0 || d < best) {
                best = d;
                bestB = b + lag;
            }
        }
        b = bestB;
    }
    const long frames = static_cast<long>(kSpanMs) * 441 / 10;
    ASSERT_GE(static_cast<long>(live.size() / 2), a + frames + 128);
    ASSERT_GE(static_cast<long>(rendered.size() / 2), b + frames + 128);

    // Window by window, the remaining difference relative to the live sound. FluidSynth starts notes on
    // its 64-frame blocks, and a repeat's notes may fall one block earlier or later than the first pass's,
    // so each window may shift by whole blocks.
    struct TWindow {
        long At;  // frames from the tune's start
        double Residual;
    };
    std::vector<TWindow> windows;
    for (long w = 0; w + kWindowFrames <= frames; w += kWindowFrames) {
        const double energy = Energy(live, a + w, kWindowFrames);
        if (energy < 1e3 * kWindowFrames)  // near silence: nothing to compare
            continue;
        double best = -1;
        for (long shift : {-128L, -64L, 0L, 64L, 128L}) {
            if (b + w + shift < 0)
                continue;
            const double d = Difference(live, a + w, rendered, b + w + shift, kWindowFrames);
            best = best < 0 ? d : std::min(best, d);
        }
        windows.push_back({w, best / energy});
    }
    // The loop as rendered, in the stream the played file was unpacked from.
    const std::string rendering = std::string(binary) + "/MidiSong.ogg";
    const long loopStart = LoopTag(rendering, "LOOPSTART");
    const long loopEnd = LoopTag(rendering, "LOOPEND");
    ASSERT_TRUE(loopStart >= 0 && loopEnd > loopStart + 44100) << "the stream carries no loop";
    const long pass = loopEnd - loopStart;  // where the live tune goes back to its first bar
    const double levelDb = 10 * std::log10(Energy(rendered, b, frames) / Energy(live, a, frames));
    std::vector<double> sorted;
    for (const TWindow& w : windows)
        sorted.push_back(w.Residual);
    std::sort(sorted.begin(), sorted.end());
    ASSERT_GT(sorted.size(), 900u);
    const double median = sorted[sorted.size() / 2];
    const double p99 = sorted[sorted.size() * 99 / 100];
    std::printf(
        "rendered tune against the live one: level %+.3f dB; difference per 100 ms, relative to the live "
        "sound: median %.1f dB, 99th percentile %.1f dB\n",
        levelDb, 10 * std::log10(median), 10 * std::log10(p99));

    // As loud as live: a different gain or sound font shows here.
    EXPECT_NEAR(levelDb, 0.0, 0.2);
    // Up to its jump back the stream holds exactly what FluidSynth renders live: the first pass, and the
    // repeat that begins with the first pass's tail. Only the encoder's noise may differ (about -27 dB,
    // at most -20 dB in a window). A repeat that began from silence, without the tail, would differ by
    // -15 dB in its first two windows.
    for (const TWindow& w : windows) {
        const bool repeatStart = w.At + kWindowFrames > pass && w.At < pass + 44100 / 2;
        if (w.At + kWindowFrames <= loopEnd) {
            EXPECT_LT(w.Residual, 0.03) << "at " << w.At / 44100.0 << " s";
        }
        if (repeatStart) {
            EXPECT_LT(w.Residual, 0.015) << "the repeat at " << w.At / 44100.0 << " s";
        }
    }
    // After it, the stream's repeats begin from the first pass, whose notes may fall a FluidSynth block
    // (1.5 ms) apart from the live repeat's: a window holding notes shifted both ways differs more, but
    // the music is the same throughout.
    EXPECT_LT(p99, 0.03);
}

}  // namespace
}  // namespace zandrel
