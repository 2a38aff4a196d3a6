#include "shell/gui/menu_screen.h"

#include <gtest/gtest.h>

#include "shell/menu_text.h"

namespace zandrel {
namespace {

// The menu measures in "Fixedsys" cells of eight pixels, so a full member text (37 characters) fits its
// button and a full top-three text (28 characters) loses one character of the name.
TEST(MenuScreenText, FittingWithTheMenuFont)
{
    EXPECT_EQ(MenuTextWidth("W"), 8);
    EXPECT_EQ(MenuTextWidth("\xC6"), 8);  // a Cyrillic letter is as wide

    const std::string member =
        MemberButtonText(std::string("ABCDEFGHIJKLMNOPQRST##########  9    123") + "456123456789012345");
    EXPECT_EQ(FitMenuText(member, kMemberTextLimit, MenuTextWidth), member);

    EXPECT_EQ(FitMenuText(TopTenPanelText("ABCDEFGHIJKLMNOPQRST  1234"), kPanelTextLimit, MenuTextWidth),
              "ABCDEFGHIJKLMNOP...    1234");
    const std::string bob = "Bob" + std::string(17, ' ') + "  1234";
    EXPECT_EQ(FitMenuText(TopTenPanelText(bob), kPanelTextLimit, MenuTextWidth), "Bob" + std::string(20, ' ') + "1234");
}

}  // namespace
}  // namespace zandrel
