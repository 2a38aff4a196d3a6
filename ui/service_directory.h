#pragma once
// The service directory: a remote text of "key", one separator character, "value", "#" ... from which the
// game learns its current server addresses, a start-up announcement and two download links. These are
// the look-up rules over the text; net/directory_fetch.h fetches it. A fetch that failed is passed as
// std::nullopt, so every rule also says what a failed fetch means.

#include <optional>
#include <string>
#include <string_view>

namespace zandrel {

// The directory's keys.
inline constexpr std::string_view kDirectoryRecordsKey = "DEVedezPatt";
inline constexpr std::string_view kDirectoryPauseKey = "DEVedezPause";
inline constexpr std::string_view kDirectoryStatsKey = "StatPath";
inline constexpr std::string_view kDirectoryAccountKey = "AccPath";
inline constexpr std::string_view kDirectoryNewsKey = "NewsZandrel3.0";
inline constexpr std::string_view kDirectoryStoreLinkKey = "Google_Play_Link_Zandrel";
inline constexpr std::string_view kDirectoryApkLinkKey = "DownLoad_Link_Zandrel";

// The two results of FetchServicePath that are not an address.
inline constexpr std::string_view kServicePathOld = "old";
inline constexpr std::string_view kServicePathPause = "pause";

struct TAnnouncement {
    bool Show = false;
    std::string Line1;  // UTF-8, shown as they come
    std::string Line2;
    std::string Link;
};

// What the start-up fetch sets.
struct TDirectoryNews {
    TAnnouncement Announcement;
    std::string ApkLink;    // UTF-8
    std::string StoreLink;  // UTF-8
};

// The value of `key` (UTF-8 text): it starts one character after the key's first occurrence and runs to
// the next "#", the first control character (a line break among them) or the end of the text.
// std::nullopt when the key is not in the text.
std::optional<std::string_view> DirectoryValue(std::string_view text, std::string_view key);

// "old", "pause" or the records address as the directory holds it (enciphered, Windows-1251). A value
// that is empty counts as "old": an empty address must not replace one that works.
std::string ServicePathFrom(const std::optional<std::string_view>& text);

// The statistics and account addresses as the directory holds them (enciphered, Windows-1251), or empty
// when the fetch failed or the key is missing.
std::string StatPathFrom(const std::optional<std::string_view>& text);
std::string AccountPathFrom(const std::optional<std::string_view>& text);

// Empties both links; then, when the fetch succeeded, takes the links and the announcement from the
// text. After a failed fetch the announcement is left as it was.
void ApplyAnnouncement(const std::optional<std::string_view>& text, TDirectoryNews& news);

// The body of the directory read as UTF-8: a malformed sequence becomes U+FFFD, so that a directory
// saved in another encoding still gives readable keys and never an invalid string.
std::string DirectoryTextFromBody(std::string_view body);

}  // namespace zandrel
