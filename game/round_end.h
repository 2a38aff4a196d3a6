#pragma once
// The pure pieces of the end of a game: the member line written back to the club file, the twelve
// statistics flags, the world top ten threshold, the rated points and club points, the match winner.

#include <array>
#include <string>
#include <string_view>

#include "game/game_state.h"

namespace zandrel {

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

// The twelve game statistics flags, in the order they are sent (all 0 in mode 2; 11 and 12 never set).
std::array<bool, 12> GameStatsFlags(int gameMode, int lines1, int roundNo, int finalScore);

// The round's result qualifies for the world top ten: mode 1 from 100 lines, mode 3 from 50.
bool QualifiesForWorldTopTen(int gameMode, int lines1);

// Points of a rated round for the rating: the lines in mode 1, three times the lines in mode 3.
int RatedRoundPoints(int gameMode, int lines1);

// Club points for a world top ten place: 25 for place 1, 10 for places 2 to 10, none otherwise.
int ClubPointsForPlace(int place);

// Mode 2: the player (1 or 2) who has won the match, or 0 while it goes on.
int MatchWinner(const TGameState& state);

}  // namespace zandrel
