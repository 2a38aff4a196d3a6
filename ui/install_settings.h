#pragma once
// Where the game finds its club: the service directory, the three request services, the picture store
// (which also takes a member's new photo) and the User-Agent the services accept. The built-in values (enciphered in
// the program) point at the local club server that `make run` starts; an optional settings file beside the program
// overrides any of them, so a club can run its own servers without rebuilding the game.

#include <string>
#include <string_view>
#include <vector>

namespace zandrel {

// The settings file, looked for in the program directory. UTF-8 text of "key = value" lines; blank lines
// and lines starting with "#" or ";" are ignored. Keys: directory_url, account_url, records_url,
// stats_url, pictures_url, client_tag. The keys of the former FTP photo server (photo_host, photo_port,
// photo_user, photo_password, photo_folder) are skipped with a note: photos now go to pictures_url.
inline constexpr std::string_view kInstallSettingsFileName = "zandrel-settings.ini";

struct TInstallSettings {
    // Every address is kept enciphered, as the options file and the service directory hold them;
    // decipher with the key named before use.
    std::string ServiceDirectory;  // ServiceKey
    std::string AccountEndpoint;   // AccountKey
    std::string RecordsEndpoint;   // ServiceKey
    std::string StatsEndpoint;     // ServiceKey
    std::string AvatarBase;        // AccountKey; a member's picture is AvatarBase + nick + ".jpg"
    // Plain values (Windows-1251 bytes).
    std::string ClientTag;  // the User-Agent of every service request
};

// The values built into the program.
TInstallSettings BuiltInInstallSettings();

// The built-in User-Agent; the club server accepts it unless told otherwise.
std::string BuiltInClientTag();

// Applies the "key = value" lines of a settings text (UTF-8) over `base`. Each line that cannot be used
// (an unknown key, a retired key, a line without "=", an address that is not http:// or
// https://) is skipped and described in `problems`, so a typo never silently points the game elsewhere.
TInstallSettings ApplyInstallSettings(TInstallSettings base, std::string_view utf8Text,
                                      std::vector<std::string>* problems = nullptr);

// The built-in values overridden by kInstallSettingsFileName in `programDir` (ending in "/"), when that
// file exists. What cannot be used (see ApplyInstallSettings; also a file that cannot be read) goes to
// `problems`, or to the standard error output when no `problems` is given.
TInstallSettings LoadInstallSettings(const std::string& programDir, std::vector<std::string>* problems = nullptr);

}  // namespace zandrel
