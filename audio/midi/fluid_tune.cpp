// A MIDI tune synthesised live through FluidSynth, set up as SDL_mixer 2.6 set it up (the game played its
// tune through SDL_mixer before, and the build's renderer, audio/render/, uses the same settings): the
// settings' defaults (reverb, chorus, polyphony, interpolation) but the sample rate, the gain SDL_mixer
// gives full music volume, and the player looping without resetting the synth.
#include <fluidsynth.h>

#include <algorithm>
#include <new>
#include <string>

#include "audio/midi_module.h"

namespace {

constexpr double kFullVolumeGain = 1.2;

struct TTune {
    fluid_settings_t* Settings = nullptr;
    fluid_synth_t* Synth = nullptr;
    fluid_player_t* Player = nullptr;
    ~TTune()
    {
        if (Player != nullptr) {
            fluid_player_stop(Player);
            delete_fluid_player(Player);
        }
        if (Synth != nullptr)
            delete_fluid_synth(Synth);
        if (Settings != nullptr)
            delete_fluid_settings(Settings);
    }
};

void* Open(const char* file, const char* fonts, int rate, bool loop, std::string* error)
{
    auto* tune = new (std::nothrow) TTune;
    if (tune == nullptr)
        return nullptr;
    const auto fail = [&](const std::string& why) -> void* {
        *error = why;
        delete tune;
        return nullptr;
    };
    if ((tune->Settings = new_fluid_settings()) == nullptr)
        return fail("FluidSynth could not be set up");
    fluid_settings_setnum(tune->Settings, "synth.sample-rate", rate);
    if ((tune->Synth = new_fluid_synth(tune->Settings)) == nullptr)
        return fail("FluidSynth could not be set up");
    int loaded = 0;
    const std::string list = fonts != nullptr ? fonts : "";
    for (std::size_t from = 0; from <= list.size();) {
        const std::size_t to = std::min(list.find(';', from), list.size());
        const std::string font = list.substr(from, to - from);
        if (!font.empty() && fluid_synth_sfload(tune->Synth, font.c_str(), 1) != FLUID_FAILED)
            ++loaded;
        from = to + 1;
    }
    if (loaded == 0)
        return fail(list.empty() ? "no General MIDI sound font was found" : "no sound font of " + list + " loads");
    if ((tune->Player = new_fluid_player(tune->Synth)) == nullptr || fluid_player_add(tune->Player, file) != FLUID_OK)
        return fail(std::string(file) + ": not a MIDI file FluidSynth can play");
    fluid_synth_set_gain(tune->Synth, static_cast<float>(kFullVolumeGain));
    fluid_player_set_loop(tune->Player, loop ? -1 : 1);
    if (fluid_player_play(tune->Player) != FLUID_OK)
        return fail(std::string(file) + ": FluidSynth would not play it");
    return tune;
}

bool Render(void* tune, std::int16_t* stereo, int frames)
{
    auto* t = static_cast<TTune*>(tune);
    if (fluid_synth_write_s16(t->Synth, frames, stereo, 0, 2, stereo, 1, 2) != FLUID_OK)
        return false;
    return fluid_player_get_status(t->Player) == FLUID_PLAYER_PLAYING;
}

void Close(void* tune)
{
    delete static_cast<TTune*>(tune);
}

}  // namespace

extern "C" __attribute__((visibility("default"))) const zandrel::TMidiEntry* ZandrelMidi()
{
    static const zandrel::TMidiEntry entry{zandrel::kMidiAbi, &Open, &Render, &Close};
    return &entry;
}
