// The abuse limits and the sign-in cache, driven on a clock of the test's own, and the limits seen over
// HTTP: 429 with a body every reader of the game takes as a failure.

#include <gtest/gtest.h>

#include <fstream>

#include "club_test_support.h"
#include "server/access_log.h"
#include "server/club_service.h"
#include "server/rate_limit.h"
#include "server/sign_in_cache.h"

namespace zandrel::test {
namespace {

TEST(RateLimiter, ABucketEmptiesAndRefillsAtItsRate)
{
    TRateLimiter limiter({3, 60});  // 3 at once, one back every 20 s
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(limiter.Take("a", 0)) << i;
    EXPECT_FALSE(limiter.Take("a", 0));
    EXPECT_TRUE(limiter.Take("b", 0)) << "another key has its own bucket";
    EXPECT_DOUBLE_EQ(limiter.Wait("a", 10), 10);
    EXPECT_FALSE(limiter.Take("a", 19.9));
    EXPECT_TRUE(limiter.Take("a", 20.1));
    EXPECT_FALSE(limiter.Take("a", 20.2));
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(limiter.Take("a", 1000)) << "a bucket fills up to its size, no further";
    EXPECT_FALSE(limiter.Take("a", 1000));
    TRateLimiter off({0, 60});
    for (int i = 0; i < 100; ++i)
        EXPECT_TRUE(off.Take("a", 0));
}

TEST(RateLimiter, KeysAreBoundedAndIPv6IsLimitedByItsNetwork)
{
    TRateLimiter limiter({1, 60}, 10);
    for (int i = 0; i < 10; ++i)
        EXPECT_TRUE(limiter.Take("k" + std::to_string(i), 0));
    // The table is full of busy keys: a new one is let through unrecorded, no busy key is forgotten.
    EXPECT_TRUE(limiter.Take("new", 0.5));
    EXPECT_FALSE(limiter.Take("k0", 0.5));
    // Once buckets are full again they make room.
    EXPECT_TRUE(limiter.Take("new", 120));
    EXPECT_FALSE(limiter.Take("new", 120));

    EXPECT_EQ(RateKeyOfAddress("198.51.100.7"), "198.51.100.7");
    EXPECT_EQ(RateKeyOfAddress("2001:db8:1:2:aaaa::1"), RateKeyOfAddress("2001:db8:1:2:bbbb::9"));
    EXPECT_NE(RateKeyOfAddress("2001:db8:1:2::1"), RateKeyOfAddress("2001:db8:1:3::1"));
}

TEST(SignInCache, RemembersOnlyTheExactNickAndPasswordForABoundedTimeAndNumber)
{
    TSignInCache cache(100, 3);
    cache.Remember("Anna", "secret", 0);
    EXPECT_TRUE(cache.Knows("Anna", "secret", 50));
    for (const auto& [nick, pw] : std::vector<std::pair<std::string, std::string>>{{"Anna", "Secret"},
                                                                                   {"Anna", "secre"},
                                                                                   {"Anna", "secret "},
                                                                                   {"Anna", ""},
                                                                                   {"anna", "secret"},
                                                                                   {"Ann", "asecret"},
                                                                                   {"Annas", "ecret"},
                                                                                   {"Boris", "secret"}})
        EXPECT_FALSE(cache.Knows(nick, pw, 50)) << nick << " / " << pw;
    EXPECT_FALSE(cache.Knows("Anna", "secret", 100)) << "expired";
    cache.Remember("Anna", "secret", 200);
    cache.Remember("Anna", "changed", 201);
    EXPECT_FALSE(cache.Knows("Anna", "secret", 202)) << "one entry per nick: the latest password";
    EXPECT_TRUE(cache.Knows("Anna", "changed", 202));
    cache.Forget("Anna");
    EXPECT_FALSE(cache.Knows("Anna", "changed", 203));
    for (int i = 0; i < 10; ++i)
        cache.Remember("nick" + std::to_string(i), "pw", 300);
    EXPECT_EQ(cache.Size(), 3u);
    EXPECT_TRUE(cache.Knows("nick9", "pw", 301));
    EXPECT_FALSE(cache.Knows("nick0", "pw", 301)) << "the oldest go first";
}

// The service on SQLite with a clock the test moves.
class ClubGuard : public ::testing::Test {
protected:
    void Start(const TClubGuardSettings& guard)
    {
        FDir = std::filesystem::temp_directory_path() / ("zandrel-club-guard-" + std::to_string(::getpid()));
        std::filesystem::remove_all(FDir);
        std::filesystem::create_directories(FDir);
        FStorage = OpenClubStorage("", (FDir / "club.sqlite3").string(), 1);
        FHasher = std::make_unique<TPasswordHasher>(MinimalPasswordCost(), 2);
        FService =
            std::make_unique<TClubService>(*FStorage, *FHasher, BuiltInClientTag(), guard, [this] { return Now; });
    }

