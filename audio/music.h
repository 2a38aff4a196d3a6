#pragma once
// The menu tune on the output of mixer.h: a General MIDI file played live through a sound font, or the
// same tune rendered at build time into an Ogg Vorbis stream (kRenderedTuneName), which loops by the loop
// tags it carries and costs neither the sound font's memory nor the synthesis.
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

// The rendered tune's file name, in the folder of the files the game ships.
inline constexpr char kRenderedTuneName[] = "MidiSong.ogg";

// Where General MIDI sound fonts are looked for, best first.
std::vector<std::string> SoundFontCandidates();
// The first candidate under `root` (a path prefix, "" for the real file system) that is a readable file;
// empty when there is none.
std::string FindSoundFont(std::string_view root = "");
// The sound font the output uses, or empty when none was found or SDL_SOUNDFONTS decides.
std::string ActiveSoundFont();

// Starts the MIDI file or Ogg Vorbis stream from the beginning; with loop true it repeats until stopped
// (a stream from its LOOPSTART/LOOPEND tags when it has them). Each start loads the file afresh (a MIDI
// file with its sound font, tens of milliseconds). False when the output is closed or the file cannot
// be read or rendered (neither MIDI nor Ogg, no sound font): nothing plays then.
bool PlayMusicFile(const std::string& path, bool loop);
void StopMusic();
bool MusicActive();
// Frees the loaded tune (before its file is deleted, and when the output closes).
void ReleaseMusic();

}  // namespace zandrel
