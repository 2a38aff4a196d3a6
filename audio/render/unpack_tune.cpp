// Unpacks the rendered tune's Ogg Vorbis stream, at build time, into the 16-bit stereo WAV file the game
// plays: the samples the game's decoder would produce, so it sounds exactly the same, but playing it only
// copies them (decoding the stream was most of the audio thread's time while the menu shows).
//
//   unpack_tune <in.ogg> <out.wav>
//
// The stream repeats from its LOOPSTART tag to its LOOPEND tag. The file holds the samples up to the loop's
// end, as the player cut them, and names its loop in a sampler ("smpl") chunk. Decoding on from a seek may
// not give the very samples of decoding straight through, so the second pass is decoded as the player did
// (after its seek back); where it differs from the first, the file holds both passes and loops over the
// second.
#define OV_EXCLUDE_STATIC_CALLBACKS
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "audio/vorbis_loop.h"

namespace {

constexpr int kRate = 44100;
constexpr int kChannels = 2;
constexpr int kFrameBytes = 2 * kChannels;
// What the player asked of the decoder at a time.
constexpr int kStepBytes = 1024 * kFrameBytes;

int Fail(const std::string& what)
{
    std::fprintf(stderr, "unpack_tune: %s\n", what.c_str());
    return 1;
}

// Decodes from the present place up to frame `end` (exclusive) into `out`.
bool DecodeUpTo(OggVorbis_File& f, ogg_int64_t end, std::vector<char>& out)
{
    char buffer[kStepBytes];
    for (;;) {
        int section = 0;
        long amount = ov_read(&f, buffer, sizeof buffer, 0, 2, 1, &section);
        if (amount < 0)
            return false;
        if (amount == 0)
            return true;
        const ogg_int64_t at = ov_pcm_tell(&f);
        if (at >= end)
            amount -= static_cast<long>((at - end) * kFrameBytes);
        if (amount > 0)
            out.insert(out.end(), buffer, buffer + amount);
        if (at >= end)
            return true;
    }
}

void Put(std::vector<char>& out, std::uint32_t v, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

void PutTag(std::vector<char>& out, const char* tag)
{
    out.insert(out.end(), tag, tag + 4);
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 3)
        return Fail("usage: unpack_tune <in.ogg> <out.wav>");
    OggVorbis_File f{};
    if (ov_fopen(argv[1], &f) != 0)
        return Fail(std::string(argv[1]) + ": not an Ogg Vorbis stream");
    const vorbis_info* info = ov_info(&f, -1);
    if (info == nullptr || info->channels != kChannels || info->rate != kRate) {
        ov_clear(&f);
        return Fail(std::string(argv[1]) + ": not 44.1 kHz stereo");
    }
    ogg_int64_t loopStart = 0, loopEnd = 0;
    const bool looped = zandrel::VorbisLoopTags(f, loopStart, loopEnd);
    if (!looped)
        loopEnd = ov_pcm_total(&f, -1);
    std::vector<char> samples;
    if (loopEnd <= 0 || !DecodeUpTo(f, loopEnd, samples)) {
        ov_clear(&f);
        return Fail(std::string(argv[1]) + ": cannot be decoded");
    }
    // The second pass, decoded on from the seek the player made.
    std::vector<char> again;
    if (ov_pcm_seek(&f, loopStart) != 0 || !DecodeUpTo(f, loopEnd, again)) {
        ov_clear(&f);
        return Fail(std::string(argv[1]) + ": cannot seek to its loop");
    }
    ov_clear(&f);
    std::uint32_t firstLoopFrame = static_cast<std::uint32_t>(loopStart);
    const std::size_t from = static_cast<std::size_t>(loopStart) * kFrameBytes;
    if (again.size() != samples.size() - from || !std::equal(again.begin(), again.end(), samples.begin() + from)) {
        firstLoopFrame = static_cast<std::uint32_t>(samples.size() / kFrameBytes);
        samples.insert(samples.end(), again.begin(), again.end());
        std::fprintf(stderr, "unpack_tune: the pass after the seek differs; both passes kept\n");
    }
    const auto frames = static_cast<std::uint32_t>(samples.size() / kFrameBytes);

    std::vector<char> head;
    PutTag(head, "RIFF");
    Put(head, 0, 4);  // filled in below
    PutTag(head, "WAVE");
    PutTag(head, "fmt ");
    Put(head, 16, 4);
    Put(head, 1, 2);  // PCM
    Put(head, kChannels, 2);
    Put(head, kRate, 4);
    Put(head, kRate * kFrameBytes, 4);
    Put(head, kFrameBytes, 2);
    Put(head, 16, 2);
    if (looped) {
        // A sampler chunk with one forward loop; its end is the loop's last frame, included.
        PutTag(head, "smpl");
        Put(head, 36 + 24, 4);
        Put(head, 0, 4);                   // manufacturer
        Put(head, 0, 4);                   // product
        Put(head, 1000000000 / kRate, 4);  // sample period, ns
        Put(head, 60, 4);                  // MIDI unity note
        Put(head, 0, 4);                   // pitch fraction
        Put(head, 0, 4);                   // SMPTE format
        Put(head, 0, 4);                   // SMPTE offset
        Put(head, 1, 4);                   // loops
        Put(head, 0, 4);                   // sampler data
        Put(head, 0, 4);                   // cue point id
        Put(head, 0, 4);                   // forward
        Put(head, firstLoopFrame, 4);
        Put(head, frames - 1, 4);
        Put(head, 0, 4);  // fraction
        Put(head, 0, 4);  // endlessly
    }
    PutTag(head, "data");
    Put(head, static_cast<std::uint32_t>(samples.size()), 4);
    const auto riff = static_cast<std::uint32_t>(head.size() - 8 + samples.size());
    for (int i = 0; i < 4; ++i)
        head[4 + i] = static_cast<char>((riff >> (8 * i)) & 0xFF);

    const std::string temporary = std::string(argv[2]) + ".part";
    std::FILE* out = std::fopen(temporary.c_str(), "wb");
    if (out == nullptr)
        return Fail(temporary + ": cannot be written");
    const bool written = std::fwrite(head.data(), 1, head.size(), out) == head.size() &&
                         std::fwrite(samples.data(), 1, samples.size(), out) == samples.size();
    if (std::fclose(out) != 0 || !written || std::rename(temporary.c_str(), argv[2]) != 0) {
        std::remove(temporary.c_str());
        return Fail(std::string(argv[2]) + ": cannot be written");
    }
    std::printf("unpack_tune: %u frames, loop %u..%u\n", frames, looped ? firstLoopFrame : 0, frames);
    return 0;
}
