// The tune on the mixer of mixer.cpp: a WAV file of the output's own format, copied from the file as it
// plays and looping by its sampler chunk; an Ogg Vorbis stream decoded with libvorbisfile, looping between
// its LOOPSTART and LOOPEND tags sample-exactly; or a MIDI file synthesised by the MIDI module, which is
// loaded only for it. Each is written into each buffer before the effects, as SDL_mixer did.
#include "audio/music.h"

#include <SDL.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>
#define OV_EXCLUDE_STATIC_CALLBACKS
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "audio/midi_module.h"
#include "audio/mixer.h"
#include "audio/sdl/output.h"
#include "audio/vorbis_loop.h"

namespace zandrel {
namespace {

// Bytes decoded or synthesised per step: one device buffer of 16-bit stereo.
constexpr int kStepBytes = 1024 * 2 * kOutputChannels;
// A tune that gives nothing this many steps in a row has ended (a broken stream never hangs the mixing).
constexpr int kMaxEmptySteps = 10;

// What a WAV tune reads from its file at a time: a read every third of a second, not one per buffer.
constexpr int kWavReadBytes = 64 * 1024;

enum class TTuneKind { Unknown, Midi, Ogg, Wav };

// SDL_mixer took any file named .mid for MIDI and then played silence; only a real MIDI file (or one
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
    if (h.compare(0, 4, "RIFF") == 0 && h.compare(8, 4, "WAVE") == 0)
        return TTuneKind::Wav;
    return TTuneKind::Unknown;
}

// The MIDI module, from this module's own folder; loaded once, kept.
const TMidiEntry* MidiModule(std::string& error)
{
    static const TMidiEntry* loaded = nullptr;
    if (loaded != nullptr)
        return loaded;
    Dl_info self{};
    if (dladdr(reinterpret_cast<void*>(&MidiModule), &self) == 0 || self.dli_fname == nullptr) {
        error = "the audio module's folder is unknown";
        return nullptr;
    }
    std::string file = self.dli_fname;
    file = file.substr(0, file.rfind('/') + 1) + kMidiModule;
    void* handle = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
        const char* why = dlerror();
        error = why != nullptr ? why : file + ": cannot be loaded";
        return nullptr;
    }
    using Entry = const TMidiEntry* (*)();
    const auto entry = reinterpret_cast<Entry>(dlsym(handle, kMidiEntry));
    const TMidiEntry* e = entry != nullptr ? entry() : nullptr;
    if (e == nullptr || e->Abi != kMidiAbi) {
        error = file + ": not the MIDI module of this build of the game";
        dlclose(handle);
        return nullptr;
    }
    loaded = e;  // FluidSynth's libraries stay (glib cannot be unloaded anyway)
    return loaded;
}

// One playing tune; what the mixing reads and changes, under the device lock.
class TTune {
public:
    virtual ~TTune() = default;
    // Like SDL_mixer's decoders: bytes handed out from what was decoded before, or 0 after decoding the
    // next step; `done` once nothing more will come, negative on an error.
    virtual int Some(Uint8* out, int len, bool& done) = 0;
};

class TOggTune final : public TTune {
public:
    ~TOggTune() override
    {
        if (FStream != nullptr)
            SDL_FreeAudioStream(FStream);
        if (FOpen)
            ov_clear(&FFile);
    }

    bool Open(const std::string& path, bool loop)
    {
        if (ov_fopen(path.c_str(), &FFile) != 0)
            return false;
        FOpen = true;
        const vorbis_info* info = ov_info(&FFile, -1);
        if (info == nullptr)
            return false;
        FChannels = info->channels;
        FStream = SDL_NewAudioStream(AUDIO_S16SYS, static_cast<Uint8>(info->channels), static_cast<int>(info->rate),
                                     AUDIO_S16SYS, kOutputChannels, kOutputFrequency);
        if (FStream == nullptr)
            return false;
        FLoop = loop;
        if (loop)
            ReadLoopTags();
        return true;
    }

