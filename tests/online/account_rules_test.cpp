/*
 * Table-driven checks of the pure account rules: field verdicts and per-keystroke filtering, which
 * buttons and controls the account page enables in each sign-in state, country codes, the
 * formatting of ratings and balances, transfer conditions and question text, the chairman page's
 * hit areas, profile text cleaning and page gradients. Strings with Russian letters are built
 * through Cp, so the rules get Windows-1251 bytes and not UTF-8. The global Language is the only
 * shared state touched, and the test that sets it restores it.
 */
#include "online/account_rules.h"

#include <gtest/gtest.h>

#include "ui/program_state.h"
#include "ui/text8.h"

namespace zandrel {
namespace {

// Lets the cases be written as readable UTF-8 literals while the rules receive Windows-1251 bytes.
std::string Cp(const char* utf8)
{
    return Utf8ToCp1251(utf8);
}

TEST(AccountRules, FieldChecks)
{
    struct Case {
        std::string Text;
        int Kind;
        int Verdict;
    };
    // The cases fix the length bounds: a nick takes 2 to 12 characters, a city 2 to 15, a password
    // 4 to 12, and an e-mail at most 30 (26 letters plus "@b.c") with text on both sides of its
    // first '@'. kFieldRussian is a verdict of its own, separate from kFieldGood, so callers can
    // tell Cyrillic input from Latin input.
    const Case cases[] = {
        {"", fkNick, kFieldBad},
        {"A", fkNick, kFieldBad},
        {"Ab", fkNick, kFieldGood},
        {"Abcdefghijkl", fkNick, kFieldGood},
        {"Abcdefghijklm", fkNick, kFieldBad},
        {"a!(),-.?@_9", fkNick, kFieldGood},  // the nine signs and digits
        {"ab cd", fkNick, kFieldBad},         // no space
        {"ab#", fkNick, kFieldBad},
        {Cp("Аня"), fkNick, kFieldBad},  // Russian letters only in a city
        {Cp("Москва"), fkCity, kFieldRussian},
        {Cp("Ёлки-ёж"), fkCity, kFieldRussian},
        {Cp("Москва#"), fkCity, kFieldBad},  // a bad character wins over Russian letters
        {"Moscow", fkCity, kFieldGood},
        {"Abcdefghijklmno", fkCity, kFieldGood},
        {"Abcdefghijklmnop", fkCity, kFieldBad},
        {"M", fkCity, kFieldBad},
        {"abc", fkPassword, kFieldBad},
        {"abcd", fkPassword, kFieldGood},
        {"abcdefghijkl", fkPassword, kFieldGood},
        {"abcdefghijklm", fkPassword, kFieldBad},
        {Cp("abcdЖ"), fkPassword, kFieldBad},
        {"a@b", fkEMail, kFieldGood},
        {"@ab", fkEMail, kFieldBad},
        {"ab@", fkEMail, kFieldBad},
        {"abc", fkEMail, kFieldBad},
        {"a@b@", fkEMail, kFieldGood},  // only the first '@' counts
        {std::string(26, 'a') + "@b.c", fkEMail, kFieldGood},
        {std::string(27, 'a') + "@b.c", fkEMail, kFieldBad},  // 31 characters
        {Cp("я@b"), fkEMail, kFieldBad},
        {"x", fkTypedChar, kFieldGood},
        {Cp("ж"), fkTypedChar, kFieldRussian},
        {" ", fkTypedChar, kFieldBad},
        {std::string(1, kUnmappedChar), fkTypedChar, kFieldBad},
        {"ab" + std::string(1, kUnmappedChar), fkCity, kFieldBad},
    };
    // Failures print the text back in UTF-8, so Cyrillic cases stay readable in the log.
    for (const Case& c : cases)
        EXPECT_EQ(CheckAccountField(c.Text, c.Kind), c.Verdict) << Cp1251ToUtf8(c.Text) << " kind " << c.Kind;
}

// The per-keystroke filter is separate from the field verdicts. A Russian letter may be typed into
// a nick, although the finished nick is then judged bad, while a password or e-mail refuses it at
// the key. Backspace passes everywhere. Ctrl+V, Ctrl+C and DEL arrive as control characters and
// are refused, so pasting cannot get round the filter.
TEST(AccountRules, TypedCharacters)
{
    // zhe[0] is the whole letter, since Windows-1251 gives each Cyrillic letter a single byte.
    const std::string zhe = Cp("ж");
    struct Case {
        char C;
        int Edit;
        bool Taken;
    };
    const Case cases[] = {
        {'a', fkNick, true},      {zhe[0], fkNick, true},  {zhe[0], fkCity, true},   {zhe[0], fkPassword, false},
        {zhe[0], fkEMail, false}, {'@', fkEMail, true},    {' ', fkCity, false},     {'#', fkPassword, false},
        {'$', fkPassword, false}, {'\b', fkNick, true},    {'\b', fkPassword, true}, {'\x16', fkNick, false},  // Ctrl+V
        {'\x03', fkEMail, false}, {'\x7F', fkCity, false},
    };
    // The char is printed through unsigned char, so bytes above 127 show as 128 to 255 and not as
    // negative numbers.
    for (const Case& c : cases)
        EXPECT_EQ(AcceptTypedAccountChar(c.C, c.Edit), c.Taken)
            << int(static_cast<unsigned char>(c.C)) << " " << c.Edit;
}

TEST(AccountRules, CreateAndLoginButtons)
{
    const TFieldChecks good{kFieldGood, kFieldGood, kFieldGood, kFieldGood};
    TFieldChecks russianCity = good;
    russianCity.City = kFieldRussian;
    TFieldChecks badCity = good;
    badCity.City = kFieldBad;
    TFieldChecks badMail = good;
    badMail.EMail = kFieldBad;
    TFieldChecks shortPw = good;
    shortPw.Password = kFieldBad;

    // Creating needs every field acceptable, with kFieldRussian accepted for a city, and is
    // possible only while signed out. Logging in looks only at the nick and password.
    EXPECT_TRUE(CreateAccountEnabled(kSignedOut, good));
    EXPECT_TRUE(CreateAccountEnabled(kSignedOut, russianCity));
    EXPECT_FALSE(CreateAccountEnabled(kSignedOut, badCity));
    EXPECT_FALSE(CreateAccountEnabled(kSignedOut, badMail));
    EXPECT_FALSE(CreateAccountEnabled(kSignedIn, good));
    // a valid nick and password but an invalid city: login yes, create no
    EXPECT_TRUE(LoginButtonEnabled(kSignedOut, badCity));
    EXPECT_FALSE(LoginButtonEnabled(kSignedOut, shortPw));
    EXPECT_TRUE(LoginButtonEnabled(kSignedIn, TFieldChecks{}));  // "Sign out" needs no valid field
}

TEST(AccountRules, AccountPageBySituation)
{
    const TFieldChecks good{kFieldGood, kFieldGood, kFieldGood, kFieldGood};
    struct Case {
        int State;
        bool Offered, Game;
        bool Fields, Create, Login, SignOut, Rated, Ticked, Lock;
    };
    // Reading the rows: the fields and Create exist only when signed out. The rated-play box is
    // offered only when the caller offers it and a member is signed in, and it is ticked only in
    // kPlayingRated. A running game (Game) locks everything, though in a rated game the login
    // control still reads as sign-out and the box stays ticked.
    const Case cases[] = {
        {kSignedOut, true, false, true, true, true, false, false, false, false},
        {kSignedIn, false, false, false, false, true, true, false, false, false},
        {kSignedIn, true, false, false, false, true, true, true, false, false},
        {kPlayingRated, true, false, false, false, true, true, true, true, false},
        {kSignedOut, true, true, false, false, false, false, false, false, true},
        {kPlayingRated, true, true, false, false, false, true, false, true, true},
    };
    for (const Case& c : cases) {
        const TAccountPageView v = AccountPageView(c.State, c.Offered, c.Game, good);
        // SCOPED_TRACE tags every expectation of this iteration with its case; without it a
        // failure among the seven checks below would not say which row failed.
        SCOPED_TRACE(testing::Message() << "state " << c.State << " offered " << c.Offered << " game " << c.Game);
        EXPECT_EQ(v.Fields, c.Fields);
        EXPECT_EQ(v.Create, c.Create);
        EXPECT_EQ(v.Login, c.Login);
        EXPECT_EQ(v.LoginIsSignOut, c.SignOut);
        EXPECT_EQ(v.RatedPlay, c.Rated);
        EXPECT_EQ(v.RatedPlayTicked, c.Ticked);
        EXPECT_EQ(v.LockAll, c.Lock);
    }
    // Ticking moves a signed-in member to rated play and unticking moves them back. A signed-out
    // member is not promoted, and ticking while already rated leaves the state unchanged.
    EXPECT_EQ(RatedPlayClicked(kSignedIn, true), kPlayingRated);
    EXPECT_EQ(RatedPlayClicked(kPlayingRated, false), kSignedIn);
    EXPECT_EQ(RatedPlayClicked(kSignedOut, true), kSignedOut);
    EXPECT_EQ(RatedPlayClicked(kPlayingRated, true), kPlayingRated);
}

TEST(AccountRules, CountryCodes)
{
    // Continent choices are zero-based combo indexes, so 5 selects continent 6 with the index
    // reset to 000. CountryCodeForIndex keeps the continent digit of the code it is given and
    // writes the index in three digits, so 42 gives "042".
    EXPECT_EQ(CountryCodeForContinent(5), "6-000");
    EXPECT_EQ(CountryCodeForIndex("1-001", 7), "1-007");
    EXPECT_EQ(CountryCodeForIndex("6-000", 42), "6-042");
    EXPECT_EQ(CountryKeyOf("1-010"), "Czech_Republic");
    EXPECT_EQ(CountryKeyOf("6-012"), "");  // Congo Republic has an empty key
    // Index 000 of every continent is its "Unknown" entry.
    EXPECT_EQ(CountryKeyOf("3-000"), "Unknown");
    EXPECT_EQ(CountryKeyOf("1-049"), "");  // past the table
    // A code that cannot be parsed falls back to Europe's first entry: continent 1, index 0.
    const TCountryChoice bad = CountryChoiceOf("#");
    EXPECT_EQ(bad.Continent, 1);
    EXPECT_EQ(bad.Index, 0);
    const TCountryChoice asia = CountryChoiceOf("2-051");
    EXPECT_EQ(asia.Continent, 2);
    EXPECT_EQ(asia.Index, 51);
    // a country chosen in a record with no usable code stays in Europe
    EXPECT_EQ(CountryCodeForIndex("#", 3), "1-003");
}

TEST(AccountRules, FormatRating)
{
    // Ratings are printed with a comma and exactly three decimals, and halves round to even.
    // 0.0625 is 62.5 thousandths and keeps 62, while 0.1875 is 187.5 and rises to the even 188. A
    // tiny negative value rounds to zero and prints without a sign.
    const std::pair<double, const char*> cases[] = {
        {0, "0,000"},       {12.5, "12,500"},        {7, "7,000"},
        {3.14159, "3,142"}, {1234.5678, "1234,568"}, {0.1, "0,100"},
        {0.0625, "0,062"},  {0.1875, "0,188"},       {-0.0001, "0,000"},
        {121, "121,000"},  // halves to even
        {85.25, "85,250"},
    };
    for (const auto& [value, text] : cases)
        EXPECT_EQ(FormatRating(value), text) << value;
}

TEST(AccountRules, BalanceFontByDigits)
{
    // Each case is balance, font height and shift. One digit gets 48 pixels, and each extra digit
    // takes 4 off the height and adds 2 to the shift. So 9999, with four digits, gets 48 − 12 = 36
    // and shift 6. From seven digits on, both stay at 24 and 12, up to the largest int.
    const std::tuple<int, int, int> cases[] = {
        {0, 48, 0},    {9, 48, 0},     {10, 44, 2},      {99, 44, 2},       {100, 40, 4},
        {9999, 36, 6}, {10000, 32, 8}, {999999, 28, 10}, {1000000, 24, 12}, {2147483647, 24, 12},
    };
    for (const auto& [balance, height, shift] : cases) {
        EXPECT_EQ(BalanceFont(balance).Height, height) << balance;
        EXPECT_EQ(BalanceFont(balance).Shift, shift) << balance;
    }
}

TEST(AccountRules, TransferButton)
{
    // The button needs a signed-in or rated state, a positive balance and a positive amount. The
    // recipient must be non-empty and differ from the member's own nick, and the comparison is
    // case-sensitive.
    EXPECT_TRUE(TransferButtonEnabled(kSignedIn, 5, 1, "Bob", "Ann"));
    EXPECT_TRUE(TransferButtonEnabled(kPlayingRated, 5, 9, "ann", "Ann"));  // case counts
    EXPECT_FALSE(TransferButtonEnabled(kSignedIn, 5, 1, "Ann", "Ann"));
    EXPECT_FALSE(TransferButtonEnabled(kSignedIn, 5, 1, "", "Ann"));
    EXPECT_FALSE(TransferButtonEnabled(kSignedIn, 5, 0, "Bob", "Ann"));
    EXPECT_FALSE(TransferButtonEnabled(kSignedIn, 0, 1, "Bob", "Ann"));
    EXPECT_FALSE(TransferButtonEnabled(kSignedOut, 5, 1, "Bob", "Ann"));
    // The transfer fields open only to a signed-in member who has something to give.
    EXPECT_TRUE(TransferFieldsEnabled(kSignedIn, 1));
    EXPECT_FALSE(TransferFieldsEnabled(kSignedIn, 0));
    EXPECT_FALSE(TransferFieldsEnabled(kSignedOut, 10));
}

TEST(AccountRules, TransferQuestionInBothLanguages)
{
    // Language is global program state, so it is restored at the end and later tests keep the
    // language they expect.
    const int saved = Language;
    Language = 0;
    EXPECT_EQ(TransferQuestion("Bob", 25), "Do you really want to transfer to a club member \"Bob\" 25 Naxs?");
    Language = 1;
    // The nick goes in as Windows-1251 and the expected text is UTF-8, so the question comes back
    // in UTF-8.
    EXPECT_EQ(TransferQuestion(Cp("Боб"), 3), "Вы действительно хотите перевести члену клуба \"Боб\" 3 Наксов?");
    Language = saved;
}

TEST(AccountRules, ChairmanRowsAndBorders)
{
    // The expectations fit rows 31 pixels high starting at y = 41. Each y = 40 + 31k is a border
    // that hits no row: 72 opens row 2, and 412 is the border after the twelfth. Only x from 260
    // to 700 counts.
    EXPECT_EQ(ChairmanRowAt(300, 71), 0);  // the border between rows 1 and 2
    EXPECT_EQ(ChairmanRowAt(300, 72), 2);
    EXPECT_EQ(ChairmanRowAt(300, 41), 1);
    EXPECT_EQ(ChairmanRowAt(300, 40), 0);
    EXPECT_EQ(ChairmanRowAt(260, 410), 12);
    EXPECT_EQ(ChairmanRowAt(700, 411), 12);
    EXPECT_EQ(ChairmanRowAt(701, 72), 0);
    EXPECT_EQ(ChairmanRowAt(259, 72), 0);
    EXPECT_EQ(ChairmanRowAt(300, 412), 0);
    // The hand cursor covers the whole band from y 40 to 412, borders included, over the same x
    // range.
    EXPECT_TRUE(ChairmanHandAt(260, 40));
    EXPECT_TRUE(ChairmanHandAt(700, 412));
    EXPECT_FALSE(ChairmanHandAt(259, 100));
    EXPECT_FALSE(ChairmanHandAt(300, 413));
}

TEST(AccountRules, ProfileTextsLoseTheReplySeparators)
{
    // '$', '~', tab and newline each become a space, because the service's replies are split on
    // such characters. Commas and other text stay.
    TInfo14 info;
    info.Name1 = "a$b~c";
    info.YouTube = "x\ty\nz";
    info.About = "plain text, kept";
    const TInfo14 sent = InfoForSaving(info);
    EXPECT_EQ(sent.Name1, "a b c");
    EXPECT_EQ(sent.YouTube, "x y z");
    EXPECT_EQ(sent.About, "plain text, kept");
    // rows in the editor's order: WebSite (6) before Skype (7)
    TInfo14 rows;
    // InfoField maps the editor rows 1 to 14 onto the struct's members, and writing each row's
    // number shows where every row lands.
    for (int row = 1; row <= 14; ++row)
        InfoField(rows, row) = std::to_string(row);
    EXPECT_EQ(rows.WebSite, "6");
    EXPECT_EQ(rows.Skype, "7");
    EXPECT_EQ(rows.YouTube, "14");
}

TEST(AccountRules, GradientRows)
{
    const TRgbColour top{100, 100, 255}, bottom{100, 255, 255};
    // Row 0 gives the top colour and row height−1 the bottom colour exactly. Rows in between move
    // each channel by row/(height−1) of the difference.
    EXPECT_EQ(GradientRow(top, bottom, 0, 452), top);
    EXPECT_EQ(GradientRow(top, bottom, 451, 452), bottom);
    // 155 * 1 / 2 = 77.5 rounds to the even 78: 100 + 77.5 = 177.5 -> 178
    EXPECT_EQ(GradientRow(top, bottom, 1, 3), (TRgbColour{100, 178, 255}));
    // The same 77.5 step applies to both changing channels. Row 2 of 5 is 155·2/4, again 77.5, so
    // it also lands on 178.
    EXPECT_EQ(GradientRow({255, 100, 100}, {255, 255, 255}, 1, 3), (TRgbColour{255, 178, 178}));
    EXPECT_EQ(GradientRow({255, 100, 100}, {255, 255, 255}, 2, 5), (TRgbColour{255, 178, 178}));
}

}  // namespace
}  // namespace zandrel
