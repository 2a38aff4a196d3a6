#pragma once
// The players' keys on disk: "Zandrel-keys.ini" beside the options file, which keeps its own twelve lines.

#include <ostream>
#include <string>

#include "game/key_map.h"

namespace zandrel {

// The keys kept in `folder` (ends in '/'). A missing file gives the game's own keys; a damaged one gives
// them too and says what was wrong on `errors`, so a player who edited the file by hand learns why.
TKeyMap LoadKeySettings(const std::string& folder, std::ostream& errors);

// Writes the keys atomically; false (with `error` set) when it cannot, the old file then stays.
bool SaveKeySettings(const std::string& folder, const TKeyMap& map, std::string* error = nullptr);

}  // namespace zandrel
