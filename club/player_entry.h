#pragma once
// What the player dialog decides when Ok is pressed: a listed member proves the password stored in the
// club file, a new player (or a change of name during a round) chooses a name and a password. Plain
// logic; club/gui/player_dialog.h is the window around it.

#include <filesystem>
#include <string>
#include <string_view>

namespace zandrel {

// The player fields of the game state that the round start and end use.
struct TPlayerFields {
    std::string PlayerName;      // 20 characters, Windows-1251, padded with spaces
    std::string PasswordDigits;  // the fifteen-digit coding
    std::string RoundsText;      // "  0" for a new player
    std::string TotalText;       // "     0" for a new player
};

enum class TPlayerEntryError {
    None,
    IncorrectName,       // empty, or with a character the club file's code page cannot hold
    PasswordsDiffer,     // new player: the confirmation differs
    PasswordCharacters,  // new player: a character the password coding cannot hold
    IncorrectPassword,   // listed member: not the stored password
    ClubFileUnreadable,  // listed member: the club file could not be read
};

struct TPlayerEntry {
    TPlayerEntryError Error = TPlayerEntryError::None;
    // The name to remember between runs (`PlayerName` of the options), Windows-1251 as the options file
    // keeps it; set as soon as the name is accepted, before any password check, as the program always did.
    bool NameRemembered = false;
    std::string RememberedName;
    TPlayerFields Fields;  // valid when Error is None
};

// The accept procedure. playerSlot is 1..5 for a listed member, 6 for a new player or a change of name;
// the texts are UTF-8 as typed. A listed member's password is checked against the club file of
// clubFile in programDir; the confirmation is compared only for slot 6.
TPlayerEntry AcceptPlayerEntry(int playerSlot, std::string_view nameUtf8, std::string_view passwordUtf8,
                               std::string_view confirmationUtf8, const std::filesystem::path& programDir,
                               std::string_view clubFile);

// UTF-8 to code points (a malformed sequence gives U+FFFD).
std::u32string Utf8ToCodePoints(std::string_view text);

}  // namespace zandrel
