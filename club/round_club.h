#pragma once
// The club's part of a round of mode 1 or 3: the member's line leaves the club file when the round
// starts and comes back with the new totals (or goes into the top ten after the tenth round) when it
// ends. Mode 2 has no club; these calls do nothing for it.

#include <filesystem>
#include <string>
#include <string_view>

#include "club/club_file.h"
#include "club/player_entry.h"
#include "game/game_state.h"

namespace zandrel {

// The accepted player dialog's fields into the game state: name and password digits.
void ApplyPlayerFields(TGameState& state, const TPlayerFields& fields);

// What became of a listed member's line at a round start.
struct TMemberLoad {
    bool Read = true;   // false: the club file could not be read and the state was not touched
    bool Ok = true;     // read and taken out of the club file
    std::string Error;  // what went wrong, for the console
};

// `StartRound`'s member data for a listed member (PlayerSlot 1..5, nextRound false, modes 1 and 3):
// reads the member line (name, password digits, RoundNo, TotalScore) and takes the member out of the
// club file. A new player (slot 6) is left to the core, which starts the series at 0.
TMemberLoad LoadMemberForRound(TGameState& state, const std::filesystem::path& programDir, const TClubState& club);

inline constexpr int kMemberLineLength = 55;

// The fields of a member line that a round start reads (8-bit text).
struct TMemberFields {
    std::string Name;      // characters 1-20, as stored (padded with spaces)
    int RoundNo = 0;       // characters 31-33
    int TotalScore = 0;    // characters 35-40
    std::string Password;  // characters 41-55, the stored password digits
};

// Reads the fields of a member line (club/club_format.h holds the format); a field that is not a number
// reads as 0, a short line as blanks.
TMemberFields ReadMemberLine(std::string_view line);

// The 55-character member line: the name padded (or cut) to 20, "#####", "#####", the round number
// right-aligned in 3, a space, the final score right-aligned in 6, the 15 password characters.
// Numbers too wide for their fields are capped (999, 999999) so the line keeps the width the club file's
// check demands. The club's MemberLine builds it.
std::string BuildMemberLine(std::string_view name, int roundNo, int finalScore, std::string_view password);

// The member line written back at the end of a round: the name, "#####", "#####", RoundNo, FinalScore
// and the password digits.
std::string RoundMemberLine(const TGameState& state);

// `EndGame`'s club step (modes 1 and 3, after FinalScore is set): the line into the member list, or
// into the top ten when RoundNo is 10.
TStoreOutcome StoreRoundResult(const TGameState& state, const std::filesystem::path& programDir,
                               const TClubState& club);

// Whether the round that ended completed its series (the end-of-game window follows).
bool SeriesFinished(const TGameState& state);

}  // namespace zandrel
