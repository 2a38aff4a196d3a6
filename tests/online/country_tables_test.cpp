/*
 * Checks the six country tables and their "C-NNN" codes: table sizes, the "Unknown" first entry,
 * unique names, keys without spaces, each continent's flag image list, and that MakeCountryCode,
 * ParseCountryCode and FindCountry agree for every entry. Parsing checks only the form of a code.
 * FindCountry also needs the index to fall inside its continent's table.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "online/country_tables.h"

namespace zandrel {
namespace {

TEST(CountryTables, SizesNamesAndKeysOfEveryContinent)
{
    struct Case {
        int Continent;
        std::size_t Size;
        const char* FlagList;
        const char* Last;
    };
    // Each case is continent, table size, flag image list name and the name of the last entry.
    const Case cases[] = {
        {1, 49, "ILEuro", "United Kingdom"},    {2, 52, "ILAsia", "Yemen"},
        {3, 36, "ILNAme", "Virgin Islands"},    {4, 15, "ILSAme", "Venezuela"},
        {5, 24, "ILOcea", "Wallis and Futuna"}, {6, 55, "ILAfri", "Zimbabwe"},
    };
    for (const Case& c : cases) {
        const auto table = CountryTable(c.Continent);
        ASSERT_EQ(table.size(), c.Size) << c.Continent;
        EXPECT_STREQ(table[0].Name, "Unknown") << c.Continent;
        EXPECT_STREQ(table[0].Key, "Unknown") << c.Continent;
        EXPECT_STREQ(table.back().Name, c.Last) << c.Continent;
        EXPECT_STREQ(ContinentFlagList(c.Continent), c.FlagList);
        std::set<std::string> names;
        for (const TCountry& country : table) {
            EXPECT_TRUE(names.insert(country.Name).second) << "twice: " << country.Name;
            // The key travels in space-separated replies.
            EXPECT_EQ(std::string(country.Key).find(' '), std::string::npos) << country.Name;
        }
    }
    // Continents outside 1..6 give an empty table and no flag list, so callers must check before
    // indexing.
    EXPECT_TRUE(CountryTable(0).empty());
    EXPECT_TRUE(CountryTable(7).empty());
    EXPECT_EQ(ContinentFlagList(7), nullptr);
}

TEST(CountryTables, CodesNameTheirEntries)
{
    struct Case {
        const char* Code;
        const char* Name;
        const char* Key;
    };
    // Codes carry three-digit, zero-based indexes, so "1-001" is the first entry after "Unknown".
    const Case cases[] = {
        {"1-001", "Russia", "Russia"},
        {"1-007", "Bosnia & Herzegovina", "Bosnia_Herz."},
        {"1-040", "Serbia-Montenegro", "Serbia-Mont."},
        {"2-007", "British Indian Ocean Territory", "B.I.O.T."},
        {"2-048", "United Arab Emirates", "UAE"},
        {"3-031", "Saint Vincent and the Grenadines", "S.V._Grenadines"},
        {"3-034", "USA", "USA"},
        {"4-009", "Paraquay", "Paraquay"},
        {"5-014", "Northern Mariana Islands", "N._Mariana_Isl."},
        {"6-012", "Congo Republic", ""},  // the one country whose key is empty
        {"6-024", "Ivory Coast (Cote Divoire)", "Cote_Divoire"},
        {"6-054", "Zimbabwe", "Zimbabwe"},
    };
    for (const Case& c : cases) {
        const auto country = FindCountry(c.Code);
        ASSERT_TRUE(country) << c.Code;
        EXPECT_STREQ(country->Name, c.Name) << c.Code;
        EXPECT_STREQ(country->Key, c.Key) << c.Code;
    }
}

TEST(CountryTables, EveryEntryRoundTripsThroughItsCode)
{
    for (int continent = 1; continent <= kContinentCount; ++continent) {
        const auto table = CountryTable(continent);
        // Every code has five characters: the continent digit, '-', and the index padded to three
        // digits.
        for (int i = 0; i < static_cast<int>(table.size()); ++i) {
            const std::string code = MakeCountryCode(continent, i);
            ASSERT_EQ(code.size(), 5u);
            EXPECT_EQ(code[1], '-');
            EXPECT_EQ(ParseCountryCode(code), (TCountryCode{continent, i})) << code;
            const auto country = FindCountry(code);
            ASSERT_TRUE(country) << code;
            EXPECT_STREQ(country->Name, table[i].Name);
        }
        // One past the end is a well-formed code that names no country.
        const std::string past = MakeCountryCode(continent, static_cast<int>(table.size()));
        EXPECT_TRUE(ParseCountryCode(past)) << past;
        EXPECT_FALSE(FindCountry(past)) << past;
    }
}

TEST(CountryTables, MalformedCodesNameNothing)
{
    // The rejected forms are a wrong length, a continent outside 1..6, non-digits, an inner space
    // and a leading sign.
    for (const char* code : {"", "1-01", "1-0011", "0-001", "7-001", "a-001", "1-0x1", "1- 01", "#", "-1-001"})
        EXPECT_FALSE(ParseCountryCode(code)) << '"' << code << '"';
    // Any three digits parse, even past the end of every table; only FindCountry rejects such an
    // index.
    EXPECT_EQ(ParseCountryCode("1-999"), (TCountryCode{1, 999}));
    EXPECT_FALSE(FindCountry("1-999"));
}

}  // namespace
}  // namespace zandrel