    int Some(Uint8* out, int len, bool& done) override
    {
        const int filled = SDL_AudioStreamGet(FStream, out, len);
        if (filled != 0)
            return filled;
        if (FEnded) {
            done = true;
            return 0;
        }
        char buffer[kStepBytes];
        int section = 0;
        long amount = ov_read(&FFile, buffer, sizeof buffer, SDL_BYTEORDER == SDL_BIG_ENDIAN ? 1 : 0, 2, 1, &section);
        if (amount < 0)
            return -1;
        bool looped = false;
        const ogg_int64_t at = ov_pcm_tell(&FFile);
        if (FLoopEnd > 0 && at >= FLoopEnd) {
            // Cut what was decoded beyond the loop's end and go on from its start, sample-exactly.
            amount -= static_cast<long>((at - FLoopEnd) * FChannels * 2);
            if (ov_pcm_seek(&FFile, FLoopStart) != 0)
                return -1;
            looped = true;
        }
        if (amount > 0) {
            if (SDL_AudioStreamPut(FStream, buffer, static_cast<int>(amount)) < 0)
                return -1;
        } else if (!looped) {
            if (FLoop) {
                if (ov_pcm_seek(&FFile, 0) != 0)
                    return -1;
            } else {
                FEnded = true;
                SDL_AudioStreamFlush(FStream);
            }
        }
        return 0;
    }

private:
    // Without a usable pair of loop tags, the stream loops whole.
    void ReadLoopTags()
    {
        ogg_int64_t start = 0, end = 0;
        if (VorbisLoopTags(FFile, start, end)) {
            FLoopStart = start;
            FLoopEnd = end;
        }
    }

    OggVorbis_File FFile{};
    bool FOpen = false;
    int FChannels = 2;
    SDL_AudioStream* FStream = nullptr;
    bool FLoop = false;
    bool FEnded = false;
    ogg_int64_t FLoopStart = 0;
    ogg_int64_t FLoopEnd = -1;  // no loop points: a looping stream starts again from its beginning
};

// 16-bit PCM in the output's own rate and channels, handed to the mixing as it is in the file: nothing to
// decode or convert, and only a small buffer held. With a loop asked for, it repeats the sampler chunk's
// first loop (its end frame included), else the whole file.
class TWavTune final : public TTune {
public:
    ~TWavTune() override
    {
        if (FFile >= 0)
            ::close(FFile);
    }

    // False with the reason in `error`.
    bool Open(const std::string& path, bool loop, std::string& error)
    {
        FFile = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        if (FFile < 0) {
            error = path + ": cannot be read";
            return false;
        }
        unsigned char head[12];
        if (!ReadAt(0, head, sizeof head)) {
            error = path + ": not a WAV file";
            return false;
        }
        bool format = false;
        std::int64_t loopStart = -1, loopEnd = -1;
        std::int64_t at = 12;
        unsigned char chunk[8];
        while (ReadAt(at, chunk, sizeof chunk)) {
            const std::string id(reinterpret_cast<const char*>(chunk), 4);
            const std::uint32_t size = Le(chunk + 4, 4);
            const std::int64_t body = at + 8;
            if (id == "fmt ") {
                unsigned char f[16];
                if (size < sizeof f || !ReadAt(body, f, sizeof f)) {
                    error = path + ": its format cannot be read";
                    return false;
                }
                if (Le(f, 2) != 1 || Le(f + 2, 2) != kOutputChannels ||
                    Le(f + 4, 4) != static_cast<std::uint32_t>(kOutputFrequency) || Le(f + 14, 2) != 16) {
                    error = path + ": not 16-bit PCM of the output's rate and channels";
                    return false;
                }
                format = true;
            } else if (id == "smpl") {
                unsigned char l[36 + 24];
                if (size >= sizeof l && ReadAt(body, l, sizeof l) && Le(l + 28, 4) > 0) {
                    loopStart = Le(l + 36 + 8, 4);
                    loopEnd = static_cast<std::int64_t>(Le(l + 36 + 12, 4)) + 1;
                }
            } else if (id == "data") {
                FData = body;
                FDataBytes = size;
            }
            at = body + size + (size & 1);  // chunks are padded to even lengths
        }
        if (!format || FData < 0) {
            error = path + ": not a WAV file with sound";
            return false;
        }
        // What the file really holds, in whole frames.
        const std::int64_t fileBytes = ::lseek(FFile, 0, SEEK_END);
        FDataBytes = std::max<std::int64_t>(0, std::min(FDataBytes, fileBytes - FData));
        FDataBytes -= FDataBytes % kFrameBytes;
        FLoop = loop;
        FEnd = FDataBytes;
        if (loop && loopStart >= 0 && loopStart < loopEnd && loopEnd * kFrameBytes <= FDataBytes) {
            FLoopFrom = loopStart * kFrameBytes;
            FEnd = loopEnd * kFrameBytes;
        }
        ::posix_fadvise(FFile, FData, FDataBytes, POSIX_FADV_SEQUENTIAL);
        return true;
    }

