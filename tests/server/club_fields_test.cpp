// Decoding request bodies and the rules of single values, where a slip would let a value break the
// replies or be stored as something else than was sent.

#include <gtest/gtest.h>

#include "server/field_rules.h"
#include "server/form_body.h"

namespace zandrel {
namespace {

TEST(ClubFormBody, DecodesBothFormsAndRefusesWhatNoEncoderWrites)
{
    const auto fields = DecodeFormBody("nick=A%26B%3D&about=two+words%2B&&empty=&R10=%23*");
    ASSERT_TRUE(fields);
    ASSERT_EQ(fields->size(), 4u);
    EXPECT_EQ((*fields)[0].Name, "nick");
    EXPECT_EQ((*fields)[0].Value, "A&B=");
    EXPECT_EQ((*fields)[1].Value, "two words+");
    EXPECT_EQ((*fields)[2].Value, "");
    EXPECT_EQ((*fields)[3].Value, "#*");
    for (const char* bad : {"a", "a=1&b", "a=%", "a=%4", "a=%zz", "%G0=1"})
        EXPECT_FALSE(DecodeFormBody(bad)) << bad;

    EXPECT_EQ(RawFormValue("\xCC\xEE\xF1\xEA\xE2\xE0"), "Москва");
    EXPECT_FALSE(RawFormValue("a\x98"));
    EXPECT_EQ(FieldListValue("Москва №1"), "Москва №1");
    for (const char* bad : {"\xC3\x28", "\xC0\xAF", "\xED\xA0\x80", "\xE4\xB8\xAD", "\xF0\x9F\x98\x80", "\xD0"})
        EXPECT_FALSE(FieldListValue(bad)) << bad;
}

TEST(ClubFieldRules, ValuesThatWouldBreakARecordAreRefused)
{
    EXPECT_TRUE(IsAccountNick("Anna_1.(x)"));
    for (const char* bad : {"A", "ABCDEFGHIJKLM", "An na", "An/na", "An\\na", "Аня", "a$b", "a*b"})
        EXPECT_FALSE(IsAccountNick(bad)) << bad;
    // A NUL byte inside a nick was taken for one of the signs, and the picture "\0\0b.jpg" named the
    // pictures folder itself once the path reached the system.
    EXPECT_FALSE(IsAccountNick(std::string_view("a\0b", 3)));
    EXPECT_FALSE(IsAccountNick(std::string_view("\0\0", 2)));

    EXPECT_TRUE(IsRecordToken("Нью-Йорк", 0, 15, false));
    EXPECT_TRUE(IsRecordToken("", 0, 15, false));
    EXPECT_TRUE(IsRecordToken("#", 0, 40, true));
    for (const char* bad : {"New York",
                            "a\xC2\xA0"
                            "b",
                            "a$", "a*", "a~", "a#", "a\tb", "a\xC2\x85"})
        EXPECT_FALSE(IsRecordToken(bad, 0, 15, false)) << bad;
    EXPECT_FALSE(
        IsRecordToken("абвгдеёжзийклмн"
                      "о",
                      0, 15, false))
        << "16 characters";
    EXPECT_TRUE(IsProfileText("two words & more"));
    EXPECT_FALSE(IsProfileText("a~b"));
    EXPECT_FALSE(IsProfileText("a$b"));
}

TEST(ClubFieldRules, RatingsTravelAsTheGameWritesAndReadsThem)
{
    const struct {
        double value;
        const char* text;
    } cases[] = {{0, "0"},
                 {0.000009, "0"},
                 {12.5, "12.5"},
                 {-3.25, "-3.25"},
                 {1.0 / 3, "0.333333333333333"},
                 {0.00002, "0.00002"},
                 {121, "121"},
                 {123456789.125, "123456789.125"}};
    for (const auto& c : cases)
        EXPECT_EQ(RatingText(c.value), c.text) << c.value;

    EXPECT_EQ(ParseRating("104.25"), 104.25);
    EXPECT_EQ(ParseRating("-1"), -1.0);
    for (const char* bad : {"", "1,5", "1e5", "nan", "inf", "1.5.2", "1000000000000", " 1"})
        EXPECT_FALSE(ParseRating(bad)) << bad;
    EXPECT_EQ(ParseInteger("-12", -100, 100), -12);
    for (const char* bad : {"", "+1", "1 ", "0x10", "101", "99999999999999999999"})
        EXPECT_FALSE(ParseInteger(bad, -100, 100)) << bad;
}

}  // namespace
}  // namespace zandrel
