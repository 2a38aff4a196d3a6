#pragma once
// The options file "Zandrel.ini": twelve lines of 8-bit text ended by CR LF, read once on the first paint
// and written when the program closes. This is the format alone (reading rules and writing);
// shell/gui/options_glue.h adds the file access, the look-ups of the service directory and the messages.

#include <string>
#include <string_view>

namespace zandrel {

inline constexpr const char* kOptionsFileName = "Zandrel.ini";

// Every value the file keeps. 8-bit texts are Windows-1251 bytes.
struct TOptionValues {
    int Language = 0;  // 0 English, 1 Russian
    bool SoundOn = true;
    bool MusicOn = true;
    bool UniqueStartSent = true;
    bool LikeSent = true;
    std::string PlayerName = "Incognito";
    std::string RecordsEndpoint;  // enciphered, as stored
    std::string PassportNick;
    std::string PassportCountry;
    std::string PassportCity;
    std::string PassportSex;
    std::string StatsEndpoint;  // enciphered, as stored
};

// Where the reading of the file stopped.
enum class TOptionsStop {
    NoFile,           // could not be opened (twice): the first defaults only
    ShortFile,        // fewer than twelve lines: the first defaults only
    ShortFlags,       // line 2 shorter than six characters: the first defaults only
    EmptyRecords,     // line 6 empty
    EmptyNick,        // line 7 empty
    BadCountryField,  // line 8 empty or not five characters long
    EmptyCity,        // line 9 empty
    EmptySex,         // line 10 empty
    EmptyStats,       // line 12 empty
    Complete,         // every line applied: the service directory may be consulted
};

// The built-in enciphered addresses that stand in for lines 6 and 12.
struct TOptionDefaults {
    std::string RecordsEndpoint;
    std::string StatsEndpoint;
};

// Values before any file is read.
TOptionValues FirstOptionDefaults();

// True when a five-character country code "c-nnn" names a country of its continent's table.
bool IsValidPassportCountry(std::string_view code);

// Applies a file's bytes (nullptr: the file could not be opened) by the reading rules, starting from the
// first defaults, and tells where the reading stopped.
TOptionsStop ReadOptionValues(const std::string* fileBytes, const TOptionDefaults& defaults, TOptionValues& values);

// The twelve lines of the file, each ended by CR LF.
std::string BuildOptionsText(const TOptionValues& values);

}  // namespace zandrel
