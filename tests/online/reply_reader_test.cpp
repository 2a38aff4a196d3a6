#include "online/replies.h"
#include "online/reply_grammar.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace zandrel {
namespace {

using namespace std::string_literals;

TEST(ReplyReader, NumberRepliesUseTheLastDollarThatIsNotTheLastCharacter)
{
    struct Case {
        std::string reply;
        bool ok;
        int value;
    };
    const Case cases[] = {
        {"$12", true, 12},
        {"$12$", true, 12},
        {"$$", false, -1},
        {"$7 $", true, 7},    // the closing "$" is skipped, the one before it opens 7
        {"$3$x", false, -1},  // only the last usable "$" is tried
        {"place: $42 (new)", true, 42},
        {"$-5", false, -1},           // a number is a run of digits
        {"$99999999999", false, -1},  // does not fit
        {"", false, -1},
        {"$", false, -1},
        {"12", false, -1},
        {"no", false, -1},
    };
    for (const Case& c : cases) {
        const TSrvResult<int> count = ReadCountReply(c.reply);
        EXPECT_EQ(count.Ok, c.ok) << c.reply;
        EXPECT_EQ(count.Value, c.value) << c.reply;
        // the record count reads alike but keeps 0 on failure
        EXPECT_EQ(ReadRecordCountReply(c.reply).Value, c.ok ? c.value : 0) << c.reply;
    }
}

TEST(ReplyReader, StatusNeedsOkAsTheSecondAndThirdCharacterAfterTheLastDollar)
{
    const std::pair<std::string, bool> cases[] = {
        {"$ ok#", true},         {"$ok#", false},        // "ok" straight after the "$" fails
        {"$xokabc", true},                               // no "#": up to the end
        {"$ ok#$", true},                                // a "$" in the last place is skipped
        {"$ no#junk ok", false}, {"$ ok#$ no#", false},  // the last "$" decides
        {"$ o#k", false},        {" ok#", false},        // no "$"
        {"no", false},           {"", false},
    };
    for (const auto& [reply, ok] : cases)
        EXPECT_EQ(ReadStatusReply(reply), ok) << reply;
}

TEST(ReplyReader, CreateAccountLooksForOkThenForIsAnywhere)
{
    const std::pair<std::string, int> cases[] = {
        {"ok", 0},
        {"is", 1},
        {"this", 1},           // "is" inside a word counts
        {"ok, this nick", 1},  // "is" is checked after "ok"
        {"no", 2},
        {"o k i s", 2},
        {"", 2},
    };
    for (const auto& [reply, result] : cases)
        EXPECT_EQ(ReadCreateAccountReply(reply), result) << reply;
}

TEST(ReplyReader, LoginReadsTwelveFieldsAndKeepsNickAndPasswordAsSent)
{
    const auto r = ReadLoginReply("$Sonora Mexico 3-020 W ann@mail.mx 01.02.2024 xxx yyy zzz 150 4 -2$", "Ann", "pw1");
    ASSERT_TRUE(r.Ok);
    const TNaxUser& u = r.Value;
    EXPECT_EQ(u.Nick, "Ann");
    EXPECT_EQ(u.Pw, "pw1");
    EXPECT_EQ(u.City, "Sonora");
    EXPECT_EQ(u.Country1, "Mexico");
    EXPECT_EQ(u.Country2, "3-020");
    EXPECT_EQ(u.Sex, 'W');
    EXPECT_EQ(u.EMail, "ann@mail.mx");
    EXPECT_EQ(u.DateR, "01.02.2024");
    EXPECT_EQ(u.R01, "xxx");
    EXPECT_EQ(u.R02, "yyy");
    EXPECT_EQ(u.R03, "zzz");
    EXPECT_EQ(u.R04, 150);
    EXPECT_EQ(u.R05, 4);
    EXPECT_EQ(u.R06, -2);
}

TEST(ReplyReader, LoginRefusalIsANoInFrontOfTheRecordOnly)
{
    // "no" inside a value ("Sonora", the country key "Unknown", "nobody@") is a member's data, not a
    // refusal: every refusal of the service comes without a record.
    struct Case {
        std::string reply;
        bool ok;
        std::string city;
    };
    const Case cases[] = {
        {"$Sonora Unknown 1-000 M nobody@x.org 00.00.0000 xxx xxx xxx 0 0 0$", true, "Sonora"},
        {"no", false, "#"},
        {"no:auth", false, "#"},
        {"no$Paris a b M e d x x x 0 0 0$", false, "#"},
        {"", false, "#"},                                   // no record: not signed in
        {"$", false, "#"},                                  // a "$" in the last place opens nothing
        {"$Paris$", true, "Paris"},                         // fields the reply lacks keep their defaults
        {"$Paris a b M e d x x x 12 0 zero$", false, "#"},  // a bad integer fails the whole login
    };
    for (const Case& c : cases) {
        const auto r = ReadLoginReply(c.reply, "Bob", "secret");
        EXPECT_EQ(r.Ok, c.ok) << c.reply;
        EXPECT_EQ(r.Value.City, c.city) << c.reply;
        EXPECT_EQ(r.Value.Nick, "Bob");
        EXPECT_EQ(r.Value.Pw, "secret");
        if (!c.ok) {
            // a failed login leaves the defaults, as the user record shows them afterwards
            TNaxUser expected;
            expected.Nick = "Bob";
            expected.Pw = "secret";
            EXPECT_EQ(r.Value, expected) << c.reply;
        }
    }
}

TEST(ReplyReader, SingleRecordFieldsShiftAtTwoSpacesAndRunToTheEndWithoutAClosingMark)
{
    // the last field without a closing "$" is still whole
    auto g = ReadGameReply("$4 120 33 104.5 7 carried");
    ASSERT_TRUE(g.Ok);
    EXPECT_EQ(g.Value.Kon, 4);
    EXPECT_EQ(g.Value.Best, 120);
    EXPECT_EQ(g.Value.Best5, 33);
    EXPECT_DOUBLE_EQ(g.Value.Rating, 104.5);
    EXPECT_EQ(g.Value.R1, 7);
    EXPECT_EQ(g.Value.R2, "carried");

    // two spaces make an empty field and shift every later one: the texts move along
    const auto u = ReadLoginReply("$Paris  FR 1-010 M$", "n", "p");
    ASSERT_TRUE(u.Ok);
    EXPECT_EQ(u.Value.City, "Paris");
    EXPECT_EQ(u.Value.Country1, "");
    EXPECT_EQ(u.Value.Country2, "FR");
    EXPECT_EQ(u.Value.Sex, '1');
    EXPECT_EQ(u.Value.EMail, "M");
    // ... and an integer field that receives an empty piece fails the request
    EXPECT_FALSE(ReadGameReply("$4  120 33 104.5 7 x$").Ok);
}

// A separator stands behind every record, so a record one field short reads that field as empty instead of
// keeping its default; the fields after it keep theirs, and an integer field left empty fails.
TEST(ReplyReader, ARecordOneFieldShortReadsThatFieldAsEmpty)
{
    const auto game = ReadGameReply("$4 120 33 104.5 7$");
    ASSERT_TRUE(game.Ok);
    EXPECT_EQ(game.Value.R1, 7);
    EXPECT_EQ(game.Value.R2, "");  // the default is "#"

    const auto login = ReadLoginReply("$Paris Frankreich 1-010 M a@b.fr$", "n", "p");
    ASSERT_TRUE(login.Ok);
    EXPECT_EQ(login.Value.EMail, "a@b.fr");
    EXPECT_EQ(login.Value.DateR, "");  // field 6, one past the record
    EXPECT_EQ(login.Value.R03, "#");   // further fields keep their defaults
    EXPECT_FALSE(ReadLoginReply("$Paris Frankreich 1-010 M a@b.fr 01.02.2024 x y z 150 4$", "n", "p").Ok)
        << "R06 left empty is no integer";

    const auto records = ReadRecordsReply("$1 17 250 Ann 1-007 Riga W 3.1 x*", 3);
    ASSERT_TRUE(records.Ok);
    // A club that sends no number as the id still has its records read; they just have no round to watch.
    const auto noId = ReadRecordsReply("$1 x 250 Ann 1-007 Riga W 3.1 # #*", 3);
    ASSERT_TRUE(noId.Ok);
    EXPECT_EQ(noId.Value[0].RID, 0);
    EXPECT_EQ(noId.Value[0].Score, 250);
    EXPECT_EQ(records.Value[0].R09, "x");
    EXPECT_EQ(records.Value[0].R10, "");  // the default is "#*"
}

TEST(ReplyReader, GameRecordNeedsARecordAndReadsTheRatingWithEitherDecimalMark)
{
    EXPECT_FALSE(ReadGameReply("").Ok);
    EXPECT_FALSE(ReadGameReply("no:auth").Ok);
    EXPECT_FALSE(ReadGameReply("$1 2 3 abc 5 x$").Ok);
    const auto fresh = ReadGameReply("$0 0 0 0 0 #$");
    ASSERT_TRUE(fresh.Ok);
    EXPECT_EQ(fresh.Value, TNaxGame{});
    EXPECT_DOUBLE_EQ(ReadGameReply("$5 0 0 12,5 0 #$").Value.Rating, 12.5);
    EXPECT_DOUBLE_EQ(ReadGameReply("$5 0 0 12.5 0 #$").Value.Rating, 12.5);
}

TEST(ReplyReader, RecordsFillUpToTenSlotsAndAnEmptyReplyGivesTenEmptySlots)
{
    const auto empty = ReadRecordsReply("", 81);
    ASSERT_TRUE(empty.Ok);
    for (const TNaxRecord& s : empty.Value) {
        EXPECT_TRUE(s.Empty());
        EXPECT_EQ(s.GID, 81);
        EXPECT_EQ(s.R10, "#*");
        EXPECT_EQ(s.Place, 0);
    }

    const auto three = ReadRecordsReply(
        "$1 17 250 Ann 1-007 Riga W 3.1 # #*$2 9 180 Bob 2-003 Oslo M 3.1 # #*$3 4 120 Cid 6-042 Rabat M 3.1 # #*", 3);
    ASSERT_TRUE(three.Ok);
    EXPECT_EQ(three.Value[0].Place, 1);
    EXPECT_EQ(three.Value[0].RID, 17);  // the id a record's round is fetched by
    EXPECT_EQ(three.Value[0].Score, 250);
    EXPECT_EQ(three.Value[0].Nick, "Ann");
    EXPECT_EQ(three.Value[0].Country, "1-007");
    EXPECT_EQ(three.Value[0].City, "Riga");
    EXPECT_EQ(three.Value[0].R07, "W");
    EXPECT_EQ(three.Value[0].R08, "3.1");
    EXPECT_EQ(three.Value[2].Nick, "Cid");
    EXPECT_EQ(three.Value[2].Score, 120);
    for (int i = 3; i < 10; ++i)
        EXPECT_TRUE(three.Value[i].Empty()) << i;

    std::string eleven;
    for (int i = 1; i <= 11; ++i)
        eleven += "$" + std::to_string(i) + " 0 " + std::to_string(100 - i) + " P" + std::to_string(i) + "*";
    const auto ten = ReadRecordsReply(eleven, 3);
    ASSERT_TRUE(ten.Ok);
    EXPECT_EQ(ten.Value[9].Nick, "P10");

    EXPECT_FALSE(ReadRecordsReply("$first 0 10 Ann*", 3).Ok);  // a place that is no number
}

TEST(ReplyReader, TopTenTakesNickCityCountrySexAndRating)
{
    const auto r = ReadTopTenReply("$1 Ann Riga Latvia 1-020 Woman 130.25*$2 Bob Oslo Norway 1-031 M 99*");
    ASSERT_TRUE(r.Ok);
    EXPECT_EQ(r.Value[0], (TNaxTop10{"Ann", "Riga", "1-020", 'W', 130.25}));
    EXPECT_EQ(r.Value[1], (TNaxTop10{"Bob", "Oslo", "1-031", 'M', 99.0}));
    EXPECT_EQ(r.Value[2], TNaxTop10{});
    EXPECT_TRUE(ReadTopTenReply("nothing here").Ok);
    EXPECT_FALSE(ReadTopTenReply("$1 Ann Riga Latvia 1-020 W high*").Ok);
}

TEST(ReplyReader, StatisticsReadEighteenFieldsUpToTheStar)
{
    const auto r = ReadStatsReply("$120 30 7 Ann 1 2 3 4 5 6 7 8 9 10 11 12 0 #*trailing", 3);
    ASSERT_TRUE(r.Ok);
    EXPECT_EQ(r.Value.GID, 3);
    EXPECT_EQ(r.Value.Stat1, 120);
    EXPECT_EQ(r.Value.Stat2, 30);
    EXPECT_EQ(r.Value.Stat3, 7);
    EXPECT_EQ(r.Value.Stat4, "Ann");
    for (int k = 0; k < 12; ++k)
        EXPECT_EQ(r.Value.StatX[k], k + 1);
    EXPECT_EQ(r.Value.StatZ, "#");

    const auto none = ReadStatsReply("", 3);
    EXPECT_TRUE(none.Ok);
    EXPECT_EQ(none.Value.GID, 3);
    EXPECT_EQ(none.Value.Stat1, 0);
    EXPECT_FALSE(ReadStatsReply("$1 2 x*", 3).Ok);
}

TEST(ReplyReader, ProfileTextsAreTildeSeparatedWithWebSiteBeforeSkype)
{
    const TInfo14 info = ReadInfoReply("$Ann~Lee~I know nothing~+371 1~a@b.lv~ann.lv~ann.sk~ok1~vk1~@ann~fb~tw~ig~yt$");
    EXPECT_EQ(info.Name1, "Ann");
    EXPECT_EQ(info.Name2, "Lee");
    EXPECT_EQ(info.About, "I know nothing");  // "no" inside a text is not a refusal
    EXPECT_EQ(info.Telephone, "+371 1");
    EXPECT_EQ(info.EMailO, "a@b.lv");
    EXPECT_EQ(info.WebSite, "ann.lv");
    EXPECT_EQ(info.Skype, "ann.sk");
    EXPECT_EQ(info.OK, "ok1");
    EXPECT_EQ(info.YouTube, "yt");
    EXPECT_EQ(ReadInfoReply("no"), TInfo14{});
    EXPECT_EQ(ReadInfoReply("$Ann~Lee$").About, "");
}

TEST(ReplyReader, PointsAreTheWholeTextBetweenTheFirstTwoDollars)
{
    struct Case {
        std::string reply;
        bool ok;
        int value;
    };
    const Case cases[] = {
        {"$42$", true, 42}, {"$42", true, 42}, {"$  -5$", true, -5}, {"$+7$1$", true, 7}, {"$4 2$", false, 0},
        {"$$", false, 0},   {"$", false, 0},   {"no", false, 0},     {"", false, 0},
    };
    for (const Case& c : cases) {
        const auto r = ReadPointsReply(c.reply);
        EXPECT_EQ(r.Ok, c.ok) << c.reply;
        EXPECT_EQ(r.Value, c.value) << c.reply;
    }
}

TEST(ReplyReader, ASeedIsExactlyOneDecimalOfSixtyFourBitsBetweenTwoDollars)
{
    struct Case {
        std::string reply;
        bool ok;
        std::uint64_t value;
    };
    const Case cases[] = {
        {"$0$", true, 0},
        {"$18446744073709551615$", true, 18446744073709551615ull},
        {"$18446744073709551616$", false, 0},
        {"$123456789012345678901$", false, 0},
        {"$-1$", false, 0},
        {"$ 5$", false, 0},
        {"$5$ ", false, 0},
        {"$5$5$", false, 0},
        {"$$", false, 0},
        {"5", false, 0},
        {"no:busy", false, 0},
        {"", false, 0},
    };
    for (const Case& c : cases) {
        const auto r = ReadSeedReply(c.reply);
        EXPECT_EQ(r.Ok, c.ok) << c.reply;
        EXPECT_EQ(r.Value, c.value) << c.reply;
    }
}

TEST(ReplyReader, TransferRepliesNameTheirReason)
{
    EXPECT_EQ(ReadTransferReply("ok"), TTransferResult::Done);
    EXPECT_EQ(ReadTransferReply("no:nick"), TTransferResult::NoSuchMember);
    EXPECT_EQ(ReadTransferReply("no:balance"), TTransferResult::NotEnough);
    EXPECT_EQ(ReadTransferReply("no:self"), TTransferResult::ToSelf);
    EXPECT_EQ(ReadTransferReply("no"), TTransferResult::Failed);
    EXPECT_EQ(ReadTransferReply(""), TTransferResult::Failed);
}

// Replies no service should send: each reader still answers, with a result or a failure.
TEST(ReplyReader, HostileRepliesGiveAResultOrAFailure)
{
    const std::string megaDollars(4 << 20, '$');
    const std::string megaDigits = "$" + std::string(4 << 20, '7');
    std::string hundredFields = "$";
    for (int i = 0; i < 100; ++i)
        hundredFields += std::to_string(i) + " ";
    std::string binary(1 << 16, '\0');
    std::mt19937 random(7);
    for (char& c : binary)
        c = static_cast<char>(random());

    EXPECT_FALSE(ReadCountReply(megaDollars).Ok);
    EXPECT_FALSE(ReadCountReply(megaDigits).Ok);
    EXPECT_FALSE(ReadPointsReply(megaDigits).Ok);
    EXPECT_FALSE(ReadRecordsReply(megaDollars, 3).Ok);  // ten records of "$$$...": no place
    EXPECT_TRUE(ReadTopTenReply(megaDollars).Ok);       // the nick field is simply missing
    EXPECT_FALSE(ReadGameReply(megaDigits).Ok);         // Kon does not fit
    EXPECT_EQ(ReadLoginReply(megaDigits, "a", "b").Value.City.size(), megaDigits.size() - 1);  // one long city
    const auto many = ReadLoginReply(hundredFields, "a", "b");
    ASSERT_TRUE(many.Ok);  // fields beyond the twelfth are ignored
    EXPECT_EQ(many.Value.City, "0");
    EXPECT_EQ(many.Value.R06, 11);
    const auto statsMany = ReadStatsReply(hundredFields, 3);
    ASSERT_TRUE(statsMany.Ok);
    EXPECT_EQ(statsMany.Value.StatY, 16);

    for (const std::string& reply : {binary, megaDollars, megaDigits, hundredFields, "\0\0$\0"s}) {
        ReadCreateAccountReply(reply);
        ReadLoginReply(reply, "n", "p");
        ReadInfoReply(reply);
        ReadGameReply(reply);
        ReadTopTenReply(reply);
        ReadRecordsReply(reply, 3);
        ReadStatsReply(reply, 3);
        ReadStatusReply(reply);
        ReadTransferReply(reply);
        EXPECT_LE(ReadRecordList(reply, 10, 10).size(), 10u);
    }
}

}  // namespace
}  // namespace zandrel
