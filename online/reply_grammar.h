#pragma once
// The grammar of the services' replies, read character by character on the Windows-1251 text. A reply is
// outside input: every reader here takes time linear in the reply's length and never reads past its end.

#include <cstddef>
#include <optional>
#include <string_view>
#include <vector>

namespace zandrel {

// The two letters stand side by side anywhere in the reply (also inside a word).
bool HasMarker(std::string_view reply, std::string_view marker);

// The "no" of a refusal, looked for in front of the reply's first "$" only: a refusal carries no record,
// while a record's own values ("Unknown", "Sonora", "nobody@...") may hold those two letters.
bool HasRefusal(std::string_view reply);

// The fields of the first record, opened by the first "$" that is not the reply's last character and
// closed by the next `closing` (or the end of the reply); element 0 is field 1. Two separators in a row
// make an empty field, and the field after the last one is empty too (a separator is added behind the
// record). At most `maxFields` are returned, later ones are ignored. No record: nothing.
std::optional<std::vector<std::string_view>> ReadSingleRecord(std::string_view reply, char closing, char separator,
                                                              std::size_t maxFields);

// Up to `maxRecords` records, each opened by a "$" that is not the last character and running to the next
// "*" (or the end); the scan goes on from the character after each opening "$".
std::vector<std::vector<std::string_view>> ReadRecordList(std::string_view reply, std::size_t maxRecords,
                                                          std::size_t maxFields);

// The run of digits after the last "$" that is not the reply's last character. Only that "$" is tried.
std::optional<int> ReadNumber(std::string_view reply);

// The text between the first "$" (not the last character) and the next "$" or the end, read as a whole
// integer (leading spaces and a sign allowed).
std::optional<int> ReadEnclosedNumber(std::string_view reply);

// The status text after the last "$" that is not the last character, up to "#" or the end, succeeds
// exactly when its second and third characters are "ok".
bool ReadStatus(std::string_view reply);

}  // namespace zandrel
