// What the club server serves besides the request services: the service directory, the pictures, the
// health check; and the game's own client speaking every request to it.

#include <gtest/gtest.h>

#include <fstream>

#include "club_test_support.h"
#include "net/http_client.h"
#include "online/client.h"
#include "ui/codec.h"
#include "ui/service_directory.h"

namespace zandrel::test {
namespace {

// The directory body is read with the game's own parsers: the account address is enciphered with
// AccountKey, the stats and records addresses with ServiceKey, and each must decipher to this test
// server's base URL plus its path. With no news in the test settings, the announcement stays
// hidden.
TEST(ClubDirectory, AddressesAreThisServersEncipheredWithTheGamesKeys)
{
    TTestClub club(kSqlite);
    const TTestReply reply = club.Get("/directory");
    ASSERT_EQ(reply.Status, 200);
    // The parsers take a view; it points into reply, which lives until the test ends.
    const std::optional<std::string_view> text = reply.Body;
    const std::string base = club.BaseUrl();
    EXPECT_EQ(DecipherText(AccountPathFrom(text), AccountKey), base + "/account");
    EXPECT_EQ(DecipherText(StatPathFrom(text), ServiceKey), base + "/stats");
    EXPECT_EQ(DecipherText(ServicePathFrom(text), ServiceKey), base + "/records");
    TDirectoryNews news;
    ApplyAnnouncement(text, news);
    EXPECT_FALSE(news.Announcement.Show);
}

TEST(ClubDirectory, PauseAnnouncementAndLinksComeFromTheSettings)
{
    TClubConfig config = TestClubConfig({});
    config.PublicUrl = "https://club.example.org/";
    config.RecordsPaused = true;
    config.NewsShow = true;
    // A Cyrillic line checks that non-ASCII news text survives the trip through the directory.
    config.NewsLine1 = "Турнир начинается!";
    config.NewsLine2 = "Second line";
    config.NewsLink = "https://club.example.org/news";
    config.StoreLink = "https://store.example.org/zandrel";
    config.ApkLink = "https://club.example.org/zandrel.apk";
    TTestClub club(kSqlite, config);
    // The body is kept in a named string so the view on the next line points at a live string
    // rather than a destroyed temporary.
    const std::string body = club.Get("/directory").Body;
    const std::optional<std::string_view> text = body;

    // With records paused, the service path is the pause marker itself, compared as it stands and
    // not deciphered.
    EXPECT_EQ(ServicePathFrom(text), kServicePathPause);
    EXPECT_EQ(DecipherText(AccountPathFrom(text), AccountKey), "https://club.example.org/account");
    TDirectoryNews news;
    ApplyAnnouncement(text, news);
    EXPECT_TRUE(news.Announcement.Show);
    EXPECT_EQ(news.Announcement.Line1, "Турнир начинается!");
    EXPECT_EQ(news.Announcement.Line2, "Second line");
    EXPECT_EQ(news.Announcement.Link, "https://club.example.org/news");
    EXPECT_EQ(news.StoreLink, "https://store.example.org/zandrel");
    EXPECT_EQ(news.ApkLink, "https://club.example.org/zandrel.apk");
}

TEST(ClubDirectory, SettingsThatWouldCutTheDirectoryStopTheStart)
{
    // Each bad second news line (one with "#", one with "AccPath", one with a line break) must
    // make Bind throw. The check runs at Bind, before anything is served.
    for (const std::string bad : {"Sale #1", "see AccPath", "two\nlines"}) {
        // Serve is never called here; the shared temp folder is removed once after the loop.
        TClubConfig config = TestClubConfig(std::filesystem::temp_directory_path() / "zandrel-club-bad-settings");
        config.NewsLine2 = bad;
        TClubHttpServer server(config);
        EXPECT_THROW(server.Bind(), std::runtime_error) << bad;
    }
    std::filesystem::remove_all(std::filesystem::temp_directory_path() / "zandrel-club-bad-settings");
}

TEST(ClubPictures, AMembersPhotoIsServedByNickAndNothingOutsideTheFolder)
{
    TTestClub club(kSqlite);
    // The length form of the constructor keeps the embedded zero byte that a C-string constructor
    // would stop at, so the body is compared byte for byte.
    const std::string jpeg("\xFF\xD8\xFF\xE0 photo bytes \x00\x01\xFF\xD9", 20);
    std::ofstream(club.DataDir / "pictures" / "Anna.jpg", std::ios::binary) << jpeg;
    // A name holding "?" lets the test request it both percent-encoded and raw. secret.jpg sits
    // one folder above pictures, as a target that must stay out of reach.
    std::ofstream(club.DataDir / "pictures" / "a?b.jpg", std::ios::binary) << "question";
    std::ofstream(club.DataDir / "secret.jpg", std::ios::binary) << "not a picture";

    const TTestReply photo = club.Get("/pictures/Anna.jpg");
    EXPECT_EQ(photo.Status, 200);
    EXPECT_EQ(photo.Body, jpeg);
    // "%3F" is decoded before the file is looked up.
    EXPECT_EQ(club.Get("/pictures/a%3Fb.jpg").Body, "question");
    EXPECT_EQ(club.Get("/pictures/a?b.jpg").Body, "question");  // a "?" the client did not encode

    // Each of these must give 404: an unknown nick; ".." written plainly, with an encoded slash,
    // fully encoded, or with a backslash; a wrong extension; an empty name; an encoded zero byte;
    // and the database file itself.
    for (const char* path : {"/pictures/Boris.jpg", "/pictures/../secret.jpg", "/pictures/..%2Fsecret.jpg",
                             "/pictures/%2E%2E%2Fsecret.jpg", "/pictures/..%5Csecret.jpg", "/pictures/Anna.png",
                             "/pictures/.jpg", "/pictures/%2Fetc%2Fpasswd%00.jpg", "/pictures/../club.sqlite3"})
        EXPECT_EQ(club.Get(path).Status, 404) << path;
}

TEST(ClubHealth, AnswersWhileTheStorageAnswers)
{
    TTestClub club(kSqlite);
    const TTestReply health = club.Get("/health");
    EXPECT_EQ(health.Status, 200);
    EXPECT_EQ(health.Body, "ok");
}

TEST(ClubLifecycle, AStopRightAfterTheStartIsNotLost)
{
    // A SIGTERM that arrives while the server is still starting its loop must still end it; a lost stop
    // leaves the server running and this test hanging.
    const auto data = std::filesystem::temp_directory_path() / ("zandrel-club-stop-" + std::to_string(::getpid()));
    // Twenty rounds. Odd rounds wait 50, 150, … 950 microseconds before Stop, so the stop lands at
    // different moments of the start; even rounds stop at once.
    for (int i = 0; i < 20; ++i) {
        TClubHttpServer server(TestClubConfig(data));
        server.Bind();
        std::thread serving([&] { server.Serve(); });
        if (i % 2)
            std::this_thread::sleep_for(std::chrono::microseconds(50 * i));
        // Stop comes from this thread while Serve runs on another. If a stop were lost, join would
        // block for ever, so a hang is the failure.
        server.Stop();
        serving.join();
    }
    std::filesystem::remove_all(data);
}

// The game's transport: the shared HTTP client posting the requests the game builds.
class TGameTransport : public TRequestSender {
public:
    // Sets the user agent from the settings on every call and copies the fields as name/value
    // pairs. Raw forms go through PostRawForm and all others through PostFieldList. The net
    // result's Ok, Body and Error become the reply.
    TReply Post(const TRequest& request, const TPostSettings& settings) override
    {
        FClient.SetUserAgent(settings.UserAgent);
        TFormFields fields;
        for (const TField& field : request.Fields)
            fields.emplace_back(field.Name, field.Value);
        const TNetResult result = request.Form == TBodyForm::Raw ? FClient.PostRawForm(settings.Url, fields)
                                                                 : FClient.PostFieldList(settings.Url, fields);
        return {result.Ok, result.Body, result.Error};
    }

private:
    // One client for the transport's whole life, reused by every Post.
    THttpClient FClient;
};

TEST(ClubWithTheGamesClient, EveryRequestIsUnderstoodBothWays)
{
    TTestClub club(kSqlite);
    TGameTransport transport;
    // The client calls this supplier for its endpoints. Only the account address is enciphered;
    // the records and stats addresses are plain.
    TOnlineClient game(transport, [&] {
        return TEndpoints{EncipherText(club.BaseUrl() + "/account", AccountKey), club.BaseUrl() + "/records",
                          club.BaseUrl() + "/stats", BuiltInClientTag()};
    });
    // The city is held in CP1251, as the game holds it, and login must return the same bytes.
    const std::string moscow = Utf8ToCp1251("Москва");

    TNaxUser user;
    user.Nick = "Anna";
    user.Pw = "pass12";
    user.City = moscow;
    user.Country1 = "Russia";
    user.Country2 = "1-001";
    user.Sex = 'W';
    user.EMail = "anna@mail.ru";
    user.DateR = "01.02.2024";
    user.R01 = user.R02 = user.R03 = "xxx";
    // The first create returns 0; the same nick again returns 1.
    EXPECT_EQ(game.SrvCreateAccount(user), 0);
    EXPECT_EQ(game.SrvCreateAccount(user), 1);
    // Values holding the letters "no" (country key "Unknown", city "Sonora") must not read as a refusal.
    TNaxUser boris = user;
    boris.Nick = "Boris";
    boris.Pw = "pass34";
    boris.City = "Sonora";
    boris.Country1 = "Unknown";
    boris.Country2 = "2-000";
    ASSERT_EQ(game.SrvCreateAccount(boris), 0);
    const auto borisLogin = game.SrvLogin("Boris", "pass34");
    EXPECT_TRUE(borisLogin.Ok);
    EXPECT_EQ(borisLogin.Value.Country1, "Unknown");

    const auto login = game.SrvLogin("Anna", "pass12");
    ASSERT_TRUE(login.Ok);
    EXPECT_EQ(login.Value.City, moscow);
    EXPECT_EQ(login.Value.Country2, "1-001");
    EXPECT_EQ(login.Value.Sex, 'W');
    EXPECT_EQ(login.Value.DateR, "01.02.2024");
    EXPECT_FALSE(game.SrvLogin("Anna", "wrong1").Ok);
    // Anna and Boris make two members.
    EXPECT_EQ(game.SrvCountMembers().Value, 2);

    // Points come from the operator; the game's own add is refused.
    EXPECT_FALSE(game.SrvAddPoints("Anna", 25, "pass12"));
    // After the operator's grant of 25, moving 10 to Boris leaves Anna 15. A target who does not
    // exist and 100 against 15 are refused, and neither changes a balance.
    ASSERT_EQ(club.Grant("Anna", 25), 0);
    EXPECT_EQ(game.SrvTransferPoints("Anna", "pass12", "Boris", 10), TTransferResult::Done);
    EXPECT_EQ(game.SrvTransferPoints("Anna", "pass12", "Nobody", 1), TTransferResult::NoSuchMember);
    EXPECT_EQ(game.SrvTransferPoints("Anna", "pass12", "Boris", 100), TTransferResult::NotEnough);
    EXPECT_EQ(game.SrvReadPoints("Anna").Value, 15);
    EXPECT_EQ(game.SrvReadPoints("Boris").Value, 10);

    TInfo14 info;
    info.Name1 = Utf8ToCp1251("Анна");
    info.About = "I like this game";
    info.Skype = "anna.sk";
    info.WebSite = "anna.example.org";
    EXPECT_TRUE(game.SrvSaveInfo("Anna", "pass12", info));
    // The whole info is compared, so every field, including the CP1251 name, must come back
    // unchanged.
    EXPECT_EQ(game.SrvReadInfo("Anna"), info);

    TNaxGame record;
    record.Kon = 4;
    record.Rating = 104.25;
    record.Best = 130;
    record.Best5 = 55;
    record.R1 = 3;
    record.R2 = "x";
    EXPECT_TRUE(game.SrvSaveGame("Anna", "pass12", record));
    const auto read = game.SrvReadGame("Anna", "pass12");
    ASSERT_TRUE(read.Ok);
    EXPECT_EQ(read.Value.Kon, 4);
    EXPECT_DOUBLE_EQ(read.Value.Rating, 104.25);
    EXPECT_EQ(read.Value.Best, 130);
    EXPECT_EQ(read.Value.Best5, 55);
    EXPECT_EQ(read.Value.R2, "x");
    const auto top = game.SrvReadTopTen();
    ASSERT_TRUE(top.Ok);
    // Only Anna has a game saved, so she heads the top ten and the second slot is empty.
    EXPECT_EQ(top.Value[0].Nick, "Anna");
    EXPECT_EQ(top.Value[0].City, moscow);
    EXPECT_EQ(top.Value[0].Country, "1-001");
    EXPECT_EQ(top.Value[0].Sex, 'W');
    EXPECT_DOUBLE_EQ(top.Value[0].Rating, 104.25);
    EXPECT_TRUE(top.Value[1].Nick.empty());
    // A rating equal to Anna's 104.25 or above it (200) places first; 50, below her, places
    // second.
    EXPECT_EQ(game.SrvReadPlace(104.25).Value, 1);
    EXPECT_EQ(game.SrvReadPlace(200).Value, 1);
    EXPECT_EQ(game.SrvReadPlace(50).Value, 2);

    // Both writes report 1. Petya's 160 then sorts above Vasya's 140, giving places 1 and 2, an
    // empty third slot and a count of 2.
    EXPECT_EQ(game.SrvWriteRecord(3, "Vasya", "Tver", "1-001", 140, "M", "#", "#").Value, 1);
    EXPECT_EQ(game.SrvWriteRecord(3, Utf8ToCp1251("Петя"), "Tver", "1-001", 160, "M", "#", "#").Value, 1);
    const auto records = game.SrvReadRecords(3);
    ASSERT_TRUE(records.Ok);
    EXPECT_EQ(records.Value[0].Nick, Utf8ToCp1251("Петя"));
    EXPECT_EQ(records.Value[0].Place, 1);
    EXPECT_EQ(records.Value[1].Score, 140);
    EXPECT_EQ(records.Value[1].Place, 2);
    EXPECT_TRUE(records.Value[2].Empty());
    EXPECT_EQ(game.SrvCountRecords(3).Value, 2);

    EXPECT_TRUE(game.SrvSendStart(3, "1", "1"));
    EXPECT_TRUE(game.SrvSendLike(3, "1", "Incognito"));
    // Twelve counters with the first and last set; they are read back as StatX[0] and StatX[11].
    EXPECT_TRUE(game.SrvSendGameStats(3, {1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1}));
    const auto stats = game.SrvReadStats(3);
    ASSERT_TRUE(stats.Ok);
    // After one start, one like and one stats send, Stat1 to Stat3 each read 1, and Stat4 holds
    // the name sent with the like.
    EXPECT_EQ(stats.Value.Stat1, 1);
    EXPECT_EQ(stats.Value.Stat2, 1);
    EXPECT_EQ(stats.Value.Stat3, 1);
    EXPECT_EQ(stats.Value.Stat4, "Incognito");
    EXPECT_EQ(stats.Value.StatX[0], 1);
    EXPECT_EQ(stats.Value.StatX[11], 1);
}

}  // namespace
}  // namespace zandrel::test
