// Accounts, points and transfers of the club server, spoken to over HTTP on both storages.

#include <gtest/gtest.h>

#include <map>
#include <mutex>
#include <random>
#include <thread>

#include "club_test_support.h"
#include "server/club_storage.h"

namespace zandrel::test {
namespace {

// Adds account helpers to ClubStorageTest, whose parameter selects the storage, so each test here
// runs once on SQLite and once on PostgreSQL through the instantiation at the end.
class ClubAccounts : public ClubStorageTest {
protected:
    // Posts the full create-account form. City and R04 are the only fields callers vary, and R04
    // is the starting balance the client proposes. The final true matches the raw body form the
    // client's create request uses, while Login passes false like the field-list sign-in.
    TTestReply Create(const std::string& nick, const std::string& pw, const std::string& city = "Москва",
                      const std::string& r04 = "0") const
    {
        return Account({{"nick", nick},
                        {"pw", pw},
                        {"city", city},
                        {"country1", "Russia"},
                        {"country2", "1-001"},
                        {"sex", "W"},
                        {"email", "anna@mail.ru"},
                        {"dater", "01.02.2024"},
                        {"R01", "xxx"},
                        {"R02", "xxx"},
                        {"R03", "xxx"},
                        {"R04", r04},
                        {"R05", "0"},
                        {"R06", "7"}},
                       true);
    }

