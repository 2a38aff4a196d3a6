#pragma once
// A round as a replay: the rules' version, the mode, the seed of its pieces and the ordered events that drive
// the rules (the begin, each tick, each key that acted), in a compact versioned binary form.
//
// Layout (integers little-endian):
//   "ZRPL"            magic
//   u8                format version (kReplayFormatVersion)
//   u16               rules version (kRulesVersion)
//   u8                mode 1..3
//   u64               seed of the round's pieces
//   events, ended by 0xFF:
//     0x80            the begin ("To begin"); first, once
//     0x00..0x3F      a run of 1..64 ticks with no key between them; a run byte follows another run byte only
//                     when that one holds a full 64
//     0x40..0x7F      01aaabbb: key a, then key b (TGameKey codes 1..6; b = 0: none); a byte with no second
//                     key is never followed by another key byte
//   varints           ticks, keys, lines 1, lines 2 as recorded live
//   u8, u8            level as recorded; 1 when the round was over
//   u32               CRC-32 of every byte before it
// Every value has exactly one encoding, so reading and writing again gives the same bytes.
//
// Limits. A round lasts at most kMaxRoundMs of play; no tick is shorter than 165 ms, so no replay holds more
// than kMaxRoundTicks ticks. A hand presses at most one key per kFastestKeyMs; the keys of both players over
// the longest round bound the keys, and with them the size of a replay.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "game/game_state.h"
#include "game/game_view.h"

namespace zandrel {

// The version of the rules in game/: raise it whenever the same seed and inputs could give another round.
inline constexpr int kRulesVersion = 1;
inline constexpr int kReplayFormatVersion = 1;

// Six hours of play (pauses do not count): far beyond any round a person plays in one sitting.
inline constexpr long kMaxRoundMs = 6L * 60 * 60 * 1000;
// The fastest a hand (or a key's auto-repeat, about 30 a second at its fastest setting) produces keys.
inline constexpr long kFastestKeyMs = 25;
// Keys that may arrive together between two ticks beyond that rate: a tick that fires late, say.
inline constexpr long kKeySlack = 8;
// The level-up sound holds the game until it has played (the shipped one lasts 1 s); keys pressed meanwhile
// all arrive after it, so the time counts for the keys as if the tick had waited that much longer.
inline constexpr long kLevelUpSoundMs = 1000;
inline constexpr long kMaxRoundTicks = kMaxRoundMs / LevelIntervals[10];
// The level rises at most nine times in a round.
inline constexpr long kMaxRoundKeys = 2 * ((kMaxRoundMs + 9 * kLevelUpSoundMs) / kFastestKeyMs + kKeySlack);
// Header 16, trailer at most 5 * 4 + 2 + 4; tick runs at most one byte per tick, keys two a byte plus one
// half-used byte per gap between ticks.
inline constexpr long kMaxReplayBytes = 16 + 26 + 1 + 1 + kMaxRoundTicks + (kMaxRoundKeys / 2 + kMaxRoundTicks + 1);

enum class TReplayEventKind : std::uint8_t { Begin, Ticks, Key };

struct TReplayEvent {
    TReplayEventKind Kind = TReplayEventKind::Begin;
    TGameKey Key = TGameKey::None;  // Key
    std::uint32_t Ticks = 0;        // Ticks: how many in a row (never two Ticks events in a row)
    friend bool operator==(const TReplayEvent&, const TReplayEvent&) = default;
};

// The result of a round: what the game showed when the round ended (or when its recording stopped).
struct TReplayResult {
    std::uint32_t Ticks = 0;
    std::uint32_t Keys = 0;
    std::uint32_t Lines1 = 0;  // the round's score in modes 1 and 3 (both players count here in mode 3)
    std::uint32_t Lines2 = 0;  // player 2's score in mode 2
    int Level = 1;
    bool RoundOver = false;
    friend bool operator==(const TReplayResult&, const TReplayResult&) = default;
};

struct TReplay {
    int RulesVersion = kRulesVersion;
    int Mode = 1;
    std::uint64_t Seed = 0;
    std::vector<TReplayEvent> Events;
    TReplayResult Recorded;  // as the live round ended
    friend bool operator==(const TReplay&, const TReplay&) = default;
};

// The player a key belongs to (1 or 2), 0 for None.
int PlayerOfKey(TGameKey key);

// The bytes of a replay. Adjacent tick events are merged, so the bytes are the canonical form.
std::vector<std::uint8_t> WriteReplay(const TReplay& replay);

// Reads a replay. expectedMode 0 takes any mode. On failure returns false with the reason (plain English,
// fit to follow "no: " in a reply) and leaves `out` unspecified. Never reads past `data`, and refuses
// before allocating anything when the data is larger than any replay can be.
bool ReadReplay(std::span<const std::uint8_t> data, int expectedMode, TReplay& out, std::string& reason);

// CRC-32 (IEEE 802.3, the one of zip and PNG).
std::uint32_t Crc32(std::span<const std::uint8_t> data);

}  // namespace zandrel