    void TearDown() override
    {
        FService.reset();
        FStorage.reset();
        std::filesystem::remove_all(FDir);
    }

    TClubReply Call(const TUtf8Fields& fields, bool raw, const std::string& from = "198.51.100.7",
                    TClubServiceKind kind = TClubServiceKind::Account)
    {
        return FService->Handle(kind, BuiltInClientTag(), raw ? RawBody(fields) : ListBody(fields), from);
    }

    TClubReply Create(const std::string& nick, const std::string& pw, const std::string& from = "198.51.100.7")
    {
        return Call(NewAccountFields(nick, pw), true, from);
    }

    TClubReply Login(const std::string& nick, const std::string& pw, const std::string& from = "198.51.100.7")
    {
        return Call({{"nick", nick}, {"pw", pw}, {"label0", "0"}}, false, from);
    }

    TClubReply ReadGame(const std::string& nick, const std::string& pw)
    {
        return Call({{"nick", nick}, {"pw", pw}, {"anyzlbest", "0"}}, false);
    }

    static void ExpectBusy(const TClubReply& reply)
    {
        EXPECT_EQ(reply.Status, 429);
        EXPECT_EQ(reply.Body, "no:busy");
        EXPECT_GE(reply.RetryAfterSeconds, 1);
    }

    double Now = 1000;

protected:
    std::filesystem::path FDir;
    std::unique_ptr<TClubStorage> FStorage;
    std::unique_ptr<TPasswordHasher> FHasher;
    std::unique_ptr<TClubService> FService;
};

TEST_F(ClubGuard, TheSignInCacheNeverAdmitsAWrongPasswordAndSparesTheHashForTheRightOne)
{
    // One hashed check per hour per address: every later success must come from the cache.
    TClubGuardSettings guard;
    guard.SignIn = {1, 3600};
    guard.SignInCacheSeconds = 600;
    guard.SignInCacheSize = 100;
    Start(guard);
    ASSERT_EQ(Create("Anna", "secret").Body, "ok");
    ASSERT_EQ(Login("Anna", "secret").Body.front(), '$');
    for (int i = 0; i < 20; ++i) {
        EXPECT_EQ(Login("Anna", "secret").Body.front(), '$') << i;
        EXPECT_EQ(ReadGame("Anna", "secret").Body.front(), '$') << i;
    }
    // A wrong password is never taken from memory: it needs a hashed check, and the budget is spent.
    for (const char* wrong : {"Secret", "secre", "secret1"})
        ExpectBusy(Login("Anna", wrong));
    // Past the cache's time the right password is checked against the hash again.
    Now += 601;
    ExpectBusy(Login("Anna", "secret"));
    Now += 3600;
    EXPECT_EQ(Login("Anna", "secret").Body.front(), '$');
    EXPECT_EQ(Login("Anna", "secret", "203.0.113.9").Body.front(), '$');
    FService->ForgetMember("Anna");
    ExpectBusy(Login("Anna", "secret"));
}

TEST_F(ClubGuard, WrongPasswordsSlowTheNickDownAndFailuresNeverEnterTheCache)
{
    TClubGuardSettings guard;
    guard.WrongPassword = {3, 300};
    guard.SignInCacheSeconds = 600;
    guard.SignInCacheSize = 100;
    Start(guard);
    ASSERT_EQ(Create("Anna", "secret").Body, "ok");
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(Login("Anna", "guess" + std::to_string(i), "203.0.113." + std::to_string(i)).Body, "no:auth");
    // From any address now, until the nick's bucket refills...
    ExpectBusy(Login("Anna", "guess9", "203.0.113.50"));
    ExpectBusy(Login("Anna", "secret", "203.0.113.50"));
    // One check back: the right password passes and is remembered; the next wrong one spends it again.
    Now += 100;
    EXPECT_EQ(Login("Anna", "secret").Body.front(), '$');
    EXPECT_EQ(Login("Anna", "guess0").Body, "no:auth");
    ExpectBusy(Login("Anna", "guess1"));
    EXPECT_EQ(Login("Anna", "secret").Body.front(), '$') << "a member the cache knows is not locked out";
}

TEST_F(ClubGuard, AccountsRecordsAndStatisticsHaveTheirOwnBucketsThatRecover)
{
    TClubGuardSettings guard;
    guard.NewAccount = {2, 600};
    guard.RecordWrite = {2, 60};
    guard.Stats = {2, 60};
    guard.RecordsWithoutReplay = true;  // the bucket is under test, not the replay
    Start(guard);
    EXPECT_EQ(Create("Anna", "secret").Body, "ok");
    EXPECT_EQ(Create("Anna", "secret").Body, "is");
    ExpectBusy(Create("Boris", "secret"));
    EXPECT_EQ(Create("Boris", "secret", "203.0.113.9").Body, "ok") << "another address";

    const TUtf8Fields record = {{"gid", "3"}, {"nick", "Vasya"}, {"city", "Tver"}, {"country", "1-001"}, {"score", "5"},
                                {"R7", "M"},  {"R8", "3.1"},     {"R9", "#"},      {"R10", "#*"}};
    const TUtf8Fields like = {{"gid", "3"}, {"stat3", "1"}, {"stat4", "Vasya"}};
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(Call(record, true, "198.51.100.7", TClubServiceKind::Records).Status, 200);
        EXPECT_EQ(Call(like, true, "198.51.100.7", TClubServiceKind::Stats).Body, "$ ok#");
    }
    ExpectBusy(Call(record, true, "198.51.100.7", TClubServiceKind::Records));
    ExpectBusy(Call(like, true, "198.51.100.7", TClubServiceKind::Stats));
    // Reads are not limited.
    EXPECT_EQ(Call({{"rgid", "3"}}, false, "198.51.100.7", TClubServiceKind::Records).Body, "$2$");
    Now += 30;
    EXPECT_EQ(Call(record, true, "198.51.100.7", TClubServiceKind::Records).Status, 200);
    EXPECT_EQ(Call(like, true, "198.51.100.7", TClubServiceKind::Stats).Body, "$ ok#");
    Now += 600;
    EXPECT_EQ(Create("Clara", "secret").Body, "ok");
}

TEST(ClubLimitsOverHttp, OverTheLimitIs429WithAFailureBodyAndProxiesAreTrustedOnlyBySetting)
{
    TClubConfig config = TestClubConfig({});
    config.SignInRate = {2, 3600};
    config.TrustedProxies = {"127.0.0.1"};
    const std::string create = RawBody(NewAccountFields("Anna", "secret"));
    const std::string login = ListBody({{"nick", "Anna"}, {"pw", "guess"}, {"label0", "0"}});
    TTestClub club(kSqlite, config);
    ASSERT_EQ(club.Post("/account", create).Body, "ok");
    auto post = [&](const std::string& forwardedFor) {
        auto client = club.Client();
        httplib::Headers headers{{"User-Agent", BuiltInClientTag()}};
        if (!forwardedFor.empty())
            headers.emplace("X-Forwarded-For", forwardedFor);
        return client->Post("/account", headers, login, "application/x-www-form-urlencoded");
    };
    for (int i = 0; i < 2; ++i)
        EXPECT_EQ(post("198.51.100.7")->status, 403);
    const auto busy = post("198.51.100.7");
    ASSERT_TRUE(busy);
    EXPECT_EQ(busy->status, 429);
    EXPECT_EQ(busy->body, "no:busy");
    EXPECT_FALSE(busy->get_header_value("Retry-After").empty());
    EXPECT_EQ(post("198.51.100.8")->status, 403) << "another client behind the same proxy";
    EXPECT_EQ(post("")->status, 403) << "the proxy's own address";

    // Without the setting the header is the client's word and is ignored.
    config.TrustedProxies.clear();
    TTestClub direct(kSqlite, config);
    ASSERT_EQ(direct.Post("/account", create).Body, "ok");
    int refused = 0;
    for (int i = 0; i < 3; ++i) {
        auto client = direct.Client();
        httplib::Headers headers{{"User-Agent", BuiltInClientTag()},
                                 {"X-Forwarded-For", "198.51.100." + std::to_string(i)}};
        refused += client->Post("/account", headers, login, "application/x-www-form-urlencoded")->status == 429;
    }
    EXPECT_EQ(refused, 1);
}

TEST(ClubAccessLog, OneLinePerRequestWithoutBodiesOrPasswords)
{
    const auto log = std::filesystem::temp_directory_path() / ("zandrel-club-access-" + std::to_string(::getpid()));
    std::filesystem::remove(log);
    TClubConfig config = TestClubConfig({});
    config.AccessLog = log.string();
    {
        TTestClub club(kSqlite, config);
        club.Post("/account", ListBody({{"nick", "Anna"}, {"pw", "hunter22"}, {"label0", "0"}}));
        club.Get("/health?token=s3cret");
        club.Post("/account", "label1=0" + std::string(20000, '&'));
    }
    std::ifstream in(log);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_NE(lines[0].find(" 127.0.0.1 POST /account 403 7 "), std::string::npos) << lines[0];
    EXPECT_NE(lines[1].find(" 127.0.0.1 GET /health 200 2 "), std::string::npos) << lines[1];
    EXPECT_NE(lines[2].find(" POST /account 413 2 "), std::string::npos) << lines[2];
    for (const std::string& line : lines) {
        EXPECT_EQ(line.find("hunter22"), std::string::npos);
        EXPECT_EQ(line.find("s3cret"), std::string::npos);
        EXPECT_EQ(line.find("nick"), std::string::npos);
    }
    EXPECT_EQ(std::filesystem::status(log).permissions() & std::filesystem::perms::all,
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    std::filesystem::remove(log);
}

TEST(ClubAccessLog, LinesTellTheTimeToTheMicrosecondAndEscapeTheClientsText)
{
    THttpLogEntry entry;
    entry.ClientAddress = "::1";
    entry.Method = "GET";
    entry.Path = "/a b%\n";
    entry.Status = 404;
    entry.Bytes = 12;
    entry.Microseconds = 1500;
    // Two lines in one second, then one in the next: a second's text is reused only within it.
    const struct {
        long long At;
        const char* Time;
    } cases[] = {
        {1'700'000'000'000'007, "2023-11-14T22:13:20.000007Z"},
        {1'700'000'000'999'999, "2023-11-14T22:13:20.999999Z"},
        {1'700'000'001'120'000, "2023-11-14T22:13:21.120000Z"},
        {951'782'400'000'000, "2000-02-29T00:00:00.000000Z"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(AccessLogLine(entry, c.At), std::string(c.Time) + " ::1 GET /a%20b%25%0A 404 12 1500\n");
}

}  // namespace
}  // namespace zandrel::test
