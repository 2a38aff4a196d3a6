/*
 * Turns a statistics record read from the server into the fourteen text cells of the statistics
 * window, in the row order that kStatRowLabels labels, and works out the likes cell after a like
 * without asking the server again.
 */
#include "online/statistics_rows.h"

#include <charconv>
#include <limits>

namespace zandrel {

// Entry i labels the cell that StatisticsValues puts at index i, so the two lists must be
// reordered together.
const std::array<Tx, kStatRows> kStatRowLabels{
    Tx::NumberOfStarts,
    Tx::NumberOfUniqueStarts,
    Tx::Likes,
    Tx::LastLike,
    Tx::StatMode1Round1Low,
    Tx::StatMode1Round1Mid,
    Tx::StatMode1Round1High,
    Tx::StatMode1Rounds10Low,
    Tx::StatMode1Rounds10High,
    Tx::StatMode3Round1Low,
    Tx::StatMode3Round1Mid,
    Tx::StatMode3Round1High,
    Tx::StatMode3Rounds10Low,
    Tx::StatMode3Rounds10High,
};

std::array<std::string, kStatRows> StatisticsValues(const TNaxStat& stat)
{
    std::array<std::string, kStatRows> values;
    values[0] = std::to_string(stat.Stat1);
    values[1] = std::to_string(stat.Stat2);
    values[kLikesRow] = std::to_string(stat.Stat3);
    values[kLastLikeRow] = stat.Stat4;
    // Rows 4 to 13 show the outcome counters 1 to 10; counters 11 and 12 are not shown.
    for (int k = 0; k < 10; ++k)
        values[4 + k] = std::to_string(stat.StatX[k]);
    return values;
}

std::string LikesAfterLike(const std::string& shown)
{
    long long likes = 0;
    const char* end = shown.data() + shown.size();
    const auto [rest, error] = std::from_chars(shown.data(), end, likes);
    // Only a whole, non-negative decimal counts as a number: "", "abc", "12a" and "-3" all give
    // "+1", while "12" gives "13".
    if (shown.empty() || error != std::errc{} || rest != end || likes < 0)
        return "+1";
    // One more than the largest long long would overflow, so the cell stays as shown.
    if (likes >= std::numeric_limits<long long>::max())
        return shown;
    return std::to_string(likes + 1);
}

}  // namespace zandrel
