#pragma once
// The program's audio output: short effects decoded from WAV images in memory and the move click.
//
// One effect channel: a new effect replaces the one still playing, as the game expects of its effects.
// The move click has a few channels of its own, so clicks in quick succession overlap instead of cutting
// each other, and effects and clicks never cut one another. The tune (music.h) plays beside both.
// All functions are for one thread (the program's GUI thread); the mixing runs on SDL's audio thread.
#include <cstddef>
#include <string>

namespace zandrel {

// The output format every sound is converted to.
inline constexpr int kOutputFrequency = 44100;
inline constexpr int kOutputChannels = 2;

// Opens the default output device (the one SDL_AUDIODRIVER and the system choose) at 44.1 kHz, 16-bit
// stereo. False when no device could be opened; AudioError() then says why, and every play call below
// does nothing. Opening an output that is already open succeeds without reopening it.
bool OpenAudioOutput();
// Stops every sound, frees the decoded sounds and closes the device. Safe when nothing is open.
void CloseAudioOutput();
bool AudioOutputOpen();
std::string AudioError();

// While nothing plays, the output rests: the device is closed, so no audio thread runs and the program
// sleeps (SDL's own pause only stops the mixing; its thread goes on handing silence to the system every
// buffer). Once the output has been found silent for `afterSilentMs` (counted from the first call that
// found it so), this closes the device; true when the output rests afterwards. Playing anything (below or
// in music.h) opens the device again first, in a few milliseconds; the decoded click and effect are kept.
inline constexpr int kRestAfterSilentMs = 750;
bool RestOutputWhenSilent(int afterSilentMs = kRestAfterSilentMs);
// Opens the device of a resting output again; false when it cannot (AudioError() says why).
bool WakeAudioOutput();
bool AudioOutputResting();

// Decodes the WAV image (data, size) and plays it on the effect channel, cutting any effect still
// playing. With wait true it returns when the sound has ended (the calling thread is blocked; a GUI
// caller uses wait false and EffectPlaying() to keep its window alive). False when the output is closed
// or the bytes are not a WAV image SDL can read; nothing plays then.
bool PlayEffect(const void* data, std::size_t size, bool wait);
bool EffectPlaying();
// Length of the effect now on the effect channel, in milliseconds (0 when none was played).
int EffectLengthMs();
void StopEffect();

// Decodes the click once (the image need not outlive the call); PlayClick() then plays it. False on a closed output
// or unreadable bytes, which leaves the click silent.
bool SetClickSound(const void* data, std::size_t size);
// Plays the click on a free click channel; when all are busy, the oldest click gives way.
bool PlayClick();
bool ClickPlaying();

}  // namespace zandrel
