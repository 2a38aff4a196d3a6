// How the moments of the monotonic clock become the X server's clock, for frames it shows by itself:
// a frame must never show before its moment, nor a whole counter wrap (49 days) late.

#include <gtest/gtest.h>

#include <cstdint>

#include "ui/gui/server_timeline.h"

namespace zandrel {
namespace {

constexpr std::int64_t kMs = 1000000;
constexpr std::int64_t kWrap = std::int64_t{1} << 32;

TEST(ServerClockOffset, SameClockIsExactAcrossWrapsAndAnOtherClockIsNeverEarly)
{
    struct TCase {
        const char* What;
        std::int64_t Server;    // ms, as the server answered
        std::int64_t BeforeNs;  // our monotonic clock when asking
        std::int64_t AfterNs;   // and when answered
        std::int64_t Offset;
    };
    const TCase cases[] = {
        {"same clock, read between", 5001, 5000 * kMs + 300000, 5002 * kMs + 100000, 0},
        {"same clock, read as asked", 5000, 5000 * kMs + 300000, 5000 * kMs + 900000, 0},
        {"same coarse clock a tick behind", 4999, 5000 * kMs + 300000, 5000 * kMs + 900000, 0},
        {"our clock past 2^32 ms, the server's counter not yet wrapped", 7000, (kWrap + 7000) * kMs,
         (kWrap + 7000) * kMs + 400000, -kWrap},
        {"the counter wrapped once more than our clock", kWrap + 7000, 7000 * kMs, 7000 * kMs + 400000, kWrap},
        {"another clock ahead", 900000, 5000 * kMs, 5003 * kMs, 900000 - 5000 + 1},
        {"another clock behind", 100, 5000 * kMs + 500000, 5001 * kMs, 100 - 5000 + 1},
    };
    for (const TCase& c : cases) {
        const std::int64_t offset = ServerClockOffset(c.Server, c.BeforeNs, c.AfterNs);
        EXPECT_EQ(offset, c.Offset) << c.What;
        // Another clock: read at the earliest when asked, a moment is reached on the server's clock at the
        // earliest when it is reached on ours.
        if (c.Offset % kWrap != 0) {
            const std::int64_t due = c.AfterNs + 50 * kMs;
            const std::int64_t serverDue = (due + kMs - 1) / kMs + offset;
            EXPECT_GE(c.BeforeNs + (serverDue - c.Server) * kMs, due) << c.What;
        }
    }
}

}  // namespace
}  // namespace zandrel
