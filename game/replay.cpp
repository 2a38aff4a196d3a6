/*
 * Encodes a TReplay into the layout described in the header and decodes it back with full
 * validation. WriteReplay writes the header, packs the events into one-byte tick runs and two-key
 * bytes, appends the recorded result as varints and ends with a CRC-32 of every byte before it.
 * ReadReplay walks the same layout through TReader, whose every read checks the remaining length
 * first. It refuses any ordering or encoding the writer never produces. Crc32 and PlayerOfKey are
 * also used by the replay player.
 */
#include "game/replay.h"

#include <array>

namespace zandrel {
namespace {

constexpr std::array<std::uint8_t, 4> kMagic = {'Z', 'R', 'P', 'L'};
constexpr std::uint8_t kBeginByte = 0x80;
constexpr std::uint8_t kEndByte = 0xFF;
constexpr std::uint8_t kKeyBit = 0x40;
constexpr std::uint32_t kRunBytes = 64;  // ticks one run byte holds
// 4 magic + 1 format + 2 rules version + 1 mode + 8 seed = 16; it only sizes the reservation in
// WriteReplay.
constexpr std::size_t kHeaderBytes = 16;

// Builds the reflected CRC-32 table at compile time: entry n is n passed through eight bit steps,
// xoring the polynomial whenever a 1 falls off the low end.
constexpr std::array<std::uint32_t, 256> MakeCrcTable()
{
    std::array<std::uint32_t, 256> table{};
    for (std::uint32_t n = 0; n < 256; ++n) {
        std::uint32_t c = n;
        for (int k = 0; k < 8; ++k)
            c = (c & 1u) ? 0xEDB88320u ^ (c >> 1u) : c >> 1u;
        table[n] = c;
    }
    return table;
}
constexpr std::array<std::uint32_t, 256> kCrcTable = MakeCrcTable();

void PutLittle(std::vector<std::uint8_t>& out, std::uint64_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

// Seven bits per byte, low bits first, with the high bit set on every byte but the last: 300 gives
// 0xAC 0x02, a value under 128 is one byte, and a 32-bit value takes at most five.
void PutVarint(std::vector<std::uint8_t>& out, std::uint32_t value)
{
    while (value >= 0x80) {
        out.push_back(static_cast<std::uint8_t>(value | 0x80));
        value >>= 7;
    }
    out.push_back(static_cast<std::uint8_t>(value));
}

// Reads forward through the data; every read checks the length first.
class TReader {
public:
    explicit TReader(std::span<const std::uint8_t> data) : FData(data) {}
    std::size_t Left() const { return FData.size() - FAt; }
    std::size_t At() const { return FAt; }
    bool Byte(std::uint8_t& out)
    {
        if (FAt >= FData.size())
            return false;
        out = FData[FAt++];
        return true;
    }
    bool Peek(std::uint8_t& out) const
    {
        if (FAt >= FData.size())
            return false;
        out = FData[FAt];
        return true;
    }
    bool Little(std::uint64_t& out, int bytes)
    {
        if (Left() < static_cast<std::size_t>(bytes))
            return false;
        out = 0;
        for (int i = 0; i < bytes; ++i)
            out |= static_cast<std::uint64_t>(FData[FAt++]) << (8 * i);
        return true;
    }
    // A 32-bit varint in its shortest form; `canonical` is false for a longer form or a value past 32 bits.
    bool Varint(std::uint32_t& out, bool& canonical)
    {
        out = 0;
        canonical = true;
        // Five bytes of seven bits cover 32 bits, so a fifth byte may only carry bits 28..31;
        // anything above 0x0F there, including a continuation bit, is flagged.
        for (int i = 0; i < 5; ++i) {
            std::uint8_t b = 0;
            if (!Byte(b))
                return false;
            if (i == 4 && b > 0x0F)
                canonical = false;
            out |= static_cast<std::uint32_t>(b & 0x7F) << (7 * i);
            if ((b & 0x80) == 0) {
                // A closing zero after earlier bytes adds no bits: 0x80 0x00 reads 0 but is longer
                // than 0x00, so it is flagged.
                if (i > 0 && b == 0)
                    canonical = false;
                return true;
            }
        }
        // Five bytes that all carry the continuation bit: the value is kept, but the form is
        // marked non-canonical and the next read starts after them.
        canonical = false;
        return true;
    }

private:
    std::span<const std::uint8_t> FData;
    std::size_t FAt = 0;
};

bool Fail(std::string& reason, std::string text)
{
    reason = std::move(text);
    return false;
}

}  // namespace

// The register starts at all ones, each byte is folded in through the table, and the result is
// inverted, so an empty span gives 0.
std::uint32_t Crc32(std::span<const std::uint8_t> data)
{
    std::uint32_t c = 0xFFFFFFFFu;
    for (std::uint8_t b : data)
        c = kCrcTable[(c ^ b) & 0xFFu] ^ (c >> 8u);
    return c ^ 0xFFFFFFFFu;
}

int PlayerOfKey(TGameKey key)
{
    switch (key) {
    case TGameKey::Left1:
    case TGameKey::Right1:
    case TGameKey::Drop1: return 1;
    case TGameKey::Left2:
    case TGameKey::Right2:
    case TGameKey::Drop2: return 2;
    case TGameKey::None: break;
    }
    return 0;
}

std::vector<std::uint8_t> WriteReplay(const TReplay& replay)
{
    std::vector<std::uint8_t> out;
    out.reserve(kHeaderBytes + replay.Events.size() + 32);
    for (std::uint8_t b : kMagic)
        out.push_back(b);
    out.push_back(static_cast<std::uint8_t>(kReplayFormatVersion));
    PutLittle(out, static_cast<std::uint16_t>(replay.RulesVersion), 2);
    out.push_back(static_cast<std::uint8_t>(replay.Mode));
    PutLittle(out, replay.Seed, 8);

    const auto& events = replay.Events;
    for (std::size_t i = 0; i < events.size();) {
        const TReplayEvent& e = events[i];
        if (e.Kind == TReplayEventKind::Begin) {
            out.push_back(kBeginByte);
            ++i;
        } else if (e.Kind == TReplayEventKind::Ticks) {
            std::uint64_t ticks = 0;
            for (; i < events.size() && events[i].Kind == TReplayEventKind::Ticks; ++i)
                ticks += events[i].Ticks;
            // Each full 64 ticks becomes 0x3F and the rest one byte of count minus one: 130 ticks
            // give 0x3F, 0x3F, 0x01.
            for (; ticks >= kRunBytes; ticks -= kRunBytes)
                out.push_back(kRunBytes - 1);
            if (ticks > 0)
                out.push_back(static_cast<std::uint8_t>(ticks - 1));
        } else {
            const auto first = static_cast<std::uint8_t>(e.Key);
            std::uint8_t second = 0;
            ++i;
            // A following Key fills the low half of the same byte, and a lone last key leaves it 0
            // (no second key). Keys are thus always packed two to a byte where possible, as the
            // reader's pairing rule requires.
            if (i < events.size() && events[i].Kind == TReplayEventKind::Key) {
                second = static_cast<std::uint8_t>(events[i].Key);
                ++i;
            }
            // Bits 01aaabbb: keys 1 then 2 give 0x40 | 0x08 | 0x02 = 0x4A.
            out.push_back(static_cast<std::uint8_t>(kKeyBit | (first & 7u) << 3u | (second & 7u)));
        }
    }
    out.push_back(kEndByte);

    const TReplayResult& r = replay.Recorded;
    PutVarint(out, r.Ticks);
    PutVarint(out, r.Keys);
    PutVarint(out, r.Lines1);
    PutVarint(out, r.Lines2);
    out.push_back(static_cast<std::uint8_t>(r.Level));
    out.push_back(r.RoundOver ? 1 : 0);
    // The checksum covers the header, the events and the result, and is appended little-endian.
    PutLittle(out, Crc32(out), 4);
    return out;
}

bool ReadReplay(std::span<const std::uint8_t> data, int expectedMode, TReplay& out, std::string& reason)
{
    // Checked before the reader or any event exists, so an oversized input allocates nothing.
    if (data.size() > static_cast<std::size_t>(kMaxReplayBytes))
        return Fail(reason, "replay too large");
    TReader in(data);
    const std::string truncated = "replay truncated";

    std::uint64_t value = 0;
    if (!in.Little(value, 4))
        return Fail(reason, data.size() == 0 ? "no replay" : truncated);
    for (int i = 0; i < 4; ++i)
        if (data[i] != kMagic[i])
            return Fail(reason, "not a replay");
    std::uint8_t format = 0;
    if (!in.Byte(format))
        return Fail(reason, truncated);
    if (format != kReplayFormatVersion)
        return Fail(reason, "replay format version " + std::to_string(format) + " not supported");
    if (!in.Little(value, 2))
        return Fail(reason, truncated);
    out.RulesVersion = static_cast<int>(value);
    if (out.RulesVersion != kRulesVersion)
        return Fail(reason, "replay of rules version " + std::to_string(out.RulesVersion) + ", this game plays " +
                                std::to_string(kRulesVersion));
    std::uint8_t mode = 0;
    if (!in.Byte(mode))
        return Fail(reason, truncated);
    if (mode < 1 || mode > 3)
        return Fail(reason, "replay of unknown mode " + std::to_string(mode));
    if (expectedMode != 0 && mode != expectedMode)
        return Fail(reason, "replay of mode " + std::to_string(mode) + ", not mode " + std::to_string(expectedMode));
    out.Mode = mode;
    if (!in.Little(out.Seed, 8))
        return Fail(reason, truncated);

    out.Events.clear();
    std::uint64_t ticks = 0;
    std::uint64_t keys = 0;
    bool begun = false;
    bool ended = false;
    // What the previous byte allows next: a tick run only after a full run, a key only after a full pair.
    bool runOpen = false;
    bool pairOpen = false;
    // One byte per pass until the end byte: 0x00..0x3F are runs, 0x40..0x7F keys, 0x80 begin, 0xFF
    // end, and 0x81..0xFE fall to the unknown-event branch.
    while (!ended) {
        std::uint8_t b = 0;
        if (!in.Byte(b))
            return Fail(reason, truncated);
        const bool isRun = b < kKeyBit;
        const bool isKey = (b & 0xC0) == kKeyBit;
        if (b == kEndByte) {
            if (!begun)
                return Fail(reason, "replay without its begin");
            ended = true;
        } else if (b == kBeginByte) {
            if (begun)
                return Fail(reason, "replay events out of order: a second begin");
            begun = true;
            out.Events.push_back({TReplayEventKind::Begin});
        } else if (isRun || isKey) {
            if (!begun)
                return Fail(reason, "replay events out of order: input before the begin");
            if (isRun) {
                // A run may follow a Ticks event only when the byte before it held a full 64;
                // otherwise the writer would have merged the two runs.
                if (!out.Events.empty() && out.Events.back().Kind == TReplayEventKind::Ticks && !runOpen)
                    return Fail(reason, "replay events out of order: a tick run split in two");
                const std::uint32_t n = (b & 0x3Fu) + 1;
                ticks += n;
                if (ticks > static_cast<std::uint64_t>(kMaxRoundTicks))
                    return Fail(reason, "replay longer than the longest round allowed");
                // Continuation bytes extend the open Ticks event instead of adding one, so no two
                // Ticks events are ever adjacent.
                if (runOpen)
                    out.Events.back().Ticks += n;
                else
                    out.Events.push_back({TReplayEventKind::Ticks, TGameKey::None, n});
                runOpen = n == kRunBytes;
                pairOpen = false;
            } else {
                // After a byte with two keys another key byte may follow; after a half-used byte
                // it may not, since the writer would have filled that half.
                if (!out.Events.empty() && out.Events.back().Kind == TReplayEventKind::Key && !pairOpen)
                    return Fail(reason, "replay events out of order: a key pair split in two");
                const int first = (b >> 3) & 7;
                const int second = b & 7;
                // The first field must be a key 1..6, the second 0 (none) or 1..6; code 7 in
                // either field is refused.
                if (first < 1 || first > 6 || second > 6)
                    return Fail(reason, "unknown key in replay");
                for (int code : {first, second}) {
                    if (code == 0)
                        continue;
                    const auto key = static_cast<TGameKey>(code);
                    if (mode == 1 && PlayerOfKey(key) == 2)
                        return Fail(reason, "replay of mode 1 with keys of a second player");
                    out.Events.push_back({TReplayEventKind::Key, key, 0});
                    ++keys;
                }
                if (keys > static_cast<std::uint64_t>(kMaxRoundKeys))
                    return Fail(reason, "replay with more keys than any round allows");
                pairOpen = second != 0;
                runOpen = false;
            }
        } else {
            return Fail(reason, "unknown replay event");
        }
    }

    TReplayResult& r = out.Recorded;
    bool canonical = true;
    bool ok = true;
    for (std::uint32_t* field : {&r.Ticks, &r.Keys, &r.Lines1, &r.Lines2}) {
        bool c = true;
        ok = ok && in.Varint(*field, c);
        canonical = canonical && c;
    }
    std::uint8_t level = 0;
    std::uint8_t over = 0;
    if (!ok || !in.Byte(level) || !in.Byte(over))
        return Fail(reason, truncated);
    if (!canonical || level < 1 || level > 10 || over > 1)
        return Fail(reason, "replay result malformed");
    r.Level = level;
    r.RoundOver = over == 1;
    // The trailer's counts must equal those counted from the events, so the result cannot claim a
    // length the events do not hold.
    if (r.Ticks != ticks || r.Keys != keys)
        return Fail(reason, "replay counts differ from its events");

    const std::size_t crcAt = in.At();
    if (!in.Little(value, 4))
        return Fail(reason, truncated);
    // Nothing may follow the checksum, so an appended tail is refused rather than ignored.
    if (in.Left() != 0)
        return Fail(reason, "bytes after the end of the replay");
    if (value != Crc32(data.first(crcAt)))
        return Fail(reason, "replay checksum wrong");
    reason.clear();
    return true;
}

}  // namespace zandrel
