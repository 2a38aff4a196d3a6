#pragma once
// The menu tune on the output of mixer.h: the same tune rendered at build time (kRenderedTuneName: an Ogg
// Vorbis stream unpacked into a WAV file of the output's format, looping by its sampler chunk), which costs
// neither a sound font's memory nor the synthesis, nor even decoding, or, where no rendered tune is shipped,
// a General MIDI file played live through a sound font.
//
// MIDI is synthesised with FluidSynth, set up as SDL_mixer set it up when the game played through it, in a
// module of its own that only a MIDI tune loads. FluidSynth needs a General MIDI sound font: the
// installation script brings timgm6mb-soundfont (6 MB), which registers itself as the system's
// "default-GM" font; the first readable candidate below is used, and SDL_SOUNDFONTS (a list separated by
// ';', as SDL_mixer read it), when set, has the last word.
#include <string>
#include <string_view>
#include <vector>

namespace zandrel {

// The rendered tune's file name, in the folder of the files the game ships.
inline constexpr char kRenderedTuneName[] = "MidiSong.wav";

// Where General MIDI sound fonts are looked for, best first.
std::vector<std::string> SoundFontCandidates();
// The first candidate under `root` (a path prefix, "" for the real file system) that is a readable file;
// empty when there is none.
std::string FindSoundFont(std::string_view root = "");
// The sound font the output uses, or empty when none was found or SDL_SOUNDFONTS decides.
std::string ActiveSoundFont();

// Starts the MIDI file, Ogg Vorbis stream or WAV file from the beginning; with loop true it repeats until
// stopped (a stream from its LOOPSTART/LOOPEND tags, a WAV file by its sampler chunk's first loop, when
// they have them). A WAV file must hold 16-bit PCM of the output's rate and channels. Each start loads
// the file afresh (a MIDI file with its sound font, tens of milliseconds). False when the output is closed or the file
// cannot be read or rendered (neither MIDI, Ogg nor such a WAV file; no sound font): nothing plays then, and SDL's
// error string says why.
bool PlayMusicFile(const std::string& path, bool loop);
void StopMusic();
bool MusicActive();
// Frees the loaded tune (before its file is deleted, and when the output closes).
void ReleaseMusic();

}  // namespace zandrel
