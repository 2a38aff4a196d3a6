#pragma once
// The passport: the nick, country, city and sex under which results enter the world records and a like
// is sent. The values themselves are program-wide (ui/program_state.h) and kept in the options file;
// here are the rules for their texts and codes. Texts are Windows-1251 bytes.

#include <string>
#include <string_view>

namespace zandrel {

// The nick that asks its owner for a real one before a like or a record.
inline constexpr const char* kIncognitoNick = "Incognito";
inline constexpr int kPassportNickMax = 12;
inline constexpr int kPassportCityMax = 15;

// What CheckPassportText judges.
enum TPassportKind { pkCharacter = 0, pkNick = 1, pkCity = 2 };

// Its verdicts.
inline constexpr int kPassportInvalid = 1;
inline constexpr int kPassportCyrillic = 2;  // valid, with at least one Cyrillic letter
inline constexpr int kPassportLatin = 3;     // valid, without Cyrillic letters

// `CheckPassportText`: empty, too long, a nick or city of one character, or any character outside the
// Latin letters, the signs ! ( ) , - . ? @ _, the digits and the Cyrillic letters gives kPassportInvalid.
int CheckPassportText(std::string_view text, int kind);

// Both texts good enough for the passport dialog to keep them (either verdict 2 or 3).
bool PassportTextsValid(std::string_view nick, std::string_view city);

// Send in the submit window when it opens: a Latin nick and a valid city.
bool SubmitAllowedOnShow(std::string_view nick, std::string_view city);
// Send after the passport dialog: both texts valid and no record written yet for this round.
bool SubmitAllowedAfterPassport(std::string_view nick, std::string_view city, bool submitDone);

// The country code with another entry of its continent (index 0 to 999); a code without a continent
// digit is taken as Europe's.
std::string CodeWithCountry(std::string_view code, int index);

}  // namespace zandrel
