/*
 * Judges the account page and draws its values, with no window involved. CheckAccountField rates a
 * text by its length and then its bytes. AcceptTypedAccountChar reuses it with the one-character
 * kind. CheckAccountFields collects the four verdicts that the enabling rules and AccountPageView
 * read. The country helpers convert between the c-nnn code and the two list positions through
 * ParseCountryCode and MakeCountryCode. The rest formats the rating and balance, maps pointer
 * positions on the chairman's page, gives the profile rows through a member-pointer table, and
 * computes gradient colours.
 */
#include "online/account_rules.h"

#include <cmath>
#include <cstdio>

#include "online/country_tables.h"
#include "ui/text8.h"
#include "ui/texts.h"

namespace zandrel {

namespace {

// Windows-1251: А..я are 0xC0..0xFF, Ё 0xA8, ё 0xB8.
bool IsRussianLetter(unsigned char c)
{
    return c >= 0xC0 || c == 0xA8 || c == 0xB8;
}

// Accepts ASCII letters and digits, nine punctuation marks and the Russian letters; anything else
// is refused, including space and kUnmappedChar.
bool IsAcceptable(unsigned char c)
{
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'))
        return true;
    switch (c) {
    case '!':
    case '(':
    case ')':
    case ',':
    case '-':
    case '.':
    case '?':
    case '@':
    case '_': return true;
    default: return IsRussianLetter(c);
    }
}

// Any kind without its own limit, the typed character among them, gets 1, so a single typed byte
// passes the length test.
int LengthLimit(int kind)
{
    switch (kind) {
    case fkNick: return kNickMax;
    case fkCity: return kCityMax;
    case fkPassword: return kPasswordMax;
    case fkEMail: return kEMailMax;
    default: return 1;
    }
}

}  // namespace

int CheckAccountField(std::string_view text, int kind)
{
    const int length = static_cast<int>(text.size());
    if (length == 0)
        return kFieldBad;
    // Passwords must be 4 to 12 bytes long; every kind except a typed character refuses a one-byte
    // text, so a nick "A" is red.
    if (length > LengthLimit(kind) || (kind == fkPassword && length < kPasswordMin) ||
        (kind != fkTypedChar && length == 1))
        return kFieldBad;
    int result = kFieldGood;
    for (const char c : text)
        if (IsRussianLetter(static_cast<unsigned char>(c)))
            result = kFieldRussian;
    // This scan runs after the Russian scan, so one unacceptable byte turns an otherwise yellow
    // text red.
    for (const char c : text)
        if (!IsAcceptable(static_cast<unsigned char>(c)))
            result = kFieldBad;
    // Only the city keeps yellow: a nick "Омск" ends as 1, a city "Омск" as 2.
    if (result == kFieldRussian && (kind == fkNick || kind == fkPassword || kind == fkEMail))
        result = kFieldBad;
    // Checked only on a green text: "a@b" has its '@' at 1 and not last, so it stays 3; "@ab" and
    // "ab@" are red.
    if (result == kFieldGood && kind == fkEMail) {
        const std::size_t at = text.find('@');
        // the first '@' must stand at a position from 2 to length - 1 (counted from 1)
        if (at == std::string_view::npos || at == 0 || at + 1 == text.size())
            result = kFieldBad;
    }
    return result;
}

bool AcceptTypedAccountChar(char c, int editKind)
{
    if (c == '\b')
        return true;
    // The typed-character check allows one byte, so a Russian letter typed here gets 2 and a Latin
    // one gets 3.
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F)
        return false;
    const int verdict = CheckAccountField(std::string_view(&c, 1), fkTypedChar);
    if (editKind == fkPassword || editKind == fkEMail)
        return verdict == kFieldGood;
    return verdict != kFieldBad;
}

TFieldChecks CheckAccountFields(std::string_view nick, std::string_view city, std::string_view password,
                                std::string_view email)
{
    return {CheckAccountField(nick, fkNick), CheckAccountField(city, fkCity), CheckAccountField(password, fkPassword),
            CheckAccountField(email, fkEMail)};
}

