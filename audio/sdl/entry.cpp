// The module's table: the functions of mixer.h and music.h as this module defines them (on SDL). They
// carry the same names as the program's forwarding functions (audio/output.cpp), which is safe because
// every symbol of the module but its entry is hidden.
#include "audio/mixer.h"
#include "audio/music.h"
#include "audio/output_module.h"

extern "C" __attribute__((visibility("default"))) const zandrel::TAudioOutputEntry* ZandrelAudioOutput()
{
    using namespace zandrel;
    static const TAudioOutputEntry entry{
        kAudioOutputAbi,       &OpenAudioOutput, &CloseAudioOutput,   &AudioOutputOpen, &AudioError,
        &RestOutputWhenSilent, &WakeAudioOutput, &AudioOutputResting, &PlayEffect,      &EffectPlaying,
        &EffectLengthMs,       &StopEffect,      &SetClickSound,      &PlayClick,       &ClickPlaying,
        &ActiveSoundFont,      &PlayMusicFile,   &StopMusic,          &MusicActive,     &ReleaseMusic,
        &SetMixedHook,
    };
    return &entry;
}
