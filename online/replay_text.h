#pragma once
// A replay as it travels in a form field: base64url without padding (A-Z a-z 0-9 - _), so no character of
// it needs percent-encoding and a 16 KiB body carries about 12 KB of replay.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace zandrel {

std::string ReplayToText(std::span<const std::uint8_t> bytes);

// The bytes, or std::nullopt for any text ReplayToText does not write (a foreign character, padding, a
// length no encoding has, unused bits that are not zero): each replay has exactly one text.
std::optional<std::vector<std::uint8_t>> ReplayFromText(std::string_view text);

}  // namespace zandrel
