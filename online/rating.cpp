/*
 * Keeps Rating as the average points per game plus Kon; each step takes off Kon, updates the
 * average and adds the new count.
 */
#include "online/rating.h"

#include <cmath>
#include <limits>

namespace zandrel {

bool RatingAtStart(TNaxGame& game)
{
    if (game.Kon < 0 || game.Kon == std::numeric_limits<int>::max())
        return false;
    const double n = static_cast<double>(game.Kon) + 1.0;
    // Kon 4 and Rating 14 (average 10): n = 5, 4 × 10 / 5 + 5 = 13, an average of 8 over five
    // games.
    const double rating = ((n - 1) * (game.Rating - (n - 1))) / n + n;
    if (!std::isfinite(rating))
        return false;
    game.Kon = game.Kon + 1;
    game.Rating = rating;
    return true;
}

bool RatingAtEnd(TNaxGame& game, int points)
{
    if (game.Kon < 1)
        return false;
    const double n = game.Kon;
    const double rating = (n * (game.Rating - n) + points) / n + n;
    if (!std::isfinite(rating))
        return false;
    game.Rating = rating;
    return true;
}

}  // namespace zandrel
