#pragma once
// What the club accepts in a field. Every reply is a flat text whose records are cut at " ", "~", "$" and
// "*" (and whose statistics status ends at "#"), so a value holding one of those where the reply uses it
// would shift or cut every later field for every reader. Such values are refused on the way in; nothing
// is escaped on the way out. All texts here are UTF-8, lengths count characters.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace zandrel {

inline constexpr std::int64_t kMaxPoints = 2147483647;  // the game reads balances as 32-bit integers

std::size_t CharacterCount(std::string_view utf8);

// An account nick: 2 to 12 of A-Z a-z 0-9 ! ( ) , - . ? @ _ (the game's own rule). Nicks also name
// picture files, and this class holds no "/" and no "\".
bool IsAccountNick(std::string_view text);

// A password: minChars to 64 characters, none of them a control character.
bool IsPassword(std::string_view text, std::size_t minChars);

// A field of a space-separated record: minChars to maxChars characters, no space or other white space,
// no control character, none of "$", "*", "~", and no "#" unless allowHash.
bool IsRecordToken(std::string_view text, std::size_t minChars, std::size_t maxChars, bool allowHash);

// A profile text (a "~"-separated record): up to 255 characters, spaces allowed, no control character,
// no "$" and no "~".
bool IsProfileText(std::string_view text);

// "M" or "W".
bool IsSex(std::string_view text);

// A country code c-nnn: a continent digit 1 to 6, "-", three digits.
bool IsCountryCode(std::string_view text);

// A decimal integer, optional "-", within [min, max]; nothing else around it.
std::optional<std::int64_t> ParseInteger(std::string_view text, std::int64_t min, std::int64_t max);

// A rating as the game writes it: a finite decimal number with "." as the point, magnitude below 1e12.
std::optional<double> ParseRating(std::string_view text);

// A rating as the game reads it: "0" below 0.00001 in magnitude, otherwise the shortest decimal form
// with up to 15 significant digits and "." as the point.
std::string RatingText(double rating);

}  // namespace zandrel
