/*
 * Draws round seeds from libsodium's random generator and turns a seed outcome into the reason
 * sent after "no:".
 */
#include "server/club_seeds.h"

#include <sodium.h>

namespace zandrel {

std::uint64_t DrawSeed()
{
    std::uint64_t seed = 0;
    randombytes_buf(&seed, sizeof seed);
    return seed;
}

std::string_view SeedRefusal(TSeedOutcome outcome)
{
    switch (outcome) {
    // Taken is no refusal, so its reason is empty.
    case TSeedOutcome::Taken: return {};
    case TSeedOutcome::NotIssued: return "seed-unknown";
    case TSeedOutcome::OtherMode: return "seed-mode";
    case TSeedOutcome::Expired: return "seed-expired";
    case TSeedOutcome::Used: return "seed-used";
    }
    return "seed";
}

}  // namespace zandrel
