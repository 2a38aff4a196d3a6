#include "ui/codec.h"

#include <gtest/gtest.h>

namespace zandrel {
namespace {

TEST(Codec, EncodingWritesTheLowSixBitsFirstWithoutPadding)
{
    struct Case {
        std::string bytes;
        const char* text;
    };
    const Case cases[] = {
        {"", ""},
        {"\x01", "BA"},                            // v = 1
        {"\xFF", "/D"},                            // 63, then 3
        {"ab", "hJG"},                             // 2 bytes -> 3 characters
        {"abc", "hJ2Y"},                           // 3 bytes -> 4 characters
        {"Zand", "aFmbkB"},                        // 4 bytes -> 6 characters
        {std::string("\0\0\0\xFF", 4), "AAAA/D"},  // zero bytes are not dropped
    };
    for (const Case& c : cases) {
        EXPECT_EQ(EncodeText64(c.bytes), c.text) << c.text;
        EXPECT_EQ(DecodeText64(c.text), c.bytes) << c.text;
    }
}

TEST(Codec, EveryByteValueAndEveryTailLengthRoundTrips)
{
    std::string all;
    for (int b = 0; b < 256; ++b)
        all += static_cast<char>(b);
    for (std::size_t len = 0; len <= 7; ++len) {
        const std::string part = all.substr(200, len);
        EXPECT_EQ(EncodeText64(part).size(), len / 3 * 4 + (len % 3 ? len % 3 + 1 : 0));
        EXPECT_EQ(DecodeText64(EncodeText64(part)), part) << len;
    }
    EXPECT_EQ(DecodeText64(EncodeText64(all)), all);
}

TEST(Codec, MalformedTextStillDecodesToSomeBytes)
{
    // outside the alphabet counts as 0: "A" and "*" are the same digit
    EXPECT_EQ(DecodeText64("**"), DecodeText64("AA"));
    EXPECT_EQ(DecodeText64(std::string("\xFF\x00\xC0", 3)), std::string(2, '\0'));
    // a lone last character cannot come from encoding: it gives no byte
    EXPECT_EQ(DecodeText64("B"), "");
    EXPECT_EQ(DecodeText64("hJ2YB"), "abc");
    // the high bits of a short group that encoding leaves 0 are ignored, not carried into a byte
    EXPECT_EQ(DecodeText64("//"), "\xFF");
}

TEST(Codec, CipherXorsWithTheHighKeyByteAndChainsOnTheEncipheredByte)
{
    const std::string out = EncipherBytes("AB", ServiceKey);
    ASSERT_EQ(out.size(), 2u);
    EXPECT_EQ(static_cast<unsigned char>(out[0]), 0x41 ^ (ServiceKey >> 8));
    const std::uint32_t next =
        (((0x41u ^ (ServiceKey >> 8)) + ServiceKey) * kCipherMultiplier + kCipherAddend) & 0xFFFFu;
    EXPECT_EQ(static_cast<unsigned char>(out[1]), 0x42 ^ (next >> 8));
    EXPECT_EQ(DecipherBytes(out, ServiceKey), "AB");
    // pinned: the club server and stored files hold texts made with these keys and constants
    EXPECT_EQ(EncipherText("http://x", ServiceKey), "yE6pI5m3+HK");
}

TEST(Codec, EncipheredTextsRoundTripOnlyWithTheSameKey)
{
    const std::string texts[] = {"", "x", "http://127.0.0.1:8717/records", "\xCF\xE0\xF0\xEE\xEB\xFC 12345",
                                 std::string(1000, 'a')};
    for (const std::string& t : texts) {
        const std::string service = EncipherText(t, ServiceKey);
        EXPECT_EQ(service.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/"),
                  std::string::npos);
        EXPECT_EQ(DecipherText(service, ServiceKey), t);
        EXPECT_EQ(DecipherText(EncipherText(t, AccountKey), AccountKey), t);
        if (!t.empty()) {
            EXPECT_NE(DecipherText(service, AccountKey), t);
            EXPECT_NE(service, EncipherText(t, AccountKey));
        }
    }
    // a repeated plain byte does not give a repeated cipher byte: the key moves on
    const std::string run = EncipherBytes(std::string(8, 'a'), AccountKey);
    EXPECT_NE(run, std::string(8, run[0]));
}

TEST(Codec, DecipheringGarbageNeverFails)
{
    const std::string inputs[] = {"", "!", "????????", "ab cd", std::string("\x00\x01\xFF", 3), std::string(4097, '~')};
    for (const std::string& in : inputs)
        EXPECT_LE(DecipherText(in, ServiceKey).size(), in.size());
}

}  // namespace
}  // namespace zandrel
