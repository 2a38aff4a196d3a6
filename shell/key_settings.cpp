/*
 * Loads and saves the key map file inside a folder: a missing or unusable file yields the default
 * map, and saving goes through an atomic write.
 */
#include "shell/key_settings.h"

#include <filesystem>

#include "club/atomic_file.h"

namespace zandrel {

TKeyMap LoadKeySettings(const std::string& folder, std::ostream& errors)
{
    const std::filesystem::path path = std::filesystem::path(folder) / kKeysFileName;
    std::error_code ec;
    if (!std::filesystem::exists(path, ec))
        return DefaultKeyMap();
    std::string text;
    std::string error;
    TKeyMap map = DefaultKeyMap();
    // A path that exists but is not a regular file, such as a folder, is reported as unreadable
    // instead of being parsed.
    if (!std::filesystem::is_regular_file(path, ec) || !ReadWholeFile(path, text))
        error = "cannot be read";
    else if (ReadKeysText(text, map, error))
        return map;
    errors << "zandrel: " << path.string() << ": " << error << "; the game's own keys are used\n";
    return DefaultKeyMap();
}

bool SaveKeySettings(const std::string& folder, const TKeyMap& map, std::string* error)
{
    return WriteFileAtomically(std::filesystem::path(folder) / kKeysFileName, BuildKeysText(map), error);
}

}  // namespace zandrel
