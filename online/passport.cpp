/*
 * Judges passport texts byte by byte as Windows-1251, giving one of three verdicts that the
 * predicates below compare. Kind pkCharacter skips the length checks, so only an empty text or a
 * bad byte makes it invalid.
 */
#include "online/passport.h"

#include "online/country_tables.h"

namespace zandrel {

namespace {

bool IsLatin(unsigned char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

bool IsSignOrDigit(unsigned char c)
{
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
    default: return c >= '0' && c <= '9';
    }
}

// "А" to "я" are 0xC0 to 0xFF in Windows-1251; "Ё" and "ё" sit apart.
bool IsCyrillic(unsigned char c)
{
    return c >= 0xC0 || c == 0xA8 || c == 0xB8;
}

}  // namespace

int CheckPassportText(std::string_view text, int kind)
{
    if (text.empty())
        return kPassportInvalid;
    // Lengths are counted in bytes.
    if (kind == pkNick && text.size() > static_cast<std::size_t>(kPassportNickMax))
        return kPassportInvalid;
    if (kind == pkCity && text.size() > static_cast<std::size_t>(kPassportCityMax))
        return kPassportInvalid;
    if ((kind == pkNick || kind == pkCity) && text.size() == 1)
        return kPassportInvalid;
    // The verdict starts Latin, drops to Cyrillic on any Cyrillic byte, and any other byte ends
    // the scan: "Oslo!" gives Latin, "Омск1" Cyrillic, "New York" invalid for its space.
    int verdict = kPassportLatin;
    for (const char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        if (IsCyrillic(c))
            verdict = kPassportCyrillic;
        else if (!IsLatin(c) && !IsSignOrDigit(c))
            return kPassportInvalid;
    }
    return verdict;
}

bool PassportTextsValid(std::string_view nick, std::string_view city)
{
    // Invalid is 1, so at least kPassportCyrillic accepts both valid verdicts.
    return CheckPassportText(nick, pkNick) >= kPassportCyrillic && CheckPassportText(city, pkCity) >= kPassportCyrillic;
}

bool SubmitAllowedOnShow(std::string_view nick, std::string_view city)
{
    // A nick with any Cyrillic letter cannot send at once; the city may have them.
    return CheckPassportText(nick, pkNick) == kPassportLatin && CheckPassportText(city, pkCity) >= kPassportCyrillic;
}

bool SubmitAllowedAfterPassport(std::string_view nick, std::string_view city, bool submitDone)
{
    return !submitDone && PassportTextsValid(nick, city);
}

std::string CodeWithCountry(std::string_view code, int index)
{
    // The first character is read as the continent digit: "2…" keeps 2 if within 1 to
    // kContinentCount, while an empty code, "0…" or a letter falls back to Europe.
    const int continent = code.empty() ? kEurope : code[0] - '0';
    return MakeCountryCode(continent >= 1 && continent <= kContinentCount ? continent : kEurope, index);
}

}  // namespace zandrel
