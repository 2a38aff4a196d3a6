// The output lives in a module loaded by the first opening; a module that cannot be loaded must leave the
// program exactly where a device that cannot be opened does.
#include "audio/output_module.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "audio/mixer.h"
#include "audio/music.h"
#include "audio/wav_image.h"

namespace zandrel {
namespace {

TEST(AudioModule, WhatIsNotTheModuleLeavesAClosedOutputThatSaysWhy)
{
    const auto folder = std::filesystem::temp_directory_path() / ("zandrel-audio-module-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    const std::string text = (folder / "zandrel-audio.so").string();
    std::ofstream(text) << "not a library\n";
    const std::string tune = (folder / "tune.mid").string();
    {
        const auto midi = test::MakeMidi(4, 200);
        std::ofstream(tune, std::ios::binary).write(reinterpret_cast<const char*>(midi.data()), midi.size());
    }
    const auto wav = test::LevelWav(100, 3000);

    struct Case {
        std::string File;
        std::string Said;  // part of the reason
    };
    const Case cases[] = {
        {(folder / "missing" / "zandrel-audio.so").string(), "missing/zandrel-audio.so"},
        {text, text},
        {"libc.so.6", "libc.so.6: not the audio module"},  // a library without the entry
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(SetAudioModuleFile(c.File));
        EXPECT_FALSE(OpenAudioOutput()) << c.File;
        EXPECT_NE(AudioError().find(c.Said), std::string::npos) << c.File << ": " << AudioError();
        EXPECT_FALSE(AudioOutputOpen());
        EXPECT_FALSE(PlayEffect(wav.data(), wav.size(), true));
        EXPECT_FALSE(SetClickSound(wav.data(), wav.size()));
        EXPECT_FALSE(PlayClick());
        EXPECT_FALSE(PlayMusicFile(tune, true));
        EXPECT_FALSE(MusicActive());
        EXPECT_FALSE(RestOutputWhenSilent(0));
        CloseAudioOutput();
    }

    // The program's own module, found again once the choice is back to the search.
    ASSERT_TRUE(SetAudioModuleFile(""));
    ASSERT_TRUE(OpenAudioOutput()) << AudioError();
    EXPECT_TRUE(AudioError().empty()) << AudioError();
    EXPECT_FALSE(SetAudioModuleFile(text)) << "the module of an open output was let go";
    EXPECT_TRUE(PlayEffect(wav.data(), wav.size(), true));
    CloseAudioOutput();
    std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace zandrel
