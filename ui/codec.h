#pragma once
// The text codec: a stream cipher over 8-bit bytes followed by an encoding into the base64 alphabet with
// its own bit order. It hides the built-in server addresses and the remembered password; it is not
// cryptography, only a shared wire and file format between the game and the club server.

#include <cstdint>
#include <string>
#include <string_view>

namespace zandrel {

// The two keys and the constants of the key schedule. The club server enciphers the addresses of its
// service directory with the same values, so changing one of them breaks every stored address.
inline constexpr std::uint16_t ServiceKey = 0x5A3C;  // directory, records and statistics addresses
inline constexpr std::uint16_t AccountKey = 0x2B71;  // account and picture addresses, remembered password
inline constexpr std::uint16_t kCipherMultiplier = 0x6C4D;
inline constexpr std::uint16_t kCipherAddend = 0x3A1F;

// Writes the bytes three at a time as v = b1 + 256*b2 + 65536*b3, least significant six bits first:
// one byte gives two characters, two give three, three give four; no padding.
std::string EncodeText64(std::string_view bytes);

// The reverse of EncodeText64, in groups of four characters (the last may be shorter). Never fails: a
// character outside the alphabet counts as 0, and a lone trailing character (no encoding makes one)
// yields no byte.
std::string DecodeText64(std::string_view text);

// The stream cipher. Each byte is XORed with the high byte of the key; then the key moves on by
// K := (c + K) * kCipherMultiplier + kCipherAddend (mod 65536), where c is the enciphered byte, so the
// same sequence of keys is seen in both directions.
std::string EncipherBytes(std::string_view plain, std::uint16_t key);
std::string DecipherBytes(std::string_view enciphered, std::uint16_t key);

// Cipher, then encode; and decode, then decipher. Both take and give Windows-1251 bytes.
std::string EncipherText(std::string_view text, std::uint16_t key);
std::string DecipherText(std::string_view text, std::uint16_t key);

}  // namespace zandrel
