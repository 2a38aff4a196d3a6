/*
 * Turns replay bytes into base64url text and back, six bits per character with no padding
 * characters. The encoder feeds bytes into a bit accumulator and emits a character whenever six
 * bits are ready. The decoder does the same with eight bits and rejects any text the encoder could
 * not have written.
 */
#include "online/replay_text.h"

namespace zandrel {

namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";

// Gives a character's index in kAlphabet, or -1 for anything outside it, "=" included.
int ValueOf(char c)
{
    if (c >= 'A' && c <= 'Z')
        return c - 'A';
    if (c >= 'a' && c <= 'z')
        return c - 'a' + 26;
    if (c >= '0' && c <= '9')
        return c - '0' + 52;
    if (c == '-')
        return 62;
    if (c == '_')
        return 63;
    return -1;
}

}  // namespace

std::string ReplayToText(std::span<const std::uint8_t> bytes)
{
    std::string text;
    // Four characters per three bytes, rounded up: 5 bytes (40 bits) reserve (20+2)/3 = 7, which
    // is also the exact output length.
    text.reserve((bytes.size() * 4 + 2) / 3);
    std::uint32_t bits = 0;
    int count = 0;
    for (const std::uint8_t b : bytes) {
        bits = (bits << 8) | b;
        count += 8;
        while (count >= 6) {
            count -= 6;
            text += kAlphabet[(bits >> count) & 63];
        }
    }
    // The 2 or 4 bits left over are moved to the top of one last character, with zeros filled in
    // below them.
    if (count > 0)
        text += kAlphabet[(bits << (6 - count)) & 63];
    return text;
}

std::optional<std::vector<std::uint8_t>> ReplayFromText(std::string_view text)
{
    // One character past a multiple of four carries only 6 bits, too few for a byte, so no byte
    // count encodes to that length.
    if (text.size() % 4 == 1)
        return std::nullopt;
    std::vector<std::uint8_t> bytes;
    bytes.reserve(text.size() * 3 / 4);
    std::uint32_t bits = 0;
    int count = 0;
    for (const char c : text) {
        const int v = ValueOf(c);
        if (v < 0)
            return std::nullopt;
        bits = (bits << 6) | static_cast<std::uint32_t>(v);
        count += 6;
        if (count >= 8) {
            count -= 8;
            bytes.push_back(static_cast<std::uint8_t>((bits >> count) & 0xFF));
        }
    }
    // The bits left over are the padding of the last character: zero in the one text of these bytes.
    if ((bits & ((1u << count) - 1)) != 0)
        return std::nullopt;
    return bytes;
}

}  // namespace zandrel
