// Bodies the game never sends: each gets a failure reply that every reader of the game takes as a
// failure, nothing is stored, and the server keeps serving.

#include <gtest/gtest.h>

#include "club_test_support.h"

namespace zandrel::test {
namespace {

using ClubMalformed = ClubStorageTest;

// The fields a new-account body carries after nick, pw and city; each case that appends it is a
// well-formed creation except for the one field its label names.
const std::string kCreateTail =
    "&country1=Russia&country2=1-001&sex=M&email=a%40b.ru&dater=01.02.2024"
    "&R01=xxx&R02=xxx&R03=xxx&R04=0&R05=0&R06=0";

TEST_P(ClubMalformed, EveryBadBodyIsAnsweredWithAFailureAndChangesNothing)
{
    // The balance of 10 set here is what the final Points check reads back, so a case that stored
    // anything for Anna would show there.
    AddMember("Anna", "pass12", 10);
    // Each case is sent as it stands and must get exactly its status; the huge body is "label1="
    // followed by 1 << 20 = 1,048,576 zeros, and that one case expects 413.
    const struct {
        const char* label;
        const char* path;
        std::string body;
        std::string userAgent;
        int status;
    } cases[] = {
        {"no User-Agent of the game", "/account", "label1=0", "Mozilla/5.0", 403},
        {"empty User-Agent", "/account", "label1=0", "", 403},
        {"empty body", "/account", "", BuiltInClientTag(), 400},
        {"unknown field set", "/account", "nick=Anna&secret=1", BuiltInClientTag(), 400},
        {"missing field", "/account", "nick=Anna&pw=pass12", BuiltInClientTag(), 400},
        {"extra field", "/account", "nick=Anna&pw=pass12&label0=0&admin=1", BuiltInClientTag(), 400},
        {"repeated field", "/account", "nick=Anna&pw=pass12&label0=0&label0=0", BuiltInClientTag(), 400},
        {"request of another service", "/stats", "label1=0", BuiltInClientTag(), 400},
        {"piece without =", "/account", "label1", BuiltInClientTag(), 400},
        {"broken escape", "/account", "nick=An%G1a&labelnaxread=0", BuiltInClientTag(), 400},
        {"cut escape", "/account", "nick=Anna&labelnaxread=%4", BuiltInClientTag(), 400},
        {"field list not UTF-8", "/account", "nick=%C3%28&labelnaxread=0", BuiltInClientTag(), 400},
        {"overlong UTF-8", "/account", "nick=%C0%AF&labelnaxread=0", BuiltInClientTag(), 400},
        {"character outside the code page", "/account", "nick=%E4%B8%AD&labelnaxread=0", BuiltInClientTag(), 400},
        {"unassigned byte of the raw form", "/account", "nick=Bob&pw=pass12&city=%98" + kCreateTail, BuiltInClientTag(),
         400},
        {"control character", "/account", "nick=Bob&pw=pass12&city=a%0Ab" + kCreateTail, BuiltInClientTag(), 400},
        {"space in a record field", "/account", "nick=Bob&pw=pass12&city=New+York" + kCreateTail, BuiltInClientTag(),
         400},
        {"nick with a slash", "/account", "nick=..%2Fetc&pw=pass12&city=Tver" + kCreateTail, BuiltInClientTag(), 400},
        {"field too long", "/account", "nick=Bob&pw=pass12&city=" + std::string(16, 'a') + kCreateTail,
         BuiltInClientTag(), 400},
        {"integer too large", "/account", "nick=Anna&labelnaxsave=0&R04=99999999999999999999&pw=pass12",
         BuiltInClientTag(), 400},
        {"integer with junk", "/account", "nick=Anna&labelnaxsave=0&R04=5abc&pw=pass12", BuiltInClientTag(), 400},
        {"rating not a number", "/account", "anyzlrating=nan", BuiltInClientTag(), 400},
        {"huge body", "/account", "label1=" + std::string(1 << 20, '0'), BuiltInClientTag(), 413},
        {"unknown path", "/admin", "label1=0", BuiltInClientTag(), 404},
    };
    // The cases run one after another against the same server, so each also shows that every
    // earlier bad body left the server answering.
    for (const auto& c : cases) {
        const TTestReply reply = Club->Post(c.path, c.body, c.userAgent);
        EXPECT_EQ(reply.Status, c.status) << c.label;
        // No reader of the game finds a success in it: no marker, no record, no number.
        EXPECT_EQ(reply.Body.rfind("no", 0), 0u) << c.label << ": " << reply.Body;
        // None of these marks may appear anywhere in the body, even after the leading "no".
        EXPECT_EQ(reply.Body.find("ok"), std::string::npos) << c.label;
        EXPECT_EQ(reply.Body.find("is"), std::string::npos) << c.label;
        EXPECT_EQ(reply.Body.find('$'), std::string::npos) << c.label;
    }
    // After all the refusals the server still answers a health check and a well-formed request.
    EXPECT_EQ(Club->Get("/health").Body, "ok");
    EXPECT_EQ(Account({{"label1", "0"}}, true).Body, "$1$");
    EXPECT_EQ(Points("Anna"), 10);
}

// The whole table runs once on each storage, named by StorageName.
INSTANTIATE_TEST_SUITE_P(Storage, ClubMalformed, ::testing::Values(kSqlite, kPostgres), StorageName);

}  // namespace
}  // namespace zandrel::test
