#include "audio/music.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "audio/mixer.h"

namespace zandrel {
namespace {

struct TMusicState {
    Mix_Music* Music = nullptr;
    std::string SoundFont;
    bool SoundFontChosen = false;
};

TMusicState& State()
{
    static TMusicState state;
    return state;
}

// Tells SDL_mixer which sound font to render with, once, before the first tune is loaded.
void ChooseSoundFont()
{
    TMusicState& s = State();
    if (s.SoundFontChosen)
        return;
    s.SoundFontChosen = true;
    const char* fromUser = std::getenv("SDL_SOUNDFONTS");
    if (fromUser != nullptr && *fromUser != '\0')
        return;  // the user's own choice; SDL_mixer reads it itself
    s.SoundFont = FindSoundFont();
    if (!s.SoundFont.empty())
        Mix_SetSoundFonts(s.SoundFont.c_str());
}

enum class TTuneKind { Unknown, Midi, Ogg };

// SDL_mixer takes any file named .mid for MIDI and then plays silence; only a real MIDI file (or one
// wrapped in RIFF as RMID) or an Ogg stream counts as playable.
TTuneKind KindOf(const std::string& path)
{
    char head[12] = {};
    std::ifstream f(path, std::ios::binary);
    if (!f.read(head, sizeof head))
        return TTuneKind::Unknown;
    const std::string h(head, sizeof head);
    if (h.compare(0, 4, "MThd") == 0 || (h.compare(0, 4, "RIFF") == 0 && h.compare(8, 4, "RMID") == 0))
        return TTuneKind::Midi;
    if (h.compare(0, 4, "OggS") == 0)
        return TTuneKind::Ogg;
    return TTuneKind::Unknown;
}

}  // namespace

std::string ActiveSoundFont()
{
    return State().SoundFont;
}

bool PlayMusicFile(const std::string& path, bool loop)
{
    TMusicState& s = State();
    if (!AudioOutputOpen() || path.empty())
        return false;
    // SDL_mixer 2.6 cannot seek a FluidSynth tune, and playing a stopped one resumes it in mid-bar with
    // the held notes gone. A fresh load is the only way back to the first bar.
    ReleaseMusic();
    const TTuneKind kind = KindOf(path);
    if (kind == TTuneKind::Unknown)
        return false;
    if (kind == TTuneKind::Midi)
        ChooseSoundFont();
    // Loading builds the decoder for the open device's rate.
    if (!WakeAudioOutput())
        return false;
    s.Music = Mix_LoadMUS(path.c_str());
    if (s.Music == nullptr)
        return false;
    return Mix_PlayMusic(s.Music, loop ? -1 : 1) == 0;
}

void StopMusic()
{
    if (AudioOutputOpen())
        Mix_HaltMusic();
}

bool MusicActive()
{
    return AudioOutputOpen() && Mix_PlayingMusic() != 0 && Mix_PausedMusic() == 0;
}

void ReleaseMusic()
{
    TMusicState& s = State();
    if (s.Music != nullptr) {
        Mix_HaltMusic();
        Mix_FreeMusic(s.Music);
    }
    s.Music = nullptr;
}

}  // namespace zandrel
