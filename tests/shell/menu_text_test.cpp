#include "shell/menu_text.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

namespace zandrel {
namespace {

// The raster Fixedsys: eight pixels a character.
int EightPixels(std::string_view text)
{
    return static_cast<int>(text.size()) * 8;
}

std::string Pad(const std::string& s, std::size_t n)
{
    return s + std::string(n - s.size(), ' ');
}

TEST(MenuText, MemberAndTopTenTextsFromTheirLines)
{
    const std::string name = Pad("Magister Vlad", 20);
    const std::string member = name + "##########" + " 71" + " " + "  1184" + "100101102103104";
    ASSERT_EQ(member.size(), 55u);
    EXPECT_EQ(MemberButtonText(member), name + "    " + " 71" + "    " + "  1184");
    const std::string empty = std::string(33, '#') + " " + std::string(21, '#');
    EXPECT_EQ(MemberButtonText(empty), std::string(20, '#') + "    ###    ######");
    EXPECT_EQ(TopTenPanelText(Pad("RED FOX", 20) + "   917"), Pad("RED FOX", 20) + "  " + "   917");
    // A short line gives what it has, no crash.
    EXPECT_EQ(MemberButtonText("Ann"), "Ann        ");
}

TEST(MenuText, FittingCutsTheNameAndMarksVisibleLosses)
{
    const std::string letters = "ABCDEFGHIJKLMNOPQRST";
    const struct {
        const char* name;
        std::string text;
        int limit;
        std::string expected;
    } cases[] = {
        // 28 characters = 224 pixels, not narrower than 221: the character at position 20 goes.
        {"padded name: cut without dots", Pad("Bob", 20) + "  " + "   917", kPanelTextLimit,
         Pad("Bob", 19) + "  " + "   917"},
        {"full name: dots", letters + "  123456", kPanelTextLimit, "ABCDEFGHIJKLMNOP...  123456"},
        {"empty slot of #: no dots", std::string(20, '#') + "  ######", kPanelTextLimit,
         std::string(19, '#') + "  ######"},
        {"narrow enough: unchanged", letters + "    ###    ######", kMemberTextLimit, letters + "    ###    ######"},
        // Two characters go (positions 20 and 19); the visible one brings the dots before position 19.
        {"two cut, one visible", "ABCDEFGHIJKLMNOPQRS   123456", 209, "ABCDEFGHIJKLMNO...  123456"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FitMenuText(c.text, c.limit, EightPixels), c.expected) << c.name;

    // Cutting stops at position 5 even when the text is still too wide.
    EXPECT_EQ(FitMenuText("ABCDEFGHIJKLMNOPQRSTUVWXYZ", 8, EightPixels), "A...UVWXYZ");
}

TEST(MenuText, ReadsTheFirstNineLinesOfAClubFile)
{
    const auto path = std::filesystem::temp_directory_path() / "zandrel_menu_text_test.clb";
    {
        std::ofstream f(path, std::ios::binary);
        for (int i = 1; i <= 17; ++i)
            f << "line" << i << "\r\n";
    }
    const TMenuClubLines lines = ReadMenuClubLines(path.string());
    EXPECT_EQ(lines[0], "line1");
    EXPECT_EQ(lines[8], "line9");
    std::filesystem::remove(path);
    const TMenuClubLines none = ReadMenuClubLines(path.string());
    EXPECT_TRUE(none[0].empty());
}

}  // namespace
}  // namespace zandrel
