#pragma once
// The pure pieces of the end of a game: the twelve statistics flags, the world top ten threshold, the
// rated points and club points, the match winner. The member line written back to the club file is the
// club's (club/round_club.h).

#include <array>
#include <string>
#include <string_view>

#include "game/game_state.h"

namespace zandrel {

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
