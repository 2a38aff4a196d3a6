/*
 * Builds the program's service settings from built-in enciphered endpoints and a client tag,
 * optionally overridden by a key=value text file in the program directory. ApplyInstallSettings
 * walks the lines and converts each value to code page 1251. Address values are enciphered with
 * the cipher key set for that entry, so they are held in the same form as the built-ins, while
 * plain keys are stored as given. Each bad line becomes a problem message carrying its line
 * number. LoadInstallSettings falls back to the built-ins when the file is absent or unreadable,
 * and either passes the problems to the caller or prints them to standard error.
 */
#include "ui/install_settings.h"

#include <cctype>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>

#include "ui/codec.h"
#include "ui/text8.h"

namespace zandrel {

namespace {

// The local club of `make run`: http://127.0.0.1:8717 with /directory, /account, /records, /stats and
// /pictures/. Enciphered with the key
// each address is deciphered with; the club server's own defaults match these.
constexpr std::string_view kDirectory = "yE6pI5m3+jObwoKr+WhkBwvpHfL/gP/XA1m7JTaH9C";  // ServiceKey
constexpr std::string_view kAccount = "DtzP9HeEcLq1tqrLmN3twQxGkrPjDx25a9J7ivH";       // AccountKey
constexpr std::string_view kRecords = "yE6pI5m3+jObwoKr+WhkBwvpHfL/gXOLpCAJLSC";       // ServiceKey
constexpr std::string_view kStats = "yE6pI5m3+jObwoKr+WhkBwvpHfL/gTeq8zmR";            // ServiceKey
constexpr std::string_view kPictures = "DtzP9HeEcLq1tqrLmN3twQxGkrPjD1H33HDeZ1TheD";   // AccountKey
constexpr std::string_view kClientTag = "A8cPn4o5qCT3RlG";                             // ServiceKey

// A string of only spaces, tabs, CR and LF trims to an empty view.
std::string_view Trim(std::string_view s)
{
    const auto first = s.find_first_not_of(" \t\r\n");
    if (first == std::string_view::npos)
        return {};
    const auto last = s.find_last_not_of(" \t\r\n");
    return s.substr(first, last - first + 1);
}

bool IsHttpUrl(std::string_view url)
{
    auto startsWith = [&](std::string_view prefix) {
        if (url.size() <= prefix.size())
            return false;
        for (std::size_t i = 0; i < prefix.size(); ++i)
            if (std::tolower(static_cast<unsigned char>(url[i])) != prefix[i])
                return false;
        return true;
    };
    return startsWith("http://") || startsWith("https://");
}

// Ties a file key to the settings member it fills and the cipher key its value is enciphered with.
struct AddressKey {
    std::string_view Name;
    std::string TInstallSettings::*Field;
    std::uint16_t Key;
};

constexpr AddressKey kAddressKeys[] = {
    {"directory_url", &TInstallSettings::ServiceDirectory, ServiceKey},
    {"account_url", &TInstallSettings::AccountEndpoint, AccountKey},
    {"records_url", &TInstallSettings::RecordsEndpoint, ServiceKey},
    {"stats_url", &TInstallSettings::StatsEndpoint, ServiceKey},
    {"pictures_url", &TInstallSettings::AvatarBase, AccountKey},
};

struct PlainKey {
    std::string_view Name;
    std::string TInstallSettings::*Field;
};

constexpr PlainKey kPlainKeys[] = {
    {"client_tag", &TInstallSettings::ClientTag},
};

// The FTP photo server's settings. A member's photo now goes to the club's picture store with the member's
// own password, so a shared photo account is no longer wanted anywhere.
constexpr std::string_view kRetiredKeys[] = {"photo_host", "photo_port", "photo_user", "photo_password",
                                             "photo_folder"};

}  // namespace

TInstallSettings BuiltInInstallSettings()
{
    TInstallSettings s;
    s.ServiceDirectory = kDirectory;
    s.AccountEndpoint = kAccount;
    s.RecordsEndpoint = kRecords;
    s.StatsEndpoint = kStats;
    s.AvatarBase = kPictures;
    s.ClientTag = BuiltInClientTag();
    return s;
}

// The client tag is held deciphered, while the endpoint members keep their enciphered form.
std::string BuiltInClientTag()
{
    return DecipherText(kClientTag, ServiceKey);
}

TInstallSettings ApplyInstallSettings(TInstallSettings base, std::string_view utf8Text,
                                      std::vector<std::string>* problems)
{
    auto problem = [&](int lineNo, const std::string& what) {
        if (problems)
            problems->push_back(std::string(kInstallSettingsFileName) + " line " + std::to_string(lineNo) + ": " +
                                what);
    };
    // A leading UTF-8 byte-order mark is dropped so the first key still matches.
    if (utf8Text.substr(0, 3) == "\xEF\xBB\xBF")
        utf8Text.remove_prefix(3);
    int lineNo = 0;
    while (!utf8Text.empty()) {
        ++lineNo;
        const auto end = utf8Text.find('\n');
        const std::string_view raw = utf8Text.substr(0, end);
        // A last line without a newline is taken whole. A CR from CRLF line endings is removed by
        // Trim.
        utf8Text.remove_prefix(end == std::string_view::npos ? utf8Text.size() : end + 1);
        const std::string_view line = Trim(raw);
        if (line.empty() || line.front() == '#' || line.front() == ';')
            continue;
        const auto eq = line.find('=');
        if (eq == std::string_view::npos) {
            problem(lineNo, "no \"=\" in the line");
            continue;
        }
        const std::string_view key = Trim(line.substr(0, eq));
        // The value is converted to code page 1251 before the URL check and encipherment, so the
        // settings hold 1251 text.
        const std::string value = Utf8ToCp1251(Trim(line.substr(eq + 1)));
        bool known = false;
        // When a key repeats, the later valid line wins. An address that fails the check leaves
        // the earlier or built-in value in place.
        for (const AddressKey& k : kAddressKeys) {
            if (key != k.Name)
                continue;
            known = true;
            if (IsHttpUrl(value))
                base.*k.Field = EncipherText(value, k.Key);
            else
                problem(lineNo, std::string(key) + " must be an http:// or https:// address");
        }
        for (const PlainKey& k : kPlainKeys) {
            if (key != k.Name)
                continue;
            known = true;
            base.*k.Field = value;
        }
        // Retired keys count as known and are reported, but their values are ignored.
        for (const std::string_view retired : kRetiredKeys) {
            if (key != retired)
                continue;
            known = true;
            problem(lineNo, std::string(key) + " is no longer used: photos are sent to pictures_url");
        }
        if (!known)
            problem(lineNo, "unknown key \"" + std::string(key) + "\"");
    }
    return base;
}

namespace {

TInstallSettings ReadInstallSettings(const std::string& programDir, std::vector<std::string>& problems)
{
    // programDir is joined with no separator added, so it must end with one.
    const std::string path = programDir + std::string(kInstallSettingsFileName);
    std::error_code ec;
    // An error while checking for the file counts as the file being absent.
    if (!std::filesystem::exists(path, ec))
        return BuiltInInstallSettings();  // an installation without the file uses the built-in club
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    if (in)
        text << in.rdbuf();
    // Both a failed open and a failed read report a problem and fall back to the built-ins.
    if (!in || in.bad()) {
        // the owner of a file that is there expects it to count, so say why it does not
        problems.push_back("cannot read " + path);
        return BuiltInInstallSettings();
    }
    return ApplyInstallSettings(BuiltInInstallSettings(), text.str(), &problems);
}

}  // namespace

TInstallSettings LoadInstallSettings(const std::string& programDir, std::vector<std::string>* problems)
{
    std::vector<std::string> found;
    // Problems are collected first so they can go to one place: the caller's list when given,
    // otherwise standard error.
    TInstallSettings settings = ReadInstallSettings(programDir, found);
    if (problems)
        problems->insert(problems->end(), found.begin(), found.end());
    else
        for (const std::string& p : found)
            std::cerr << "zandrel: " << p << '\n';
    return settings;
}

}  // namespace zandrel
