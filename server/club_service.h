#pragma once
// The three request services of the club (accounts, world records, statistics): a body in, a reply out,
// in the grammar the game reads. Independent of HTTP, so the rules can be driven directly; the HTTP
// server only hands over the body and the User-Agent.

#include <string>
#include <string_view>

#include "server/club_requests.h"
#include "server/club_storage.h"
#include "server/password_hash.h"

namespace zandrel {

struct TClubReply {
    int Status = 200;
    std::string Body;  // Windows-1251
};

class TClubService {
public:
    TClubService(TClubStorage& storage, TPasswordHasher& hasher, std::string clientTag);

    // Never throws: a malformed request gets 400, a refused one 403, a storage fault 500, all with a
    // body that every reply reader of the game takes as a failure.
    TClubReply Handle(TClubServiceKind service, std::string_view userAgent, std::string_view body);

private:
    class TFields;
    TClubReply Dispatch(const TRequestShape& shape, const TFields& fields);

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
    TClubReply ReadTopTen();
    TClubReply ReadPlace(const TFields& f);
    TClubReply ReadRecords(const TFields& f);
    TClubReply CountRecords(const TFields& f);
    TClubReply WriteRecord(const TFields& f);
    TClubReply ReadStats(const TFields& f);
    TClubReply SendStats(TClubRequest request, const TFields& f);

    // True when nick names a member and pw is that member's password.
    bool Authenticated(const std::string& nick, const std::string& pw);

    TClubStorage& FStorage;
    TPasswordHasher& FHasher;
    std::string FClientTag;
};

}  // namespace zandrel