    TTestReply Login(const std::string& nick, const std::string& pw) const
    {
        // The same three fields BuildLogin sends: nick, pw and the label0 marker.
        return Account({{"nick", nick}, {"pw", pw}, {"label0", "0"}}, false);
    }
};

TEST_P(ClubAccounts, CreatesOnceAndSignsInOnlyWithTheRightPassword)
{
    EXPECT_EQ(Create("Anna", "pass12").Body, "ok");
    // The proposed balance is not trusted: a new member starts with none.
    EXPECT_EQ(Create("Boris", "pass34", "Tver", "5000").Body, "ok");

    const TTestReply taken = Create("Anna", "other9");
    EXPECT_EQ(taken.Status, 200);
    // A taken nick is a normal 200 reply with body "is", which ReadCreateAccountReply turns into
    // 1.
    EXPECT_EQ(taken.Body, "is");

    const TTestReply login = Login("Anna", "pass12");
    EXPECT_EQ(login.Status, 200);
    // Twelve space-separated fields between two dollars, in the creation order. This is the record
    // ReadLoginReply parses, with R04 at 0 and R06 at the 7 that was sent.
    EXPECT_EQ(login.Body, "$Москва Russia 1-001 W anna@mail.ru 01.02.2024 xxx xxx xxx 0 0 7$");
    EXPECT_EQ(Points("Boris"), 0);

    // "other9" was the password of the refused duplicate, so the failed create must not have
    // stored it. "anna" shows that nicks compare case-sensitively, and an empty password is
    // refused like a wrong one.
    const struct {
        const char* nick;
        const char* pw;
    } refused[] = {{"Anna", "pass13"}, {"Anna", "other9"}, {"anna", "pass12"}, {"Nobody", "pass12"}, {"Anna", ""}};
    for (const auto& r : refused) {
        const TTestReply reply = Login(r.nick, r.pw);
        EXPECT_EQ(reply.Status, 403) << r.nick << " / " << r.pw;
        EXPECT_EQ(reply.Body, "no:auth") << r.nick << " / " << r.pw;
    }
    // Again, now answered by the sign-in cache: the same record.
    EXPECT_EQ(Login("Anna", "pass12").Body, login.Body);

    // label1 counts members: two, because the duplicate Anna was never created.
    EXPECT_EQ(Account({{"label1", "0"}}, true).Body, "$2$");
}

TEST_P(ClubAccounts, StoresOnlyASaltedHashOfThePassword)
{
    ASSERT_EQ(Create("Anna", "pass12").Body, "ok");
    ASSERT_EQ(Create("Boris", "pass12").Body, "ok");
    // A second handle opened with the server's own database settings reads the stored hash
    // directly, past the HTTP interface.
    const auto storage = OpenClubStorage(Club->Config.DatabaseUrl, (Club->DataDir / "club.sqlite3").string(), 1);
    const auto anna = storage->PasswordHash("Anna");
    const auto boris = storage->PasswordHash("Boris");
    ASSERT_TRUE(anna && boris);
    // rfind at position 0 is a prefix test: the stored text must begin with the argon2id marker.
    EXPECT_EQ(anna->rfind("$argon2id$", 0), 0u) << *anna;
    EXPECT_EQ(anna->find("pass12"), std::string::npos);
    EXPECT_NE(*anna, *boris) << "the same password must hash differently for two members";
}

// Points come in only by an operator's grant (and a verified record's award): an add of an amount the client
// names is refused whatever its password, and changes nothing.
TEST_P(ClubAccounts, PointsComeFromTheOperatorsGrantNeverFromAnAmountTheClientNames)
{
    AddMember("Anna", "pass12");
    std::string output;
    // Grant returns a status, 0 for an applied grant, and writes its message into output, which
    // the next line searches.
    ASSERT_EQ(Club->Grant("Anna", 40, &output), 0) << output;
    EXPECT_NE(output.find("granted 40 points to Anna; balance 40"), std::string::npos) << output;
    // Every combination is refused, a right password included, for a positive, a negative and the
    // largest 32-bit amount, and the balance stays at the granted 40.
    for (const std::int64_t amount : {25, -10, 2147483647}) {
        for (const char* pw : {"pass12", "wrong1"}) {
            const TTestReply reply = AddPoints("Anna", pw, amount);
            EXPECT_EQ(reply.Status, 403) << amount << " " << pw;
            EXPECT_EQ(reply.Body, "no:award") << amount << " " << pw;
        }
    }
    EXPECT_EQ(Points("Anna"), 40);
    // The game's own form without a password is not a request at all.
    EXPECT_EQ(Account({{"nick", "Anna"}, {"labelnaxsave", "0"}, {"R04", "5"}}, true).Status, 400);

    // Rows run in order on Anna's balance. The first takes 40 - 15 = 25, and every later row must
    // leave 25. Here status 1 marks a refusal for the balance, the 32-bit limit or a missing
    // member, and 2 marks a zero amount or a nick with a space.
    const struct {
        const char* nick;
        std::int64_t amount;
        int status;
        std::int64_t balanceAfter;
    } grants[] = {
        {"Anna", -15, 0, 25},        {"Anna", -26, 1, 25},  // never below zero
        {"Anna", 2147483647, 1, 25},                        // the game reads 32-bit balances
        {"Nobody", 10, 1, 25},                              // not a member
        {"Anna", 0, 2, 25},                                 // nothing to grant
        {"An na", 5, 2, 25},                                // not a nick
    };
    // Read from the storage itself: a server on SQLite keeps the balances it read in memory, so a grant made
    // beside it shows there only after the member's next change (the README asks to stop it first).
    const auto stored = [this] {
        return OpenClubStorage(Club->Config.DatabaseUrl, (Club->DataDir / "club.sqlite3").string(), 1)
            ->ReadPoints("Anna")
            .value_or(-1);
    };
    for (const auto& g : grants) {
        EXPECT_EQ(Club->Grant(g.nick, g.amount, &output), g.status) << g.nick << " " << g.amount << ": " << output;
        // Reading after each row means a refused grant that still changed the balance shows at
        // that row, not only at the end.
        EXPECT_EQ(stored(), g.balanceAfter) << g.nick << " " << g.amount;
    }
    // A points read for a nick with no account answers a plain "no" rather than a number.
    EXPECT_EQ(Account({{"nick", "Nobody"}, {"labelnaxread", "0"}}, false).Body, "no");
}

TEST_P(ClubAccounts, TransferMovesBothSidesOrNothing)
{
    AddMember("Anna", "pass12", 100);
    AddMember("Boris", "pass34", 5);
    // Business refusals (unknown nick, low balance, sending to oneself) come back as 200 with a
    // reason. A wrong password gives 403, and a zero or negative amount gives 400.
    const struct {
        const char* from;
        const char* pw;
        const char* to;
        std::int64_t amount;
        int status;
        const char* body;
        std::int64_t anna;
        std::int64_t boris;
    } cases[] = {
        {"Anna", "pass12", "Boris", 30, 200, "ok", 70, 35},
        {"Anna", "pass12", "Nobody", 10, 200, "no:nick", 70, 35},
        {"Anna", "pass12", "Boris", 71, 200, "no:balance", 70, 35},
        {"Anna", "pass34", "Boris", 10, 403, "no:auth", 70, 35},  // Boris's password does not move Anna's points
        {"Boris", "pass12", "Anna", 10, 403, "no:auth", 70, 35},
        {"Anna", "pass12", "Anna", 10, 200, "no:self", 70, 35},
        {"Anna", "pass12", "Boris", 0, 400, "no", 70, 35},
        {"Anna", "pass12", "Boris", -5, 400, "no", 70, 35},  // a negative transfer would be a theft
        {"Boris", "pass34", "Anna", 35, 200, "ok", 105, 0},
    };
    // Each expected balance is a running total over the rows before it. The first row leaves 100 -
    // 30 = 70 and 5 + 30 = 35, and the last moves Boris's whole 35 back, leaving 105 and 0.
    for (const auto& c : cases) {
        const TTestReply reply = Transfer(c.from, c.pw, c.to, c.amount);
        const std::string label = std::string(c.from) + "->" + c.to + " " + std::to_string(c.amount);
        EXPECT_EQ(reply.Status, c.status) << label;
        EXPECT_EQ(reply.Body, c.body) << label;
        EXPECT_EQ(Points("Anna"), c.anna) << label;
        EXPECT_EQ(Points("Boris"), c.boris) << label;
    }
}

TEST_P(ClubAccounts, ParallelTransfersNeverCreateOrLosePoints)
{
    const std::vector<std::string> nicks = {"Ann", "Bob", "Cid", "Dan", "Eve", "Fay"};
    constexpr std::int64_t kStart = 100;
    for (const std::string& nick : nicks)
        AddMember(nick, nick + "-pw", kStart);

    // Every thread keeps its own ledger of the transfers the server confirmed; the balances must end
    // exactly where those confirmations say, and a refused transfer must have moved nothing.
    std::mutex ledgerMutex;
    std::map<std::string, std::int64_t> expected;
    for (const std::string& nick : nicks)
        expected[nick] = kStart;
    std::atomic<int> done{0};
    std::atomic<int> unexpected{0};
    std::vector<std::thread> threads;
    // Eight threads make 30 random transfers each, 240 in all. Sender and receiver may coincide,
    // so no:self is an expected refusal, as is no:balance when an amount of up to 80 exceeds what
    // the sender holds at that moment.
    for (int t = 0; t < 8; ++t) {
        threads.emplace_back([&, t] {
            // A distinct fixed seed per thread makes each thread's sequence different from the
            // others yet the same on every run.
            std::mt19937 random(static_cast<unsigned>(t * 7919 + 1));
            // Each thread uses its own client, so the requests really overlap at the server
            // instead of queueing on one connection.
            auto client = Club->Client();
            for (int i = 0; i < 30; ++i) {
                const std::string& from = nicks[random() % nicks.size()];
                const std::string& to = nicks[random() % nicks.size()];
                const std::int64_t amount = 1 + static_cast<std::int64_t>(random() % 80);
                // The form is built by hand with the receiver in nick and the sender in from, the
                // same fields BuildTransferPoints sends.
                const TTestReply reply = TTestClub::PostWith(*client, "/account",
                                                             RawBody({{"nick", to},
                                                                      {"labelnaxsave", "0"},
                                                                      {"R04", std::to_string(amount)},
                                                                      {"from", from},
                                                                      {"pw", from + "-pw"}}));
                // The ledger changes only for confirmed transfers and under the mutex, since all
                // threads update the same map.
                if (reply.Body == "ok") {
                    std::lock_guard lock(ledgerMutex);
                    expected[from] -= amount;
                    expected[to] += amount;
                    ++done;
                } else if (reply.Body != "no:balance" && reply.Body != "no:self") {
                    // Every password here is right and every amount is positive, so any other body
                    // means the server misbehaved.
                    ++unexpected;
                }
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();

    EXPECT_EQ(unexpected.load(), 0);
    EXPECT_GT(done.load(), 20) << "too few transfers went through to prove anything";
    std::int64_t total = 0;
    for (const std::string& nick : nicks) {
        const std::int64_t balance = Points(nick);
        EXPECT_GE(balance, 0) << nick;
        // Matching each member's ledger, not just the total, catches a transfer that moved points
        // between the wrong pair.
        EXPECT_EQ(balance, expected[nick]) << nick;
        total += balance;
    }
    // Conservation: 6 members times 100 gives 600 points, whatever order the transfers ran in.
    EXPECT_EQ(total, kStart * static_cast<std::int64_t>(nicks.size()));
}

TEST_P(ClubAccounts, ProfileTextsNeedThePasswordAndKeepTheirPlaces)
{
    AddMember("Anna", "pass12");
    // A member who never saved any: fourteen empty texts.
    EXPECT_EQ(Account({{"nick", "Anna"}, {"labelinforead", "0"}}, false).Body, "$~~~~~~~~~~~~~$");
    EXPECT_EQ(Account({{"nick", "Nobody"}, {"labelinforead", "0"}}, false).Body, "no");

    // Only the about text and the password vary; the other thirteen texts are fixed, several of
    // them empty.
    auto save = [&](const std::string& about, const std::string& pw) {
        return Account({{"nick", "Anna"},
                        {"labelinfosave", "0"},
                        {"namei", "Анна"},
                        {"name2", "Петрова"},
                        {"about", about},
                        {"telephone", "+7 900 000"},
                        {"emailo", "a@b.ru"},
                        {"website", "site.ru"},
                        {"skype", "sk"},
                        {"ok", ""},
                        {"vk", "vk.com/a"},
                        {"telegram", "@anna"},
                        {"facebook", ""},
                        {"twitter", ""},
                        {"instagramm", ""},
                        {"youtube", "yt"},
                        {"pw", pw}},
                       true);
    };
    // An ampersand, an equals sign and a percent inside a value arrive intact and come back in the
    // about slot.
    EXPECT_EQ(save("Люблю & играть = 100%", "pass12").Body, "ok");
    // Fourteen texts joined by thirteen tildes. The empty ok, facebook, twitter and instagramm
    // texts keep their slots, and website comes before skype as the form sent them.
    const std::string stored =
        "$Анна~Петрова~Люблю & играть = 100%~+7 900 000~a@b.ru~site.ru~sk~~vk.com/a~@anna~~~~yt$";
    EXPECT_EQ(Account({{"nick", "Anna"}, {"labelinforead", "0"}}, false).Body, stored);

    const TTestReply wrongPassword = save("changed", "pass13");
    EXPECT_EQ(wrongPassword.Status, 403);
    // "$" and "~" would cut the reply record: refused, not stored.
    EXPECT_EQ(save("a$b", "pass12").Status, 400);
    EXPECT_EQ(save("a~b", "pass12").Status, 400);
    // A 256-character text is refused with 400. The read below checks that none of the four
    // refused saves changed the stored record.
    EXPECT_EQ(save(std::string(256, 'x'), "pass12").Status, 400);
    EXPECT_EQ(Account({{"nick", "Anna"}, {"labelinforead", "0"}}, false).Body, stored);
}

TEST_P(ClubAccounts, GameRecordsFeedTheTopTenAndPlaces)
{
    auto save = [&](const std::string& nick, const std::string& kon, const std::string& rating, const std::string& pw) {
        return Account({{"nick", nick},
                        {"pw", pw},
                        {"anyzlkon", kon},
                        {"anyzlbest", "120"},
                        {"anyzlbest5", "40"},
                        {"anyzlrating", rating},
                        {"anyzlR1", "7"},
                        {"anyzlR2", "abc"}},
                       true);
    };
    auto read = [&](const std::string& nick, const std::string& pw) {
        return Account({{"nick", nick}, {"pw", pw}, {"anyzlbest", "0"}}, false);
    };

    AddMember("Anna", "pass12");
    // A member who never saved a game record reads back five zeros and "#".
    EXPECT_EQ(read("Anna", "pass12").Body, "$0 0 0 0 0 #$");
    EXPECT_EQ(read("Anna", "wrong1").Status, 403);
    EXPECT_EQ(save("Anna", "3", "41.5", "pass12").Body, "ok");
    EXPECT_EQ(save("Anna", "9", "999", "wrong1").Status, 403);
    // The wrong-password save of 9 and 999 left nothing behind: the record is exactly the first
    // save.
    EXPECT_EQ(read("Anna", "pass12").Body, "$3 120 40 41.5 7 abc$");

    // Eleven more members with ratings 10..110, and one who never played a rated game.
    for (int i = 1; i <= 11; ++i) {
        const std::string nick = "P" + std::to_string(i);
        AddMember(nick, "pw-" + nick);
        // Ratings run 10, 20, up to 110, so with Anna's 41.5 there are twelve rated members and
        // Idle is unrated.
        ASSERT_EQ(save(nick, "1", std::to_string(i * 10), "pw-" + nick).Body, "ok");
    }
    AddMember("Idle", "pw-idle");

    // Best first, ten at most; members who never played a rated game are not in it.
    EXPECT_EQ(Account({{"anyzlkon", "0"}}, false).Body,
              "$1 P11 Tver Russia 1-001 M 110*$2 P10 Tver Russia 1-001 M 100*$3 P9 Tver Russia 1-001 M 90*"
              "$4 P8 Tver Russia 1-001 M 80*$5 P7 Tver Russia 1-001 M 70*$6 P6 Tver Russia 1-001 M 60*"
              "$7 P5 Tver Russia 1-001 M 50*$8 Anna Tver Russia 1-001 M 41.5*$9 P4 Tver Russia 1-001 M 40*"
              "$10 P3 Tver Russia 1-001 M 30*");

    // Each expected place is one plus the number of rated members with a strictly higher rating.
    // 110 ties P11 and still gives 1, 105 gives 2, 41.5 has seven members above it and gives 8,
    // and 0 has all twelve above it and gives 13.
    const struct {
        const char* rating;
        const char* place;
    } places[] = {{"200", "$1$"}, {"110", "$1$"}, {"105", "$2$"}, {"41.5", "$8$"}, {"0", "$13$"}};
    for (const auto& p : places)
        EXPECT_EQ(Account({{"anyzlrating", p.rating}}, true).Body, p.place) << p.rating;
    // An exponent form is refused with 400 rather than read as 1000.
    EXPECT_EQ(Account({{"anyzlrating", "1e3"}}, true).Status, 400);
}

// StorageName names each instance after its storage, so a failure shows which one it happened on.
INSTANTIATE_TEST_SUITE_P(Storage, ClubAccounts, ::testing::Values(kSqlite, kPostgres), StorageName);

}  // namespace
}  // namespace zandrel::test
