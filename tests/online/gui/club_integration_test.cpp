// The online client against a real zandrel-club on a free loopback port: every request on the real
// transport (the shared client's settings, the responsive wait), read back by the real readers.

#include <gtest/gtest.h>

#include <unistd.h>
#include <QBuffer>
#include <QImage>
#include <filesystem>
#include <fstream>
#include <memory>

#include "gui_test_support.h"
#include "online/gui/avatar.h"
#include "online/gui/net_sender.h"
#include "online/online_steps.h"
#include "online/user_file.h"
#include "tests/online/fake_club.h"
#include "tests/online/gui/club_server.h"
#include "ui/codec.h"
#include "ui/install_settings.h"

namespace zandrel {
namespace {

using testing::ClubServer;
using testing::FakeUi;

// Only the account URL is enciphered with AccountKey; the records and stats URLs go in plain. The
// picture test enciphers its base URL the same way before passing it to LoadAvatar.
TEndpoints EndpointsAt(const std::string& base)
{
    return {EncipherText(base + "/account", AccountKey), base + "/records", base + "/stats", BuiltInClientTag()};
}

// A member created on the server and signed in, as the account window leaves one.
TOnlineState Member(TOnlineClient& client, const std::string& nick, const std::string& pw)
{
    // The fields are filled the way the account window would fill them, and the first test reads
    // each one back after login, so changing a value here means changing its check there.
    TNaxUser u;
    u.Nick = nick;
    u.Pw = pw;
    u.City = "Riga";
    u.Country1 = "Latvia";
    u.Country2 = "1-020";
    u.Sex = 'W';
    u.EMail = nick + "@club.test";
    u.DateR = "01.02.2024";
    u.R01 = u.R02 = u.R03 = "xxx";
    // SrvCreateAccount returns 0 for a new account. The tests also see 1 for a nick that is
    // already taken and 2 when the club is out of reach.
    EXPECT_EQ(client.SrvCreateAccount(u), 0) << nick;
    TOnlineState s;
    // The login must use the same password as the create. s.User takes the server's copy, not the
    // local u, so later requests use what the server stored.
    const auto login = client.SrvLogin(nick, pw);
    EXPECT_TRUE(login.Ok) << nick;
    s.User = login.Value;
    // No rated state is set here; each rated test moves to kPlayingRated itself through the fake
    // account window.
    s.AccountState = kSignedIn;
    return s;
}

// One ClubServer serves the whole suite, so accounts, records and statistics from earlier tests
// stay on it. The tests therefore use fresh nicks and compare before and after values instead of
// absolute totals.
class ClubIntegration : public ::testing::Test {
protected:
    // The server is started once, before the first test. Its failure to start is reported by
    // SetUp, so every test fails with the server's Problem() text.
    static void SetUpTestSuite() { FServer = std::make_unique<ClubServer>(); }
    static void TearDownTestSuite() { FServer.reset(); }

    void SetUp() override
    {
        ASSERT_TRUE(FServer->Ok()) << FServer->Problem();
        FHttp = std::make_unique<THttpClient>();
        // The sender keeps a reference to FHttp and the client a reference to the sender. The
        // members are declared in that order, so they are destroyed client first, then sender,
        // then HTTP client.
        FSender = std::make_unique<TNetRequestSender>(*FHttp);
        const std::string base = FServer->BaseUrl();
        // The endpoint callback captures base by value, so it does not depend on FServer when the
        // client calls it.
        FClient = std::make_unique<TOnlineClient>(*FSender, [base] { return EndpointsAt(base); });
    }

    // A nick of its own for every test (2 to 12 characters).
    static std::string Nick(const char* stem) { return std::string(stem) + std::to_string(++FSerial); }

