// libFuzzer target: a round's replay as anyone may send it to the club server, read and verified by playing
// it again. Promises: a refusal always has its reason; accepted bytes are the one canonical form (written
// again they are the same bytes); verification accepts only what the reader accepts, only a round that
// ended, with the result it recorded, and plays to the same result as a plain replay.
// Every input runs twice, once as given and once with a checksum that fits, so that mutations reach the
// events and the play behind them.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "game/replay.h"
#include "game/replay_player.h"
#include "tests/fuzz/fuzz_check.h"

using namespace zandrel;
using zandrel::fuzz::Check;

namespace {

void ReadAndVerify(std::span<const std::uint8_t> bytes)
{
    TReplay replay;
    std::string reason;
    const bool read = ReadReplay(bytes, 0, replay, reason);
    const TReplayVerdict verdict = VerifyReplay(bytes, 0);
    Check(verdict.Ok == verdict.Reason.empty());
    if (!read) {
        Check(!reason.empty());
        Check(!verdict.Ok);
        return;
    }
    Check(WriteReplay(replay) == std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
    if (verdict.Ok)
        Check(replay.Recorded.RoundOver && verdict.Result == replay.Recorded);
    Check(PlayReplay(replay) == verdict.Result);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    ReadAndVerify(std::span<const std::uint8_t>(data, size));
    if (size >= 4) {
        std::vector<std::uint8_t> sealed(data, data + size);
        const std::uint32_t crc = Crc32(std::span(sealed).first(size - 4));
        for (int i = 0; i < 4; ++i)
            sealed[size - 4 + i] = static_cast<std::uint8_t>(crc >> (8 * i));
        ReadAndVerify(sealed);
    }
    return 0;
}
