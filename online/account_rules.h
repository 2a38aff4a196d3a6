#pragma once
// The rules behind the account window and its pages, free of any window: the checks of the account
// fields and of typed characters, which buttons the account page enables, the country code as the two
// lists change it, the rating and balance as the pages draw them, when a transfer may be asked for, and
// which row of the chairman's profile a click hits. Texts are Windows-1251 bytes, one byte a character.

#include <cstdint>
#include <string>
#include <string_view>

#include "online/records.h"

namespace zandrel {

// What CheckAccountField judges.
enum TFieldKind { fkTypedChar = 0, fkNick = 1, fkCity = 2, fkPassword = 3, fkEMail = 4 };

// The verdicts, also the colours of the field lamps.
inline constexpr int kFieldBad = 1;      // red: not acceptable
inline constexpr int kFieldRussian = 2;  // yellow: acceptable, holds Russian letters
inline constexpr int kFieldGood = 3;     // green: acceptable

// Longest texts of the page-1 edits.
inline constexpr int kNickMax = 12;
inline constexpr int kPasswordMax = 12;
inline constexpr int kPasswordMin = 4;
inline constexpr int kCityMax = 15;
inline constexpr int kEMailMax = 30;

// A byte that no check accepts: the window puts it for a character the code page lacks, so such a
// character is never taken for the '?' it would otherwise narrow to.
inline constexpr char kUnmappedChar = '\x1A';

// `CheckAccountField`: 1, 2 or 3 as above. Latin letters, Russian letters (with Ё and ё), digits and
// ! ( ) , - . ? @ _ are acceptable; Russian letters only in a city or a single typed character; an
// e-mail needs its first '@' neither first nor last.
int CheckAccountField(std::string_view text, int kind);

// Whether a character typed into one of the four page-1 edits is taken. Backspace (8) always is; every
// other control character never. The nick and the city take what a one-character check does not reject;
// the password and the e-mail take no Russian letter either.
bool AcceptTypedAccountChar(char c, int editKind);

// The four verdicts of the page-1 edits.
struct TFieldChecks {
    int Nick = kFieldBad;
    int City = kFieldBad;
    int Password = kFieldBad;
    int EMail = kFieldBad;
};
TFieldChecks CheckAccountFields(std::string_view nick, std::string_view city, std::string_view password,
                                std::string_view email);

// The enabling rules of "Create an account" and "Login to account" / "Sign out".
bool CreateAccountEnabled(int accountState, const TFieldChecks& checks);
bool LoginButtonEnabled(int accountState, const TFieldChecks& checks);

// What the account page enables, before and after the field checks, as `SetupAccountControls` sets it.
struct TAccountPageView {
    bool Fields = false;          // nick, password, city, e-mail edits and the three lists
    bool Create = false;          // CreateAccountButton
    bool Login = false;           // LoginButton
    bool LoginIsSignOut = false;  // LoginButton reads "Sign out" rather than "Login to account"
    bool RatedPlay = false;       // CheckBox2 enabled
    bool RatedPlayTicked = false;
    bool LockAll = false;  // a game is running: Save and Delete are disabled as well
};
TAccountPageView AccountPageView(int accountState, bool ratedPlayOffered, bool gameRunning, const TFieldChecks& checks);

// "Play global rating" clicked: ticked while signed in gives 3, cleared while 3 gives 2; anything else
// keeps the state.
std::uint8_t RatedPlayClicked(std::uint8_t accountState, bool ticked);

// The country code c-nnn as the lists change it. A code that does not parse counts as Europe, entry 0.
struct TCountryChoice {
    int Continent = 1;  // 1..6
    int Index = 0;      // may lie past the table when the code says so
};
TCountryChoice CountryChoiceOf(std::string_view country2);
// A new continent (list index 0..5): that continent's entry 0.
std::string CountryCodeForContinent(int continentIndex);
// A new country (list index) within the code's continent.
std::string CountryCodeForIndex(std::string_view country2, int index);
// The key that the record stores for a code (third column of the tables); empty for a code past the
// table.
std::string CountryKeyOf(std::string_view country2);

// The defaults a signed-out member's record gets when the account window opens: a new account's.
void ApplyNewAccountDefaults(TNaxUser& user);

// `FormatRating`: three decimals with ',' ("12,500"), rounded halves to even.
std::string FormatRating(double rating);

// Font height and downward shift of the balance on the points page, by the number of its digits.
struct TBalanceFont {
    int Height = 48;
    int Shift = 0;
};
TBalanceFont BalanceFont(int balance);

// Page 4: the transfer button, and the amount and nick fields.
bool TransferButtonEnabled(int accountState, int balance, int amount, std::string_view recipient,
                           std::string_view ownNick);
bool TransferFieldsEnabled(int accountState, int balance);

// The question put before a transfer (UTF-8 for the current language; the nick is Windows-1251).
std::string TransferQuestion(std::string_view recipient, int amount);

// Page 6: the row k (1..12) of the chairman's profile under a released pointer, or 0 for none (outside
// the rows, or on a border line between two rows).
int ChairmanRowAt(int x, int y);
// Whether the pointer shows the hand there.
bool ChairmanHandAt(int x, int y);

// The fourteen profile texts by row (1..14) in the order of the profile editor and the "About me" page.
std::string& InfoField(TInfo14& info, int row);
const std::string& InfoField(const TInfo14& info, int row);

// What "Update info" sends: every '$' and '~' (the reply's separators) and every control character
// (the service refuses them) turned into a space.
TInfo14 InfoForSaving(TInfo14 info);

// One row colour of a vertical gradient of `rows` rows: each channel from + i * (to - from) / (rows - 1),
// rounded halves to even. Channels as 0..255.
struct TRgbColour {
    int Red = 0;
    int Green = 0;
    int Blue = 0;
    friend bool operator==(const TRgbColour&, const TRgbColour&) = default;
};
TRgbColour GradientRow(const TRgbColour& from, const TRgbColour& to, int row, int rows);

}  // namespace zandrel
