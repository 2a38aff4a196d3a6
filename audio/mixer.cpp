#include "audio/mixer.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <cstdint>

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
    bool Open = false;
    bool SubsystemUp = false;
    std::string Error;
    Mix_Chunk* Effect = nullptr;
    Mix_Chunk* Click = nullptr;
    int EffectLengthMs = 0;
    SDL_AudioDeviceID Device = 0;  // 0 when the mixer's device could not be told apart
    bool Paused = false;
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
    return Mix_LoadWAV_RW(rw, 1);
}

int ChunkLengthMs(const Mix_Chunk* chunk)
{
    int frequency = 0;
    int channels = 0;
    Uint16 format = 0;
    if (chunk == nullptr || Mix_QuerySpec(&frequency, &format, &channels) == 0 || frequency <= 0)
        return 0;
    const int bytesPerFrame = static_cast<int>(SDL_AUDIO_BITSIZE(format) / 8) * channels;
    if (bytesPerFrame <= 0)
        return 0;
    const long long frames = chunk->alen / bytesPerFrame;
    return static_cast<int>(frames * 1000 / frequency);
}

// SDL_mixer 2.6 keeps the id of the device it opened to itself. It is the one device of the program that
// is open and running right after the mixer opened it.
SDL_AudioDeviceID FindMixerDevice()
{
    for (SDL_AudioDeviceID id = 1; id <= 64; ++id)
        if (SDL_GetAudioDeviceStatus(id) == SDL_AUDIO_PLAYING)
            return id;
    return 0;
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
    Mix_Init(MIX_INIT_MID);  // MIDI alone; a missing back end shows when the tune fails to load
    // No changes allowed: SDL converts to whatever the device takes, so our side is always 44.1 kHz S16.
    if (Mix_OpenAudioDevice(kOutputFrequency, AUDIO_S16SYS, kOutputChannels, kChunkFrames, nullptr, 0) != 0) {
        s.Error = Mix_GetError();
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        s.SubsystemUp = false;
        return false;
    }
    Mix_AllocateChannels(1 + kClickChannels);
    Mix_ReserveChannels(1);  // "any free channel" must never pick the effect channel
    Mix_GroupChannels(1, kClickChannels, kClickGroup);
    s.Device = FindMixerDevice();
    s.Paused = false;
    s.Open = true;
    s.Error.clear();
    return true;
}

void CloseAudioOutput()
{
    TMixerState& s = State();
    if (s.Open) {
        ReleaseMusic();
        Mix_HaltChannel(-1);
        if (s.Effect != nullptr)
            Mix_FreeChunk(s.Effect);
        if (s.Click != nullptr)
            Mix_FreeChunk(s.Click);
        s.Effect = nullptr;
        s.Click = nullptr;
        s.EffectLengthMs = 0;
        Mix_CloseAudio();
        Mix_Quit();
        s.Open = false;
        s.Device = 0;
        s.Paused = false;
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

bool PauseOutputWhenSilent()
{
    TMixerState& s = State();
    if (!s.Open || s.Device == 0)
        return false;
    if (s.Paused)
        return true;
    if (Mix_Playing(-1) != 0 || Mix_PlayingMusic() != 0)
        return false;
    SDL_PauseAudioDevice(s.Device, 1);
    s.Paused = true;
    return true;
}

void WakeAudioOutput()
{
    TMixerState& s = State();
    if (s.Open && s.Paused) {
        SDL_PauseAudioDevice(s.Device, 0);
        s.Paused = false;
    }
}

bool AudioOutputPaused()
{
    const TMixerState& s = State();
    return s.Open && s.Device != 0 && SDL_GetAudioDeviceStatus(s.Device) == SDL_AUDIO_PAUSED;
}

bool PlayEffect(const void* data, std::size_t size, bool wait)
{
    TMixerState& s = State();
    if (!s.Open)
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
    WakeAudioOutput();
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
    return State().Open && Mix_Playing(kEffectChannel) != 0;
}

int EffectLengthMs()
{
    return State().EffectLengthMs;
}

void StopEffect()
{
    if (State().Open)
        Mix_HaltChannel(kEffectChannel);
}

bool SetClickSound(const void* data, std::size_t size)
{
    TMixerState& s = State();
    if (!s.Open || data == nullptr || size == 0)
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
    if (!s.Open || s.Click == nullptr)
        return false;
    int channel = Mix_GroupAvailable(kClickGroup);
    if (channel < 0) {
        channel = Mix_GroupOldest(kClickGroup);
        if (channel < 0)
            return false;
        Mix_HaltChannel(channel);
    }
    WakeAudioOutput();
    return Mix_PlayChannel(channel, s.Click, 0) >= 0;
}

bool ClickPlaying()
{
    if (!State().Open)
        return false;
    for (int c = 1; c <= kClickChannels; ++c)
        if (Mix_Playing(c) != 0)
            return true;
    return false;
}

}  // namespace zandrel
