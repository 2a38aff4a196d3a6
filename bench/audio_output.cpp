// What the resting output costs the next sound: reopening its device (the call on the GUI thread), and
// the time from a click played on a resting output to its first mixed buffer, beside the same click on an
// output that stayed open. Uses the driver SDL_AUDIODRIVER names (dummy when unset: no sound card needed).
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <thread>
#include <vector>

#include "audio/mixer.h"
#include "audio/output_module.h"

namespace zandrel {
namespace {

std::atomic<bool> GHeard{false};

// Runs on the audio thread: notes the first buffer that carries sound.
void NoteSound(void*, Uint8* stream, int len)
{
    const auto* samples = reinterpret_cast<const std::int16_t*>(stream);
    for (int i = 0; i < len / 2; ++i)
        if (samples[i] != 0) {
            GHeard = true;
            return;
        }
}

std::vector<unsigned char> Click()
{
    // 45 ms of a constant level, the length of the game's click.
    const int frames = 44100 * 45 / 1000;
    std::vector<unsigned char> wav;
    auto put = [&wav](std::uint32_t v, int bytes) {
        for (int i = 0; i < bytes; ++i)
            wav.push_back(static_cast<unsigned char>(v >> (8 * i)));
    };
    wav.insert(wav.end(), {'R', 'I', 'F', 'F'});
    put(36 + frames * 4, 4);
    wav.insert(wav.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    put(16, 4), put(1, 2), put(2, 2), put(44100, 4), put(44100 * 4, 4), put(4, 2), put(16, 2);
    wav.insert(wav.end(), {'d', 'a', 't', 'a'});
    put(frames * 4, 4);
    for (int i = 0; i < frames * 2; ++i)
        put(3000, 2);
    return wav;
}

bool Open(benchmark::State& state)
{
    if (std::getenv("SDL_AUDIODRIVER") == nullptr)
        ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    if (!OpenAudioOutput()) {
        state.SkipWithError(AudioError().c_str());
        return false;
    }
    const auto click = Click();
    SetClickSound(click.data(), click.size());
    SetMixedHook(&NoteSound, nullptr);
    state.SetLabel(SDL_GetCurrentAudioDriver() ? SDL_GetCurrentAudioDriver() : "?");
    return true;
}

void WaitForSilence()
{
    while (ClickPlaying())
        SDL_Delay(1);
}

void BM_WakeRestingOutput(benchmark::State& state)
{
    if (!Open(state))
        return;
    for (auto _ : state) {
        state.PauseTiming();
        RestOutputWhenSilent(0);
        state.ResumeTiming();
        WakeAudioOutput();
    }
    CloseAudioOutput();
}
BENCHMARK(BM_WakeRestingOutput)->Unit(benchmark::kMillisecond)->UseRealTime();

// From PlayClick() to the first buffer that holds the click (not to the speaker: the device's own buffer
// comes on top, the same for both).
void ClickToFirstBuffer(benchmark::State& state, bool resting)
{
    if (!Open(state))
        return;
    for (auto _ : state) {
        WaitForSilence();
        if (resting)
            RestOutputWhenSilent(0);
        else
            SDL_Delay(7);  // land anywhere in the device's buffer period
        GHeard = false;
        const auto start = std::chrono::steady_clock::now();
        PlayClick();
        while (!GHeard)
            std::this_thread::yield();
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    CloseAudioOutput();
}

void BM_ClickFromRestingOutput(benchmark::State& state)
{
    ClickToFirstBuffer(state, true);
}
BENCHMARK(BM_ClickFromRestingOutput)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(40);

void BM_ClickFromOpenOutput(benchmark::State& state)
{
    ClickToFirstBuffer(state, false);
}
BENCHMARK(BM_ClickFromOpenOutput)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(40);

}  // namespace
}  // namespace zandrel
