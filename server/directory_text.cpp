/*
 * Builds the service directory text from its settings and lists the settings that would break that
 * text. DirectorySettingsProblems checks each text setting for a "#", a line break or any
 * directory key, and checks the three addresses for non-ASCII bytes. DirectoryText writes each key
 * as "key=value#" on a line of its own, enciphers the addresses with EncipherText, and writes the
 * news entry as a flag followed by three "#"-ended texts. DirectoryText escapes nothing, so a
 * setting the check reports reaches the text as it stands.
 */
#include "server/directory_text.h"

#include "ui/codec.h"
#include "ui/service_directory.h"
#include "ui/text8.h"

namespace zandrel {

namespace {

// These are all seven keys DirectoryText writes. A value containing one of them could be read as
// that key's entry.
constexpr std::string_view kKeys[] = {kDirectoryAccountKey, kDirectoryStatsKey, kDirectoryRecordsKey,
                                      kDirectoryPauseKey,   kDirectoryNewsKey,  kDirectoryStoreLinkKey,
                                      kDirectoryApkLinkKey};

// For example, key "k" and value "v" give "k=v#\n".
std::string Entry(std::string_view key, const std::string& value)
{
    return std::string(key) + "=" + value + "#\n";
}

}  // namespace

std::vector<std::string> DirectorySettingsProblems(const TDirectorySettings& s)
{
    std::vector<std::string> problems;
    // Each readable name is paired with a pointer to its field, so the loop can pick out the
    // addresses by pointer identity.
    const std::pair<const char*, const std::string*> texts[] = {
        {"account address", &s.AccountUrl}, {"records address", &s.RecordsUrl}, {"statistics address", &s.StatsUrl},
        {"news_line1", &s.NewsLine1},       {"news_line2", &s.NewsLine2},       {"news_link", &s.NewsLink},
        {"store_link", &s.StoreLink},       {"apk_link", &s.ApkLink},
    };
    for (const auto& [name, text] : texts) {
        if (text->find('#') != std::string::npos)
            problems.push_back(std::string(name) + " holds \"#\", which ends a directory value");
        // Only the addresses are enciphered byte for byte, which relies on ASCII being the same in
        // Windows-1251 and UTF-8.
        if (text == &s.AccountUrl || text == &s.RecordsUrl || text == &s.StatsUrl)
            for (const char c : *text)
                if (static_cast<unsigned char>(c) >= 0x80) {
                    problems.push_back(std::string(name) + " must be plain ASCII (percent-encode the rest)");
                    // One report per address is enough. This break leaves only the byte loop, so
                    // the line-break and key checks still run.
                    break;
                }
        if (text->find('\n') != std::string::npos || text->find('\r') != std::string::npos)
            problems.push_back(std::string(name) + " holds a line break");
        // Each key found adds its own report, so a news line holding two keys yields two reports.
        for (const std::string_view key : kKeys)
            if (text->find(key) != std::string::npos)
                problems.push_back(std::string(name) + " holds the directory key " + std::string(key));
    }
    // An empty list means every setting can go into the directory.
    return problems;
}

std::string DirectoryText(const TDirectorySettings& s)
{
    // The addresses are ASCII, so their Windows-1251 bytes are the UTF-8 text itself.
    std::string text = Entry(kDirectoryAccountKey, EncipherText(s.AccountUrl, s.AccountKey));
    // Statistics and records share ServiceKey, while the account address has its own AccountKey.
    text += Entry(kDirectoryStatsKey, EncipherText(s.StatsUrl, s.ServiceKey));
    text += Entry(kDirectoryRecordsKey, EncipherText(s.RecordsUrl, s.ServiceKey));
    // A running top ten writes no pause entry at all, rather than a "0".
    if (s.RecordsPaused)
        text += Entry(kDirectoryPauseKey, "1");
    // The three texts follow the flag's "#" directly: a line break there would begin the first text.
    text += std::string(kDirectoryNewsKey) + "=" + (s.NewsShow ? "Y" : "N") + "#" + s.NewsLine1 + "#" + s.NewsLine2 +
            "#" + s.NewsLink + "#\n";
    // Both download links go in as plain text, unlike the addresses.
    text += Entry(kDirectoryStoreLinkKey, s.StoreLink);
    text += Entry(kDirectoryApkLinkKey, s.ApkLink);
    return text;
}

}  // namespace zandrel
