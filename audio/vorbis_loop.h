#pragma once
// The loop points of an Ogg Vorbis tune, read the same way by the build's unpacking of the tune and by the
// player of the stream, so the file the game ships loops where the stream did.

#include <vorbis/vorbisfile.h>

#include <cctype>
#include <cstdlib>
#include <string>

namespace zandrel {

// LOOPSTART and LOOPEND (or LOOPLENGTH) in frames, the end held to the stream's length; false without a
// usable pair.
inline bool VorbisLoopTags(OggVorbis_File& f, ogg_int64_t& start, ogg_int64_t& end)
{
    start = end = -1;
    const vorbis_comment* comments = ov_comment(&f, -1);
    if (comments == nullptr)
        return false;
    ogg_int64_t length = -1;
    for (int i = 0; i < comments->comments; ++i) {
        const std::string c(comments->user_comments[i], static_cast<std::size_t>(comments->comment_lengths[i]));
        const auto eq = c.find('=');
        if (eq == std::string::npos)
            continue;
        std::string key = c.substr(0, eq);
        for (char& ch : key)
            ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
        const ogg_int64_t value = std::strtoll(c.c_str() + eq + 1, nullptr, 10);
        if (key == "LOOPSTART")
            start = value;
        else if (key == "LOOPEND")
            end = value;
        else if (key == "LOOPLENGTH")
            length = value;
    }
    if (end < 0 && start >= 0 && length > 0)
        end = start + length;
    const ogg_int64_t total = ov_pcm_total(&f, -1);
    if (start < 0)
        return false;
    if (end <= 0 || (total > 0 && end > total))
        end = total;
    return start < end;
}

}  // namespace zandrel
