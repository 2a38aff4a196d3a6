/*
 * Looks for a sound font by trying a fixed list of paths in order under a given root, returning
 * the first that opens and holds at least one byte, or an empty string.
 */
#include "audio/music.h"

#include <fstream>

namespace zandrel {
namespace {

bool Readable(const std::string& path)
{
    std::ifstream f(path, std::ios::binary);
    // An empty file counts as unreadable, since peek hits end of file at once.
    return f.good() && f.peek() != std::ifstream::traits_type::eof();
}

}  // namespace

std::vector<std::string> SoundFontCandidates()
{
    return {
        "/usr/share/sounds/sf2/default-GM.sf2",  // the alternative every GM font package registers
        "/usr/share/sounds/sf3/default-GM.sf3",
        "/usr/share/sounds/sf2/TimGM6mb.sf2",  // what the installation script brings
        "/usr/share/sounds/sf2/FluidR3_GM.sf2",
    };
}

std::string FindSoundFont(std::string_view root)
{
    for (const std::string& candidate : SoundFontCandidates()) {
        // The root is prefixed as it stands, so an empty root tries the absolute paths themselves.
        const std::string path = std::string(root) + candidate;
        if (Readable(path))
            return path;
    }
    return {};
}

}  // namespace zandrel
