#pragma once
// SDL's disk audio driver writes everything the program plays to a file, in real time. A test points the
// driver at a fresh file, opens the output, plays, closes the output and then reads what was written.
#include <SDL.h>

#include <unistd.h>
#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "audio/output_module.h"

namespace zandrel::test {

inline constexpr int kFramesPerMs = 44100 / 1000;  // stereo 16-bit at 44.1 kHz (44.1 frames, rounded)

// Lets the disk driver write as fast as the mixer mixes (SDL_DISKAUDIODELAY 0 for its lifetime), so long
// stretches of sound take seconds.
class TFastDisk {
public:
    TFastDisk()
    {
        if (const char* v = std::getenv("SDL_DISKAUDIODELAY"))
            FOld = v;
        ::setenv("SDL_DISKAUDIODELAY", "0", 1);
    }
    ~TFastDisk()
    {
        if (FOld)
            ::setenv("SDL_DISKAUDIODELAY", FOld->c_str(), 1);
        else
            ::unsetenv("SDL_DISKAUDIODELAY");
    }
    TFastDisk(const TFastDisk&) = delete;
    TFastDisk& operator=(const TFastDisk&) = delete;

private:
    std::optional<std::string> FOld;
};

// Sets SDL_AUDIODRIVER and SDL_DISKAUDIOFILE for its lifetime and restores them afterwards.
class TDiskOutput {
public:
    explicit TDiskOutput(const std::string& driver = "disk")
    {
        static int counter = 0;
        FPath = (std::filesystem::temp_directory_path() /
                 ("zandrel-audio-" + std::to_string(::getpid()) + "-" + std::to_string(++counter) + ".raw"))
                    .string();
        Save("SDL_AUDIODRIVER", FOldDriver);
        Save("SDL_DISKAUDIOFILE", FOldFile);
        ::setenv("SDL_AUDIODRIVER", driver.c_str(), 1);
        ::setenv("SDL_DISKAUDIOFILE", FPath.c_str(), 1);
    }
    ~TDiskOutput()
    {
        Restore("SDL_AUDIODRIVER", FOldDriver);
        Restore("SDL_DISKAUDIOFILE", FOldFile);
        std::error_code ec;
        std::filesystem::remove(FPath, ec);
    }
    TDiskOutput(const TDiskOutput&) = delete;
    TDiskOutput& operator=(const TDiskOutput&) = delete;

