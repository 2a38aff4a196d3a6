#include "club/round_club.h"

#include <gtest/gtest.h>

#include <string>

namespace zandrel {
namespace {

TEST(MemberLineTest, BuildsTheFixedWidthLine)
{
    const std::string line = BuildMemberLine("RED FOX", 3, 245, "123456789012345");
    EXPECT_EQ(line, "RED FOX             ##########  3    245123456789012345");
    ASSERT_EQ(line.size(), 55u);
    const TMemberFields f = ReadMemberLine(line);
    EXPECT_EQ(f.Name, "RED FOX             ");
    EXPECT_EQ(f.RoundNo, 3);
    EXPECT_EQ(f.TotalScore, 245);
    EXPECT_EQ(f.Password, "123456789012345");
}

TEST(MemberLineTest, NumbersThatFillOrOverflowTheirFields)
{
    EXPECT_EQ(BuildMemberLine("A", 10, 999999, "111111111111111").substr(30, 10), " 10 999999");
    // A wider number would push the password out of place and make the club file fail its check.
    const std::string wide = BuildMemberLine("A", 1000, 1234567, "111111111111111");
    EXPECT_EQ(wide.size(), 55u);
    EXPECT_EQ(wide.substr(30, 10), "999 999999");
    // A name longer than its field is cut, not allowed to shift the other fields.
    EXPECT_EQ(BuildMemberLine("ABCDEFGHIJKLMNOPQRSTUVWXYZ", 1, 1, "111111111111111").substr(0, 25),
              "ABCDEFGHIJKLMNOPQRST#####");
}

TEST(MemberLineTest, ReadsEmptyAndDamagedFieldsAsZero)
{
    const TMemberFields f = ReadMemberLine(
        "#################################"
        " #####################");
    EXPECT_EQ(f.RoundNo, 0);
    EXPECT_EQ(f.TotalScore, 0);
    const TMemberFields shortLine = ReadMemberLine("BOB");
    EXPECT_EQ(shortLine.Name, "BOB                 ");
    EXPECT_EQ(shortLine.Password, std::string(15, ' '));
}

}  // namespace
}  // namespace zandrel
