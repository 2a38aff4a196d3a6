/*
 * Tests for the conversion between Windows-1251 bytes and UTF-8 in both directions, including what
 * becomes of characters and byte sequences that have no place in the code page.
 */
#include "ui/text8.h"

#include <gtest/gtest.h>

namespace zandrel {
namespace {

// Each of the 256 byte values, control bytes included, must come back unchanged from UTF-8.
TEST(Text8, EveryByteSurvivesTheRoundTripThroughUtf8)
{
    std::string all;
    for (int b = 0; b < 256; ++b)
        all += static_cast<char>(b);
    EXPECT_EQ(Utf8ToCp1251(Cp1251ToUtf8(all)), all);
}

TEST(Text8, CyrillicAndPunctuationMapToTheirBytes)
{
    struct Case {
        const char* utf8;
        const char* cp1251;
    };
    const Case cases[] = {
        {"\xD0\x90\xD1\x8F", "\xC0\xFF"},  // А я
        {"\xD0\x81\xD1\x91", "\xA8\xB8"},  // Ё ё
        {"\xE2\x84\x96", "\xB9"},          // №
        {"\xE2\x82\xAC", "\x88"},          // €
        {"Zandrel", "Zandrel"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Utf8ToCp1251(c.utf8), c.cp1251) << c.utf8;
        EXPECT_EQ(Cp1251ToUtf8(c.cp1251), c.utf8) << c.utf8;
    }
}

// Each malformed byte becomes its own '?', while a valid character outside the code page becomes a
// single '?'. So a four-byte emoji gives one '?', and the three bytes of a lone surrogate give
// three.
TEST(Text8, CharactersTheCodePageLacksAndMalformedUtf8BecomeQuestionMarks)
{
    EXPECT_EQ(Utf8ToCp1251("a\xE4\xB8\xADz"), "a?z");  // a Chinese character
    EXPECT_EQ(Utf8ToCp1251("\xF0\x9F\x98\x80"), "?");  // an emoji
    EXPECT_EQ(Utf8ToCp1251("x\xC0"), "x?");            // cut off at the end
    EXPECT_EQ(Utf8ToCp1251("\xC0\x80"), "??");         // overlong NUL
    EXPECT_EQ(Utf8ToCp1251("\xED\xA0\x80"), "???");    // a lone surrogate
    EXPECT_EQ(Utf8ToCp1251("\xFFok"), "?ok");
}

}  // namespace
}  // namespace zandrel
