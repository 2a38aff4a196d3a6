#pragma once
// Sounds made inside the tests: WAV images of known length and level, and small MIDI tunes.
#include <cmath>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace zandrel::test {

inline void PutLe(std::vector<unsigned char>& out, std::uint32_t v, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out.push_back(static_cast<unsigned char>((v >> (8 * i)) & 0xFF));
}

inline void PutBe(std::vector<unsigned char>& out, std::uint32_t v, int bytes)
{
    for (int i = bytes - 1; i >= 0; --i)
        out.push_back(static_cast<unsigned char>((v >> (8 * i)) & 0xFF));
}

// A 16-bit PCM WAV image of interleaved samples.
inline std::vector<unsigned char> MakeWav(const std::vector<std::int16_t>& samples, int channels = 2,
                                          int frequency = 44100)
{
    std::vector<unsigned char> out;
    const std::uint32_t dataBytes = static_cast<std::uint32_t>(samples.size() * 2);
    out.insert(out.end(), {'R', 'I', 'F', 'F'});
    PutLe(out, 36 + dataBytes, 4);
    out.insert(out.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    PutLe(out, 16, 4);
    PutLe(out, 1, 2);  // PCM
    PutLe(out, static_cast<std::uint32_t>(channels), 2);
    PutLe(out, static_cast<std::uint32_t>(frequency), 4);
    PutLe(out, static_cast<std::uint32_t>(frequency * channels * 2), 4);
    PutLe(out, static_cast<std::uint32_t>(channels * 2), 2);
    PutLe(out, 16, 2);
    out.insert(out.end(), {'d', 'a', 't', 'a'});
    PutLe(out, dataBytes, 4);
    for (std::int16_t s : samples)
        PutLe(out, static_cast<std::uint16_t>(s), 2);
    return out;
}

// A stereo 44.1 kHz WAV holding one constant level: mixed sounds add up, so the level on the output tells
// which sounds were playing at each moment.
inline std::vector<unsigned char> LevelWav(int ms, std::int16_t level)
{
    return MakeWav(std::vector<std::int16_t>(static_cast<std::size_t>(44100) * ms / 1000 * 2, level));
}

// A stereo 44.1 kHz sine tone.
inline std::vector<unsigned char> ToneWav(int ms, double hz, int amplitude)
{
    const std::size_t frames = static_cast<std::size_t>(44100) * ms / 1000;
    std::vector<std::int16_t> samples;
    samples.reserve(frames * 2);
    for (std::size_t i = 0; i < frames; ++i) {
        const auto v = static_cast<std::int16_t>(amplitude * std::sin(2 * M_PI * hz * i / 44100.0));
        samples.push_back(v);
        samples.push_back(v);
    }
    return MakeWav(samples);
}

// A format-0 MIDI file at 120 beats per minute: an organ (it holds its notes, so a note sounds for its
// whole length) playing the given notes back to back; each is {key, milliseconds}, key 0 a rest.
inline std::vector<unsigned char> MakeMidiNotes(const std::vector<std::pair<int, int>>& notes)
{
    const int ticksPerQuarter = 480;  // a quarter lasts 500 ms at the default tempo
    std::vector<unsigned char> track;
    auto delta = [&track](std::uint32_t v) {
        unsigned char buf[4];
        int n = 0;
        buf[n++] = v & 0x7F;
        while ((v >>= 7) != 0)
            buf[n++] = static_cast<unsigned char>(0x80 | (v & 0x7F));
        while (n > 0)
            track.push_back(buf[--n]);
    };
    delta(0);
    track.insert(track.end(), {0xC0, 19});  // church organ
    std::uint32_t pending = 0;              // ticks of rest before the next event
    for (const auto& [key, ms] : notes) {
        const auto ticks = static_cast<std::uint32_t>(ms * ticksPerQuarter / 500);
        if (key == 0) {
            pending += ticks;
            continue;
        }
        delta(pending);
        track.insert(track.end(), {0x90, static_cast<unsigned char>(key), 110});
        delta(ticks);
        track.insert(track.end(), {0x80, static_cast<unsigned char>(key), 0});
        pending = 0;
    }
    delta(pending);
    track.insert(track.end(), {0xFF, 0x2F, 0x00});

    std::vector<unsigned char> out = {'M', 'T', 'h', 'd'};
    PutBe(out, 6, 4);
    PutBe(out, 0, 2);
    PutBe(out, 1, 2);
    PutBe(out, ticksPerQuarter, 2);
    out.insert(out.end(), {'M', 'T', 'r', 'k'});
    PutBe(out, static_cast<std::uint32_t>(track.size()), 4);
    out.insert(out.end(), track.begin(), track.end());
    return out;
}

// `notes` notes of `noteMs` each, back to back, never silent in between.
inline std::vector<unsigned char> MakeMidi(int notes, int noteMs)
{
    std::vector<std::pair<int, int>> seq;
    for (int i = 0; i < notes; ++i)
        seq.push_back({60 + (i * 4) % 12, noteMs});
    return MakeMidiNotes(seq);
}

}  // namespace zandrel::test
