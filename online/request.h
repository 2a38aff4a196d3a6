#pragma once
// The requests of the club's three services, built as plain values: which service, which body form, and
// the fields in the order the service expects them. Sending is the transport's job.

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "online/records.h"

namespace zandrel {

enum class TService { Account, Records, Stats };

enum class TBodyForm {
    Raw,        // name=value pairs joined by "&", Windows-1251 bytes, each value percent-encoded
    FieldList,  // the same pairs encoded as an HTML form does (UTF-8)
};

struct TField {
    std::string Name;
    std::string Value;  // Windows-1251 bytes

    friend bool operator==(const TField&, const TField&) = default;
};

struct TRequest {
    TService Service = TService::Account;
    TBodyForm Form = TBodyForm::Raw;
    std::vector<TField> Fields;

    // The value of the first field with this name, or nullptr.
    const std::string* Find(std::string_view name) const;
};

// Per-game fields on the account service travel under the game's key prefix "anyzl" written straight in
// front of the field's own name ("anyzlkon", "anyzlbest", ...).

// The version written with every world record.
inline constexpr std::string_view kRecordVersion = "3.1";

// Account service.
TRequest BuildCreateAccount(const TNaxUser& user);
TRequest BuildLogin(std::string_view nick, std::string_view pw);
TRequest BuildCountMembers();
TRequest BuildReadPoints(std::string_view nick);
// The member's password lets the server refuse a change of balance that its owner did not sign.
TRequest BuildAddPoints(std::string_view nick, int amount, std::string_view pw);
// One request moves the points: the server debits `from` and credits `to` together or not at all.
TRequest BuildTransferPoints(std::string_view from, std::string_view pw, std::string_view to, int amount);
TRequest BuildReadInfo(std::string_view nick);
TRequest BuildSaveInfo(std::string_view nick, std::string_view pw, const TInfo14& info);
TRequest BuildReadGame(std::string_view nick, std::string_view pw);
// `replay`, the round's replay as text, ends a rated game: the club computes the record from it and takes it
// only when it equals what was sent. Empty: the field is left out (the start of a rated game).
TRequest BuildSaveGame(std::string_view nick, std::string_view pw, const TNaxGame& game, std::string_view replay = {});
TRequest BuildReadTopTen();
TRequest BuildReadPlace(double rating);

// Records service.
TRequest BuildReadRecords(int gid);
TRequest BuildCountRecords(int gid);
// `replay` is the round's replay as text (online/replay_text.h); empty leaves the field out (a club that takes
// chosen scores for its tests accepts that form). `member` and `pw`, the signed-in member who played the
// round, follow when `member` is not empty: the club then credits that member the award of the place.
TRequest BuildWriteRecord(int gid, std::string_view nick, std::string_view city, std::string_view country, int score,
                          std::string_view r7, std::string_view r9, std::string_view r10, std::string_view replay = {},
                          std::string_view member = {}, std::string_view pw = {});
// A seed for a round of `mode` (1 or 3) whose result the club may keep; the club remembers it was issued.
TRequest BuildNewSeed(int mode);

// Statistics service.
TRequest BuildReadStats(int gid);
TRequest BuildSendStart(int gid, std::string_view stat1, std::string_view stat2);
TRequest BuildSendLike(int gid, std::string_view stat3, std::string_view stat4);
TRequest BuildSendGameStats(int gid, const std::array<bool, 12>& flags);

}  // namespace zandrel
