#pragma once
// Request bodies as the game posts them: application/x-www-form-urlencoded, in one of two charsets. The
// raw form carries Windows-1251 bytes, the field list UTF-8; which one a body is follows from the request
// its field names make, so decoding stops at bytes and the charset is applied afterwards.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zandrel {

struct TBodyField {
    std::string Name;   // decoded bytes
    std::string Value;  // decoded bytes, charset not yet applied
};

// Splits at "&", then at the first "="; "+" is a space and "%XX" one byte. Empty pieces between two "&"
// are skipped. std::nullopt when a piece has no "=" or a "%" is not followed by two hex digits: such a
// body was not written by an encoder, and guessing what it meant could store the wrong thing.
std::optional<std::vector<TBodyField>> DecodeFormBody(std::string_view body);

// Windows-1251 bytes as UTF-8, or std::nullopt when a byte is the code page's unassigned 0x98.
std::optional<std::string> RawFormValue(std::string_view cp1251);

// The bytes themselves when they are well-formed UTF-8 whose every character exists in Windows-1251
// (every reply goes out in that code page, so a character it lacks could never be given back), else
// std::nullopt.
std::optional<std::string> FieldListValue(std::string_view utf8);

}  // namespace zandrel
