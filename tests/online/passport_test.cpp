/*
 * Tests the passport text checks, which judge cp1251 text. CheckPassportText gives a Latin,
 * Cyrillic or Invalid verdict for a nick, a city or a single typed character. The submit rules and
 * PassportTextsValid build on that verdict, and CodeWithCountry writes a country number into a
 * code. Case texts are written in UTF-8 and converted with Utf8ToCp1251 first, so lengths count
 * code page bytes, one for each character.
 */
#include <gtest/gtest.h>

#include <string>

#include "online/passport.h"
#include "ui/text8.h"

namespace zandrel {
namespace {

TEST(Passport, CheckPassportTextJudgesLengthAndCharacters)
{
    struct Case {
        const char* Utf8;
        int Kind;
        int Verdict;
    };
    // A nick takes 2 to 12 characters and a city 2 to 15, while a single-character check has no
    // length limit. Any invalid character makes the verdict Invalid. Otherwise any Cyrillic letter
    // makes it Cyrillic, and all other valid texts are Latin.
    const Case cases[] = {
        // nicks
        {"Ivan", pkNick, kPassportLatin},
        {"Ив", pkNick, kPassportCyrillic},
        {"ЁжиК", pkNick, kPassportCyrillic},
        {"Петя_2000", pkNick, kPassportCyrillic},
        {"I", pkNick, kPassportInvalid},  // one character
        {"", pkNick, kPassportInvalid},
        {"abcdefghijkl", pkNick, kPassportLatin},     // 12
        {"abcdefghijklm", pkNick, kPassportInvalid},  // 13
        {"Ann Lee", pkNick, kPassportInvalid},        // the space
        {"a!(),-.?@_09", pkNick, kPassportLatin},     // every sign and digit
        {"Jo$", pkNick, kPassportInvalid},
        {"Jo#", pkNick, kPassportInvalid},
        {"Jo*", pkNick, kPassportInvalid},
        {"Jo~", pkNick, kPassportInvalid},
        {"Jo&", pkNick, kPassportInvalid},
        {"Jo'", pkNick, kPassportInvalid},
        {"Jo§", pkNick, kPassportInvalid},  // a sign of the code page outside the classes
        {"Ђак", pkNick, kPassportInvalid},  // a Cyrillic letter outside А to я
        {"Ан№", pkNick, kPassportInvalid},
        {"Ив Z", pkNick, kPassportInvalid},  // invalid beats Cyrillic whatever the order
        // cities
        {"New York", pkCity, kPassportInvalid},
        {"New_York", pkCity, kPassportLatin},
        {"Санкт-Петербург", pkCity, kPassportCyrillic},  // 15
        {"Petropavlovsk-K", pkCity, kPassportLatin},     // 15
        {"Petropavlovsk-Ka", pkCity, kPassportInvalid},  // 16
        {"X", pkCity, kPassportInvalid},
        // single typed characters
        {"X", pkCharacter, kPassportLatin},
        {"ж", pkCharacter, kPassportCyrillic},
        {"_", pkCharacter, kPassportLatin},
        {" ", pkCharacter, kPassportInvalid},
        {"/", pkCharacter, kPassportInvalid},
        {"abcdefghijklmnopq", pkCharacter, kPassportLatin},  // no length limit for this kind
    };
    // On failure the UTF-8 form and the kind are printed, not the converted bytes.
    for (const Case& c : cases)
        EXPECT_EQ(CheckPassportText(Utf8ToCp1251(c.Utf8), c.Kind), c.Verdict) << c.Utf8 << " kind " << c.Kind;
}

TEST(Passport, SendNeedsALatinNickOnShowButAnyValidNickAfterThePassport)
{
    // "a b" fails as a city because of its space.
    const std::string latin = "Ivan", cyrillic = Utf8ToCp1251("Иван"), city = Utf8ToCp1251("Тверь"), bad = "a b";
    // When the window is shown, sending needs a Latin nick and a valid city.
    EXPECT_TRUE(SubmitAllowedOnShow(latin, city));
    EXPECT_FALSE(SubmitAllowedOnShow(cyrillic, city));
    EXPECT_FALSE(SubmitAllowedOnShow(latin, bad));
    // After the passport, a Cyrillic nick is accepted, but only while the third argument is false.
    EXPECT_TRUE(SubmitAllowedAfterPassport(cyrillic, city, false));
    EXPECT_FALSE(SubmitAllowedAfterPassport(cyrillic, city, true));  // a record is already written
    EXPECT_FALSE(SubmitAllowedAfterPassport(latin, bad, false));
    EXPECT_TRUE(PassportTextsValid(cyrillic, city));
    EXPECT_FALSE(PassportTextsValid("I", city));
}

TEST(Passport, CountryChoiceRewritesTheDigitsOnly)
{
    // The digits after the dash are replaced by the country number padded to three, as 12 gives
    // "012". The leading digit is kept, and an empty code gets "1-".
    EXPECT_EQ(CodeWithCountry("6-000", 12), "6-012");
    EXPECT_EQ(CodeWithCountry("3-034", 5), "3-005");
    EXPECT_EQ(CodeWithCountry("", 3), "1-003");
}

}  // namespace
}  // namespace zandrel
