#pragma once
// The menu tune: a General MIDI file played through a sound font on the output of mixer.h.
//
// SDL_mixer on Debian renders MIDI with FluidSynth (its built-in Timidity would need a timidity.cfg with
// GUS patches, which we do not install). FluidSynth needs a General MIDI sound font: the installation
// script brings timgm6mb-soundfont (6 MB), which registers itself as the system's "default-GM" font.
// Debian's SDL_mixer finds /usr/share/sounds/sf3/default-GM.sf3 by itself; we still name the font
// explicitly (the first readable candidate), so a machine whose font registered only the sf2 name, or
// carries it under its own name, plays too. SDL_SOUNDFONTS, when set, has the last word.
#include <string>
#include <string_view>
#include <vector>

namespace zandrel {

// Where General MIDI sound fonts are looked for, best first.
std::vector<std::string> SoundFontCandidates();
// The first candidate under `root` (a path prefix, "" for the real file system) that is a readable file;
// empty when there is none.
std::string FindSoundFont(std::string_view root = "");
// The sound font the output uses, or empty when none was found or SDL_SOUNDFONTS decides.
std::string ActiveSoundFont();

// Starts the MIDI file from the beginning; with loop true it repeats until stopped. Each start loads
// the file and the sound font afresh (tens of milliseconds). False when the output is closed or the file
// cannot be read or rendered (not MIDI, no sound font): nothing plays then.
bool PlayMusicFile(const std::string& path, bool loop);
void StopMusic();
bool MusicActive();
// Frees the loaded tune (before its file is deleted, and when the output closes).
void ReleaseMusic();

}  // namespace zandrel
