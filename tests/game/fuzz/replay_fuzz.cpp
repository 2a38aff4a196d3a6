// libFuzzer target for the replay reader and the verification behind it: the club server reads replays
// that anyone can send. Besides crashes and sanitizer reports it traps on a broken promise: a refusal without
// a reason, an accepted replay whose bytes are not the one canonical form, a verdict that contradicts the
// reader.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "game/replay.h"
#include "game/replay_player.h"

namespace {

void Check(std::span<const std::uint8_t> bytes)
{
    using namespace zandrel;
    TReplay replay;
    std::string reason;
    const bool read = ReadReplay(bytes, 0, replay, reason);
    if (!read) {
        if (reason.empty())
            __builtin_trap();
        if (VerifyReplay(bytes, 0).Ok)
            __builtin_trap();
        return;
    }
    if (WriteReplay(replay) != std::vector<std::uint8_t>(bytes.begin(), bytes.end()))
        __builtin_trap();
    const TReplayVerdict verdict = VerifyReplay(bytes, 0);
    if (verdict.Ok != verdict.Reason.empty())
        __builtin_trap();
    if (verdict.Ok && (!replay.Recorded.RoundOver || verdict.Result != replay.Recorded))
        __builtin_trap();
    std::string fault;
    const TReplayResult played = PlayReplay(replay, &fault);
    if (played != verdict.Result)
        __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    Check(std::span<const std::uint8_t>(data, size));
    // The same bytes with a checksum that fits, so that mutations reach the events and the play behind it.
    if (size >= 4) {
        std::vector<std::uint8_t> sealed(data, data + size);
        const std::uint32_t crc = zandrel::Crc32(std::span(sealed).first(size - 4));
        for (int i = 0; i < 4; ++i)
            sealed[size - 4 + i] = static_cast<std::uint8_t>(crc >> (8 * i));
        Check(sealed);
    }
    return 0;
}
