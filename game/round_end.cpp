/*
 * Small pure functions that turn a finished round's numbers into statistics flags, top-ten
 * eligibility, rated points, club points and the match winner.
 */
#include "game/round_end.h"

namespace zandrel {

std::array<bool, 12> GameStatsFlags(int gameMode, int lines1, int roundNo, int finalScore)
{
    std::array<bool, 12> f{};
    // Final-score flags are set only in round 10: mode 1, 150 lines, round 10 and score 1200 set
    // entries 1 and 4.
    const bool lastRound = roundNo == 10;
    if (gameMode == 1) {
        f[0] = lines1 >= 0 && lines1 <= 99;
        f[1] = lines1 >= 100 && lines1 <= 199;
        f[2] = lines1 >= 200;
        f[3] = lastRound && finalScore >= 0 && finalScore <= 999;
        f[4] = lastRound && finalScore >= 1000;
    } else if (gameMode == 3) {
        f[5] = lines1 >= 0 && lines1 <= 49;
        f[6] = lines1 >= 50 && lines1 <= 99;
        f[7] = lines1 >= 100;
        f[8] = lastRound && finalScore >= 0 && finalScore <= 499;
        f[9] = lastRound && finalScore >= 500;
    }
    return f;
}

bool QualifiesForWorldTopTen(int gameMode, int lines1)
{
    return (gameMode == 1 && lines1 >= 100) || (gameMode == 3 && lines1 >= 50);
}

int RatedRoundPoints(int gameMode, int lines1)
{
    return gameMode == 3 ? 3 * lines1 : lines1;
}

int ClubPointsForPlace(int place)
{
    if (place == 1)
        return 25;
    if (place >= 2 && place <= 10)
        return 10;
    return 0;
}

int MatchWinner(const TGameState& state)
{
    // Player 1 is checked first, so if both reached kMatchWins it reports player 1.
    if (state.Wins1 >= kMatchWins)
        return 1;
    if (state.Wins2 >= kMatchWins)
        return 2;
    return 0;
}

}  // namespace zandrel
