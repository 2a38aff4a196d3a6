/*
 * Holds one fixed country table per continent and answers lookups by continent number and by
 * "c-nnn" code. Continent n always maps to element n - 1 of the parallel arrays kTables and
 * kFlagLists, and a code's three digits index straight into that continent's table. FindCountry
 * chains the other calls: ParseCountryCode takes the code apart, CountryTable picks the table, and
 * the index is then checked against the table's size. Every table is constexpr data with static
 * lifetime, so the returned spans and name pointers stay valid for the whole run.
 */
#include "online/country_tables.h"

#include <array>

namespace zandrel {

namespace {

// A name that is its own key.
constexpr TCountry Same(const char* name)
{
    // Both fields point at the same literal, so Name and Key compare equal character for
    // character.
    return {name, name};
}

// The position of an entry is its index in the code and its flag number in the continent's image
// list. Inserting or removing an entry in the middle renumbers every later country and its flag,
// and stored account codes would then name a different country. Only appending at the end keeps
// earlier codes valid.
constexpr TCountry kEuropeTable[] = {
    Same("Unknown"),
    Same("Russia"),
    Same("Albania"),
    Same("Andorra"),
    Same("Austria"),
    Same("Belarus"),
    Same("Belgium"),
    {"Bosnia & Herzegovina", "Bosnia_Herz."},
    Same("Bulgaria"),
    Same("Croatia"),
    {"Czech Republic", "Czech_Republic"},
    Same("Denmark"),
    Same("Estonia"),
    {"Faroe Islands", "Faroe_Islands"},
    Same("Finland"),
    Same("France"),
    Same("Germany"),
    Same("Gibraltar"),
    Same("Greece"),
    Same("Guernsey"),
    Same("Hungary"),
    Same("Iceland"),
    Same("Ireland"),
    {"Isle of Man", "Isle_of_Man"},
    Same("Italy"),
    Same("Jersey"),
    Same("Latvia"),
    Same("Liechtenstein"),
    Same("Lithuania"),
    Same("Luxembourg"),
    Same("Macedonia"),
    Same("Malta"),
    Same("Moldova"),
    Same("Monaco"),
    Same("Netherlands"),
    Same("Norway"),
    Same("Poland"),
    Same("Portugal"),
    Same("Romania"),
    {"San Marino", "San_Marino"},
    {"Serbia-Montenegro", "Serbia-Mont."},
    Same("Slovakia"),
    Same("Slovenia"),
    Same("Spain"),
    Same("Sweden"),
    Same("Switzerland"),
    Same("Ukraine"),
    {"Vatican City", "Vatican_City"},
    {"United Kingdom", "United_Kingdom"},
};

// Same rule as every table: entry 0 is "Unknown", and order fixes both the code index and the flag
// number.
constexpr TCountry kAsiaTable[] = {
    Same("Unknown"),
    Same("Afghanistan"),
    Same("Armenia"),
    Same("Azerbaijan"),
    Same("Bahrain"),
    Same("Bangladesh"),
    Same("Bhutan"),
    {"British Indian Ocean Territory", "B.I.O.T."},
    Same("Brunei"),
    Same("Cambodia"),
    Same("China"),
    Same("Cyprus"),
    {"East Timor", "East_Timor"},
    Same("Georgia"),
    {"Hong Kong", "Hong_Kong"},
    Same("India"),
    Same("Indonesia"),
    Same("Iran"),
    Same("Iraq"),
    Same("Israel"),
    Same("Japan"),
    Same("Jordan"),
    Same("Kazakhstan"),
    Same("Kuwait"),
    Same("Kyrgyzstan"),
    Same("Laos"),
    Same("Lebanon"),
    Same("Macau"),
    Same("Malaysia"),
    Same("Maledives"),
    Same("Mongolia"),
    Same("Myanmar"),
    Same("Nepal"),
    {"North Korea", "North_Korea"},
    Same("Oman"),
    Same("Pakistan"),
    Same("Philippines"),
    Same("Qatar"),
    {"Saudi Arabia", "Saudi_Arabia"},
    Same("Singapore"),
    {"South Korea", "South_Korea"},
    Same("Sri-Lanka"),
    Same("Syria"),
    Same("Taiwan"),
    Same("Tajikistan"),
    Same("Thailand"),
    Same("Turkey"),
    Same("Turkmenistan"),
    {"United Arab Emirates", "UAE"},
    Same("Uzbekistan"),
    Same("Vietnam"),
    Same("Yemen"),
};

constexpr TCountry kNorthAmericaTable[] = {
    Same("Unknown"),
    Same("Anguilla"),
    {"Antigua and Barbuda", "Antigua-Barbuda"},
    Same("Aruba"),
    Same("Bahamas"),
    Same("Barbados"),
    Same("Belize"),
    Same("Bermuda"),
    {"British Virgin Islands", "BVI"},
    Same("Canada"),
    {"Cayman Islands", "Cayman_Islands"},
    {"Costa Rica", "Costa_Rica"},
    Same("Cuba"),
    Same("Dominica"),
    {"Dominican Republic", "Dominican_Rep."},
    {"El Salvador", "El_Salvador"},
    Same("Greenland"),
    Same("Grenada"),
    Same("Guatemala"),
    Same("Haiti"),
    Same("Honduras"),
    Same("Jamaica"),
    Same("Martinique"),
    Same("Mexico"),
    Same("Montserrat"),
    Same("Nicaragua"),
    Same("Panama"),
    {"Puerto Rico", "Puerto_Rico"},
    {"Saint Kitts and Nevis", "Saint_Kitts_N."},
    {"Saint Lucia", "Saint_Lucia"},
    {"Saint Pierre and Miquelon", "Saint_Pierre_M."},
    {"Saint Vincent and the Grenadines", "S.V._Grenadines"},
    {"Trinidad and Tobago", "Trinidad_Tobago"},
    {"Turks and Caicos Islands", "Turks_Caicos_I."},
    Same("USA"),
    {"Virgin Islands", "Virgin_Islands"},
};

// Packed four to a line, but the order still counts from the left on each line, top to bottom.
constexpr TCountry kSouthAmericaTable[] = {
    Same("Unknown"),  Same("Argentina"), Same("Bolivia"),   Same("Brazil"),
    Same("Chile"),    Same("Colombia"),  Same("Equador"),   {"Falkland Islands", "Falkland_Isl."},
    Same("Guyana"),   Same("Paraquay"),  Same("Peru"),      {"South Georgia", "South_Georgia"},
    Same("Suriname"), Same("Uruquay"),   Same("Venezuela"),
};

constexpr TCountry kOceaniaTable[] = {
    Same("Unknown"),
    {"American Samoa", "American_Samoa"},
    Same("Australia"),
    {"Cook Islands", "Cook_Islands"},
    Same("Fiji"),
    {"French Polynesia", "Fr._Polynesia"},
    Same("Guam"),
    Same("Kiribati"),
    {"Marshall Islands", "Marshall_Isl."},
    Same("Micronesia"),
    Same("Nauru"),
    {"New Zealand", "New_Zealand"},
    Same("Niue"),
    {"Norfolk Island", "Norfolk_Island"},
    {"Northern Mariana Islands", "N._Mariana_Isl."},
    Same("Palau"),
    {"Papua New Guinea", "Papua_New_G."},
    {"Pitcairn Islands", "Pitcairn_Isl."},
    Same("Samoa"),
    {"Solomon Islands", "Solomon_Islands"},
    Same("Tonga"),
    Same("Tuvalu"),
    Same("Vanuatu"),
    {"Wallis and Futuna", "Wallis-Futuna"},
};

constexpr TCountry kAfricaTable[] = {
    Same("Unknown"),
    Same("Algeria"),
    Same("Angola"),
    Same("Benin"),
    Same("Botswana"),
    {"Burkina Faso", "Burkina_Faso"},
    Same("Burundi"),
    Same("Cameroon"),
    {"Cape Verde", "Cape_Verde"},
    {"Central African Republic", "CAR"},
    Same("Chad"),
    Same("Comoros"),
    // The account record has always stored this one with an empty key; members' records depend on it.
    {"Congo Republic", ""},
    {"Congo Democratic Republic", "Congo_DR"},
    Same("Djibouti"),
    Same("Egypt"),
    {"Equatorial Guinea", "Eq._Guinea"},
    Same("Eritrea"),
    Same("Ethiopia"),
    Same("Gabon"),
    Same("Gambia"),
    Same("Ghana"),
    Same("Guinea"),
    Same("Guinea-Bissau"),
    {"Ivory Coast (Cote Divoire)", "Cote_Divoire"},
    Same("Kenya"),
    Same("Lesotho"),
    Same("Liberia"),
    Same("Libya"),
    Same("Madagascar"),
    Same("Malawi"),
    Same("Mali"),
    Same("Mauretania"),
    Same("Mauritius"),
    Same("Morocco"),
    Same("Mozambique"),
    Same("Namibia"),
    Same("Niger"),
    Same("Nigeria"),
    Same("Rwanda"),
    {"Saint Helena", "Saint_Helena"},
    {"Sao Tome and Principe", "Sao_Tome_Pr."},
    Same("Senegal"),
    Same("Seychelles"),
    {"Sierra Leone", "Sierra_Leone"},
    Same("Somalia"),
    {"South Africa", "South_Africa"},
    Same("Sudan"),
    Same("Swaziland"),
    Same("Tanzania"),
    Same("Togo"),
    Same("Tunisia"),
    Same("Uganda"),
    Same("Zambia"),
    Same("Zimbabwe"),
};

// Must list the tables in the order of the continent digits, since CountryTable reads element
// continent - 1. Each C array decays into a span over its full length.
constexpr std::array<std::span<const TCountry>, kContinentCount> kTables{
    kEuropeTable, kAsiaTable, kNorthAmericaTable, kSouthAmericaTable, kOceaniaTable, kAfricaTable,
};

// Parallel to kTables: element continent - 1 is the flag list of that same continent.
constexpr const char* kFlagLists[kContinentCount] = {"ILEuro", "ILAsia", "ILNAme", "ILSAme", "ILOcea", "ILAfri"};

bool IsContinent(int continent)
{
    // Shared range check for both public lookups; 0, negatives and 7 or more all fail.
    return continent >= 1 && continent <= kContinentCount;
}

}  // namespace

std::span<const TCountry> CountryTable(int continent)
{
    // Out of range gives an empty span, so a caller's size check or loop simply finds nothing.
    return IsContinent(continent) ? kTables[continent - 1] : std::span<const TCountry>{};
}

const char* ContinentFlagList(int continent)
{
    return IsContinent(continent) ? kFlagLists[continent - 1] : nullptr;
}

std::optional<TCountryCode> ParseCountryCode(std::string_view code)
{
    // Only the length and the first character are checked here. For example "3x012" passes this
    // test, because the second character is never looked at.
    if (code.size() != 5 || code[0] < '1' || code[0] > '0' + kContinentCount)
        return std::nullopt;
    int index = 0;
    // Characters 3 to 5 build the index in decimal, for example "3-012" gives 0, then 1, then 12.
    // With three digits the result is always between 0 and 999 and never negative.
    for (std::size_t i = 2; i < 5; ++i) {
        if (code[i] < '0' || code[i] > '9')
            return std::nullopt;
        index = index * 10 + (code[i] - '0');
    }
    // The index is not checked against any table here; FindCountry does that.
    return TCountryCode{code[0] - '0', index};
}

// Builds the code without checking its inputs. The continent is written as a single character, and
// only the last three decimal digits of the index are kept, so 7 gives "1-007" and 1234 gives
// "1-234".
std::string MakeCountryCode(int continent, int index)
{
    std::string code = "0-000";
    code[0] = static_cast<char>('0' + continent);
    code[2] = static_cast<char>('0' + index / 100 % 10);
    code[3] = static_cast<char>('0' + index / 10 % 10);
    code[4] = static_cast<char>('0' + index % 10);
    return code;
}

std::optional<TCountry> FindCountry(std::string_view code)
{
    const std::optional<TCountryCode> parsed = ParseCountryCode(code);
    if (!parsed)
        return std::nullopt;
    const std::span<const TCountry> table = CountryTable(parsed->Continent);
    // The parse already limits Index to 0..999, so only the upper bound needs a check. For example
    // "1-999" fails here and returns nothing.
    if (parsed->Index >= static_cast<int>(table.size()))
        return std::nullopt;
    // Returns a copy of the entry; its Name and Key still point into the static table.
    return table[parsed->Index];
}

}  // namespace zandrel