bool CreateAccountEnabled(int accountState, const TFieldChecks& checks)
{
    // Nick and city pass as yellow or green, password and e-mail only as green, and only while
    // signed out.
    return accountState == kSignedOut && checks.Nick >= kFieldRussian && checks.City >= kFieldRussian &&
           checks.Password == kFieldGood && checks.EMail == kFieldGood;
}

bool LoginButtonEnabled(int accountState, const TFieldChecks& checks)
{
    // Once signed in, the button reads "Sign out" and stays enabled whatever the fields hold.
    return accountState > kSignedOut ||
           (accountState == kSignedOut && checks.Nick >= kFieldRussian && checks.Password == kFieldGood);
}

TAccountPageView AccountPageView(int accountState, bool ratedPlayOffered, bool gameRunning, const TFieldChecks& checks)
{
    TAccountPageView v;
    v.Fields = accountState == kSignedOut;
    v.LoginIsSignOut = accountState > kSignedOut;
    v.RatedPlay = accountState > kSignedOut && ratedPlayOffered;
    v.RatedPlayTicked = accountState == kPlayingRated;
    v.Create = CreateAccountEnabled(accountState, checks);
    v.Login = LoginButtonEnabled(accountState, checks);
    // A running game clears the four enables but keeps LoginIsSignOut and RatedPlayTicked, so the
    // labels still show the state.
    if (gameRunning) {
        v.Fields = v.Create = v.Login = v.RatedPlay = false;
        v.LockAll = true;
    }
    return v;
}

std::uint8_t RatedPlayClicked(std::uint8_t accountState, bool ticked)
{
    if (ticked && accountState == kSignedIn)
        return kPlayingRated;
    if (!ticked && accountState == kPlayingRated)
        return kSignedIn;
    // For example, a tick while signed out leaves the state signed out.
    return accountState;
}

TCountryChoice CountryChoiceOf(std::string_view country2)
{
    const std::optional<TCountryCode> code = ParseCountryCode(country2);
    // A code that does not parse falls back to TCountryChoice's defaults, continent 1 and entry 0.
    if (!code)
        return {};
    return {code->Continent, code->Index};
}

std::string CountryCodeForContinent(int continentIndex)
{
    // List indices 0..5 become continents 1..6.
    return MakeCountryCode(continentIndex + 1, 0);
}

std::string CountryCodeForIndex(std::string_view country2, int index)
{
    // Keeps the continent of the current code, or continent 1 when the code does not parse.
    return MakeCountryCode(CountryChoiceOf(country2).Continent, index);
}

std::string CountryKeyOf(std::string_view country2)
{
    const std::optional<TCountry> country = FindCountry(country2);
    return country ? std::string(country->Key) : std::string();
}

void ApplyNewAccountDefaults(TNaxUser& user)
{
    user.City.clear();
    user.Country2 = "1-001";
    user.Country1 = "Russia";
    user.Sex = 'M';
    user.EMail.clear();
    user.DateR = "00.00.0000";
}

// 12.5 becomes 12500 and then 12.5, printed "12.5", changed to "12,5" and padded to "12,500"; 7
// prints "7" and becomes "7,000".
std::string FormatRating(double rating)
{
    double value = std::nearbyint(rating * 1000.0) / 1000.0;  // the default rounding: halves to even
    // A tiny negative rating rounds to -0, which equals 0.0; the assignment stores +0 so no minus
    // sign is printed.
    if (value == 0.0)
        value = 0.0;  // no "-0"
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.15g", value);
    std::string text = buffer;
    for (char& c : text)
        if (c == '.')
            c = ',';
    const std::size_t comma = text.rfind(',');
    if (comma == std::string::npos)
        return text + ",000";
    while (text.size() - comma - 1 < 3)
        text += '0';
    return text;
}

