#pragma once
// The statistics window's fourteen rows: what each is labelled and which counter it shows.

#include <array>
#include <string>

#include "online/records.h"
#include "ui/texts.h"

namespace zandrel {

inline constexpr int kStatRows = 14;
inline constexpr int kLikesRow = 2;
inline constexpr int kLastLikeRow = 3;

// The label of each row, in the table's order.
extern const std::array<Tx, kStatRows> kStatRowLabels;

// The value column for statistics read from the server (8-bit text, as the server sent the nick).
std::array<std::string, kStatRows> StatisticsValues(const TNaxStat& stat);

// The likes cell after this player's like was counted: one more than the number shown, or "+1" when the
// cell holds no number (the statistics could not be read, so the total is not known).
std::string LikesAfterLike(const std::string& shown);

}  // namespace zandrel
