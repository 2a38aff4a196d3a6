#pragma once
// What the program and the audio output module (zandrel-audio.so, built from audio/sdl/) share. The module
// holds the mixer on SDL2 (and libvorbisfile for the tune) with everything SDL brings (sound servers, Wayland, X
// extensions...: most of the program's libraries); the program loads it when it opens the output
// (module/program_module.h), after the first paint, so none of them weighs on the start. The functions of mixer.h and
// music.h forward to it; while it is not loaded they behave as a closed output.

#include <cstddef>
#include <string>

namespace zandrel {

// The module's side of mixer.h and music.h, one entry per function of the same name.
struct TAudioOutputEntry {
    int Abi = 0;
    bool (*OpenAudioOutput)() = nullptr;
    void (*CloseAudioOutput)() = nullptr;
    bool (*AudioOutputOpen)() = nullptr;
    std::string (*AudioError)() = nullptr;
    bool (*RestOutputWhenSilent)(int afterSilentMs) = nullptr;
    bool (*WakeAudioOutput)() = nullptr;
    bool (*AudioOutputResting)() = nullptr;
    bool (*PlayEffect)(const void* data, std::size_t size, bool wait) = nullptr;
    bool (*EffectPlaying)() = nullptr;
    int (*EffectLengthMs)() = nullptr;
    void (*StopEffect)() = nullptr;
    bool (*SetClickSound)(const void* data, std::size_t size) = nullptr;
    bool (*PlayClick)() = nullptr;
    bool (*ClickPlaying)() = nullptr;
    std::string (*ActiveSoundFont)() = nullptr;
    bool (*PlayMusicFile)(const std::string& path, bool loop) = nullptr;
    void (*StopMusic)() = nullptr;
    bool (*MusicActive)() = nullptr;
    void (*ReleaseMusic)() = nullptr;
    void (*SetMixedHook)(void (*hook)(void* data, unsigned char* stream, int len), void* data) = nullptr;
};

inline constexpr int kAudioOutputAbi = 2;
inline constexpr const char* kAudioOutputModule = "zandrel-audio.so";
inline constexpr const char* kAudioOutputEntry = "ZandrelAudioOutput";

// Called on the audio thread with each buffer once it is mixed (tests and benchmarks count and read what
// was mixed); null for none. It stays through restings and openings until changed.
using TMixedHook = void (*)(void* data, unsigned char* stream, int len);
void SetMixedHook(TMixedHook hook, void* data);

// Where the next opening of a closed output takes the module from: empty (the default) searches the
// program's folders, a path loads that file. False, and nothing changes, while the output is open.
bool SetAudioModuleFile(const std::string& file);

}  // namespace zandrel

// The module's one exported symbol (named by kAudioOutputEntry).
extern "C" const zandrel::TAudioOutputEntry* ZandrelAudioOutput();
