/*
 * Decides what pressing Ok in the player dialog produces, with no window code. First the name must
 * survive a round trip through Windows-1251. After that, a slot outside the member range compares
 * the password with its confirmation and encodes it into digits. A member slot instead reads that
 * member's club line and compares the typed password with the stored one. The outcome goes back in
 * a TPlayerEntry whose Fields are meaningful only when Error is None.
 */
#include "club/player_entry.h"

#include "club/club_file.h"
#include "club/club_format.h"
#include "ui/text8.h"

namespace zandrel {

std::u32string Utf8ToCodePoints(std::string_view text)
{
    std::u32string out;
    std::size_t i = 0;
    while (i < text.size()) {
        unsigned char lead = static_cast<unsigned char>(text[i]);
        // The lead byte fixes how many continuation bytes follow: under 0x80 none, 110xxxxx one,
        // 1110xxxx two, 11110xxx three. A stray continuation byte or any other lead gives -1.
        // Example: the bytes C3 A9 give extra 1 and cp = 0xC3 & 0x1F = 3, then (3 << 6) | 0x29 =
        // 0xE9.
        int extra = lead < 0x80 ? 0 : (lead >> 5) == 0x6 ? 1 : (lead >> 4) == 0xE ? 2 : (lead >> 3) == 0x1E ? 3 : -1;
        char32_t cp = extra <= 0 ? lead : lead & (0x3F >> extra);
        // The sequence must fit inside the text and every following byte must be 10xxxxxx. On
        // failure only one byte is skipped, so decoding resumes at the next byte.
        bool ok = extra >= 0 && i + extra < text.size();
        for (int k = 1; ok && k <= extra; ++k) {
            unsigned char next = static_cast<unsigned char>(text[i + k]);
            ok = (next & 0xC0) == 0x80;
            cp = (cp << 6) | (next & 0x3F);
        }
        if (!ok) {
            out += U'\uFFFD';
            ++i;
            continue;
        }
        out += cp;
        i += extra + 1;
    }
    return out;
}

TPlayerEntry AcceptPlayerEntry(int playerSlot, std::string_view nameUtf8, std::string_view passwordUtf8,
                               std::string_view confirmationUtf8, const std::filesystem::path& programDir,
                               std::string_view clubFile)
{
    TPlayerEntry entry;
    // A name the club file cannot hold would be stored as question marks; it is refused instead.
    std::string name8 = Utf8ToCp1251(nameUtf8);
    // A character outside Windows-1251 converts back to something else, so a failed round trip
    // refuses the name instead of storing a changed one.
    if (nameUtf8.empty() || Cp1251ToUtf8(name8) != nameUtf8) {
        entry.Error = TPlayerEntryError::IncorrectName;
        return entry;
    }
    entry.NameRemembered = true;
    entry.RememberedName = name8;

    std::u32string password = Utf8ToCodePoints(passwordUtf8);
    // Any slot outside 1..kMemberSlots is a new player or a change of name. Only that path
    // compares the confirmation.
    if (playerSlot < 1 || playerSlot > kMemberSlots) {
        if (passwordUtf8 != confirmationUtf8) {
            entry.Error = TPlayerEntryError::PasswordsDiffer;
            return entry;
        }
        auto digits = EncodeClubPassword(password);
        if (!digits) {
            entry.Error = TPlayerEntryError::PasswordCharacters;
            return entry;
        }
        entry.Fields.PlayerName = PadName(name8);
        entry.Fields.PasswordDigits = *digits;
        // A new player starts with zero rounds and zero total, right-aligned in fields 3 and 6
        // characters wide.
        entry.Fields.RoundsText = "  0";
        entry.Fields.TotalText = "     0";
        return entry;
    }

    auto member = ReadMemberLine(programDir, clubFile, playerSlot);
    if (!member) {
        entry.Error = TPlayerEntryError::ClubFileUnreadable;
        return entry;
    }
    std::u32string stored = DecodeClubPassword(member->PasswordDigits);
    // The typed password is padded the same way the stored one was before it was encoded, so the
    // two compare equal only if the typed text matches.
    if (PadPassword(password) != stored) {
        entry.Error = TPlayerEntryError::IncorrectPassword;
        return entry;
    }
    entry.Fields.PlayerName = PadName(name8);
    // The digits are re-encoded from the decoded password. If that fails, the member's stored
    // digits are kept unchanged.
    entry.Fields.PasswordDigits = EncodeClubPassword(stored).value_or(member->PasswordDigits);
    entry.Fields.RoundsText = member->RoundsText;
    entry.Fields.TotalText = member->TotalText;
    return entry;
}

}  // namespace zandrel
