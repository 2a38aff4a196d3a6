#pragma once
// The three request services of the club (accounts, world records, statistics): a body in, a reply out,
// in the grammar the game reads. Independent of HTTP, so the rules can be driven directly; the HTTP
// server only hands over the body and the User-Agent.

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "server/club_requests.h"
#include "server/club_storage.h"
#include "server/password_hash.h"
#include "server/rate_limit.h"
#include "server/sign_in_cache.h"

namespace zandrel {

struct TClubReply {
    int Status = 200;
    std::string Body;           // Windows-1251
    int RetryAfterSeconds = 0;  // with 429: when the client may try again
};

// Given a request's reply: once, on whichever thread finished the request.
using TClubReplyTo = std::function<void(const TClubReply&)>;

// Abuse limits and the sign-in cache (all off by default).
struct TClubGuardSettings {
    TRateLimit SignIn;         // per address: password checks the cache does not answer
    TRateLimit NewAccount;     // per address
    TRateLimit RecordWrite;    // per address
    TRateLimit Stats;          // per address: statistics sent
    TRateLimit Seed;           // per address: seeds issued
    TRateLimit WrongPassword;  // per nick
    int SignInCacheSeconds = 0;
    std::size_t SignInCacheSize = 0;
    // How long an issued seed can be handed in with its round: the longest round a replay may hold, and
    // an hour to spare.
    std::int64_t SeedLifetimeSeconds = 7 * 60 * 60;
    bool RecordsWithoutReplay = false;  // a test club's unverified record writes (see TClubConfig)
};

class TClubService {
public:
    // clock: seconds on a steady clock (the limits and the cache are timed by it); empty for the real one.
    TClubService(TClubStorage& storage, TPasswordHasher& hasher, std::string clientTag,
                 const TClubGuardSettings& guard = {}, std::function<double()> clock = {});

    // Never throws: a malformed request gets 400, a refused one 403, one over a limit 429, a storage fault
    // 500, all with a body that every reply reader of the game takes as a failure. clientAddress is what
    // the limits are kept by.
    TClubReply Handle(TClubServiceKind service, std::string_view userAgent, std::string_view body,
                      std::string_view clientAddress = {});
    // Handle without waiting for a record write: `reply` is told at once, or for a record write by the
    // storage's writer once the write has committed, so the calling thread is free meanwhile.
    void HandleLater(TClubServiceKind service, std::string_view userAgent, std::string_view body,
                     std::string_view clientAddress, const TClubReplyTo& reply);
    // For a thread that must never block: true when the request was taken (a points read is answered from
    // memory or handed to the storage's reader, a record write without a replay is checked and handed to
    // the storage's writer), and `reply` told or handed on as by HandleLater; false: it goes to
    // HandleLater.
    bool HandleQuickly(TClubServiceKind service, std::string_view userAgent, std::string_view body,
                       std::string_view clientAddress, const TClubReplyTo& reply);

    // A member's new photo, for the member `nick` that the picture's own address names: `body` is the field
    // list "pw=<password>&photo=<the JPEG in base64url>". Written to <picturesDir>/<nick>.jpg only when pw
    // is that member's password and the photo passes PhotoProblem (online/photo_rules.h). Refused like the
    // services' requests (400, 403 "no", 403 "no:auth", 429 "no:busy"), or with 403 "no:photo <why>".
    TClubReply SavePhoto(std::string_view userAgent, const std::string& nick, std::string_view body,
                         std::string_view clientAddress, const std::string& picturesDir);

    // Seconds since the epoch, for the seeds' times (they outlive the process); the system clock unless set.
    void SetWallClock(std::function<std::int64_t()> clock) { FWallClock = std::move(clock); }

    // The member is gone: a password it proved is no longer taken from memory.
    void ForgetMember(const std::string& nick);

private:
    class TFields;
    // The request's shape with its values in `values`; nullptr when it is malformed.
    const TRequestShape* Parse(TClubServiceKind service, std::string_view body,
                               std::map<std::string, std::string>& values) const;
    // The reply, or std::nullopt when `reply` was handed to the storage (a record write).
    std::optional<TClubReply> Dispatch(const TRequestShape& shape, const TFields& f, const TClubReplyTo& reply);

    TClubReply CreateAccount(const TFields& f);
    TClubReply Login(const TFields& f);
    TClubReply CountMembers();
    TClubReply ReadPoints(const TFields& f);
    TClubReply AddPoints(const TFields& f);
    TClubReply TransferPoints(const TFields& f);
    TClubReply ReadInfo(const TFields& f);
    TClubReply SaveInfo(const TFields& f);
    TClubReply ReadGame(const TFields& f);
    TClubReply SaveGame(const TFields& f);
    TClubReply StartRatedGame(const TFields& f, const TMemberGame& sent);
    TClubReply EndRatedGame(const TFields& f, const TMemberGame& sent);
    TClubReply ReadTopTen();
    TClubReply ReadPlace(const TFields& f);
    TClubReply ReadRecords(const TFields& f);
    TClubReply CountRecords(const TFields& f);
    std::optional<TClubReply> WriteRecord(const TFields& f, const TClubReplyTo& reply);
    std::optional<TClubReply> WriteRecordWithoutReplay(const TFields& f, const TClubReplyTo& reply);
    TClubReply NewSeed(const TFields& f);
    TClubReply ReadReplay(const TFields& f);
    TClubReply ReadStats(const TFields& f);
    TClubReply SendStats(TClubRequest request, const TFields& f);

    // True when nick names a member and pw is that member's password (knownHash: the stored hash, when
    // already read). Throws TBusy when a limit stops the check.
    bool Authenticated(const TFields& f, const std::string& nick, const std::string& pw,
                       const std::string* knownHash = nullptr);
    // Takes a token from the address's bucket; throws TBusy when it is empty.
    void Limit(TRateLimiter& limiter, const TFields& f);
    double Now() const;
    std::int64_t WallNow() const;

    TClubStorage& FStorage;
    TPasswordHasher& FHasher;
    std::string FClientTag;
    std::function<double()> FClock;
    std::function<std::int64_t()> FWallClock;
    std::int64_t FSeedLifetime;
    bool FRecordsWithoutReplay;
    TRateLimiter FSignIn;
    TRateLimiter FNewAccount;
    TRateLimiter FRecordWrite;
    TRateLimiter FStats;
    TRateLimiter FSeed;
    TRateLimiter FWrongPassword;
    TSignInCache FCache;
};

}  // namespace zandrel