    static inline std::unique_ptr<ClubServer> FServer;
    // FSerial is static and never reset, so it keeps rising across all tests in the run. This
    // keeps nicks unique on the shared server.
    static inline int FSerial = 0;
    std::unique_ptr<THttpClient> FHttp;
    std::unique_ptr<TNetRequestSender> FSender;
    std::unique_ptr<TOnlineClient> FClient;
};

TEST_F(ClubIntegration, CreateRefuseADuplicateAndLogIn)
{
    const std::string nick = Nick("ann");
    TOnlineState ann = Member(*FClient, nick, "pw 12#$");
    EXPECT_EQ(ann.User.City, "Riga");
    EXPECT_EQ(ann.User.Country1, "Latvia");
    EXPECT_EQ(ann.User.Country2, "1-020");
    EXPECT_EQ(ann.User.Sex, 'W');
    EXPECT_EQ(ann.User.DateR, "01.02.2024");
    EXPECT_EQ(ann.User.R01, "xxx");
    // R04 is never set in Member, and it reads back as 0.
    EXPECT_EQ(ann.User.R04, 0);

    TNaxUser again = ann.User;
    again.City = "Oslo";
    // The same nick is refused with 1 even though City differs, so duplicates are judged by nick
    // alone.
    EXPECT_EQ(FClient->SrvCreateAccount(again), 1);

    const auto wrong = FClient->SrvLogin(nick, "pw 13#$");
    EXPECT_FALSE(wrong.Ok);
    // A failed login still fills Value, with "#" in City where there is no data.
    EXPECT_EQ(wrong.Value.City, "#");
    EXPECT_FALSE(FClient->SrvLogin(Nick("nobody"), "whatever").Ok);

    const auto count = FClient->SrvCountMembers();
    ASSERT_TRUE(count.Ok);
    // At least 1, not exactly 1, because the shared server also holds the members that other tests
    // created.
    EXPECT_GE(count.Value, 1);
}

TEST_F(ClubIntegration, AMemberWithUnknownCountryAndNoInTheCitySignsIn)
{
    TNaxUser u;
    u.Nick = Nick("son");
    u.Pw = "pw12";
    u.City = "Sonora";
    u.Country1 = "Unknown";
    u.Country2 = "3-000";
    u.Sex = 'M';
    u.EMail = "nobody@club.test";
    u.DateR = "00.00.0000";
    // An unknown country with code "3-000" and the date "00.00.0000" are accepted, and the texts
    // read back unchanged after login.
    ASSERT_EQ(FClient->SrvCreateAccount(u), 0);
    const auto login = FClient->SrvLogin(u.Nick, "pw12");
    EXPECT_TRUE(login.Ok);
    EXPECT_EQ(login.Value.City, "Sonora");
    EXPECT_EQ(login.Value.Country1, "Unknown");
}

TEST_F(ClubIntegration, AutomaticSignInFromTheUserFile)
{
    const std::string nick = Nick("auto");
    Member(*FClient, nick, "pw-12");
    const auto root = std::filesystem::path(FServer->DataDir()) / "install";
    // The user file is written under root/game, while AutoSignIn is given root followed by a
    // trailing "/" and finds the file from there.
    std::filesystem::create_directories(root / "game");
    // the remembered password holds a space: it is sent as "-", as the account was created with it
    ASSERT_TRUE(WriteUserFile(UserFilePath((root / "game").string()), nick, EncipherText("pw 12", AccountKey)));

    TOnlineState state;
    AutoSignIn(*FClient, state, root.string() + "/");
    EXPECT_EQ(state.AccountState, kSignedIn);
    EXPECT_TRUE(state.UserFileSaved);
    EXPECT_EQ(state.User.Nick, nick);
    EXPECT_EQ(state.User.City, "Riga");

    // The file is rewritten with a password the server rejects. The sign-in then ends kSignedOut
    // with City "#", yet UserFileSaved is still true.
    ASSERT_TRUE(WriteUserFile(UserFilePath((root / "game").string()), nick, EncipherText("other", AccountKey)));
    AutoSignIn(*FClient, state, root.string() + "/");
    EXPECT_EQ(state.AccountState, kSignedOut);
    EXPECT_TRUE(state.UserFileSaved);
    EXPECT_EQ(state.User.City, "#");
}

TEST_F(ClubIntegration, RatedRoundsFromStartToEnd)
{
    TOnlineState s = Member(*FClient, Nick("rate"), "pw12");
    FakeUi ui;
    // FakeUi stands in for the account window. It moves the state to kPlayingRated only when
    // rating is offered and the member is signed in.
    ui.AccountWindow = [&](bool offered) {
        if (offered && s.AccountState == kSignedIn)
            s.AccountState = kPlayingRated;  // "Play global rating" ticked
    };
    // Each call reads the stored game from the server again, so every check sees the server's
    // current copy and not a cached one.
    auto stored = [&] {
        const auto g = FClient->SrvReadGame(s.User.Nick, s.User.Pw);
        EXPECT_TRUE(g.Ok);
        return g.Value;
    };

    // a new member: the start gives Kon 1 and Rating 1, the end with 120 lines in mode 1 gives 121
    bool active = RatedGameStart(*FClient, s, ui, 1);
    ASSERT_TRUE(active);
    EXPECT_EQ(stored().Kon, 1);
    EXPECT_DOUBLE_EQ(stored().Rating, 1.0);
    RatedGameEnd(*FClient, s, ui, 1, 120, active);
    EXPECT_FALSE(active);
    EXPECT_DOUBLE_EQ(stored().Rating, 121.0);
    // Best keeps the 120 from the mode 1 game. The later mode 3 result of 50 goes to Best5
    // instead, as the checks at the second round show.
    EXPECT_EQ(stored().Best, 120);
    // EndRatedPlay returns the state from kPlayingRated to kSignedIn.
    EndRatedPlay(s);
    EXPECT_EQ(s.AccountState, kSignedIn);

    // Kon 4 and Rating 104: the start gives 5 and 85; 50 lines in mode 3 end at 115, Best5 50
    TNaxGame four = stored();
    four.Kon = 4;
    four.Rating = 104.0;
    // The stored game is overwritten directly so that the second start begins from a known Kon 4
    // and Rating 104.
    ASSERT_TRUE(FClient->SrvSaveGame(s.User.Nick, s.User.Pw, four));
    active = RatedGameStart(*FClient, s, ui, 3);
    ASSERT_TRUE(active);
    EXPECT_EQ(stored().Kon, 5);
    EXPECT_DOUBLE_EQ(stored().Rating, 85.0);
    RatedGameEnd(*FClient, s, ui, 3, 50, active);
    const TNaxGame after = stored();
    EXPECT_DOUBLE_EQ(after.Rating, 115.0);
    EXPECT_EQ(after.Best5, 50);
    EXPECT_EQ(after.Best, 120);
    // On the path where the server answers, neither step raises an attention or asks a question.
    EXPECT_TRUE(ui.Attentions.empty());
    EXPECT_TRUE(ui.Questions.empty());

    // the rating holds a place and shows in the top ten
    const auto place = FClient->SrvReadPlace(after.Rating);
    ASSERT_TRUE(place.Ok);
    EXPECT_GE(place.Value, 1);
    const auto top = FClient->SrvReadTopTen();
    ASSERT_TRUE(top.Ok);
    bool listed = false;
    // The loop ORs its result, so any one matching row is enough. The rating is compared exactly
    // with 115.0.
    for (const TNaxTop10& t : top.Value)
        listed = listed || (t.Nick == s.User.Nick && t.Rating == 115.0 && t.City == "Riga" && t.Sex == 'W');
    EXPECT_TRUE(listed);
}

TEST_F(ClubIntegration, WorldRecordsAreWrittenAndReadBackWithTheirPlaces)
{
    const int gid = kRecordsMode3;
    // Ok is not checked here. The count is only a baseline for the +3 check below.
    const int before = FClient->SrvCountRecords(gid).Value;
    const std::string a = Nick("wa"), b = Nick("wb"), c = Nick("wc");
    // scores far above anything else the suite writes, so the three lead the table
    ASSERT_EQ(FClient->SrvWriteRecord(gid, a, "Riga", "1-020", 900002, "W", "#", "#").Value, 1);
    ASSERT_EQ(FClient->SrvWriteRecord(gid, b, "Oslo", "1-031", 900003, "M", "#", "#").Value, 1);
    ASSERT_EQ(FClient->SrvWriteRecord(gid, c, "Rabat", "6-042", 900001, "M", "#", "#").Value, 3);
    EXPECT_EQ(FClient->SrvCountRecords(gid).Value, before + 3);

    const auto table = FClient->SrvReadRecords(gid);
    ASSERT_TRUE(table.Ok);
    // Reading the records table leaves the client's read time-out at kRecordsReadTimeoutMs.
    EXPECT_EQ(FClient->ReadTimeoutMs(), kRecordsReadTimeoutMs);
    EXPECT_EQ(table.Value[0].Nick, b);
    EXPECT_EQ(table.Value[0].Place, 1);
    EXPECT_EQ(table.Value[0].Score, 900003);
    EXPECT_EQ(table.Value[0].City, "Oslo");
    EXPECT_EQ(table.Value[0].R07, "M");
    EXPECT_EQ(table.Value[0].R08, "3.1");
    EXPECT_EQ(table.Value[1].Nick, a);
    EXPECT_EQ(table.Value[1].Country, "1-020");
    EXPECT_EQ(table.Value[2].Nick, c);
    EXPECT_EQ(table.Value[2].Place, 3);
    EXPECT_EQ(table.Value[2].R10, "#");
    // another table is apart
    const auto phone = FClient->SrvReadRecords(kRecordsPhone);
    ASSERT_TRUE(phone.Ok);
    // The suite writes no records to kRecordsPhone, so its first row is empty, showing that each
    // gid keeps its own table.
    EXPECT_TRUE(phone.Value[0].Empty());
}

// Points come from the operator's grant (the award of a verified record is the window test's); a member moves
// them with one request, or nothing moves; the game's own add of an amount it names is refused.
TEST_F(ClubIntegration, GrantedPointsCanBeTransferredAndNoClientAddsPoints)
{
    TOnlineState ann = Member(*FClient, Nick("pa"), "pw12");
    TOnlineState bob = Member(*FClient, Nick("pb"), "pw34");
    ASSERT_EQ(FServer->Grant(ann.User.Nick, 25), 0);
    EXPECT_EQ(FClient->SrvReadPoints(ann.User.Nick).Value, 25);

    EXPECT_EQ(FClient->SrvTransferPoints(ann.User.Nick, "pw12", bob.User.Nick, 10), TTransferResult::Done);
    EXPECT_EQ(FClient->SrvReadPoints(ann.User.Nick).Value, 15);
    EXPECT_EQ(FClient->SrvReadPoints(bob.User.Nick).Value, 10);
    EXPECT_EQ(FClient->SrvTransferPoints(ann.User.Nick, "pw12", Nick("ghost"), 5), TTransferResult::NoSuchMember);
    // After the first transfer ann holds 25 - 10 = 15, so a request for 16 is refused as
    // NotEnough.
    EXPECT_EQ(FClient->SrvTransferPoints(ann.User.Nick, "pw12", bob.User.Nick, 16), TTransferResult::NotEnough);
    EXPECT_EQ(FClient->SrvTransferPoints(ann.User.Nick, "wrong", bob.User.Nick, 5), TTransferResult::Failed);
    EXPECT_EQ(FClient->SrvTransferPoints(ann.User.Nick, "pw12", ann.User.Nick, 5), TTransferResult::ToSelf);
    // None of the refused transfers moved anything: both balances are still 15 and 10.
    EXPECT_EQ(FClient->SrvReadPoints(ann.User.Nick).Value, 15);
    EXPECT_EQ(FClient->SrvReadPoints(bob.User.Nick).Value, 10);

    // SrvAddPoints is refused even with the member's correct password, and bob's balance stays 10.
    EXPECT_FALSE(FClient->SrvAddPoints(bob.User.Nick, 25, "pw34"));
    EXPECT_EQ(FClient->SrvReadPoints(bob.User.Nick).Value, 10);
    EXPECT_NE(FServer->Grant(Nick("ghost"), 5), 0);
    EXPECT_FALSE(FClient->SrvReadPoints(Nick("ghost")).Ok);
}

TEST_F(ClubIntegration, ProfileTextsAreStoredOnlyWithTheMembersPassword)
{
    TOnlineState ann = Member(*FClient, Nick("info"), "pw12");
    // The third text holds &, = and %, which have meaning in URL-encoded form data, so the round
    // trip checks that they arrive unchanged.
    const TInfo14 info{"Ann",    "Lee",    "I know no one & = % here",
                       "+371 1", "a@b.lv", "ann.sk",
                       "ann.lv", "ok",     "vk",
                       "@ann",   "fb",     "tw",
                       "ig",     "yt"};
    EXPECT_FALSE(FClient->SrvSaveInfo(ann.User.Nick, "wrong", info));
    // With the wrong password nothing is stored, and reading returns a default TInfo14.
    EXPECT_EQ(FClient->SrvReadInfo(ann.User.Nick), TInfo14{});
    ASSERT_TRUE(FClient->SrvSaveInfo(ann.User.Nick, "pw12", info));
    EXPECT_EQ(FClient->SrvReadInfo(ann.User.Nick), info);
}

TEST_F(ClubIntegration, StatisticsAreCounted)
{
    // the statistics are the server's totals of everything the suite sent: compare before and after
    const auto before = FClient->SrvReadStats(kStatsGame);
    ASSERT_TRUE(before.Ok);
    bool uniqueStartSent = false;
    SendStartStatistics(*FClient, uniqueStartSent);
    EXPECT_TRUE(uniqueStartSent);
    // The second call finds uniqueStartSent already true. The checks below expect Stat1 to grow by
    // 2 but Stat2 by only 1.
    SendStartStatistics(*FClient, uniqueStartSent);
    // Only flags 1 and 3 are set, so only StatX[1] and StatX[3] should grow, while StatX[0] is
    // checked to stay the same.
    std::array<bool, 12> flags{};
    flags[1] = flags[3] = true;
    SendGameStatistics(*FClient, flags);
    EXPECT_TRUE(FClient->SrvSendLike(kStatsGame, "1", "Incognito"));

    const auto after = FClient->SrvReadStats(kStatsGame);
    ASSERT_TRUE(after.Ok);
    EXPECT_EQ(after.Value.Stat1, before.Value.Stat1 + 2);
    EXPECT_EQ(after.Value.Stat2, before.Value.Stat2 + 1);
    EXPECT_EQ(after.Value.Stat3, before.Value.Stat3 + 1);
    // Stat4 is compared with the like's text itself, not with a total.
    EXPECT_EQ(after.Value.Stat4, "Incognito");
    EXPECT_EQ(after.Value.StatX[1], before.Value.StatX[1] + 1);
    EXPECT_EQ(after.Value.StatX[3], before.Value.StatX[3] + 1);
    EXPECT_EQ(after.Value.StatX[0], before.Value.StatX[0]);
}

TEST_F(ClubIntegration, AMembersPictureIsFetchedAndDecoded)
{
    std::filesystem::create_directories(FServer->PicturesDir());
    QImage photo(40, 30, QImage::Format_RGB32);
    photo.fill(Qt::red);
    ASSERT_TRUE(photo.save(QString::fromStdString(FServer->PicturesDir() + "/Ann.jpg"), "JPEG"));
    // This file has a .jpg name but holds plain text, so loading it must fail to decode.
    std::ofstream(FServer->PicturesDir() + "/Fake.jpg") << "not a picture";

    const std::string base = EncipherText(FServer->BaseUrl() + "/pictures/", AccountKey);
    QImage picture;
    ASSERT_TRUE(LoadAvatar(base, "Ann", picture));
    EXPECT_EQ(picture.size(), QSize(40, 30));
    QImage untouched(5, 5, QImage::Format_RGB32);
    EXPECT_FALSE(LoadAvatar(base, "Fake", untouched));
    EXPECT_FALSE(LoadAvatar(base, "Nobody", untouched));
    EXPECT_FALSE(LoadAvatar(base, "../Ann", untouched));  // one file name in the store, never a path
    // None of the three failed loads changes the image passed in.
    EXPECT_EQ(untouched.size(), QSize(5, 5));
}

// The same steps with the club out of reach: every request fails, none hangs, and the game goes on.
TEST(ClubUnreachable, EveryRequestFailsAndTheStepsLeaveThePlayerUnrated)
{
    THttpClient http;
    TNetRequestSender sender(http);
    // ClosedPort gives a port with nothing listening, so each request fails with a refused
    // connection.
    const int port = testing::ClosedPort();
    TOnlineClient client(sender, [port] { return EndpointsAt("http://127.0.0.1:" + std::to_string(port)); });

    // Out of reach, create returns 2, unlike the 1 for a duplicate nick.
    EXPECT_EQ(client.SrvCreateAccount(TNaxUser{}), 2);
    EXPECT_FALSE(client.SrvLogin("Ann", "pw12").Ok);
    EXPECT_FALSE(client.SrvReadRecords(3).Ok);
    EXPECT_FALSE(client.SrvReadStats(3).Ok);

    bool uniqueStartSent = false;
    SendStartStatistics(client, uniqueStartSent);
    EXPECT_FALSE(uniqueStartSent);

    TOnlineState s;
    s.User.Nick = "Ann";
    s.User.Pw = "pw12";
    s.AccountState = kSignedIn;
    FakeUi ui;
    ui.AccountWindow = [&](bool) { s.AccountState = kPlayingRated; };
    // When the start fails, the player is signed out and shown exactly one attention with this
    // text, even though the fake window had chosen rated play.
    EXPECT_FALSE(RatedGameStart(client, s, ui, 1));
    EXPECT_EQ(s.AccountState, kSignedOut);
    ASSERT_EQ(ui.Attentions.size(), 1u);
    EXPECT_EQ(ui.Attentions[0].second, "The game is not on the rating!");

    s.AccountState = kPlayingRated;
    bool active = true;
    RatedGameEnd(client, s, ui, 1, 100, active);  // asked once, answered No
    EXPECT_EQ(ui.Questions.size(), 1u);
    EXPECT_FALSE(active);
}

TEST(ClubUnreachable, AServerThatNeverAnswersFailsAfterTheReadTimeOut)
{
    THttpClient http;
    TNetRequestSender sender(http);
    // The silent listener takes connections but never replies, so only the read time-out can end a
    // request.
    testing::SilentListener silent;
    TOnlineClient client(sender, [&] { return EndpointsAt("http://127.0.0.1:" + std::to_string(silent.Port())); });
    // the statistics read sets the 3000 ms read time-out, so the request gives up instead of waiting
    EXPECT_FALSE(client.SrvReadStats(3).Ok);
    // The login also comes back not Ok against the listener that never answers.
    EXPECT_FALSE(client.SrvLogin("Ann", "pw12").Ok);
}

}  // namespace
}  // namespace zandrel