    // The interleaved stereo samples written so far (complete after the output was closed).
    std::vector<std::int16_t> Samples() const
    {
        std::ifstream f(FPath, std::ios::binary);
        std::vector<char> bytes((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
        std::vector<std::int16_t> samples(bytes.size() / 2);
        for (std::size_t i = 0; i < samples.size(); ++i)
            samples[i] = static_cast<std::int16_t>(static_cast<unsigned char>(bytes[2 * i]) |
                                                   (static_cast<unsigned char>(bytes[2 * i + 1]) << 8));
        return samples;
    }

    const std::string& Path() const { return FPath; }

private:
    static void Save(const char* name, std::optional<std::string>& slot)
    {
        if (const char* v = std::getenv(name))
            slot = v;
    }
    static void Restore(const char* name, const std::optional<std::string>& slot)
    {
        if (slot)
            ::setenv(name, slot->c_str(), 1);
        else
            ::unsetenv(name);
    }

    std::string FPath;
    std::optional<std::string> FOldDriver;
    std::optional<std::string> FOldFile;
};

// True while one of the process's threads is SDL's audio thread ("SDLAudioP1", ...): what a resting
// output must not have, or the process keeps waking for every buffer.
inline bool AudioThreadRunning()
{
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
        std::ifstream comm(task.path() / "comm");
        std::string name;
        if (std::getline(comm, name) && name.rfind("SDLAudio", 0) == 0)
            return true;
    }
    return false;
}

// Counts what the mixer has produced. Tests wait for an amount of mixed sound rather than of wall time:
// on a busy machine the audio thread falls behind the clock, and the file holds what was mixed.
//
// A wait bounds the mixing from below only: the audio thread goes on while the test's thread is not
// scheduled, and on a loaded machine that was 100-500 ms between a wait's end and the test's next call.
// A test that needs its calls to land at a given point of the sound holds the mixing instead: Hold()
// pauses the device, the test plays or stops what it likes, and Step(ms) lets that much be mixed and
// pauses again from the audio thread itself, so nothing more is mixed however late the test goes on.
class TMixedClock {
public:
    // Call after the output was opened (each opening forgets the counter's hook).
    static void Install()
    {
        Frames() = 0;
        StopAt() = kNever;
        Device() = OpenDevice();
        SetMixedHook(&TMixedClock::Count, nullptr);
    }
    static long MixedMs() { return Frames().load() / kFramesPerMs; }
    // Returns once `ms` more of sound were mixed; `idle` runs meanwhile (a GUI test pumps its events).
    static void Wait(
        int ms, const std::function<void()>& idle = [] { SDL_Delay(2); })
    {
        const long until = Frames().load() + static_cast<long>(ms) * kFramesPerMs;
        const Uint64 giveUp = SDL_GetTicks64() + 10'000 + static_cast<Uint64>(ms) * 4;
        while (Frames().load() < until && SDL_GetTicks64() < giveUp)
            idle();
    }
    // Stops the mixing; once this returns no buffer is being mixed and none will be until Step().
    static void Hold() { SDL_PauseAudioDevice(Device(), 1); }
    // Mixes `ms` more (whole buffers, so a little more) and holds again; returns once held.
    static void Step(int ms)
    {
        const long until = Frames().load() + static_cast<long>(ms) * kFramesPerMs;
        StopAt() = until;
        SDL_PauseAudioDevice(Device(), 0);
        const Uint64 giveUp = SDL_GetTicks64() + 10'000 + static_cast<Uint64>(ms) * 4;
        while ((Frames().load() < until || SDL_GetAudioDeviceStatus(Device()) != SDL_AUDIO_PAUSED) &&
               SDL_GetTicks64() < giveUp)
            SDL_Delay(2);
    }

private:
    static constexpr long kNever = std::numeric_limits<long>::max();
    static std::atomic<long>& Frames()
    {
        static std::atomic<long> frames{0};
        return frames;
    }
    static std::atomic<long>& StopAt()
    {
        static std::atomic<long> stopAt{kNever};
        return stopAt;
    }
    static std::atomic<SDL_AudioDeviceID>& Device()
    {
        static std::atomic<SDL_AudioDeviceID> device{0};
        return device;
    }
    // The mixer's device is the program's one open device.
    static SDL_AudioDeviceID OpenDevice()
    {
        for (SDL_AudioDeviceID id = 1; id <= 64; ++id)
            if (SDL_GetAudioDeviceStatus(id) != SDL_AUDIO_STOPPED)
                return id;
        return 0;
    }
    // Runs on the audio thread under the device's lock, which SDL lets that thread take again.
    static void Count(void*, Uint8*, int len)
    {
        if ((Frames() += len / 4) >= StopAt()) {
            StopAt() = kNever;
            SDL_PauseAudioDevice(Device(), 1);
        }
    }
};

// The frames (left channel) whose magnitude reaches `threshold`: first and last index, and how many.
struct TLoudFrames {
    long First = -1;
    long Last = -1;
    long Count = 0;
    long SpanMs() const { return First < 0 ? 0 : (Last - First + 1) / kFramesPerMs; }
};

inline TLoudFrames LoudFrames(const std::vector<std::int16_t>& samples, int threshold)
{
    TLoudFrames r;
    for (std::size_t f = 0; 2 * f < samples.size(); ++f) {
        if (std::abs(samples[2 * f]) >= threshold) {
            if (r.First < 0)
                r.First = static_cast<long>(f);
            r.Last = static_cast<long>(f);
            ++r.Count;
        }
    }
    return r;
}

// How many frames (left channel) lie within `tolerance` of `level`.
inline long FramesAtLevel(const std::vector<std::int16_t>& samples, int level, int tolerance = 40)
{
    long n = 0;
    for (std::size_t f = 0; 2 * f < samples.size(); ++f)
        if (std::abs(samples[2 * f] - level) <= tolerance)
            ++n;
    return n;
}

// The output cut into windows of `ms`: true where the window's peak reaches `threshold`.
inline std::vector<bool> LoudWindows(const std::vector<std::int16_t>& samples, int ms, int threshold)
{
    std::vector<bool> windows;
    const std::size_t frames = static_cast<std::size_t>(ms) * kFramesPerMs;
    for (std::size_t start = 0; 2 * start < samples.size(); start += frames) {
        int peak = 0;
        for (std::size_t f = start; f < start + frames && 2 * f < samples.size(); ++f)
            peak = std::max(peak, std::abs(static_cast<int>(samples[2 * f])));
        windows.push_back(peak >= threshold);
    }
    return windows;
}

// Runs of equal windows: {loud?, length in windows}, with the silence before the first sound and after the
// last one dropped. The trailing silence is the closing of the output, not what a test waited for: the
// mixer goes on writing silent buffers while the tune is freed, for as long as the machine takes to do it.
struct TRun {
    bool Loud;
    int Windows;
};

inline std::vector<TRun> SoundRuns(const std::vector<bool>& windows)
{
    std::vector<TRun> runs;
    for (bool w : windows) {
        if (runs.empty() || runs.back().Loud != w)
            runs.push_back({w, 0});
        ++runs.back().Windows;
    }
    if (!runs.empty() && !runs.front().Loud)
        runs.erase(runs.begin());
    if (!runs.empty() && !runs.back().Loud)
        runs.pop_back();
    return runs;
}

// "sound 700 quiet 650 ..." for failure messages.
inline std::string DescribeRuns(const std::vector<TRun>& runs, int windowMs)
{
    std::string text;
    for (const TRun& r : runs)
        text += std::string(r.Loud ? "sound " : "quiet ") + std::to_string(r.Windows * windowMs) + " ";
    return text;
}

}  // namespace zandrel::test
