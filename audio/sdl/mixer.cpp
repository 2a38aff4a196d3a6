#include "audio/mixer.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cstdint>
#include <optional>

#include "audio/music.h"

namespace zandrel {
namespace {

// Channel 0 carries the effects; 1..kClickChannels the move clicks, which form a group so the oldest
// click can be found when every one of them is busy.
constexpr int kEffectChannel = 0;
constexpr int kClickChannels = 7;
constexpr int kClickGroup = 1;
// About 23 ms per mixing buffer: short enough that a click follows its key press at once.
constexpr int kChunkFrames = 1024;
// A waiting effect never waits longer than its own length plus this, even if the device stalls.
constexpr int kWaitSlackMs = 2000;

struct TMixerState {
    bool Open = false;        // the program has an output, resting or not
    bool DeviceOpen = false;  // the mixer's device is open (false while the output rests)
    bool SubsystemUp = false;
    std::string Error;
    Mix_Chunk* Effect = nullptr;
    Mix_Chunk* Click = nullptr;
    int EffectLengthMs = 0;
    std::optional<Uint64> SilentSince;  // when the output was first found silent
};

TMixerState& State()
{
    static TMixerState state;
    return state;
}

Mix_Chunk* Decode(const void* data, std::size_t size)
{
    if (data == nullptr || size == 0 || size > static_cast<std::size_t>(INT32_MAX))
        return nullptr;
    SDL_RWops* rw = SDL_RWFromConstMem(data, static_cast<int>(size));
    if (rw == nullptr)
        return nullptr;
    Mix_Chunk* chunk = Mix_LoadWAV_RW(rw, 1);
    // The conversion (16-bit mono to stereo, through 32-bit float) leaves the samples in a buffer four
    // times the image's size, half of it unused; the chunk keeps only what it plays.
    if (chunk != nullptr && chunk->allocated != 0 && chunk->alen > 0) {
        if (void* fitted = SDL_realloc(chunk->abuf, chunk->alen))
            chunk->abuf = static_cast<Uint8*>(fitted);
    }
    return chunk;
}

// The output's format is fixed (the device must take it as asked), so a chunk's length needs no device.
int ChunkLengthMs(const Mix_Chunk* chunk)
{
    constexpr int kBytesPerFrame = 2 * kOutputChannels;
    if (chunk == nullptr)
        return 0;
    return static_cast<int>(static_cast<long long>(chunk->alen / kBytesPerFrame) * 1000 / kOutputFrequency);
}

bool OpenDevice(TMixerState& s)
{
    // No changes allowed: SDL converts to whatever the device takes, so our side is always 44.1 kHz S16,
    // and chunks decoded for one opening play unchanged on the next.
    if (Mix_OpenAudioDevice(kOutputFrequency, AUDIO_S16SYS, kOutputChannels, kChunkFrames, nullptr, 0) != 0) {
        s.Error = Mix_GetError();
        return false;
    }
    Mix_AllocateChannels(1 + kClickChannels);
    Mix_ReserveChannels(1);  // "any free channel" must never pick the effect channel
    Mix_GroupChannels(1, kClickChannels, kClickGroup);
    s.DeviceOpen = true;
    s.SilentSince.reset();
    return true;
}

void CloseDevice(TMixerState& s)
{
    Mix_HaltChannel(-1);
    Mix_CloseAudio();
    s.DeviceOpen = false;
}

}  // namespace

bool OpenAudioOutput()
{
    TMixerState& s = State();
    if (s.Open)
        return true;
    // The program owns its signal handling (Qt); SDL must not install its own.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    SDL_SetHint(SDL_HINT_AUDIO_DEVICE_APP_NAME, "Zandrel");
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        s.Error = SDL_GetError();
        return false;
    }
    s.SubsystemUp = true;
    // MIDI for the tune played live, Ogg Vorbis for the tune rendered at build time; a missing back end
    // shows when the tune fails to load.
    Mix_Init(MIX_INIT_MID | MIX_INIT_OGG);
    if (!OpenDevice(s)) {
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        s.SubsystemUp = false;
        return false;
    }
    s.Open = true;
    s.Error.clear();
    return true;
}

