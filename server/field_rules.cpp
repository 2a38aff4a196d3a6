/*
 * Implements the field checks for incoming values and the parse and format pair for ratings.
 * Lengths come from CharacterCount, which counts every byte that is not a UTF-8 continuation byte.
 * The text checks walk code points through AllCodePoints with a predicate lambda that stops the
 * walk at the first refused character. Integers and ratings are parsed with std::from_chars, and
 * the whole text must be consumed. RatingText writes fixed decimals without an exponent for small
 * magnitudes.
 */
#include "server/field_rules.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace zandrel {

namespace {

// The code points of a string already checked to be UTF-8, one at a time.
template <typename Visit>
bool AllCodePoints(std::string_view utf8, Visit visit)
{
    std::size_t i = 0;
    while (i < utf8.size()) {
        const auto lead = static_cast<unsigned char>(utf8[i]);
        // The sequence length comes from the lead byte. For example, lead 0xD0 is at least 0x80
        // and below 0xE0, so it gives 2 bytes.
        std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        // The mask keeps only the lead byte's payload bits for each length.
        char32_t cp = length == 1 ? lead : length == 2 ? (lead & 0x1F) : length == 3 ? (lead & 0x0F) : (lead & 0x07);
        // The size bound stops a sequence cut short at the end from reading past the text.
        for (std::size_t k = 1; k < length && i + k < utf8.size(); ++k)
            cp = (cp << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
        // The walk ends at the first refused code point, and the rest is never looked at.
        if (!visit(cp))
            return false;
        i += length;
    }
    return true;
}

bool IsControl(char32_t cp)
{
    // This covers the C0 controls, DEL and the C1 range 0x80 to 0x9F.
    return cp < 0x20 || cp == 0x7F || (cp >= 0x80 && cp <= 0x9F);
}

bool IsWhiteSpace(char32_t cp)
{
    return cp == U' ' || cp == 0xA0 || (cp >= 0x2000 && cp <= 0x200B) || cp == 0x3000;
}

}  // namespace

// For example, "Яa" is three bytes, but only two of them are not of the form 10xxxxxx, so the
// count is 2.
std::size_t CharacterCount(std::string_view utf8)
{
    std::size_t count = 0;
    for (const char c : utf8)
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80)
            ++count;
    return count;
}

bool IsAccountNick(std::string_view text)
{
    // Every accepted byte is ASCII, so the byte size is the character count.
    if (text.size() < 2 || text.size() > 12)
        return false;
    for (const char c : text) {
        const bool alnum = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
        // strchr would find a NUL byte as the signs' own terminator
        if (!alnum && std::string_view("!(),-.?@_").find(c) == std::string_view::npos)
            return false;
    }
    return true;
}

bool IsPassword(std::string_view text, std::size_t minChars)
{
    const std::size_t count = CharacterCount(text);
    // The limit counts characters, so a 64-character password may take more than 64 bytes.
    if (count < minChars || count > 64)
        return false;
    return AllCodePoints(text, [](char32_t cp) { return !IsControl(cp); });
}

bool IsRecordToken(std::string_view text, std::size_t minChars, std::size_t maxChars, bool allowHash)
{
    const std::size_t count = CharacterCount(text);
    if (count < minChars || count > maxChars)
        return false;
    return AllCodePoints(text, [allowHash](char32_t cp) {
        if (IsControl(cp) || IsWhiteSpace(cp))
            return false;
        // These three signs cut records in a reply, so they are never allowed.
        if (cp == U'$' || cp == U'*' || cp == U'~')
            return false;
        // "#" passes only for fields that allow it, because it ends the statistics status.
        return allowHash || cp != U'#';
    });
}

bool IsProfileText(std::string_view text)
{
    if (CharacterCount(text) > 255)
        return false;
    // Unlike a record token, a profile text may hold spaces and "*".
    return AllCodePoints(text, [](char32_t cp) { return !IsControl(cp) && cp != U'$' && cp != U'~'; });
}

bool IsSex(std::string_view text)
{
    return text == "M" || text == "W";
}

bool IsCountryCode(std::string_view text)
{
    auto digit = [](char c) { return c >= '0' && c <= '9'; };
    // For example, "3-045" passes, "7-045" fails on the continent digit, and "3-45" fails on
    // length.
    return text.size() == 5 && text[0] >= '1' && text[0] <= '6' && text[1] == '-' && digit(text[2]) && digit(text[3]) &&
           digit(text[4]);
}

std::optional<std::int64_t> ParseInteger(std::string_view text, std::int64_t min, std::int64_t max)
{
    // Twenty bytes fit the longest int64, "-9223372036854775808". A leading "+" is refused
    // outright.
    if (text.empty() || text.size() > 20 || text[0] == '+')
        return std::nullopt;
    std::int64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The end check refuses trailing text such as "12x". A value out of int64 range comes back as
    // an error from from_chars.
    if (error != std::errc() || end != text.data() + text.size() || value < min || value > max)
        return std::nullopt;
    return value;
}

std::optional<double> ParseRating(std::string_view text)
{
    if (text.empty() || text.size() > 40)
        return std::nullopt;
    // Only plain decimals: from_chars would also take "inf", "nan" and exponents.
    for (const char c : text)
        if (!((c >= '0' && c <= '9') || c == '.' || c == '-'))
            return std::nullopt;
    double value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, std::chars_format::fixed);
    // The character filter has already removed exponents, so this refuses texts such as "." that
    // are not numbers, and magnitudes of 1e12 or more.
    if (error != std::errc() || end != text.data() + text.size() || !std::isfinite(value) || std::fabs(value) >= 1e12)
        return std::nullopt;
    return value;
}

std::string RatingText(double rating)
{
    // For example, 0.000004 is written as "0".
    if (!std::isfinite(rating) || std::fabs(rating) < 0.00001)
        return "0";
    char buffer[64];
    // snprintf follows the C locale, which the server never changes, so the point is always ".". Below
    // 0.0001 "%g" would switch to an exponent, which the game cannot read: write those in full instead.
    if (std::fabs(rating) < 0.0001) {
        // Nineteen fixed decimals leave trailing zeros, which the erase trims. The magnitude is at
        // least 0.00001, so a nonzero digit stops the trim before the point.
        std::snprintf(buffer, sizeof buffer, "%.19f", rating);
        std::string text = buffer;
        text.erase(text.find_last_not_of('0') + 1);
        return text;
    }
    // "%.15g" drops trailing zeros, so 1.5 is written as "1.5" and 2.0 as "2".
    std::snprintf(buffer, sizeof buffer, "%.15g", rating);
    return buffer;
}

}  // namespace zandrel