TBalanceFont BalanceFont(int balance)
{
    static constexpr struct {
        int Below;
        TBalanceFont Font;
    } kSteps[] = {{10, {48, 0}},    {100, {44, 2}},    {1000, {40, 4}},
                  {10000, {36, 6}}, {100000, {32, 8}}, {1000000, {28, 10}}};
    // The first step whose bound exceeds the balance wins: 250 gives height 40, shift 4; a
    // negative balance gives 48, 0.
    for (const auto& step : kSteps)
        if (balance < step.Below)
            return step.Font;
    return {24, 12};
}

bool TransferButtonEnabled(int accountState, int balance, int amount, std::string_view recipient,
                           std::string_view ownNick)
{
    // The recipient is compared with the member's own nick byte for byte, so any difference in
    // letter case counts as another member.
    return accountState >= kSignedIn && balance >= 1 && amount >= 1 && !recipient.empty() && recipient != ownNick;
}

bool TransferFieldsEnabled(int accountState, int balance)
{
    return accountState >= kSignedIn && balance >= 1;
}

std::string TransferQuestion(std::string_view recipient, int amount)
{
    return std::string(Text(Tx::TransferQuestion)) + " \"" + Cp1251ToUtf8(recipient) + "\" " + std::to_string(amount) +
           " " + Text(Tx::Naxs) + "?";
}

int ChairmanRowAt(int x, int y)
{
    if (x < 260 || x > 700)
        return 0;
    // Row k spans y from 31k+10 to 31k+39: y=100 gives row 2, while y=71 lies between rows 1 and 2
    // and gives 0.
    for (int k = 1; k <= 12; ++k)
        if (y > 31 * k + 9 && y < 31 * k + 40)
            return k;
    return 0;
}

bool ChairmanHandAt(int x, int y)
{
    // Covers the whole band 40..412, border lines included, where ChairmanRowAt gives 0.
    return x >= 260 && x <= 700 && y >= 40 && y <= 412;
}

namespace {

// The rows of the profile: the editor's order, which the "About me" page shares.
constexpr std::string TInfo14::*kInfoRows[14] = {
    &TInfo14::Name1,    &TInfo14::Name2,   &TInfo14::About,      &TInfo14::Telephone, &TInfo14::EMailO,
    &TInfo14::WebSite,  &TInfo14::Skype,   &TInfo14::OK,         &TInfo14::VK,        &TInfo14::Telegram,
    &TInfo14::FaceBook, &TInfo14::Twitter, &TInfo14::Instagramm, &TInfo14::YouTube,
};

}  // namespace

std::string& InfoField(TInfo14& info, int row)
{
    // A row outside 1..14 falls back to row 1, so an index of 0 yields Name1 instead of reading
    // past the table.
    return info.*kInfoRows[(row >= 1 && row <= 14 ? row : 1) - 1];
}

const std::string& InfoField(const TInfo14& info, int row)
{
    return info.*kInfoRows[(row >= 1 && row <= 14 ? row : 1) - 1];
}

// Works on its own copy; bytes of 0x80 and above, the Russian letters among them, pass unchanged.
TInfo14 InfoForSaving(TInfo14 info)
{
    for (int row = 1; row <= 14; ++row)
        for (char& c : InfoField(info, row))
            if (c == '$' || c == '~' || static_cast<unsigned char>(c) < 0x20 || c == 0x7F)
                c = ' ';
    return info;
}

TRgbColour GradientRow(const TRgbColour& from, const TRgbColour& to, int row, int rows)
{
    const auto channel = [&](int a, int b) {
        // With fewer than two rows the start colour is used, which avoids dividing by zero.
        if (rows < 2)
            return a;
        // From 0 to 255 over 3 rows, row 1 gives 0 + 127.5, which rounds to 128.
        return static_cast<int>(std::nearbyint(a - row * static_cast<double>(a - b) / (rows - 1)));
    };
    return {channel(from.Red, to.Red), channel(from.Green, to.Green), channel(from.Blue, to.Blue)};
}

}  // namespace zandrel
