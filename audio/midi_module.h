#pragma once
// What the audio module and the MIDI module (zandrel-midi.so, built from audio/midi/) share. The MIDI
// module synthesises a General MIDI file through FluidSynth, which brings a long chain of libraries (glib,
// libinstpatch, libsndfile, JACK, readline...); the shipped tune is a rendered stream, so the audio module
// loads it only when a MIDI file is to be played (a copy of the game without the stream), from its own
// folder.
#include <cstdint>
#include <string>

namespace zandrel {

struct TMidiEntry {
    int Abi = 0;
    // Loads `file` with the sound fonts `fonts` (paths separated by ';', each loaded in turn) for stereo
    // 16-bit output at `rate`, repeating forever when `loop`. Null, with the reason in `error`, when the
    // file or no font can be loaded.
    void* (*Open)(const char* file, const char* fonts, int rate, bool loop, std::string* error) = nullptr;
    // Writes the next `frames` frames; false once the tune has ended (the frames are written anyway).
    bool (*Render)(void* tune, std::int16_t* stereo, int frames) = nullptr;
    void (*Close)(void* tune) = nullptr;
};

inline constexpr int kMidiAbi = 1;
inline constexpr const char* kMidiModule = "zandrel-midi.so";
inline constexpr const char* kMidiEntry = "ZandrelMidi";

}  // namespace zandrel

// The module's one exported symbol (named by kMidiEntry).
extern "C" const zandrel::TMidiEntry* ZandrelMidi();
