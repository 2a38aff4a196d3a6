/*
 * Tests RealToText, TextToReal and TextToInt. WithCommaLocale installs a global locale whose
 * decimal mark is a comma for each test and restores the previous one afterwards. The expected
 * texts still use a dot, which shows the conversions do not follow the global locale. The other
 * tests pin down the edges of parsing: separators, spaces, signs, range and non-finite values.
 */
#include "online/real_text.h"

#include <gtest/gtest.h>

#include <locale>
#include <sstream>

namespace zandrel {
namespace {

// A locale whose decimal mark is a comma, as on many players' machines.
struct CommaNumpunct : std::numpunct<char> {
    char do_decimal_point() const override { return ','; }
};

class WithCommaLocale : public ::testing::Test {
protected:
    // std::locale::global returns the locale it replaces, which TearDown puts back. The new locale
    // takes ownership of the facet.
    void SetUp() override { FOld = std::locale::global(std::locale(std::locale::classic(), new CommaNumpunct)); }
    void TearDown() override { std::locale::global(FOld); }
    std::locale FOld;
};

TEST_F(WithCommaLocale, RealsTravelWithADotWhateverTheLocale)
{
    std::ostringstream local;
    local << 12.5;
    ASSERT_EQ(local.str(), "12,5");  // the locale is in force ...

    // Magnitudes below 0.00001 print as "0", and 0.00001 itself prints in exponent form. At most
    // 15 significant digits are kept, as 1/3 shows, which rounds ±999999999999999.9 to a
    // sixteen-digit integer text.
    const std::pair<double, const char*> out[] = {
        {12.5, "12.5"},
        {0.0, "0"},
        {0.000009, "0"},
        {-0.000009, "0"},
        {0.00001, "1e-05"},
        {121.0, "121"},
        {-3.25, "-3.25"},
        {1.0 / 3.0, "0.333333333333333"},
        {85.0, "85"},
        {999999999999999.9, "1000000000000000"},
        {-999999999999999.9, "-1000000000000000"},
    };
    for (const auto& [value, text] : out)
        EXPECT_EQ(RealToText(value), text) << value;  // ... and ignored on the wire

    EXPECT_EQ(TextToReal("12.5"), 12.5);
    // A comma is read as the decimal point as well.
    EXPECT_EQ(TextToReal("12,5"), 12.5);
}

TEST(TextToReal, TheFirstCharacterOtherThanSpaceMinusOrDigitIsTheDecimalPoint)
{
    struct Case {
        const char* text;
        std::optional<double> value;
    };
    // Empty text reads as 0, but text of spaces only does not. Any character other than a space,
    // minus or digit becomes the point, so "12;5" gives 12.5 and "1e3" gives 1.3. A second point,
    // an inner space, and infinite or NaN results are rejected.
    const Case cases[] = {
        {"", 0.0},
        {"121", 121.0},
        {" 12.5 ", 12.5},
        {"-4.75", -4.75},
        {"12;5", 12.5},
        {"1e3", 1.3},      // the "e" is taken for the decimal point
        {"1.5e2", 150.0},  // after the decimal point the rest reads as a number
        {"1.5.2", std::nullopt},
        {"1 2", std::nullopt},
        {"abc", std::nullopt},
        {"-", std::nullopt},
        {"   ", std::nullopt},
        {"nan", std::nullopt},
        {"inf", std::nullopt},
        {"1.5e999", std::nullopt},  // not a finite number
    };
    for (const Case& c : cases)
        EXPECT_EQ(TextToReal(c.text), c.value) << c.text;
}

TEST(TextToInt, AcceptsLeadingSpacesAndASignWithinThirtyTwoBits)
{
    // Leading spaces and either sign are accepted, while trailing spaces and values outside the
    // 32-bit int range are not. The minimum is written as -2147483647 - 1 so that the literal
    // stays an int.
    const std::pair<const char*, std::optional<int>> cases[] = {
        {"0", 0},
        {"  42", 42},
        {"-7", -7},
        {"+7", 7},
        {"2147483647", 2147483647},
        {"-2147483648", -2147483647 - 1},
        {"2147483648", std::nullopt},
        {"42 ", std::nullopt},
        {"", std::nullopt},
        {"-", std::nullopt},
        {"4x", std::nullopt},
        {"99999999999999999999999", std::nullopt},
    };
    for (const auto& [text, value] : cases)
        EXPECT_EQ(TextToInt(text), value) << text;
}

}  // namespace
}  // namespace zandrel
