#pragma once
// The country tables: one per continent, entry 0 "Unknown" in each. A country is named by its code
// "c-nnn": the continent digit 1 to 6, a dash, and the entry's index in three decimal digits. The same
// tables number the flag pictures, so entry i of a continent has flag i of that continent's image list.

#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace zandrel {

// One entry: the name every country list shows (in both languages), and the key that the account
// record stores, which must survive the space-separated replies of the account service.
struct TCountry {
    const char* Name;
    const char* Key;
};

inline constexpr int kContinentCount = 6;
// Continents in the order of their digit: Europe, Asia, North America, South America, Oceania, Africa.
inline constexpr int kEurope = 1;
inline constexpr int kAfrica = 6;

// The entries of one continent (1 to 6); empty for any other number.
std::span<const TCountry> CountryTable(int continent);

// The image list of the continent's flags ("ILEuro", "ILAsia", "ILNAme", "ILSAme", "ILOcea", "ILAfri");
// nullptr for any other number.
const char* ContinentFlagList(int continent);

// A code taken apart. Index is whatever number characters 3 to 5 hold; it may lie past the table.
struct TCountryCode {
    int Continent = 0;
    int Index = 0;

    friend bool operator==(const TCountryCode&, const TCountryCode&) = default;
};

// Character 1 a continent digit 1 to 6, characters 3 to 5 three decimal digits; nothing otherwise.
// The second character is not looked at and nothing past the fifth is allowed.
std::optional<TCountryCode> ParseCountryCode(std::string_view code);

// "c-nnn" of a continent and an index (0 to 999).
std::string MakeCountryCode(int continent, int index);

// The entry a code names; nothing for a malformed code or an index past the table.
std::optional<TCountry> FindCountry(std::string_view code);

}  // namespace zandrel
