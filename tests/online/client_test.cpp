/*
 * Tests TOnlineClient against the recording FakeSender, with no network. The checks cover the
 * address and client tag each service request carries, how a read timeout set by one call stays
 * for later ones, that the endpoints callback is asked on every request, and that every call
 * returns its default when the exchange fails. FakeSender.Sent holds each request together with
 * the settings it was posted with.
 */
#include "online/client.h"

#include <gtest/gtest.h>

#include "tests/online/fake_club.h"
#include "ui/codec.h"

namespace zandrel {
namespace {

using testing::FakeSender;
using testing::Reply;

// Only the account address is stored enciphered with AccountKey, and the client deciphers it for
// each request. The records and statistics addresses are plain. The last field becomes the
// request's user agent.
TEndpoints Local()
{
    return {EncipherText("http://club.test/account", AccountKey), "http://club.test/records", "http://club.test/stats",
            "ZandrelTag"};
}

TEST(OnlineClient, EachServiceGoesToItsAddressWithTheClientTag)
{
    FakeSender sender;
    sender.Answer = [](const auto&) { return Reply("ok"); };
    TOnlineClient client(sender, Local);
    client.SrvLogin("Ann", "pw");
    client.SrvCountRecords(3);
    client.SrvSendStart(3, "1", "0");
    ASSERT_EQ(sender.Sent.size(), 3u);
    EXPECT_EQ(sender.Sent[0].Settings.Url, "http://club.test/account");  // deciphered for the request
    EXPECT_EQ(sender.Sent[1].Settings.Url, "http://club.test/records");
    EXPECT_EQ(sender.Sent[2].Settings.Url, "http://club.test/stats");
    for (const auto& s : sender.Sent)
        EXPECT_EQ(s.Settings.UserAgent, "ZandrelTag");
}

// The timeout is 0 before any read. The first statistics read raises it to 3000 ms for itself and
// for every request after it, account requests included.
TEST(OnlineClient, ARecordsOrStatisticsReadSetsTheReadTimeOutForEveryLaterRequest)
{
    FakeSender sender;
    TOnlineClient client(sender, Local);
    client.SrvLogin("Ann", "pw");
    client.SrvReadStats(3);
    client.SrvLogin("Ann", "pw");
    client.SrvReadRecords(3);
    ASSERT_EQ(sender.Sent.size(), 4u);
    EXPECT_EQ(sender.Sent[0].Settings.ReadTimeoutMs, 0);
    EXPECT_EQ(sender.Sent[1].Settings.ReadTimeoutMs, 3000);  // the read that sets it uses it
    EXPECT_EQ(sender.Sent[2].Settings.ReadTimeoutMs, 3000);
    EXPECT_EQ(sender.Sent[3].Settings.ReadTimeoutMs, 3000);
}

TEST(OnlineClient, AddressesAreTakenAnewForEveryRequest)
{
    FakeSender sender;
    TEndpoints endpoints = Local();
    // The callback captures endpoints by reference, so the changes below reach the next request.
    TOnlineClient client(sender, [&] { return endpoints; });
    client.SrvReadTopTen();
    endpoints.AccountEnciphered = EncipherText("http://other.test/acc", AccountKey);
    client.SrvReadTopTen();
    EXPECT_EQ(sender.Sent[1].Settings.Url, "http://other.test/acc");
    endpoints.Stats.clear();  // a service without an address is not asked at all
    EXPECT_FALSE(client.SrvSendStart(3, "1", "0"));
    EXPECT_EQ(sender.Sent.size(), 2u);
}

TEST(OnlineClient, AFailedExchangeLeavesEveryResultAtItsDefault)
{
    FakeSender sender;  // every exchange fails, whatever the body would have said
    // The body looks like a success reply, but the failed flag wins and nothing in it is used.
    sender.Answer = [](const auto&) { return TReply{false, "$1 ok is$", "HTTP 500"}; };
    TOnlineClient client(sender, Local);
    // The defaults are: account creation returns 2, counts and places give -1, and points and
    // record counts give 0. Calls that return a bool return false. The login result keeps the nick
    // passed in, with "#" as the city. Record and statistics results keep the requested game id.
    EXPECT_EQ(client.SrvCreateAccount(TNaxUser{}), 2);
    const auto login = client.SrvLogin("Ann", "pw");
    EXPECT_FALSE(login.Ok);
    EXPECT_EQ(login.Value.City, "#");
    EXPECT_EQ(login.Value.Nick, "Ann");
    EXPECT_EQ(client.SrvCountMembers().Value, -1);
    EXPECT_EQ(client.SrvReadPoints("Ann").Value, 0);
    EXPECT_FALSE(client.SrvAddPoints("Ann", 10, "pw"));
    EXPECT_EQ(client.SrvTransferPoints("Ann", "pw", "Bob", 5), TTransferResult::Failed);
    EXPECT_EQ(client.SrvReadInfo("Ann"), TInfo14{});
    EXPECT_FALSE(client.SrvSaveInfo("Ann", "pw", TInfo14{}));
    EXPECT_FALSE(client.SrvReadGame("Ann", "pw").Ok);
    EXPECT_FALSE(client.SrvSaveGame("Ann", "pw", TNaxGame{}));
    EXPECT_FALSE(client.SrvReadTopTen().Ok);
    EXPECT_EQ(client.SrvReadPlace(5.0).Value, -1);
    const auto records = client.SrvReadRecords(81);
    EXPECT_FALSE(records.Ok);
    EXPECT_TRUE(records.Value[0].Empty());
    EXPECT_EQ(records.Value[0].GID, 81);
    EXPECT_EQ(client.SrvCountRecords(3).Value, 0);
    EXPECT_EQ(client.SrvWriteRecord(3, "A", "B", "1-001", 100, "M", "#", "#").Value, -1);
    const auto stats = client.SrvReadStats(3);
    EXPECT_FALSE(stats.Ok);
    EXPECT_EQ(stats.Value.GID, 3);
    EXPECT_FALSE(client.SrvSendStart(3, "1", "0"));
    EXPECT_FALSE(client.SrvSendLike(3, "1", "A"));
    EXPECT_FALSE(client.SrvSendGameStats(3, {}));
}

}  // namespace
}  // namespace zandrel
