/*
 * Tests AcceptPlayerEntry, the dialog-free check of a slot, a name and two password fields against
 * a club file, and Utf8ToCodePoints. The fixture writes "Zandrel.clb" with two members: Anna in
 * slot 1 with password "ab", and a Cyrillic name in slot 2 with password "x y". Accept passes the
 * fixture's folder and file name along. Slot 6 is used for a new player, and each case checks the
 * error, whether the name was remembered, and the stored fields on success.
 */
#include "club/player_entry.h"

#include <gtest/gtest.h>

#include "club/club_file.h"
#include "club/club_fixture.h"
#include "ui/text8.h"

namespace zandrel {
namespace {

class PlayerEntryTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The second member's name is given in Windows-1251, the code page member names are stored
        // in; the top ten holds only 100 in first place.
        test::WriteBytes(
            FDir.Path() / "Zandrel.clb",
            JoinClubLines(test::ClubLinesFor({{"Anna", 4, 321, U"ab"}, {Utf8ToCp1251("Борис"), 1, 9, U"x y"}}, {100})));
    }
    // name, password and confirmation are UTF-8, as they come from the edit fields; the 565 check
    // turns a stored name back into UTF-8 for that reason.
    TPlayerEntry Accept(int slot, std::string_view name, std::string_view password, std::string_view confirmation)
    {
        return AcceptPlayerEntry(slot, name, password, confirmation, FDir.Path(), "Zandrel.clb");
    }
    test::TempFolder FDir;
};

TEST_F(PlayerEntryTest, ListedMemberGivesTheStoredPasswordExactly)
{
    struct Case {
        const char* Typed;
        TPlayerEntryError Error;
    };
    // The stored password "ab" is shorter than five: the padding is the only thing added.
    for (Case c : {Case{"ab", TPlayerEntryError::None}, Case{"ab   ", TPlayerEntryError::None},
                   Case{"AB", TPlayerEntryError::IncorrectPassword}, Case{"ab ", TPlayerEntryError::None},
                   Case{" ab", TPlayerEntryError::IncorrectPassword}, Case{"", TPlayerEntryError::IncorrectPassword}}) {
        SCOPED_TRACE(c.Typed);
        // The confirmation field is disabled for a member and never compared.
        TPlayerEntry entry = Accept(1, "Anna                ", c.Typed, "something else");
        EXPECT_EQ(entry.Error, c.Error);
        // The name is remembered before the password is checked.
        EXPECT_TRUE(entry.NameRemembered);
        EXPECT_EQ(entry.RememberedName, "Anna                ");
        if (c.Error == TPlayerEntryError::None) {
            EXPECT_EQ(entry.Fields.PlayerName, "Anna                ");
            EXPECT_EQ(entry.Fields.PasswordDigits, *EncodeClubPassword(U"ab"));
            EXPECT_EQ(entry.Fields.RoundsText, "  4");
            // The total comes back six wide, "   321" for 321.
            EXPECT_EQ(entry.Fields.TotalText, "   321");
        }
    }
    // The slot-2 member is found by its padded name, and a space inside a password is accepted as
    // typed.
    EXPECT_EQ(Accept(2, Cp1251ToUtf8(PadName(Utf8ToCp1251("Борис"))), "x y", "").Error, TPlayerEntryError::None);
}

TEST_F(PlayerEntryTest, NewPlayerCases)
{
    struct Case {
        const char* What;
        const char* Name;
        const char* Password;
        const char* Confirmation;
        TPlayerEntryError Error;
        bool NameRemembered;
    };
    // The name is checked first: a name error leaves it unremembered, while password errors come
    // after the name was accepted and remembered.
    const Case cases[] = {
        {"empty name, matching passwords", "", "abc", "abc", TPlayerEntryError::IncorrectName, false},
        {"name the code page cannot hold", "\xE6\x97\xA5\xE6\x9C\xAC", "", "", TPlayerEntryError::IncorrectName, false},
        {"passwords differ", "RED FOX", "abc", "abd", TPlayerEntryError::PasswordsDiffer, true},
        {"case counts in the confirmation", "RED FOX", "abc", "ABC", TPlayerEntryError::PasswordsDiffer, true},
        {"Cyrillic password", "RED FOX", "\xD0\xB4\xD0\xB0", "\xD0\xB4\xD0\xB0", TPlayerEntryError::PasswordCharacters,
         true},
        {"empty password", "RED FOX", "", "", TPlayerEntryError::None, true},
        {"Cyrillic name", "\xD0\x81\xD0\xB6\xD0\xB8\xD0\xBA", "pw", "pw", TPlayerEntryError::None, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        TPlayerEntry entry = Accept(6, c.Name, c.Password, c.Confirmation);
        EXPECT_EQ(entry.Error, c.Error);
        EXPECT_EQ(entry.NameRemembered, c.NameRemembered);
        if (c.Error != TPlayerEntryError::None) {
            continue;
        }
        EXPECT_EQ(entry.Fields.PlayerName, PadName(Utf8ToCp1251(c.Name)));
        EXPECT_EQ(entry.Fields.PasswordDigits, *EncodeClubPassword(Utf8ToCodePoints(c.Password)));
        // A new player starts with 0 rounds and a total of 0, in fields three and six wide.
        EXPECT_EQ(entry.Fields.RoundsText, "  0");
        EXPECT_EQ(entry.Fields.TotalText, "     0");
    }
    // An empty password is stored as the coding of five spaces.
    EXPECT_EQ(Accept(6, "X", "", "").Fields.PasswordDigits, "132132132132132");
}

TEST(Utf8CodePoints, DecodesAndMarksBrokenSequences)
{
    // Two- and three-byte sequences become one code point each; a cut or invalid lead byte becomes
    // U+FFFD, and decoding goes on after it.
    EXPECT_EQ(Utf8ToCodePoints("a\xD0\x96\xE2\x82\xAC"), (std::u32string{U'a', U'\u0416', U'\u20AC'}));
    EXPECT_EQ(Utf8ToCodePoints("\xD0"), std::u32string(1, U'\uFFFD'));
    EXPECT_EQ(Utf8ToCodePoints("\xFFz"), (std::u32string{U'\uFFFD', U'z'}));
}

}  // namespace
}  // namespace zandrel
