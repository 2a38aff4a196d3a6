#pragma once
// Reading each request's reply into its result. Every reader starts from the request's defaults, so a
// failed read leaves exactly those; the caller never sees half a record on failure.

#include <array>
#include <cstdint>
#include <string_view>

#include "online/records.h"

namespace zandrel {

// 0 created ("ok"), 1 nick already taken ("is", looked for after "ok"), 2 not created.
int ReadCreateAccountReply(std::string_view reply);

// The record as the login gives it: Nick and Pw as sent, the stored fields from the reply. A refusal, a
// reply without a record, or a bad integer fails; the record then holds the defaults with Nick and Pw.
TSrvResult<TNaxUser> ReadLoginReply(std::string_view reply, std::string_view nick, std::string_view pw);

// The member count, a place or the place of a new record: the number after the last "$"; -1 on failure.
TSrvResult<int> ReadCountReply(std::string_view reply);
// The number of records in a table: as above, but 0 on failure.
TSrvResult<int> ReadRecordCountReply(std::string_view reply);

// A seed issued by the club: "$<decimal>$" and nothing else, the decimal within 64 bits; fails on
// anything else (the round is then played on a local seed).
TSrvResult<std::uint64_t> ReadSeedReply(std::string_view reply);

// A balance; 0 on failure.
TSrvResult<int> ReadPointsReply(std::string_view reply);

// "ok" anywhere: the write was done.
bool ReadOkReply(std::string_view reply);

// The profile texts; a refusal or a reply without a record reads nothing (all texts empty).
TInfo14 ReadInfoReply(std::string_view reply);

// The game record from a cleared one. A reply that carries no record fails: a rated game would otherwise
// store a fresh record over the member's real one.
TSrvResult<TNaxGame> ReadGameReply(std::string_view reply);

// Ten slots; those the reply does not fill keep their defaults. Fails only on a bad rating.
TSrvResult<std::array<TNaxTop10, 10>> ReadTopTenReply(std::string_view reply);

// Ten slots of table `gid`; a reply without records gives ten empty slots and succeeds. Fails only on a
// bad place or score.
TSrvResult<std::array<TNaxRecord, 10>> ReadRecordsReply(std::string_view reply, int gid);

// The totals of game `gid`; a reply without a record gives zeros and succeeds. Fails on a bad counter.
TSrvResult<TNaxStat> ReadStatsReply(std::string_view reply, int gid);

// The status of a statistics report.
bool ReadStatusReply(std::string_view reply);

// How a points transfer ended, as the account service tells it.
enum class TTransferResult {
    Done,          // "ok": the receiver was credited and the sender debited
    NoSuchMember,  // "no:nick"
    NotEnough,     // "no:balance"
    ToSelf,        // "no:self"
    Failed,        // anything else: nothing is known to have moved
};
TTransferResult ReadTransferReply(std::string_view reply);

}  // namespace zandrel
