#include "game/piece_generator.h"

#include <chrono>
#include <random>

namespace zandrel {
namespace {

constexpr std::uint64_t kMultiplier = 6364136223846793005ULL;
// Every round draws from the same stream; only the seed differs. ("ZANDREL" in ASCII.)
constexpr std::uint64_t kRoundStream = 0x5A414E4452454CULL;
// The largest multiple of 6 not above 2^32: outputs at or above it are drawn again, so that each of the six
// types has exactly the same number of 32-bit values behind it.
constexpr std::uint32_t kPieceLimit = 6u * (0xFFFFFFFFu / 6u);

}  // namespace

void TPieceGenerator::Seed(std::uint64_t initState, std::uint64_t stream)
{
    FState = 0;
    FIncrement = (stream << 1u) | 1u;
    Next32();
    FState += initState;
    Next32();
}

void TPieceGenerator::Seed(std::uint64_t seed)
{
    Seed(seed, kRoundStream);
}

std::uint32_t TPieceGenerator::Next32()
{
    const std::uint64_t old = FState;
    FState = old * kMultiplier + FIncrement;
    const auto shifted = static_cast<std::uint32_t>(((old >> 18u) ^ old) >> 27u);
    const auto rotation = static_cast<std::uint32_t>(old >> 59u);
    return (shifted >> rotation) | (shifted << ((0u - rotation) & 31u));
}

TPieceType TPieceGenerator::NextPiece()
{
    std::uint32_t value = Next32();
    while (value >= kPieceLimit)
        value = Next32();
    return static_cast<TPieceType>(1 + value % 6u);
}

std::uint64_t NewLocalSeed()
{
    std::random_device device;
    const std::uint64_t high = device();
    const std::uint64_t low = device();
    const auto now = static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
    // The clock in case random_device is a fixed sequence on some platform.
    return ((high << 32u) | low) ^ (now * 0x9E3779B97F4A7C15ULL);
}

}  // namespace zandrel
