// Renders a General MIDI tune once, at build time, the way the mixer's FluidSynth renders it live, and
// stores it as an Ogg Vorbis stream whose loop tags make it repeat as the live tune repeats.
//
//   render_tune <sound font> <tune.mid> <out.ogg> [<out.raw>]
//
// The settings are the ones SDL_mixer 2.6 gives FluidSynth: all defaults (reverb, chorus, polyphony,
// interpolation) but the output rate, and the gain it sets for full music volume (1.2).
//
// Live, FluidSynth's player loops by itself, and whatever the last bar leaves sounding (release tails,
// reverb) goes on into the first bar of the next pass; the very first pass starts from silence. So the
// stream holds the first pass and then the start of the second, and loops from a seam a little into the
// second pass back to the same place in the first: every repeat then begins with the tail, as live. The
// seam is put where the two passes agree best, after the tail has died away, so nothing can be heard at
// the jump. The optional raw file gets the rendered samples before encoding (16-bit stereo), to compare.
#include <fluidsynth.h>
#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr int kRate = 44100;
constexpr double kMixerGain = 1.2;  // SDL_mixer at MIX_MAX_VOLUME
constexpr int kBlockFrames = 64;    // FluidSynth's own block: its player reacts at this step
constexpr long kMaxFrames = 30L * 60 * kRate;
// Where the seam may go, from the start of a pass: the tail carried over from the previous pass is gone
// after about half a second.
constexpr long kSeamFrom = kRate;
constexpr long kSeamTo = 7 * kRate / 2;
constexpr long kSeamWindow = kRate / 200;  // frames each side of the seam that must agree
constexpr float kQuality = 0.6f;           // about 190 kbit/s: no difference a listener could hear from the synth

int Fail(const std::string& what)
{
    std::fprintf(stderr, "render_tune: %s\n", what.c_str());
    return 1;
}

struct TRender {
    std::vector<short> Samples;  // interleaved stereo: the first pass and the start of the second
    long Pass = -1;              // frames of one pass: where the player went back to the first bar
    long LoopStart = -1;         // the seam in the first pass
    long LoopEnd = -1;           // the same place in the second pass
};

// The seam: the frame t in [kSeamFrom, kSeamTo) where first and second pass differ least around t.
long FindSeam(const std::vector<short>& s, long pass)
{
    std::vector<double> cumulative(1, 0.0);  // squared differences, summed from kSeamFrom - kSeamWindow
    for (long t = kSeamFrom - kSeamWindow; t < kSeamTo + kSeamWindow; ++t) {
        double d = 0;
        for (int c = 0; c < 2; ++c) {
            const double diff = double(s[2 * t + c]) - s[2 * (pass + t) + c];
            d += diff * diff;
        }
        cumulative.push_back(cumulative.back() + d);
    }
    long best = kSeamFrom;
    double bestSum = -1;
    for (long t = kSeamFrom; t < kSeamTo; ++t) {
        const long at = t - (kSeamFrom - kSeamWindow);
        const double sum = cumulative[at + kSeamWindow] - cumulative[at - kSeamWindow];
        if (bestSum < 0 || sum < bestSum) {
            bestSum = sum;
            best = t;
        }
    }
    return best;
}

bool Render(const char* font, const char* tune, TRender& out, std::string& error)
{
    fluid_settings_t* settings = new_fluid_settings();
    fluid_settings_setnum(settings, "synth.sample-rate", kRate);
    fluid_synth_t* synth = new_fluid_synth(settings);
    fluid_player_t* player = nullptr;
    bool ok = false;
    if (synth == nullptr)
        error = "FluidSynth could not make a synthesizer";
    else if (fluid_synth_sfload(synth, font, 1) == FLUID_FAILED)
        error = std::string("cannot load the sound font ") + font;
    else if ((player = new_fluid_player(synth)) == nullptr || fluid_player_add(player, tune) != FLUID_OK)
        error = std::string("cannot load the tune ") + tune;
    else {
        fluid_synth_set_gain(synth, static_cast<float>(kMixerGain));
        fluid_player_set_loop(player, -1);
        fluid_player_play(player);
        short block[2 * kBlockFrames];
        int lastTick = -1;
        long frames = 0;
        while ((out.Pass < 0 || frames < out.Pass + kSeamTo + kSeamWindow) && frames < kMaxFrames) {
            fluid_synth_write_s16(synth, kBlockFrames, block, 0, 2, block, 1, 2);
            const int tick = fluid_player_get_current_tick(player);
            if (tick < lastTick && out.Pass < 0)  // the player went back to the first bar in this block
                out.Pass = frames;
            lastTick = tick;
            out.Samples.insert(out.Samples.end(), block, block + 2 * kBlockFrames);
            frames += kBlockFrames;
        }
        ok = out.Pass >= kSeamTo + kSeamWindow && frames >= out.Pass + kSeamTo + kSeamWindow;
        if (ok) {
            out.LoopStart = FindSeam(out.Samples, out.Pass);
            out.LoopEnd = out.Pass + out.LoopStart;
            out.Samples.resize(2 * static_cast<std::size_t>(out.LoopEnd));
        } else {
            error = "the tune is shorter than 4 seconds or did not loop within 30 minutes";
        }
    }
    if (player != nullptr)
        delete_fluid_player(player);
    if (synth != nullptr)
        delete_fluid_synth(synth);
    delete_fluid_settings(settings);
    return ok;
}

