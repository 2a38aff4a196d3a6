// The program's side of the output: the functions of mixer.h and music.h forward to the audio module,
// loaded by the first opening. Until then, and when it cannot be loaded, the output is simply closed:
// opening fails with the reason in AudioError(), every other call does nothing.
#include "audio/mixer.h"
#include "audio/music.h"
#include "audio/output_module.h"
#include "module/program_module.h"

namespace zandrel {

namespace {

const void* AcceptOutput(void* symbol)
{
    using Entry = const TAudioOutputEntry* (*)();
    const TAudioOutputEntry* e = reinterpret_cast<Entry>(symbol)();
    return e && e->Abi == kAudioOutputAbi ? e : nullptr;
}

constexpr TProgramModule kOutputModule{kAudioOutputModule, kAudioOutputEntry, "the audio module", &AcceptOutput};

struct TLoader {
    const TAudioOutputEntry* Entry = nullptr;
    std::string File;   // empty: the program's folders are searched
    std::string Error;  // why the module could not be loaded
};

TLoader& Loader()
{
    static TLoader loader;
    return loader;
}

const TAudioOutputEntry* Module()
{
    return Loader().Entry;
}

}  // namespace

bool SetAudioModuleFile(const std::string& file)
{
    TLoader& l = Loader();
    if (l.Entry && l.Entry->AudioOutputOpen())
        return false;
    l.File = file;
    l.Entry = nullptr;  // a module already loaded stays mapped; the next opening loads by the new choice
    l.Error.clear();
    return true;
}

bool OpenAudioOutput()
{
    TLoader& l = Loader();
    if (!l.Entry) {
        const TModuleLoad load =
            l.File.empty() ? LoadProgramModule(kOutputModule) : LoadModuleFile(kOutputModule, l.File);
        if (!load.Table) {
            l.Error = load.Error;
            return false;
        }
        l.Entry = static_cast<const TAudioOutputEntry*>(load.Table);
        l.Error.clear();
    }
    return l.Entry->OpenAudioOutput();
}

void CloseAudioOutput()
{
    if (const auto* m = Module())
        m->CloseAudioOutput();
}

bool AudioOutputOpen()
{
    const auto* m = Module();
    return m && m->AudioOutputOpen();
}

std::string AudioError()
{
    const auto* m = Module();
    return m ? m->AudioError() : Loader().Error;
}

bool RestOutputWhenSilent(int afterSilentMs)
{
    const auto* m = Module();
    return m && m->RestOutputWhenSilent(afterSilentMs);
}

bool WakeAudioOutput()
{
    const auto* m = Module();
    return m && m->WakeAudioOutput();
}

bool AudioOutputResting()
{
    const auto* m = Module();
    return m && m->AudioOutputResting();
}

bool PlayEffect(const void* data, std::size_t size, bool wait)
{
    const auto* m = Module();
    return m && m->PlayEffect(data, size, wait);
}

bool EffectPlaying()
{
    const auto* m = Module();
    return m && m->EffectPlaying();
}

int EffectLengthMs()
{
    const auto* m = Module();
    return m ? m->EffectLengthMs() : 0;
}

void StopEffect()
{
    if (const auto* m = Module())
        m->StopEffect();
}

bool SetClickSound(const void* data, std::size_t size)
{
    const auto* m = Module();
    return m && m->SetClickSound(data, size);
}

bool PlayClick()
{
    const auto* m = Module();
    return m && m->PlayClick();
}

bool ClickPlaying()
{
    const auto* m = Module();
    return m && m->ClickPlaying();
}

std::string ActiveSoundFont()
{
    const auto* m = Module();
    return m ? m->ActiveSoundFont() : std::string();
}

bool PlayMusicFile(const std::string& path, bool loop)
{
    const auto* m = Module();
    return m && m->PlayMusicFile(path, loop);
}

void StopMusic()
{
    if (const auto* m = Module())
        m->StopMusic();
}

bool MusicActive()
{
    const auto* m = Module();
    return m && m->MusicActive();
}

void ReleaseMusic()
{
    if (const auto* m = Module())
        m->ReleaseMusic();
}

void SetMixedHook(TMixedHook hook, void* data)
{
    if (const auto* m = Module())
        m->SetMixedHook(hook, data);
}

}  // namespace zandrel
