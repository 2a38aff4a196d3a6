/*
 * Converts between the options file's bytes and TOptionValues: reading splits off at most twelve
 * lines, decodes the flag line and the name, then takes the later lines in order, stopping at the
 * first empty or misshapen one; writing rebuilds all twelve lines with fixed headings and flag
 * bytes.
 */
#include "shell/options.h"

#include <vector>

#include "ui/text8.h"
#include "ui/texts.h"

namespace zandrel {

namespace {

// Windows-1251 bytes of the two flag letters: "и" (on) and "л" (off).
constexpr char kFlagOn = '\xE8';
constexpr char kFlagOff = '\xEB';

const char* const kHeading1 = "<# Language, Sound, Music, Decor, X1, X2>";
const char* const kHeading3 = "<# Name>";
const char* const kHeading5 = "<# World Top Ten>";
const char* const kHeading11 = "<# Server: Stat>";

// Splits text into lines ended by CR LF, CR or LF; a final line without an end still counts, an end
// at the very end of the text does not open another line.
std::vector<std::string> SplitLines(const std::string& text, std::size_t maxLines)
{
    std::vector<std::string> lines;
    std::size_t i = 0;
    // Stops at maxLines, so anything after the twelfth line is ignored; a text ending in CR LF
    // yields no empty thirteenth line.
    while (i < text.size() && lines.size() < maxLines) {
        std::size_t j = i;
        while (j < text.size() && text[j] != '\r' && text[j] != '\n')
            ++j;
        lines.emplace_back(text, i, j - i);
        if (j < text.size() && text[j] == '\r')
            ++j;
        if (j < text.size() && text[j] == '\n')
            ++j;
        i = j;
    }
    return lines;
}

}  // namespace

TOptionValues FirstOptionDefaults()
{
    return TOptionValues{};
}

bool IsValidPassportCountry(std::string_view code)
{
    if (code.size() != 5 || code[1] != '-')
        return false;
    // The highest number allowed for each continent digit 1-6, index 0 unused: "3-035" passes,
    // "3-036" fails, and "7-001" and "3-0a5" fail on the checks around it.
    static constexpr int kLastIndex[7] = {-1, 48, 51, 35, 14, 23, 54};
    if (code[0] < '1' || code[0] > '6')
        return false;
    int n = 0;
    for (std::size_t i = 2; i < 5; ++i) {
        if (code[i] < '0' || code[i] > '9')
            return false;
        n = n * 10 + (code[i] - '0');
    }
    return n <= kLastIndex[code[0] - '0'];
}

TOptionsStop ReadOptionValues(const std::string* fileBytes, const TOptionDefaults& defaults, TOptionValues& v)
{
    v = FirstOptionDefaults();
    if (fileBytes == nullptr)
        return TOptionsStop::NoFile;
    const std::vector<std::string> line = SplitLines(*fileBytes, 12);
    if (line.size() < 12)
        return TOptionsStop::ShortFile;
    // line[1] is the file's second line; each index below is one less than the file's line number.
    const std::string& flags = line[1];
    if (flags.size() < 6)
        return TOptionsStop::ShortFlags;

    v.Language = flags[0] == '1' ? 1 : 0;
    // Sound and music are on for any byte except the off letter; language is Russian only for '1',
    // and the fourth flag is never read.
    v.SoundOn = flags[1] != kFlagOff;
    v.MusicOn = flags[2] != kFlagOff;
    v.UniqueStartSent = flags[4] == 'R';
    v.LikeSent = flags[5] == 'L';

    v.PlayerName = line[3].empty() ? Utf8ToCp1251(Text(Tx::Incognito, v.Language)) : line[3];

    // Every later value gets its default first, so a stop at any line keeps the defaults for the
    // lines not reached.
    v.RecordsEndpoint = defaults.RecordsEndpoint;
    v.PassportNick = "Incognito";
    v.PassportCountry = "1-001";
    v.PassportCity = "Moscow";
    v.PassportSex = "M";
    v.StatsEndpoint = defaults.StatsEndpoint;

    if (line[5].empty())
        return TOptionsStop::EmptyRecords;
    v.RecordsEndpoint = line[5];
    if (line[6].empty())
        return TOptionsStop::EmptyNick;
    v.PassportNick = line[6];
    // A five-character code that fails the check keeps "1-001" and reading goes on; only a wrong
    // length stops it.
    if (line[7].size() != 5)
        return TOptionsStop::BadCountryField;
    if (IsValidPassportCountry(line[7]))
        v.PassportCountry = line[7];
    if (line[8].empty())
        return TOptionsStop::EmptyCity;
    v.PassportCity = line[8];
    if (line[9].empty())
        return TOptionsStop::EmptySex;
    v.PassportSex = (line[9] == "M" || line[9] == "W") ? line[9] : "M";
    if (line[11].empty())
        return TOptionsStop::EmptyStats;
    v.StatsEndpoint = line[11];
    return TOptionsStop::Complete;
}

std::string BuildOptionsText(const TOptionValues& v)
{
    // Starts as English with sound and music off and both sent marks unset; the fourth character
    // always stays '#'.
    std::string flags = "0\xEB\xEB###";
    if (v.Language == 1)
        flags[0] = '1';
    if (v.SoundOn)
        flags[1] = kFlagOn;
    if (v.MusicOn)
        flags[2] = kFlagOn;
    if (v.UniqueStartSent)
        flags[4] = 'R';
    if (v.LikeSent)
        flags[5] = 'L';
    const std::string lines[12] = {kHeading1,         flags,          kHeading3,         v.PlayerName,   kHeading5,
                                   v.RecordsEndpoint, v.PassportNick, v.PassportCountry, v.PassportCity, v.PassportSex,
                                   kHeading11,        v.StatsEndpoint};
    std::string out;
    for (const std::string& l : lines) {
        out += l;
        out += "\r\n";
    }
    return out;
}

}  // namespace zandrel