bool WriteAll(std::FILE* f, const void* data, std::size_t size)
{
    return std::fwrite(data, 1, size, f) == size;
}

bool Encode(const TRender& r, const char* path, std::string& error)
{
    std::FILE* f = std::fopen(path, "wb");
    if (f == nullptr) {
        error = std::string("cannot write ") + path;
        return false;
    }
    vorbis_info vi;
    vorbis_info_init(&vi);
    if (vorbis_encode_init_vbr(&vi, 2, kRate, kQuality) != 0) {
        error = "the Vorbis encoder refused its settings";
        std::fclose(f);
        return false;
    }
    vorbis_comment vc;
    vorbis_comment_init(&vc);
    vorbis_comment_add_tag(&vc, "TITLE", "Zandrel menu tune");
    vorbis_comment_add_tag(&vc, "LOOPSTART", std::to_string(r.LoopStart).c_str());
    vorbis_comment_add_tag(&vc, "LOOPEND", std::to_string(r.LoopEnd).c_str());
    vorbis_dsp_state vd;
    vorbis_block vb;
    vorbis_analysis_init(&vd, &vi);
    vorbis_block_init(&vd, &vb);
    ogg_stream_state os;
    ogg_stream_init(&os, 0x5a616e64);  // any serial number; a fixed one keeps the build reproducible
    ogg_page og;
    ogg_packet op, header, comments, codebooks;
    vorbis_analysis_headerout(&vd, &vc, &header, &comments, &codebooks);
    ogg_stream_packetin(&os, &header);
    ogg_stream_packetin(&os, &comments);
    ogg_stream_packetin(&os, &codebooks);
    bool ok = true;
    while (ok && ogg_stream_flush(&os, &og) != 0)
        ok = WriteAll(f, og.header, og.header_len) && WriteAll(f, og.body, og.body_len);

    const long total = static_cast<long>(r.Samples.size() / 2);
    constexpr long kChunk = 4096;
    bool eos = false;
    for (long at = 0; ok && !eos; at += kChunk) {
        const long n = at < total ? std::min(kChunk, total - at) : 0;
        if (n > 0) {
            float** buffer = vorbis_analysis_buffer(&vd, static_cast<int>(n));
            for (long i = 0; i < n; ++i) {
                buffer[0][i] = r.Samples[2 * (at + i)] / 32768.0f;
                buffer[1][i] = r.Samples[2 * (at + i) + 1] / 32768.0f;
            }
        }
        vorbis_analysis_wrote(&vd, static_cast<int>(n));  // 0 ends the stream
        while (ok && vorbis_analysis_blockout(&vd, &vb) == 1) {
            vorbis_analysis(&vb, nullptr);
            vorbis_bitrate_addblock(&vb);
            while (ok && vorbis_bitrate_flushpacket(&vd, &op) != 0) {
                ogg_stream_packetin(&os, &op);
                while (ok && ogg_stream_pageout(&os, &og) != 0) {
                    ok = WriteAll(f, og.header, og.header_len) && WriteAll(f, og.body, og.body_len);
                    eos = eos || ogg_page_eos(&og) != 0;
                }
            }
        }
        if (n == 0 && !eos) {  // the last page may still wait for a flush
            while (ok && ogg_stream_flush(&os, &og) != 0)
                ok = WriteAll(f, og.header, og.header_len) && WriteAll(f, og.body, og.body_len);
            eos = true;
        }
    }
    ogg_stream_clear(&os);
    vorbis_block_clear(&vb);
    vorbis_dsp_clear(&vd);
    vorbis_comment_clear(&vc);
    vorbis_info_clear(&vi);
    ok = (std::fclose(f) == 0) && ok;
    if (!ok)
        error = std::string("cannot write ") + path;
    return ok;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 4 && argc != 5)
        return Fail("usage: render_tune <sound font> <tune.mid> <out.ogg> [<out.raw>]");
    TRender r;
    std::string error;
    if (!Render(argv[1], argv[2], r, error))
        return Fail(error);
    if (argc == 5) {
        std::FILE* raw = std::fopen(argv[4], "wb");
        if (raw == nullptr || !WriteAll(raw, r.Samples.data(), r.Samples.size() * sizeof(short)) ||
            std::fclose(raw) != 0)
            return Fail(std::string("cannot write ") + argv[4]);
    }
    // A partial file must never look like a finished one to the build.
    const std::string temp = std::string(argv[3]) + ".part";
    if (!Encode(r, temp.c_str(), error))
        return Fail(error);
    if (std::rename(temp.c_str(), argv[3]) != 0)
        return Fail(std::string("cannot write ") + argv[3]);
    std::printf("render_tune: %s: a pass of %.3f s, looping from %.3f s back to %.3f s\n", argv[3],
                r.Pass / double(kRate), r.LoopEnd / double(kRate), r.LoopStart / double(kRate));
    return 0;
}
