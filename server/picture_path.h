#pragma once
// Which member's picture a request target asks for. The raw target is used, not a parsed path: a nick
// may hold "?", which a client that does not percent-encode sends as it is.

#include <optional>
#include <string>
#include <string_view>

namespace zandrel {

// The nick of "<prefix><nick>.jpg" (percent-escapes decoded), or std::nullopt when the target is
// anything else or the name is no account nick (so it can never leave the pictures folder).
std::optional<std::string> PictureNick(std::string_view target, std::string_view prefix);

}  // namespace zandrel
