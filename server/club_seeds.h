#pragma once
// The seeds the club issues for the rounds whose results it keeps (world records of modes 1 and 3): a
// seed comes from the club, so a replay cannot be searched for offline, and is taken once, so one seed
// gives one record.

#include <cstdint>
#include <string_view>

#include "server/club_storage.h"

namespace zandrel {

// Modes whose rounds are played on a seed from the club.
inline bool IsSeededMode(int mode)
{
    return mode == 1 || mode == 3;
}

// 64 random bits from the system's generator.
std::uint64_t DrawSeed();

// The reason after "no:" for a seed that cannot be taken.
std::string_view SeedRefusal(TSeedOutcome outcome);

}  // namespace zandrel
