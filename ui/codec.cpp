/*
 * Enciphers text by XORing each byte with a key that moves on after every byte, then packs the
 * result into six-bit characters of a base64 alphabet. The reverse pair does the same steps in the
 * opposite order.
 */
#include "ui/codec.h"

#include <algorithm>
#include <array>

namespace zandrel {

namespace {

constexpr std::string_view kAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

constexpr std::array<std::uint8_t, 256> MakeDecodeTable()
{
    std::array<std::uint8_t, 256> table{};  // characters outside the alphabet stay 0
    for (std::size_t i = 0; i < kAlphabet.size(); ++i)
        table[static_cast<unsigned char>(kAlphabet[i])] = static_cast<std::uint8_t>(i);
    return table;
}

constexpr std::array<std::uint8_t, 256> kDecode = MakeDecodeTable();

// The key moves on from the enciphered byte, which both directions know, so DecipherBytes can
// produce the same sequence of keys that EncipherBytes used.
std::uint16_t NextKey(std::uint16_t key, unsigned char enciphered)
{
    // The product can exceed 32 bits, but unsigned wrap-around modulo 2^32 leaves the low 16 bits
    // unchanged, so the mask still gives the result modulo 65536.
    const std::uint32_t k = (static_cast<std::uint32_t>(enciphered) + key) * kCipherMultiplier + kCipherAddend;
    return static_cast<std::uint16_t>(k & 0xFFFFu);
}

}  // namespace

std::string EncodeText64(std::string_view bytes)
{
    std::string out;
    // Each full group of 3 bytes becomes 4 characters, and a short group of n bytes becomes n + 1.
    // For 3 bytes this reserves (12 + 2) / 3 = 4.
    out.reserve((bytes.size() * 4 + 2) / 3);
    for (std::size_t i = 0; i < bytes.size(); i += 3) {
        const std::size_t n = std::min<std::size_t>(3, bytes.size() - i);
        std::uint32_t v = 0;
        for (std::size_t j = 0; j < n; ++j)
            v |= static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[i + j])) << (8 * j);
        // n bytes need n + 1 characters of six bits
        for (std::size_t j = 0; j <= n; ++j)
            out += kAlphabet[(v >> (6 * j)) & 63u];
    }
    return out;
}

std::string DecodeText64(std::string_view text)
{
    std::string out;
    out.reserve(text.size() * 3 / 4 + 2);
    for (std::size_t i = 0; i < text.size(); i += 4) {
        const std::size_t n = std::min<std::size_t>(4, text.size() - i);
        std::uint32_t v = 0;
        for (std::size_t j = 0; j < n; ++j)
            v |= static_cast<std::uint32_t>(kDecode[static_cast<unsigned char>(text[i + j])]) << (6 * j);
        // A group of n characters yields n - 1 bytes, so a lone trailing character adds nothing.
        for (std::size_t j = 0; j + 1 < n; ++j)
            out += static_cast<char>((v >> (8 * j)) & 0xFFu);
    }
    return out;
}

std::string EncipherBytes(std::string_view plain, std::uint16_t key)
{
    std::string out(plain.size(), '\0');
    for (std::size_t i = 0; i < plain.size(); ++i) {
        // Only the high byte of the key masks the data.
        const auto c = static_cast<unsigned char>(static_cast<unsigned char>(plain[i]) ^ (key >> 8));
        out[i] = static_cast<char>(c);
        key = NextKey(key, c);
    }
    return out;
}

std::string DecipherBytes(std::string_view enciphered, std::uint16_t key)
{
    std::string out(enciphered.size(), '\0');
    for (std::size_t i = 0; i < enciphered.size(); ++i) {
        const auto c = static_cast<unsigned char>(enciphered[i]);
        out[i] = static_cast<char>(c ^ (key >> 8));
        // The key advances on the incoming enciphered byte, not on the deciphered one, matching
        // the order used by EncipherBytes.
        key = NextKey(key, c);
    }
    return out;
}

std::string EncipherText(std::string_view text, std::uint16_t key)
{
    return EncodeText64(EncipherBytes(text, key));
}

std::string DecipherText(std::string_view text, std::uint16_t key)
{
    // Decoding comes first because the cipher works on raw bytes.
    return DecipherBytes(DecodeText64(text), key);
}

}  // namespace zandrel
