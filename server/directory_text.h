#pragma once
// The service directory the game fetches at start: the addresses of this club's services, enciphered
// with the game's codec, the world top ten pause marker, the announcement and the two download links.

#include <cstdint>
#include <string>
#include <vector>

namespace zandrel {

struct TDirectorySettings {
    std::string AccountUrl;  // plain addresses
    std::string RecordsUrl;
    std::string StatsUrl;
    std::uint16_t ServiceKey = 0;
    std::uint16_t AccountKey = 0;
    bool RecordsPaused = false;
    bool NewsShow = false;
    std::string NewsLine1;  // UTF-8
    std::string NewsLine2;
    std::string NewsLink;
    std::string StoreLink;
    std::string ApkLink;
};

// The texts that cannot go into the directory: each value runs to the next "#" and each key is found
// wherever it first occurs, so a setting holding a "#" or a key would cut or hijack the values.
std::vector<std::string> DirectorySettingsProblems(const TDirectorySettings& settings);

// The directory text (UTF-8), one key per line.
std::string DirectoryText(const TDirectorySettings& settings);

}  // namespace zandrel