void CloseAudioOutput()
{
    TMixerState& s = State();
    if (s.Open) {
        ReleaseMusic();
        if (s.DeviceOpen)
            CloseDevice(s);
        if (s.Effect != nullptr)
            Mix_FreeChunk(s.Effect);
        if (s.Click != nullptr)
            Mix_FreeChunk(s.Click);
        s.Effect = nullptr;
        s.Click = nullptr;
        s.EffectLengthMs = 0;
        Mix_Quit();
        s.Open = false;
    }
    if (s.SubsystemUp) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        s.SubsystemUp = false;
    }
}

bool AudioOutputOpen()
{
    return State().Open;
}

std::string AudioError()
{
    return State().Error;
}

bool RestOutputWhenSilent(int afterSilentMs)
{
    TMixerState& s = State();
    if (!s.Open)
        return false;
    if (!s.DeviceOpen)
        return true;
    if (Mix_Playing(-1) != 0 || Mix_PlayingMusic() != 0) {
        s.SilentSince.reset();
        return false;
    }
    const Uint64 now = SDL_GetTicks64();
    if (!s.SilentSince)
        s.SilentSince = now;
    if (now - *s.SilentSince < static_cast<Uint64>(std::max(afterSilentMs, 0)))
        return false;
    // A stopped tune is loaded afresh at its next start anyway, and the last effect has ended: neither
    // needs to outlive the device. The click stays decoded, ready for the next move.
    ReleaseMusic();
    CloseDevice(s);
    if (s.Effect != nullptr)
        Mix_FreeChunk(s.Effect);
    s.Effect = nullptr;
    return true;
}

bool WakeAudioOutput()
{
    TMixerState& s = State();
    if (!s.Open)
        return false;
    s.SilentSince.reset();
    return s.DeviceOpen || OpenDevice(s);
}

bool AudioOutputResting()
{
    const TMixerState& s = State();
    return s.Open && !s.DeviceOpen;
}

bool PlayEffect(const void* data, std::size_t size, bool wait)
{
    TMixerState& s = State();
    if (!WakeAudioOutput())  // decoding converts to the open device's format
        return false;
    Mix_Chunk* chunk = Decode(data, size);
    if (chunk == nullptr) {
        s.Error = Mix_GetError();
        return false;
    }
    // Halting takes the mixer's lock, so once it returns the old effect is no longer read and can go.
    Mix_HaltChannel(kEffectChannel);
    if (s.Effect != nullptr)
        Mix_FreeChunk(s.Effect);
    s.Effect = chunk;
    s.EffectLengthMs = ChunkLengthMs(chunk);
    if (Mix_PlayChannel(kEffectChannel, chunk, 0) < 0) {
        s.Error = Mix_GetError();
        return false;
    }
    if (wait) {
        const Uint64 deadline = SDL_GetTicks64() + static_cast<Uint64>(s.EffectLengthMs) + kWaitSlackMs;
        while (Mix_Playing(kEffectChannel) != 0 && SDL_GetTicks64() < deadline)
            SDL_Delay(5);
    }
    return true;
}

bool EffectPlaying()
{
    return State().DeviceOpen && Mix_Playing(kEffectChannel) != 0;
}

int EffectLengthMs()
{
    return State().EffectLengthMs;
}

void StopEffect()
{
    if (State().DeviceOpen)
        Mix_HaltChannel(kEffectChannel);
}

bool SetClickSound(const void* data, std::size_t size)
{
    TMixerState& s = State();
    if (data == nullptr || size == 0 || !WakeAudioOutput())
        return false;
    Mix_Chunk* chunk = Decode(data, size);  // decoding copies the samples out of the image
    if (chunk == nullptr) {
        s.Error = Mix_GetError();
        return false;
    }
    if (s.Click != nullptr) {
        for (int c = 1; c <= kClickChannels; ++c)
            Mix_HaltChannel(c);
        Mix_FreeChunk(s.Click);
    }
    s.Click = chunk;
    return true;
}

bool PlayClick()
{
    TMixerState& s = State();
    if (s.Click == nullptr || !WakeAudioOutput())
        return false;
    int channel = Mix_GroupAvailable(kClickGroup);
    if (channel < 0) {
        channel = Mix_GroupOldest(kClickGroup);
        if (channel < 0)
            return false;
        Mix_HaltChannel(channel);
    }
    return Mix_PlayChannel(channel, s.Click, 0) >= 0;
}

bool ClickPlaying()
{
    if (!State().DeviceOpen)
        return false;
    for (int c = 1; c <= kClickChannels; ++c)
        if (Mix_Playing(c) != 0)
            return true;
    return false;
}

}  // namespace zandrel
