#pragma once
// Every request of the club's services: build it, hand it to the transport, read the reply. The
// transport (the shared HTTP client of the main window) lives above this layer and is reached through
// TRequestSender, so the requests run the same against the real client, a local server or a test double.

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "online/record_replay.h"
#include "online/records.h"
#include "online/replies.h"
#include "online/request.h"

namespace zandrel {

// How a request goes out: the endpoint address, the User-Agent, and the read time-out (0: the client's
// own default).
struct TPostSettings {
    std::string Url;
    std::string UserAgent;
    int ReadTimeoutMs = 0;
};

struct TReply {
    bool Ok = false;    // the exchange completed with a success status
    std::string Body;   // Windows-1251 bytes
    std::string Error;  // why it did not, for a log or a test; never shown to the user
};

class TRequestSender {
public:
    virtual ~TRequestSender() = default;
    virtual TReply Post(const TRequest& request, const TPostSettings& settings) = 0;
};

// Where the services are. The account address stays enciphered (with AccountKey) and is deciphered each
// time a request is built; the records and statistics addresses are plain (deciphered when loaded).
struct TEndpoints {
    std::string AccountEnciphered;
    std::string Records;
    std::string Stats;
    std::string ClientTag;
};

// The installation's current addresses: the program-wide values that the options file and the service
// directory keep up to date (ui/program_state.h), and the installation's ClientTag.
TEndpoints ProgramEndpoints();

// The read time-out that a records or statistics read sets on the shared client, kept for every later
// request.
inline constexpr int kRecordsReadTimeoutMs = 3000;

class TOnlineClient {
public:
    // `endpoints` is asked before each request, so addresses replaced after start-up (options file,
    // service directory) take effect at once.
    TOnlineClient(TRequestSender& sender, std::function<TEndpoints()> endpoints);

    // Account service.
    int SrvCreateAccount(const TNaxUser& user);
    TSrvResult<TNaxUser> SrvLogin(std::string_view nick, std::string_view pw);
    TSrvResult<int> SrvCountMembers();
    TSrvResult<int> SrvReadPoints(std::string_view nick);
    bool SrvAddPoints(std::string_view nick, int amount, std::string_view pw);
    // One request: the receiver is credited and the sender debited together, or nothing moves.
    TTransferResult SrvTransferPoints(std::string_view from, std::string_view pw, std::string_view to, int amount);
    TInfo14 SrvReadInfo(std::string_view nick);
    bool SrvSaveInfo(std::string_view nick, std::string_view pw, const TInfo14& info);
    TSrvResult<TNaxGame> SrvReadGame(std::string_view nick, std::string_view pw);
    // `replay`: the round that ends a rated game (online/request.h).
    bool SrvSaveGame(std::string_view nick, std::string_view pw, const TNaxGame& game, std::string_view replay = {});
    TSrvResult<std::array<TNaxTop10, 10>> SrvReadTopTen();
    TSrvResult<int> SrvReadPlace(double rating);

    // Records service.
    TSrvResult<std::array<TNaxRecord, 10>> SrvReadRecords(int gid);
    TSrvResult<int> SrvCountRecords(int gid);
    // The round of record `rid` of table `gid`, to watch it.
    TRecordReplay SrvReadReplay(int gid, int rid);
    // `replay`: the round's replay as text; left out when empty. `member` and `pw`: the signed-in member who
    // played the round and earns the award of its place (none when empty).
    TSrvResult<int> SrvWriteRecord(int gid, std::string_view nick, std::string_view city, std::string_view country,
                                   int score, std::string_view r7, std::string_view r9, std::string_view r10,
                                   std::string_view replay = {}, std::string_view member = {},
                                   std::string_view pw = {});
    // A seed for a round of `mode` (1 or 3) from the club.
    TSrvResult<std::uint64_t> SrvNewSeed(int mode);

    // Statistics service.
    TSrvResult<TNaxStat> SrvReadStats(int gid);
    bool SrvSendStart(int gid, std::string_view stat1, std::string_view stat2);
    bool SrvSendLike(int gid, std::string_view stat3, std::string_view stat4);
    bool SrvSendGameStats(int gid, const std::array<bool, 12>& flags);

    // The read time-out now set on the shared client (0 until the first records or statistics read).
    int ReadTimeoutMs() const { return FReadTimeoutMs; }

private:
    TReply Send(const TRequest& request);

    TRequestSender& FSender;
    std::function<TEndpoints()> FEndpoints;
    int FReadTimeoutMs = 0;
};

}  // namespace zandrel
