#pragma once
// The seeded piece generator of a round. A round is its seed plus its inputs, so the pieces must come out
// the same on every machine and compiler: the generator is PCG32 (64-bit state, a fixed stream) written out
// here, and a piece is drawn from its 32-bit output by rejection, never through the standard library's
// distributions, whose results differ between library versions.

#include <cstdint>

#include "game/well.h"

namespace zandrel {

class TPieceGenerator {
public:
    TPieceGenerator() { Seed(0); }
    explicit TPieceGenerator(std::uint64_t seed) { Seed(seed); }

    // Starts the sequence of a round.
    void Seed(std::uint64_t seed);
    // The next 32-bit output of PCG32 (XSH RR).
    std::uint32_t Next32();
    // The next piece type, uniformly 1..6.
    TPieceType NextPiece();

    // PCG32's own seeding with an explicit stream; Seed(seed) uses the round stream. Public for the test
    // that pins the generator to the published reference outputs.
    void Seed(std::uint64_t initState, std::uint64_t stream);

private:
    std::uint64_t FState = 0;
    std::uint64_t FIncrement = 1;
};

// A seed for a round played without the club's (unpredictable, not reproducible; only for local play).
std::uint64_t NewLocalSeed();

}  // namespace zandrel
