#pragma once
// The game's sound effects, the move click and the menu tune, with the Sound and Music switches of the
// Options menu. Everything here runs on the GUI thread; the mixing itself happens in zaudio.
#include <QByteArray>
#include <QList>
#include <QPixmap>
#include <QString>

#include <functional>

#include "ui/texts.h"

class QAction;
class QWidget;

namespace zandrel {

// Program-wide switches, loaded and saved with the options. Both start switched on.
extern bool SoundOn;
extern bool MusicOn;

// Shown by the caller when InitAudio fails (English only; the text lives in the text table).
inline constexpr const char* kAudioInitErrorText = kAudioInitError;

// Opens the default output at 44.1 kHz and keeps the "WavClck" data ready for the move click.
// Call once when the main window is created. False when no output could be opened: the caller shows
// kAudioInitErrorText and the game goes on; every call below then stays silent and returns
// at once.
bool InitAudio();

// Stops everything and closes the output (the main window's destruction).
void ShutdownAudio();

// Plays the WAV resource `name` ("WavClck", "WavDing", ...). Nothing happens when `enabled` is false
// (callers pass SoundOn, or true for the sounds that ignore the switch) or the resource is missing.
// wait false: returns at once; a newer effect replaces one still playing.
// wait true: returns when the sound has ended. Meanwhile the window keeps painting, but the program's
// timers and the user's input stand still (input is delivered afterwards), so the game waits for it.
void PlayResourceSound(const QString& name, bool wait, bool enabled);

// The click after a sideways move. Plays whatever SoundOn says, on channels of its own: it never cuts
// an effect and an effect never cuts it.
void PlayMoveClick();

// The menu tune. PrepareMusic writes "MidiSong" to "temp03_13.mid" in the system's temporary folder
// (a file of ours already there is reused) and shows "I can not create the file of the music!" in the
// given language (0 English, 1 Russian) over `parent` when it cannot. True when the file is ready.
bool PrepareMusic(QWidget* parent, int language);
QString MusicFilePath();  // empty until PrepareMusic has made the file ready
// The tune rendered at build time (kRenderedTuneName in ShippedDir), or empty when the game has none.
QString RenderedTunePath();
// Starts (from the beginning, looping) or stops the tune; does nothing when the music file is missing.
// It plays the rendered tune when there is one (it sounds the same without synthesising), else the
// music file.
void SetMusicPlaying(bool on);
bool MusicPlaying();
// Stops the tune and deletes the music file (the main window closes).
void DeleteMusicFile();

// The body of TMainWindow::OnMusicTimer: when MusicOn, the tune has stopped and the title screen or the main
// menu is shown, the tune starts again; a silent output is let rest. False when the timer has nothing
// left to do until a sound starts (the music is off and the output rests).
bool MusicTimerTick(bool titleShown, bool menuShown);
// Called whenever an effect, a click or the tune starts (the music timer's restart); empty: none.
void SetSoundStartedHook(std::function<void()> hook);

// The Options menu items. `imageList4` is the main window's image list of option pictures (0 sound on,
// 1 music on, 4 sound off, 5 music off); a shorter list leaves the item's picture blank.
// The Update functions set the item's picture and its caption ("+ Sound" or "   Sound", in the given
// language); UpdateMusicItem also starts or stops the tune to match MusicOn.
void UpdateSoundItem(QAction* oSound, int language, const QList<QPixmap>& imageList4);
void UpdateMusicItem(QAction* oMusik, int language, const QList<QPixmap>& imageList4);
// The music item's picture and caption alone, leaving the tune as it is.
void ShowMusicItem(QAction* oMusik, int language, const QList<QPixmap>& imageList4);
// F7 and F8: flip the switch, then update the item.
void OnSoundClicked(QAction* oSound, int language, const QList<QPixmap>& imageList4);
void OnMusicClicked(QAction* oMusik, int language, const QList<QPixmap>& imageList4);

// The two captions alone, for re-setting them after a language switch.
QString SoundItemCaption(int language);
QString MusicItemCaption(int language);

// Where the WAV and MIDI bytes come from: the program's resources (ResourceData) unless replaced, which
// tests do to play sounds of known length. An empty function restores the resources.
using TSoundSource = std::function<QByteArray(const QString& name)>;
void SetSoundSource(TSoundSource source);

}  // namespace zandrel