    int Some(Uint8* out, int len, bool& done) override
    {
        if (FPos == FBuffer.size()) {
            if (FAt >= FEnd) {
                if (!FLoop || FLoopFrom >= FEnd) {
                    done = true;
                    return 0;
                }
                FAt = FLoopFrom;
            }
            FBuffer.resize(static_cast<std::size_t>(std::min<std::int64_t>(kWavReadBytes, FEnd - FAt)));
            const ssize_t got = ::pread(FFile, FBuffer.data(), FBuffer.size(), FData + FAt);
            if (got < 0)
                return -1;
            // A file cut short since it was opened ends where it now ends.
            FBuffer.resize(static_cast<std::size_t>(got - got % kFrameBytes));
            if (FBuffer.empty())
                FEnd = FAt;
            FAt += static_cast<std::int64_t>(FBuffer.size());
            FPos = 0;
            if (FBuffer.empty())
                return 0;
        }
        const int n = std::min(len, static_cast<int>(FBuffer.size() - FPos));
        std::memcpy(out, FBuffer.data() + FPos, static_cast<std::size_t>(n));
        FPos += static_cast<std::size_t>(n);
        return n;
    }

private:
    static constexpr int kFrameBytes = 2 * kOutputChannels;

    static std::uint32_t Le(const unsigned char* p, int bytes)
    {
        std::uint32_t v = 0;
        for (int i = bytes - 1; i >= 0; --i)
            v = (v << 8) | p[i];
        return v;
    }

    bool ReadAt(std::int64_t at, unsigned char* into, std::size_t n) const
    {
        return ::pread(FFile, into, n, at) == static_cast<ssize_t>(n);
    }

    int FFile = -1;
    std::int64_t FData = -1;  // where the samples start in the file
    std::int64_t FDataBytes = 0;
    bool FLoop = false;
    std::int64_t FLoopFrom = 0;  // in bytes from the first sample
    std::int64_t FEnd = 0;       // where a pass ends (the loop's end when looping), in bytes
    std::int64_t FAt = 0;        // the next byte to read
    std::vector<Uint8> FBuffer;
    std::size_t FPos = 0;
};

class TMidiTune final : public TTune {
public:
    TMidiTune(const TMidiEntry* module, void* tune) : FModule(module), FTune(tune) {}
    ~TMidiTune() override { FModule->Close(FTune); }

    int Some(Uint8* out, int len, bool& done) override
    {
        if (FPos == FBuffer.size()) {
            if (FEnded) {
                done = true;
                return 0;
            }
            FBuffer.resize(kStepBytes);
            FEnded = !FModule->Render(FTune, reinterpret_cast<std::int16_t*>(FBuffer.data()),
                                      kStepBytes / (2 * kOutputChannels));
            FPos = 0;
        }
        const int n = std::min(len, static_cast<int>(FBuffer.size() - FPos));
        std::memcpy(out, FBuffer.data() + FPos, static_cast<std::size_t>(n));
        FPos += static_cast<std::size_t>(n);
        return n;
    }

private:
    const TMidiEntry* FModule;
    void* FTune;
    std::vector<Uint8> FBuffer;
    std::size_t FPos = 0;
    bool FEnded = false;
};

