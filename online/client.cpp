/*
 * Talks to the online services for TOnlineClient: each Srv method builds a request with its Build
 * function, posts it through Send, and parses the body with the matching Read function. Send picks
 * the address of the request's service from the endpoints provider on every call and passes the
 * client tag and current read timeout to the TRequestSender. A failed exchange never throws. Each
 * method instead returns its own fallback, such as 2, -1, 0, an empty profile or a result flagged
 * not Ok. The read timeout is the only state kept between calls; the records and stats reads set
 * it before sending.
 */
#include "online/client.h"

#include "ui/codec.h"
#include "ui/program_state.h"

namespace zandrel {

TEndpoints ProgramEndpoints()
{
    // The account address is kept enciphered here and is deciphered only in Send, when a request
    // goes out.
    return {AccountEndpoint, RecordsEndpoint.Address, StatsEndpoint.Address, InstallSettings.ClientTag};
}

TOnlineClient::TOnlineClient(TRequestSender& sender, std::function<TEndpoints()> endpoints)
    : FSender(sender), FEndpoints(std::move(endpoints))
{}

TReply TOnlineClient::Send(const TRequest& request)
{
    // The provider is asked again for every request, so changed settings reach the next call; a
    // missing provider gives default endpoints.
    const TEndpoints e = FEndpoints ? FEndpoints() : TEndpoints{};
    TPostSettings settings;
    switch (request.Service) {
    case TService::Account: settings.Url = DecipherText(e.AccountEnciphered, AccountKey); break;
    case TService::Records: settings.Url = e.Records; break;
    case TService::Stats: settings.Url = e.Stats; break;
    }
    settings.UserAgent = e.ClientTag;
    settings.ReadTimeoutMs = FReadTimeoutMs;
    // With no address the request is not posted at all and comes back as a failed reply carrying
    // the reason.
    if (settings.Url.empty())
        return TReply{false, {}, "no address for the service"};
    return FSender.Post(request, settings);
}

int TOnlineClient::SrvCreateAccount(const TNaxUser& user)
{
    const TReply reply = Send(BuildCreateAccount(user));
    // A failed exchange counts as 2, the answer for an account that was not created.
    return reply.Ok ? ReadCreateAccountReply(reply.Body) : 2;
}

TSrvResult<TNaxUser> TOnlineClient::SrvLogin(std::string_view nick, std::string_view pw)
{
    const TReply reply = Send(BuildLogin(nick, pw));
    // a failed exchange reads as an empty reply: the defaults with the nick and password as sent
    return ReadLoginReply(reply.Ok ? std::string_view(reply.Body) : std::string_view(), nick, pw);
}

TSrvResult<int> TOnlineClient::SrvCountMembers()
{
    const TReply reply = Send(BuildCountMembers());
    return reply.Ok ? ReadCountReply(reply.Body) : TSrvResult<int>{false, -1};
}

TSrvResult<int> TOnlineClient::SrvReadPoints(std::string_view nick)
{
    const TReply reply = Send(BuildReadPoints(nick));
    return reply.Ok ? ReadPointsReply(reply.Body) : TSrvResult<int>{false, 0};
}

bool TOnlineClient::SrvAddPoints(std::string_view nick, int amount, std::string_view pw)
{
    const TReply reply = Send(BuildAddPoints(nick, amount, pw));
    // Success needs both a completed exchange and a reply body that reads as OK.
    return reply.Ok && ReadOkReply(reply.Body);
}

TTransferResult TOnlineClient::SrvTransferPoints(std::string_view from, std::string_view pw, std::string_view to,
                                                 int amount)
{
    const TReply reply = Send(BuildTransferPoints(from, pw, to, amount));
    return reply.Ok ? ReadTransferReply(reply.Body) : TTransferResult::Failed;
}

TInfo14 TOnlineClient::SrvReadInfo(std::string_view nick)
{
    const TReply reply = Send(BuildReadInfo(nick));
    // A failed exchange gives a default profile, with no flag to tell it apart from a member who
    // filled in nothing.
    return reply.Ok ? ReadInfoReply(reply.Body) : TInfo14{};
}

bool TOnlineClient::SrvSaveInfo(std::string_view nick, std::string_view pw, const TInfo14& info)
{
    const TReply reply = Send(BuildSaveInfo(nick, pw, info));
    return reply.Ok && ReadOkReply(reply.Body);
}

TSrvResult<TNaxGame> TOnlineClient::SrvReadGame(std::string_view nick, std::string_view pw)
{
    const TReply reply = Send(BuildReadGame(nick, pw));
    return reply.Ok ? ReadGameReply(reply.Body) : TSrvResult<TNaxGame>{};
}

bool TOnlineClient::SrvSaveGame(std::string_view nick, std::string_view pw, const TNaxGame& game,
                                std::string_view replay)
{
    const TReply reply = Send(BuildSaveGame(nick, pw, game, replay));
    return reply.Ok && ReadOkReply(reply.Body);
}

TSrvResult<std::array<TNaxTop10, 10>> TOnlineClient::SrvReadTopTen()
{
    const TReply reply = Send(BuildReadTopTen());
    return reply.Ok ? ReadTopTenReply(reply.Body) : TSrvResult<std::array<TNaxTop10, 10>>{};
}

TSrvResult<int> TOnlineClient::SrvReadPlace(double rating)
{
    const TReply reply = Send(BuildReadPlace(rating));
    // The place comes back as a plain number, read by the same parser as the member count, with -1
    // on failure.
    return reply.Ok ? ReadCountReply(reply.Body) : TSrvResult<int>{false, -1};
}

TSrvResult<std::array<TNaxRecord, 10>> TOnlineClient::SrvReadRecords(int gid)
{
    // Send copies the member timeout into the request settings, so it is set before the request is
    // built and posted.
    FReadTimeoutMs = kRecordsReadTimeoutMs;
    const TReply reply = Send(BuildReadRecords(gid));
    if (!reply.Ok) {
        // Parsing an empty body keeps the ten slots tied to this gid; Ok is then cleared so the
        // caller still sees the failure.
        auto failed = ReadRecordsReply({}, gid);  // ten empty slots of the table
        failed.Ok = false;
        return failed;
    }
    return ReadRecordsReply(reply.Body, gid);
}

TSrvResult<int> TOnlineClient::SrvCountRecords(int gid)
{
    const TReply reply = Send(BuildCountRecords(gid));
    return reply.Ok ? ReadRecordCountReply(reply.Body) : TSrvResult<int>{false, 0};
}

TRecordReplay TOnlineClient::SrvReadReplay(int gid, int rid)
{
    // No request is sent for a record id of 0 or less.
    if (rid <= 0)
        return {TReplayFetch::NoReplay, {}};  // a club that numbers no records keeps no rounds either
    const TReply reply = Send(BuildReadReplay(rid));
    // The gid chooses the game mode by which the replay reply is parsed.
    return reply.Ok ? ReadReplayReply(reply.Body, ModeOfRecordsTable(gid)) : TRecordReplay{};
}

TSrvResult<int> TOnlineClient::SrvWriteRecord(int gid, std::string_view nick, std::string_view city,
                                              std::string_view country, int score, std::string_view r7,
                                              std::string_view r9, std::string_view r10, std::string_view replay,
                                              std::string_view member, std::string_view pw)
{
    const TReply reply = Send(BuildWriteRecord(gid, nick, city, country, score, r7, r9, r10, replay, member, pw));
    return reply.Ok ? ReadCountReply(reply.Body) : TSrvResult<int>{false, -1};
}

TSrvResult<std::uint64_t> TOnlineClient::SrvNewSeed(int mode)
{
    const TReply reply = Send(BuildNewSeed(mode));
    return reply.Ok ? ReadSeedReply(reply.Body) : TSrvResult<std::uint64_t>{false, 0};
}

TSrvResult<TNaxStat> TOnlineClient::SrvReadStats(int gid)
{
    FReadTimeoutMs = kRecordsReadTimeoutMs;
    const TReply reply = Send(BuildReadStats(gid));
    if (!reply.Ok) {
        TSrvResult<TNaxStat> failed;
        // The failed result keeps the gid, so the caller knows which table went unread.
        failed.Value.GID = gid;
        return failed;
    }
    return ReadStatsReply(reply.Body, gid);
}

bool TOnlineClient::SrvSendStart(int gid, std::string_view stat1, std::string_view stat2)
{
    const TReply reply = Send(BuildSendStart(gid, stat1, stat2));
    // The stats service replies with a status, read by ReadStatusReply, not with the OK reply used
    // for the account calls.
    return reply.Ok && ReadStatusReply(reply.Body);
}

bool TOnlineClient::SrvSendLike(int gid, std::string_view stat3, std::string_view stat4)
{
    const TReply reply = Send(BuildSendLike(gid, stat3, stat4));
    return reply.Ok && ReadStatusReply(reply.Body);
}

bool TOnlineClient::SrvSendGameStats(int gid, const std::array<bool, 12>& flags)
{
    const TReply reply = Send(BuildSendGameStats(gid, flags));
    return reply.Ok && ReadStatusReply(reply.Body);
}

}  // namespace zandrel
