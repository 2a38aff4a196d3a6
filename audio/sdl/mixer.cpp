// The mixer on SDL's audio output alone. One callback per buffer writes the tune first and then adds the
// effect channel and the click channels over it with SDL_MixAudioFormat at full volume, each sound being
// converted once, when it is decoded, to the output's fixed format: what SDL_mixer did for us, without
// the libraries it links (FluidSynth and its chain, for a fallback the game rarely needs).
#include "audio/mixer.h"

#include <SDL.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <vector>

#include "audio/music.h"
#include "audio/output_module.h"
#include "audio/sdl/output.h"

namespace zandrel {
namespace {

// Channel 0 carries the effects; 1..kClickChannels the move clicks.
constexpr int kEffectChannel = 0;
constexpr int kClickChannels = 7;
constexpr int kChannels = 1 + kClickChannels;
// About 23 ms per mixing buffer: short enough that a click follows its key press at once.
constexpr int kChunkFrames = 1024;
// A waiting effect never waits longer than its own length plus this, even if the device stalls.
constexpr int kWaitSlackMs = 2000;
constexpr int kBytesPerFrame = 2 * kOutputChannels;

// A decoded sound, in the output's format.
using TSamples = std::vector<Uint8>;

// What the mixing reads: changed only with the mixing held.
struct TChannel {
    const Uint8* Next = nullptr;
    Uint32 Left = 0;     // bytes still to mix; 0 when the channel is free
    Uint64 Started = 0;  // when it started, in starts counted: the oldest click gives way first
};

struct TMixerState {
    bool Open = false;  // the program has an output, resting or not
    bool SubsystemUp = false;
    SDL_AudioDeviceID Device = 0;  // 0 while the output rests
    std::string Error;
    TSamples Effect;
    TSamples Click;
    bool HasClick = false;
    int EffectLengthMs = 0;
    std::optional<Uint64> SilentSince;  // when the output was first found silent
    TChannel Channels[kChannels];
    Uint64 Starts = 0;
    TMixedHook Hook = nullptr;
    void* HookData = nullptr;
};

// Never destroyed: a process may end by exit() while the device is open (Qt ends it so when the X server
// goes away), and the audio thread mixes from this until the device is closed.
TMixerState& State()
{
    static TMixerState& state = *new TMixerState;
    return state;
}

void SDLCALL Mix(void*, Uint8* stream, int len)
{
    TMixerState& s = State();
    SDL_memset(stream, 0, static_cast<std::size_t>(len));  // S16 silence
    output::MixTune(stream, len);
    for (TChannel& c : s.Channels) {
        if (c.Left == 0)
            continue;
        const Uint32 n = std::min(c.Left, static_cast<Uint32>(len));
        SDL_MixAudioFormat(stream, c.Next, AUDIO_S16SYS, n, SDL_MIX_MAXVOLUME);
        c.Next += n;
        c.Left -= n;
    }
    if (s.Hook != nullptr)
        s.Hook(s.HookData, stream, len);
}

// Decodes a WAV image and converts it to the output's format as SDL_mixer's chunk loader did (the same
// converter, so the same samples), keeping only what plays. False with SDL's error set.
bool Decode(const void* data, std::size_t size, TSamples& out)
{
    if (data == nullptr || size == 0 || size > static_cast<std::size_t>(INT32_MAX)) {
        SDL_SetError("no WAV image to decode");
        return false;
    }
    SDL_RWops* rw = SDL_RWFromConstMem(data, static_cast<int>(size));
    if (rw == nullptr)
        return false;
    SDL_AudioSpec wavFormat{};
    Uint8* wav = nullptr;
    Uint32 length = 0;
    if (SDL_LoadWAV_RW(rw, 1, &wavFormat, &wav, &length) == nullptr)
        return false;
    SDL_AudioCVT cvt{};
    const int needed = SDL_BuildAudioCVT(&cvt, wavFormat.format, wavFormat.channels, wavFormat.freq, AUDIO_S16SYS,
                                         kOutputChannels, kOutputFrequency);
    if (needed < 0) {
        SDL_FreeWAV(wav);
        return false;
    }
    if (needed == 0) {
        out.assign(wav, wav + length);
        SDL_FreeWAV(wav);
        return true;
    }
    // Whole frames only (SDL_mixer rounded the same way).
    const int frame = static_cast<int>(SDL_AUDIO_BITSIZE(wavFormat.format) / 8) * wavFormat.channels;
    cvt.len = static_cast<int>(length & ~static_cast<Uint32>(frame - 1));
    TSamples work(static_cast<std::size_t>(cvt.len) * static_cast<std::size_t>(cvt.len_mult));
    SDL_memcpy(work.data(), wav, static_cast<std::size_t>(cvt.len));
    SDL_FreeWAV(wav);
    cvt.buf = work.data();
    if (SDL_ConvertAudio(&cvt) < 0)
        return false;
    // The conversion works in a buffer several times the result (16-bit mono through 32-bit float
    // stereo); the sound keeps only what it plays.
    out.assign(work.begin(), work.begin() + cvt.len_cvt);
    return true;
}

// The output's format is fixed (the device must take it as asked), so a sound's length needs no device.
int LengthMs(const TSamples& samples)
{
    return static_cast<int>(static_cast<long long>(samples.size() / kBytesPerFrame) * 1000 / kOutputFrequency);
}

void Start(TMixerState& s, int channel, const TSamples& samples)
{
    TChannel& c = s.Channels[channel];
    c.Next = samples.data();
    c.Left = static_cast<Uint32>(samples.size() - samples.size() % kBytesPerFrame);
    c.Started = ++s.Starts;
}

bool Sounding(const TMixerState& s, int first, int last)
{
    for (int c = first; c <= last; ++c)
        if (s.Channels[c].Left != 0)
            return true;
    return false;
}

void CloseDevice(TMixerState& s);

bool OpenDevice(TMixerState& s)
{
    // The device stops first when the process ends by exit(): the libraries' own finalisers (the sound
    // server's client, the synthesiser's) run afterwards, and the audio thread would go on calling them.
    static const bool closedAtExit = [] { return std::atexit([] { CloseDevice(State()); }) == 0; }();
    (void)closedAtExit;
    // No changes allowed: SDL converts to whatever the device takes, so our side is always 44.1 kHz S16,
    // and sounds decoded for one opening play unchanged on the next.
    SDL_AudioSpec want{};
    want.freq = kOutputFrequency;
    want.format = AUDIO_S16SYS;
    want.channels = kOutputChannels;
    want.samples = kChunkFrames;
    want.callback = &Mix;
    SDL_AudioSpec have{};
    const SDL_AudioDeviceID device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (device == 0) {
        s.Error = SDL_GetError();
        return false;
    }
    for (TChannel& c : s.Channels)
        c = TChannel{};
    s.Device = device;
    s.SilentSince.reset();
    SDL_PauseAudioDevice(device, 0);
    return true;
}

void CloseDevice(TMixerState& s)
{
    if (s.Device == 0)
        return;
    SDL_CloseAudioDevice(s.Device);  // returns once the audio thread has ended
    s.Device = 0;
    for (TChannel& c : s.Channels)
        c = TChannel{};
}

}  // namespace

namespace output {

SDL_AudioDeviceID Device()
{
    return State().Device;
}

}  // namespace output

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
    if (!OpenDevice(s)) {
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
        CloseDevice(s);
        s.Effect = TSamples();
        s.Click = TSamples();
        s.HasClick = false;
        s.EffectLengthMs = 0;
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
    if (s.Device == 0)
        return true;
    bool sounding;
    {
        output::TMixingHeld held;
        sounding = Sounding(s, 0, kChannels - 1) || output::TuneSounding();
    }
    if (sounding) {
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
    s.Effect = TSamples();
    return true;
}

bool WakeAudioOutput()
{
    TMixerState& s = State();
    if (!s.Open)
        return false;
    s.SilentSince.reset();
    return s.Device != 0 || OpenDevice(s);
}

bool AudioOutputResting()
{
    const TMixerState& s = State();
    return s.Open && s.Device == 0;
}

bool PlayEffect(const void* data, std::size_t size, bool wait)
{
    TMixerState& s = State();
    if (!WakeAudioOutput())
        return false;
    TSamples samples;
    if (!Decode(data, size, samples)) {
        s.Error = SDL_GetError();
        return false;
    }
    {
        // Held while the old effect goes: once the mixing is held, nothing reads it any more.
        output::TMixingHeld held;
        s.Effect.swap(samples);
        Start(s, kEffectChannel, s.Effect);
    }
    s.EffectLengthMs = LengthMs(s.Effect);
    if (wait) {
        const Uint64 deadline = SDL_GetTicks64() + static_cast<Uint64>(s.EffectLengthMs) + kWaitSlackMs;
        while (EffectPlaying() && SDL_GetTicks64() < deadline)
            SDL_Delay(5);
    }
    return true;
}

bool EffectPlaying()
{
    const TMixerState& s = State();
    if (s.Device == 0)
        return false;
    output::TMixingHeld held;
    return Sounding(s, kEffectChannel, kEffectChannel);
}

int EffectLengthMs()
{
    return State().EffectLengthMs;
}

void StopEffect()
{
    output::TMixingHeld held;
    State().Channels[kEffectChannel] = TChannel{};
}

bool SetClickSound(const void* data, std::size_t size)
{
    TMixerState& s = State();
    if (data == nullptr || size == 0 || !WakeAudioOutput())
        return false;
    TSamples samples;
    if (!Decode(data, size, samples)) {  // decoding copies the samples out of the image
        s.Error = SDL_GetError();
        return false;
    }
    output::TMixingHeld held;
    for (int c = 1; c <= kClickChannels; ++c)
        s.Channels[c] = TChannel{};
    s.Click.swap(samples);
    s.HasClick = true;
    return true;
}

bool PlayClick()
{
    TMixerState& s = State();
    if (!s.HasClick || !WakeAudioOutput())
        return false;
    output::TMixingHeld held;
    // The first free click channel; when all are busy, the oldest click gives way.
    int channel = 1;
    for (int c = 1; c <= kClickChannels; ++c) {
        if (s.Channels[c].Left == 0) {
            channel = c;
            break;
        }
        if (s.Channels[c].Started < s.Channels[channel].Started)
            channel = c;
    }
    Start(s, channel, s.Click);
    return true;
}

bool ClickPlaying()
{
    const TMixerState& s = State();
    if (s.Device == 0)
        return false;
    output::TMixingHeld held;
    return Sounding(s, 1, kClickChannels);
}

void SetMixedHook(TMixedHook hook, void* data)
{
    TMixerState& s = State();
    output::TMixingHeld held;
    s.Hook = hook;
    s.HookData = data;
}

}  // namespace zandrel
