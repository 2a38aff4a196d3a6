/*
 * Tests how the twelve-line options file is read and written. ReadOptionValues takes the file
 * text, or null when there is no file, plus the second defaults and the values to fill, and
 * returns a TOptionsStop telling where reading stopped. A missing file, a short file or a short
 * flags line gives the first defaults. A stop further on keeps what was read and puts second
 * defaults in place of the rest. Every case is checked through BuildOptionsText, so each written
 * field is compared, and the later tests pin the written bytes, a round trip, and a damaged file
 * healing over two starts.
 */
#include "shell/options.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace zandrel {
namespace {

// The second defaults for the records and stats addresses. The distinct strings show which source
// a field came from.
const TOptionDefaults kDefaults{"RECdef", "STATdef"};

// Twelve lines with CR LF, as the program writes them.
std::string File(const std::vector<std::string>& lines)
{
    // Every line, the last included, ends with CR LF. The "last line without its end" case trims
    // the final two bytes to test the other form.
    std::string s;
    for (const std::string& l : lines)
        s += l + "\r\n";
    return s;
}

std::vector<std::string> GoodLines()
{
    // A complete, valid file, which must read to exactly the values in complete. The header lines
    // in angle brackets come first, third, fifth and eleventh.
    return {"<# Language, Sound, Music, Decor, X1, X2>",
            "1\xE8\xEB#RL",
            "<# Name>",
            "Petya",
            "<# World Top Ten>",
            "RECfile",
            "Nax",
            "4-014",
            "Tartu",
            "W",
            "<# Server: Stat>",
            "STATfile"};
}

std::string WithLine(int number, const std::string& text)
{
    std::vector<std::string> lines = GoodLines();
    // number counts from 1 as the file's lines do, so WithLine(2, ...) replaces the flags line.
    lines[number - 1] = text;
    return File(lines);
}

TEST(OptionsFile, ReadingRulesAndWhereTheyStop)
{
    struct Case {
        const char* name;
        std::string file;
        bool missing;
        TOptionsStop stop;
        TOptionValues expected;
    };
    const TOptionValues first = FirstOptionDefaults();
    // What GoodLines must read to; most expected values below are this with a few fields changed.
    TOptionValues complete;
    complete.Language = 1;
    complete.SoundOn = true;
    complete.MusicOn = false;
    complete.UniqueStartSent = true;
    complete.LikeSent = true;
    complete.PlayerName = "Petya";
    complete.RecordsEndpoint = "RECfile";
    complete.PassportNick = "Nax";
    complete.PassportCountry = "4-014";
    complete.PassportCity = "Tartu";
    complete.PassportSex = "W";
    complete.StatsEndpoint = "STATfile";

    // The second defaults stand for every line after the one that stopped the reading.
    auto stoppedAt = [&](int line) {
        TOptionValues v = complete;
        if (line <= 6)
            v.RecordsEndpoint = "RECdef";
        if (line <= 7)
            v.PassportNick = "Incognito";
        if (line <= 8)
            v.PassportCountry = "1-001";
        if (line <= 9)
            v.PassportCity = "Moscow";
        if (line <= 10)
            v.PassportSex = "M";
        v.StatsEndpoint = "STATdef";
        return v;
    };
    // The records line is emptied as well, so reading stops there and the later lines are as in
    // stoppedAt(6).
    TOptionValues lostLetters = stoppedAt(6);  // flags 1??###: Russian, sound and music on, flags cleared
    lostLetters.MusicOn = true;
    lostLetters.UniqueStartSent = false;
    lostLetters.LikeSent = false;
    // A country or sex that is present but invalid does not stop reading. Only that field falls
    // back, and the read still ends Complete.
    TOptionValues badCountry = complete;
    badCountry.PassportCountry = "1-001";
    TOptionValues badSex = complete;
    badSex.PassportSex = "M";
    // An empty name does not stop reading either; it is replaced with a fixed name.
    TOptionValues noName = complete;
    noName.PlayerName = "\xC8\xED\xEA\xEE\xE3\xED\xE8\xF2\xEE";  // "Инкогнито" in the language just read
    // The flags line of the "english, sound off" case must read as these values, with everything
    // else from the file.
    TOptionValues englishOff = complete;
    englishOff.Language = 0;
    englishOff.SoundOn = false;
    englishOff.MusicOn = true;
    englishOff.UniqueStartSent = false;
    englishOff.LikeSent = false;

    std::vector<std::string> noFinalEnd = GoodLines();
    std::string unterminated = File(noFinalEnd);
    // Removes the final CR LF so the last line ends at the end of the text.
    unterminated.resize(unterminated.size() - 2);
    // Eleven lines are still too few, so the result is ShortFile with the first defaults.
    std::vector<std::string> eleven = GoodLines();
    eleven.pop_back();

    const Case cases[] = {
        {"missing file", "", true, TOptionsStop::NoFile, first},
        {"empty file", "", false, TOptionsStop::ShortFile, first},
        {"eleven lines", File(eleven), false, TOptionsStop::ShortFile, first},
        {"short flags", WithLine(2, "1\xE8\xEB#R"), false, TOptionsStop::ShortFlags, first},
        {"complete", File(GoodLines()), false, TOptionsStop::Complete, complete},
        {"last line without its end", unterminated, false, TOptionsStop::Complete, complete},
        {"flags lost to ?",
         [] {
             std::vector<std::string> l = GoodLines();
             // Element 1 is the flags line and element 5 the records line.
             l[1] = "1??###";
             l[5] = "";
             return File(l);
         }(),
         false, TOptionsStop::EmptyRecords, lostLetters},
        {"english, sound off", WithLine(2, "x\xEB\xE8#rl"), false, TOptionsStop::Complete, englishOff},
        {"empty name", WithLine(4, ""), false, TOptionsStop::Complete, noName},
        {"empty records", WithLine(6, ""), false, TOptionsStop::EmptyRecords, stoppedAt(6)},
        {"empty nick", WithLine(7, ""), false, TOptionsStop::EmptyNick, stoppedAt(7)},
        {"empty country", WithLine(8, ""), false, TOptionsStop::BadCountryField, stoppedAt(8)},
        {"country of four characters", WithLine(8, "1-01"), false, TOptionsStop::BadCountryField, stoppedAt(8)},
        {"country out of range", WithLine(8, "4-015"), false, TOptionsStop::Complete, badCountry},
        {"continent 7", WithLine(8, "7-001"), false, TOptionsStop::Complete, badCountry},
        {"country not a number", WithLine(8, "1-0x1"), false, TOptionsStop::Complete, badCountry},
        {"empty city", WithLine(9, ""), false, TOptionsStop::EmptyCity, stoppedAt(9)},
        {"empty sex", WithLine(10, ""), false, TOptionsStop::EmptySex, stoppedAt(10)},
        {"sex w", WithLine(10, "w"), false, TOptionsStop::Complete, badSex},
        {"empty stats", WithLine(12, ""), false, TOptionsStop::EmptyStats, stoppedAt(12)},
    };
    for (const Case& c : cases) {
        TOptionValues v;
        // A stale name the read must overwrite; the first-defaults cases show nothing from before
        // survives.
        v.PlayerName = "garbage from before";
        // Null stands for a missing file (NoFile), unlike an empty text, which gives ShortFile.
        const TOptionsStop stop = ReadOptionValues(c.missing ? nullptr : &c.file, kDefaults, v);
        EXPECT_EQ(stop, c.stop) << c.name;
        EXPECT_EQ(BuildOptionsText(v), BuildOptionsText(c.expected)) << c.name;
    }
}

TEST(OptionsFile, CountryRangesPerContinent)
{
    const struct {
        const char* code;
        bool valid;
    } cases[] = {{"1-000", true},  {"1-048", true},  {"1-049", false}, {"2-051", true},  {"2-052", false},
                 {"3-035", true},  {"3-036", false}, {"4-014", true},  {"4-015", false}, {"5-023", true},
                 {"5-024", false}, {"6-054", true},  {"6-055", false}, {"0-001", false}, {"7-001", false},
                 {"1+001", false}, {"1- 01", false}, {"1-001 ", false}};
    // The form is a continent digit 1 to 6, '-', then exactly three digits. The highest valid
    // country per continent is 048, 051, 035, 014, 023, 054 in turn; spaces or a wrong sign fail.
    for (const auto& c : cases)
        EXPECT_EQ(IsValidPassportCountry(c.code), c.valid) << c.code;
}

TEST(OptionsFile, WritesTwelveLinesByteForByte)
{
    TOptionValues v;
    v.Language = 1;
    v.PlayerName = "\xC8\xE2\xE0\xED";  // "Иван"
    v.RecordsEndpoint = "REC";
    v.PassportNick = "Nax";
    v.PassportCountry = "2-003";
    v.PassportCity = "Riga";
    v.PassportSex = "M";
    v.StatsEndpoint = "STAT";
    // The name's bytes are written unchanged, and all twelve lines end with CR LF.
    EXPECT_EQ(BuildOptionsText(v),
              "<# Language, Sound, Music, Decor, X1, X2>\r\n"
              "1\xE8\xE8#RL\r\n"
              "<# Name>\r\n"
              "\xC8\xE2\xE0\xED\r\n"
              "<# World Top Ten>\r\n"
              "REC\r\n"
              "Nax\r\n"
              "2-003\r\n"
              "Riga\r\n"
              "M\r\n"
              "<# Server: Stat>\r\n"
              "STAT\r\n");

    // English with every switch off is the template itself.
    TOptionValues off;
    off.Language = 0;
    // Only the flags differ from a fresh TOptionValues.
    off.SoundOn = off.MusicOn = off.UniqueStartSent = off.LikeSent = false;
    // Offset 43 is the first header's 41 characters plus CR LF, and the 8 bytes are the six flag
    // characters and their CR LF.
    EXPECT_EQ(BuildOptionsText(off).substr(43, 8), "0\xEB\xEB###\r\n");
}

TEST(OptionsFile, WhatIsWrittenReadsBackTheSame)
{
    TOptionValues v;
    v.Language = 1;
    v.SoundOn = false;
    v.MusicOn = true;
    v.UniqueStartSent = false;
    v.LikeSent = true;
    // Inner and trailing spaces in the name must survive the round trip.
    v.PlayerName = "Name with  spaces ";
    v.RecordsEndpoint = "R";
    v.PassportNick = "N";
    v.PassportCountry = "6-054";
    v.PassportCity = "C";
    v.PassportSex = "W";
    v.StatsEndpoint = "S";
    const std::string text = BuildOptionsText(v);
    TOptionValues back;
    EXPECT_EQ(ReadOptionValues(&text, kDefaults, back), TOptionsStop::Complete);
    EXPECT_EQ(BuildOptionsText(back), text);
}

// A damaged file leaves the first defaults, and the next save writes a whole file with empty address
// lines; the start after that takes the built-in addresses, and the save after it writes them.
TEST(OptionsFile, ADamagedFileHealsOverTwoStarts)
{
    const std::string damaged = "garbage\r\n";
    TOptionValues v;
    // A single line is too short, so v holds the first defaults.
    ASSERT_EQ(ReadOptionValues(&damaged, kDefaults, v), TOptionsStop::ShortFile);
    const std::string firstSave = BuildOptionsText(v);
    // Even from first defaults, the save writes all twelve lines.
    EXPECT_EQ(std::count(firstSave.begin(), firstSave.end(), '\n'), 12);

    TOptionValues second;
    // The first save's records line is empty, so the second read stops there and fills the rest
    // from kDefaults.
    EXPECT_EQ(ReadOptionValues(&firstSave, kDefaults, second), TOptionsStop::EmptyRecords);
    const std::string secondSave = BuildOptionsText(second);
    // The records address and the four passport lines follow one another in this order.
    EXPECT_NE(secondSave.find("\r\nRECdef\r\nIncognito\r\n1-001\r\nMoscow\r\nM\r\n"), std::string::npos);
    EXPECT_NE(secondSave.find("\r\nSTATdef\r\n"), std::string::npos);

    TOptionValues third;
    // With every line now filled, the third start reads the file through to the end.
    EXPECT_EQ(ReadOptionValues(&secondSave, kDefaults, third), TOptionsStop::Complete);
}

}  // namespace
}  // namespace zandrel
