// The replay's text in a form field: base64url without padding, one text per replay.

#include <gtest/gtest.h>

#include "online/replay_text.h"

namespace zandrel {
namespace {

TEST(ReplayText, EveryLengthGoesThereAndBackAndOnlyTheOneTextIsRead)
{
    std::vector<std::uint8_t> bytes;
    // Iteration n checks a vector of length n before growing it, so lengths 0 to 69 are covered,
    // with every remainder of the length modulo three.
    for (int n = 0; n < 70; ++n) {
        const std::string text = ReplayToText(bytes);
        EXPECT_EQ(text.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_"),
                  std::string::npos);
        const auto back = ReplayFromText(text);
        ASSERT_TRUE(back.has_value()) << n;
        EXPECT_EQ(*back, bytes);
        // The value wraps to a byte: n = 0 gives 255 and n = 1 gives 292 - 256 = 36.
        bytes.push_back(static_cast<std::uint8_t>(n * 37 + 255));
    }
    // The bits of 0xFB 0xFF split into six-bit groups 62 and 63, then 60 once two zero bits are
    // added, which base64url writes as "-", "_" and "8".
    EXPECT_EQ(ReplayToText(std::vector<std::uint8_t>{0xFB, 0xFF}), "-_8");
    for (const char* bad : {"A", "AAAAA", "-_9", "AB=", "AB==", "A+B/", "AB C", "AB\n"})
        EXPECT_FALSE(ReplayFromText(bad).has_value()) << bad;
}

}  // namespace
}  // namespace zandrel
