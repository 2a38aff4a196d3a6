#include "club/club_format.h"

#include <gtest/gtest.h>

#include "club/club_fixture.h"
#include "ui/text8.h"

namespace zandrel {
namespace {

TEST(ClubPassword, CodingTable)
{
    struct Case {
        std::u32string Password;
        const char* Digits;
    };
    const Case cases[] = {
        {U"", "132132132132132"},               // empty: five spaces
        {U"abc", "197198199132132"},            // padded on the right
        {U"A1 z~", "165149132222226"},          // a space inside is kept
        {U"\u00E9\u00FF!", "333355133132132"},  // Latin-1 letters still fit three digits
    };
    for (const Case& c : cases) {
        auto digits = EncodeClubPassword(c.Password);
        ASSERT_TRUE(digits);
        EXPECT_EQ(*digits, c.Digits);
        EXPECT_EQ(DecodeClubPassword(*digits), PadPassword(c.Password));
    }
}

TEST(ClubPassword, CharactersThatDoNotFitAreRefused)
{
    for (std::u32string bad : {std::u32string(U"\u0416"), std::u32string(U"ab\u20AC"), std::u32string(U"a\tb"),
                               std::u32string(U"\u0384"), std::u32string(U"abcdef")}) {
        EXPECT_FALSE(EncodeClubPassword(bad)) << bad.size();
    }
    EXPECT_TRUE(IsClubPasswordChar(U'\u0383'));  // 899 + 100 is the last three-digit code
    EXPECT_FALSE(IsClubPasswordChar(U'\u0384'));
}

TEST(ClubPassword, MalformedDigitsNeverDecodeToATypeablePassword)
{
    EXPECT_EQ(DecodeClubPassword("###############"), std::u32string(5, U'\uFFFD'));
    EXPECT_EQ(DecodeClubPassword("0991971"), (std::u32string{U'\uFFFD', U'a', U'\uFFFD', U'\uFFFD', U'\uFFFD'}));
}

TEST(ClubLines, MemberAndTopTenLinesHaveTheirFixedShape)
{
    std::string line = MemberLine("RED FOX", 7, 1234, "197198199132132");
    EXPECT_EQ(line, "RED FOX             ##########  7   1234197198199132132");
    EXPECT_EQ(line.size(), kClubMemberLineLength);
    // A total past six places is held so that the file keeps its shape.
    EXPECT_EQ(MemberLine("X", 10, 1234567, "132132132132132").size(), kClubMemberLineLength);
    EXPECT_EQ(MemberLine("a name longer than twenty", 1, 0, "132132132132132").substr(0, 20), "a name longer than t");

    EXPECT_EQ(TopTenLine("RED FOX", "  1234"), "RED FOX               1234");
    EXPECT_EQ(TopTenLine("RED FOX", "99"), "RED FOX                 99");

    TMemberInfo info = ParseMemberLine(line);
    EXPECT_EQ(info.RoundNo, 7);
    EXPECT_EQ(info.TotalScore, 1234);
    EXPECT_EQ(info.RoundsText, "  7");
    EXPECT_EQ(info.TotalText, "  1234");
    EXPECT_EQ(info.PasswordDigits, "197198199132132");
}

TEST(ClubLines, EmptySlotsAreRecognisedByPosition33)
{
    EXPECT_TRUE(IsEmptyMemberSlot(EmptySlotTakenOut()));
    EXPECT_TRUE(IsEmptyMemberSlot(EmptySlotDropped()));
    EXPECT_EQ(EmptySlotTakenOut()[33], ' ');
    EXPECT_FALSE(IsEmptyMemberSlot(MemberLine("#####", 1, 0, "132132132132132")));
}

TEST(ClubSeal, SumsUseCodePointsAndTheTwoSteps)
{
    std::vector<std::string> lines(17);
    // Position 21 is a multiple of both steps (3 and 7); the Cyrillic letter counts as its code point.
    lines[0] = std::string(20, ' ') + Utf8ToCp1251("Ж");
    TClubSums sums = ComputeClubSums(lines);
    EXPECT_EQ(sums.A, 20 * 32 + 0x416);
    EXPECT_EQ(sums.B, 6 * 32 + 0x416);  // positions 3, 6, ..., 18 and 21
    EXPECT_EQ(sums.C, 2 * 32 + 0x416);  // positions 7, 14 and 21
}

// Characters with large code points can push sum A past six digits; the file is sealed with the first
// six and must still pass the check the program makes of its own files.
TEST(ClubSeal, SumPastSixDigitsStillVerifies)
{
    auto lines = test::ClubLinesFor({}, {1, 2, 3});
    std::string dashes(20, static_cast<char>(0x97));  // U+2014 in Windows-1251
    for (int k = 5; k < 15; ++k) {
        lines[k] = TopTenLine(dashes, "100");
    }
    for (int k = 0; k < 5; ++k) {
        lines[k] = MemberLine(dashes, 1, 1, "132132132132132");
    }
    SealClubLines(lines);
    ASSERT_GT(ComputeClubSums(lines).A, 999999);
    EXPECT_EQ(SealField(1234567), "123456");
    EXPECT_EQ(SealField(42), "000042");
    EXPECT_EQ(CheckClubLines(lines), TClubDefect::None);
    lines[3][0] = 'x';
    EXPECT_EQ(CheckClubLines(lines), TClubDefect::SumsWrong);
}

TEST(ClubText, LinesSplitLikeTheProgramAlwaysReadThem)
{
    EXPECT_EQ(SplitClubText("a\r\nb\r\n", 18), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(SplitClubText("a\r\nb\r\n\r\n", 18), (std::vector<std::string>{"a", "b", ""}));
    EXPECT_EQ(SplitClubText("a\nb\rc", 18), (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_EQ(SplitClubText("a\nb\nc\nd", 2).size(), 2u);
}

}  // namespace
}  // namespace zandrel