struct TMusicState {
    std::unique_ptr<TTune> Tune;  // set and cleared with the mixing held
    bool Sounding = false;        // read and cleared by the mixing
    std::string SoundFont;
    bool SoundFontChosen = false;
};

// Never destroyed, like the mixer's state: the audio thread reads it until the device is closed, also
// while a process that ends by exit() destroys its statics.
TMusicState& State()
{
    static TMusicState& state = *new TMusicState;
    return state;
}

// The sound fonts FluidSynth loads: the user's own (SDL_SOUNDFONTS, as SDL_mixer read it), else the first
// General MIDI font found.
std::string SoundFonts()
{
    TMusicState& s = State();
    const char* fromUser = std::getenv("SDL_SOUNDFONTS");
    if (fromUser != nullptr && *fromUser != '\0')
        return fromUser;
    if (!s.SoundFontChosen) {
        s.SoundFontChosen = true;
        s.SoundFont = FindSoundFont();
    }
    return s.SoundFont;
}

}  // namespace

namespace output {

void MixTune(Uint8* stream, int len)
{
    TMusicState& s = State();
    if (!s.Tune || !s.Sounding)
        return;
    int empty = 0;
    bool done = false;
    while (len > 0 && !done) {
        const int got = s.Tune->Some(stream, len, done);
        if (got < 0)
            break;
        if (got == 0) {
            done = done || ++empty > kMaxEmptySteps;
            continue;
        }
        empty = 0;
        stream += got;
        len -= got;
    }
    if (done || len > 0)
        s.Sounding = false;  // ended, or failed: the tune is halted as SDL_mixer halted it
}

bool TuneSounding()
{
    const TMusicState& s = State();
    return s.Tune && s.Sounding;
}

}  // namespace output

std::string ActiveSoundFont()
{
    const char* fromUser = std::getenv("SDL_SOUNDFONTS");
    return fromUser != nullptr && *fromUser != '\0' ? std::string() : State().SoundFont;
}

bool PlayMusicFile(const std::string& path, bool loop)
{
    TMusicState& s = State();
    if (!AudioOutputOpen() || path.empty())
        return false;
    // Every start loads the tune afresh: the only way back to its first bar for a MIDI tune, whose
    // synthesizer carries the notes still sounding.
    ReleaseMusic();
    std::unique_ptr<TTune> tune;
    switch (KindOf(path)) {
    case TTuneKind::Unknown: return false;
    case TTuneKind::Ogg: {
        auto ogg = std::make_unique<TOggTune>();
        if (!ogg->Open(path, loop)) {
            SDL_SetError("%s: not an Ogg Vorbis stream that can be played", path.c_str());
            return false;
        }
        tune = std::move(ogg);
        break;
    }
    case TTuneKind::Wav: {
        auto wav = std::make_unique<TWavTune>();
        std::string error;
        if (!wav->Open(path, loop, error)) {
            SDL_SetError("%s", error.c_str());
            return false;
        }
        tune = std::move(wav);
        break;
    }
    case TTuneKind::Midi: {
        std::string error;
        const TMidiEntry* module = MidiModule(error);
        void* midi = module != nullptr
                         ? module->Open(path.c_str(), SoundFonts().c_str(), kOutputFrequency, loop, &error)
                         : nullptr;
        if (midi == nullptr) {
            SDL_SetError("%s", error.c_str());
            return false;
        }
        tune = std::make_unique<TMidiTune>(module, midi);
        break;
    }
    }
    if (!WakeAudioOutput())
        return false;
    output::TMixingHeld held;
    s.Tune = std::move(tune);
    s.Sounding = true;
    return true;
}

void StopMusic()
{
    output::TMixingHeld held;
    State().Sounding = false;
}

bool MusicActive()
{
    if (!AudioOutputOpen())
        return false;
    output::TMixingHeld held;
    return output::TuneSounding();
}

void ReleaseMusic()
{
    TMusicState& s = State();
    std::unique_ptr<TTune> gone;
    {
        output::TMixingHeld held;
        gone = std::move(s.Tune);
        s.Sounding = false;
    }
}

}  // namespace zandrel
