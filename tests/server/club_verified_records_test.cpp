// World records that carry their round's replay: the service plays it again and keeps the record only
// when the round is real, its seed came from the club unused and the score is the round's.

#include <gtest/gtest.h>

#include <map>

#include "club_test_support.h"
#include "game/null_game_view.h"
#include "game/replay_player.h"
#include "game/round_recorder.h"
#include "online/replay_text.h"
#include "online/replies.h"
#include "server/club_service.h"
#include "server/club_storage.h"
#include "server/field_rules.h"

namespace zandrel::test {
namespace {

using TBytes = std::vector<std::uint8_t>;

// A round of `mode` on `seed` played through the recorder: the keys of `keysBeforeTick` before each tick,
// until the round ends (or `maxTicks`).
TBytes PlayRound(int mode, std::uint64_t seed, const std::map<int, std::vector<TGameKey>>& keysBeforeTick,
                 int maxTicks = 5000)
{
    TNullGameView view;
    TRoundRecorder recorder;
    TGameCore core{view, recorder.PieceSource()};
    core.State().GameMode = mode;
    core.StartRound(false);
    recorder.Begin(core, seed);
    for (int tick = 0; tick < maxTicks && !recorder.Ended(); ++tick) {
        if (auto it = keysBeforeTick.find(tick); it != keysBeforeTick.end())
            for (const TGameKey k : it->second)
                recorder.Key(core, k);
        recorder.Tick(core);
    }
    return recorder.Bytes();
}

// Keys that clear some lines before the well fills.
std::map<int, std::vector<TGameKey>> SomeKeys()
{
    using K = TGameKey;
    std::map<int, std::vector<TGameKey>> keys;
    for (int t = 0; t < 400; t += 3)
        keys[t] = {K::Left1, K::Left1, K::Left2, K::Drop1, K::Right2, K::Drop2};
    return keys;
}

void Reseal(TBytes& bytes)
{
    const std::uint32_t crc = Crc32(std::span(bytes).first(bytes.size() - 4));
    for (int i = 0; i < 4; ++i)
        bytes[bytes.size() - 4 + i] = static_cast<std::uint8_t>(crc >> (8 * i));
}

// The service on SQLite, its wall clock moved by the test.
class ClubVerifiedRecords : public ::testing::Test {
protected:
    void SetUp() override
    {
        FDir = std::filesystem::temp_directory_path() / ("zandrel-club-verified-" + std::to_string(::getpid()));
        std::filesystem::remove_all(FDir);
        std::filesystem::create_directories(FDir);
        FStorage = OpenClubStorage("", (FDir / "club.sqlite3").string(), 1);
        FHasher = std::make_unique<TPasswordHasher>(MinimalPasswordCost(), 2);
        TClubGuardSettings guard;
        guard.SeedLifetimeSeconds = 3600;
        FService = std::make_unique<TClubService>(*FStorage, *FHasher, BuiltInClientTag(), guard);
        FService->SetWallClock([this] { return WallNow; });
    }

    void TearDown() override
    {
        FService.reset();
        FStorage.reset();
        std::filesystem::remove_all(FDir);
    }

    TClubReply Records(const TUtf8Fields& fields, bool raw)
    {
        return FService->Handle(TClubServiceKind::Records, BuiltInClientTag(), raw ? RawBody(fields) : ListBody(fields),
                                "198.51.100.7");
    }

    std::uint64_t Seed(int mode)
    {
        const auto seed = ReadSeedReply(Records({{"newseed", std::to_string(mode)}}, false).Body);
        EXPECT_TRUE(seed.Ok);
        return seed.Value;
    }

    // A record write; with `member`, signed by that member's `pw`, who earns the place's award.
    TClubReply Write(int gid, std::int64_t score, const std::string& replayText, const std::string& member = {},
                     const std::string& pw = {})
    {
        TUtf8Fields fields{{"gid", std::to_string(gid)},
                           {"nick", "Ann"},
                           {"city", "Riga"},
                           {"country", "1-020"},
                           {"score", std::to_string(score)},
                           {"R7", "W"},
                           {"R8", "3.1"},
                           {"R9", "#"},
                           {"R10", "#*"},
                           {"replay", replayText}};
        if (!member.empty()) {
            fields.push_back({"member", member});
            fields.push_back({"pw", pw});
        }
        return Records(fields, true);
    }

    // SrvSaveGame for Bob; with `replay`, the end of a rated game.
    TClubReply SaveGame(std::int64_t kon, std::int64_t best, std::int64_t best5, const std::string& rating,
                        const std::string& replay = {})
    {
        TUtf8Fields fields{{"nick", "Bob"},
                           {"pw", "pass12"},
                           {"anyzlkon", std::to_string(kon)},
                           {"anyzlbest", std::to_string(best)},
                           {"anyzlbest5", std::to_string(best5)},
                           {"anyzlrating", rating},
                           {"anyzlR1", "0"},
                           {"anyzlR2", "#"}};
        if (!replay.empty())
            fields.push_back({"replay", replay});
        return FService->Handle(TClubServiceKind::Account, BuiltInClientTag(), RawBody(fields), "198.51.100.7");
    }

    void AddMember(const std::string& nick, const std::string& pw)
    {
        const TClubReply created =
            FService->Handle(TClubServiceKind::Account, BuiltInClientTag(), RawBody(NewAccountFields(nick, pw)), "");
        ASSERT_EQ(created.Body, "ok");
    }

    static std::int64_t ScoreOf(const TBytes& replay)
    {
        const TReplayVerdict v = VerifyReplay(replay, 0);
        EXPECT_TRUE(v.Ok) << v.Reason;
        return v.Result.Lines1;
    }

    std::int64_t WallNow = 1'700'000'000;
    std::filesystem::path FDir;
    std::unique_ptr<TClubStorage> FStorage;
    std::unique_ptr<TPasswordHasher> FHasher;
    std::unique_ptr<TClubService> FService;
};

TEST_F(ClubVerifiedRecords, ARealRoundOnAClubSeedEntersOnceInModesOneAndThree)
{
    for (const auto& [mode, gid] : {std::pair{1, 3}, std::pair{3, 81}}) {
        const TBytes replay = PlayRound(mode, Seed(mode), SomeKeys());
        const std::int64_t score = ScoreOf(replay);
        const TClubReply written = Write(gid, score, ReplayToText(replay));
        EXPECT_EQ(written.Status, 200) << written.Body;
        EXPECT_EQ(written.Body, "$1$");
        // The same round again: its seed is spent.
        EXPECT_EQ(Write(gid, score, ReplayToText(replay)).Body, "no:seed-used");
        EXPECT_EQ(FStorage->CountRecords(gid), 1) << mode;
        const auto top = FStorage->ReadRecords(gid, 10);
        ASSERT_EQ(top.size(), 1u);
        EXPECT_EQ(top[0].Score, score);
    }
}

TEST_F(ClubVerifiedRecords, EveryBadWriteIsRefusedWithItsReasonAndChangesNothing)
{
    // One good record first, so "unchanged" means something.
    const TBytes good = PlayRound(1, Seed(1), SomeKeys());
    ASSERT_EQ(Write(3, ScoreOf(good), ReplayToText(good)).Body, "$1$");

    const std::uint64_t seed = Seed(1);
    const TBytes round = PlayRound(1, seed, SomeKeys());
    const std::int64_t score = ScoreOf(round);
    const std::string text = ReplayToText(round);

    TBytes truncated(round.begin(), round.end() - 5);
    TBytes tampered = round;
    tampered[20] ^= 0x01;  // an event byte, checksum left as it was
    TBytes reordered = round;
    std::swap(reordered[17], reordered[18]);
    Reseal(reordered);
    TReplay otherRules;
    {
        std::string why;
        ASSERT_TRUE(ReadReplay(round, 1, otherRules, why)) << why;
    }
    otherRules.RulesVersion = kRulesVersion + 1;
    TReplay edited = otherRules;
    edited.RulesVersion = kRulesVersion;
    edited.Recorded.Lines1 += 1;
    const TBytes moreLines = WriteReplay(edited);
    const TBytes mode3 = PlayRound(3, Seed(3), SomeKeys());
    const TBytes notIssued = PlayRound(1, 12345, SomeKeys());
    // Fifty slides before the first tick: far more than a hand presses in 200 ms.
    std::map<int, std::vector<TGameKey>> fast;
    for (int k = 0; k < 25; ++k) {
        fast[0].push_back(TGameKey::Left1);
        fast[0].push_back(TGameKey::Right1);
    }
    const TBytes tooFast = PlayRound(1, Seed(1), fast);
    const TBytes unfinished = PlayRound(1, Seed(1), SomeKeys(), 20);

    struct TCase {
        const char* Name;
        int Gid;
        std::int64_t Score;
        std::string Replay;
        std::string ReasonStart;
    };
    std::vector<TCase> cases = {
        {"not base64url", 3, score, text + "$", "no:replay"},
        {"padding", 3, score, text + "=", "no:replay"},
        {"truncated", 3, score, ReplayToText(truncated), "no:replay"},
        {"tampered", 3, score, ReplayToText(tampered), "no:replay"},
        {"reordered", 3, score, ReplayToText(reordered), "no:replay"},
        {"another rules version", 3, score, ReplayToText(WriteReplay(otherRules)), "no:replay"},
        {"result edited", 3, score + 1, ReplayToText(moreLines), "no:replay"},
        {"another mode's table", 81, score, text, "no:replay"},
        {"a mode 3 round in table 3", 3, ScoreOf(mode3), ReplayToText(mode3), "no:replay"},
        {"the phone game's table", 103, score, text, "no:table"},
        {"score one more", 3, score + 1, text, "no:score"},
        {"seed not issued", 3, ScoreOf(notIssued), ReplayToText(notIssued), "no:seed-unknown"},
        {"inputs faster than a hand", 3, 0, ReplayToText(tooFast), "no:replay"},
        {"round not ended", 3, 0, ReplayToText(unfinished), "no:replay"},
        {"empty", 3, 0, "", "no:replay"},
    };
    if (score > 0)
        cases.push_back({"score one less", 3, score - 1, text, "no:score"});
    for (const TCase& c : cases) {
        const TClubReply reply = Write(c.Gid, c.Score, c.Replay);
        EXPECT_EQ(reply.Status, 403) << c.Name << ": " << reply.Body;
        EXPECT_EQ(reply.Body.rfind(c.ReasonStart, 0), 0u) << c.Name << ": " << reply.Body;
        // Every reader of the game takes it as a failure.
        EXPECT_FALSE(ReadCountReply(reply.Body).Ok) << c.Name;
        EXPECT_EQ(reply.Body.find("ok"), std::string::npos) << c.Name;
        EXPECT_EQ(reply.Body.find("is"), std::string::npos) << c.Name;
    }
    // A write without a replay, as the game wrote before.
    const TClubReply bare = Records({{"gid", "3"},
                                     {"nick", "Ann"},
                                     {"city", "Riga"},
                                     {"country", "1-020"},
                                     {"score", "5"},
                                     {"R7", "W"},
                                     {"R8", "3.1"},
                                     {"R9", "#"},
                                     {"R10", "#*"}},
                                    true);
    EXPECT_EQ(bare.Body, "no:replay none");
    EXPECT_EQ(FStorage->CountRecords(3), 1);
    EXPECT_EQ(FStorage->CountRecords(81), 0);
    EXPECT_EQ(FStorage->CountRecords(103), 0);

    // None of the refusals spent the seed: the real round still enters.
    const TClubReply late = Write(3, score, text);
    EXPECT_EQ(late.Status, 200) << late.Body;
    EXPECT_TRUE(ReadCountReply(late.Body).Ok) << late.Body;
    EXPECT_EQ(FStorage->CountRecords(3), 2);
}

// The award of a verified record's place goes to the signed-in member who played the round, credited with the
// record: once, since the round's seed is taken once; a wrong signature writes nothing and spends no seed.
TEST_F(ClubVerifiedRecords, TheMemberWhoPlayedEarnsTheAwardOfThePlaceOnce)
{
    AddMember("Bob", "pass12");
    auto balance = [this] { return FStorage->ReadPoints("Bob").value_or(-1); };
    const TBytes round = PlayRound(1, Seed(1), SomeKeys());
    const std::int64_t score = ScoreOf(round);
    const std::string text = ReplayToText(round);

    for (const auto& [member, pw] : {std::pair{"Bob", "wrong1"}, std::pair{"Nobody", "pass12"}}) {
        const TClubReply refused = Write(3, score, text, member, pw);
        EXPECT_EQ(refused.Status, 403) << member;
        EXPECT_EQ(refused.Body, "no:auth") << member;
    }
    EXPECT_EQ(FStorage->CountRecords(3), 0);
    EXPECT_EQ(balance(), 0);

    ASSERT_EQ(Write(3, score, text, "Bob", "pass12").Body, "$1$");
    EXPECT_EQ(balance(), 25);
    // Asked again with the same round: refused, and the balance stays.
    const TClubReply again = Write(3, score, text, "Bob", "pass12");
    EXPECT_EQ(again.Body, "no:seed-used");
    EXPECT_EQ(balance(), 25);
    EXPECT_EQ(FStorage->CountRecords(3), 1);

    // Another round earns the award of its own place (25 for the first, 10 for the next nine); a record
    // written unsigned earns nobody anything.
    const TBytes second = PlayRound(1, Seed(1), SomeKeys());
    const auto place = ReadCountReply(Write(3, ScoreOf(second), ReplayToText(second), "Bob", "pass12").Body);
    ASSERT_TRUE(place.Ok);
    EXPECT_EQ(balance(), 25 + (place.Value == 1 ? 25 : 10));
    const std::int64_t before = balance();
    const TBytes third = PlayRound(1, Seed(1), SomeKeys());
    ASSERT_TRUE(ReadCountReply(Write(3, ScoreOf(third), ReplayToText(third)).Body).Ok);
    EXPECT_EQ(balance(), before);
}

// A rated game's record is the club's computation: the start counts the game with 0 points, the end carries
// its round, which the club plays again for the points; a save whose values differ from the club's, or an
// end without its round, is refused and the record stays.
TEST_F(ClubVerifiedRecords, TheClubComputesTheRatedRecordFromTheRound)
{
    AddMember("Bob", "pass12");
    auto stored = [this] { return FStorage->ReadGame("Bob", "anyzl").value_or(TMemberGame{}); };
    EXPECT_EQ(SaveGame(2, 0, 0, "1").Body, "no:values") << "a start that counts two games";
    EXPECT_EQ(SaveGame(1, 0, 0, "1").Body, "ok");  // a new member's start: Kon 1, rating 1

    const TBytes round = PlayRound(1, Seed(1), SomeKeys());
    const std::int64_t lines = ScoreOf(round);
    const std::string text = ReplayToText(round);
    const std::string rating = std::to_string(lines + 1);  // the average of one game plus one game
    TBytes tampered = round;
    tampered[20] ^= 0x01;
    const TBytes notIssued = PlayRound(1, 12345, SomeKeys());
    struct TCase {
        const char* Name;
        std::int64_t Kon, Best;
        std::string Rating, Replay, Reason;
    };
    const TCase refused[] = {
        {"the end without its round", 1, lines, rating, "", "no:replay none"},
        {"a rating one higher", 1, lines, std::to_string(lines + 2), text, "no:values"},
        {"a best round one higher", 1, lines + 1, rating, text, "no:values"},
        {"another count of games", 2, lines, rating, text, "no:values"},
        {"a tampered round", 1, lines, rating, ReplayToText(tampered), "no:replay"},
        {"a seed the club never issued", 1, ScoreOf(notIssued), std::to_string(ScoreOf(notIssued) + 1),
         ReplayToText(notIssued), "no:seed-unknown"},
    };
    for (const TCase& c : refused) {
        const TClubReply reply = SaveGame(c.Kon, c.Best, 0, c.Rating, c.Replay);
        EXPECT_EQ(reply.Status, 403) << c.Name;
        EXPECT_EQ(reply.Body.rfind(c.Reason, 0), 0u) << c.Name << ": " << reply.Body;
        EXPECT_EQ(reply.Body.find("ok"), std::string::npos) << c.Name;
        const TMemberGame g = stored();
        EXPECT_EQ(g.Kon, 1) << c.Name;
        EXPECT_EQ(g.Best, 0) << c.Name;
        EXPECT_DOUBLE_EQ(g.Rating, 1.0) << c.Name;
    }
    ASSERT_EQ(SaveGame(1, lines, 0, rating, text).Body, "ok");
    EXPECT_EQ(stored().Best, lines);
    EXPECT_DOUBLE_EQ(stored().Rating, static_cast<double>(lines + 1));
    // Ended once: the same round again finds no open game; after the next start it is a round from before.
    EXPECT_EQ(SaveGame(1, lines, 0, rating, text).Body, "no:rated");
    WallNow += 10;
    const double next = ((2 - 1) * (static_cast<double>(lines + 1) - (2 - 1))) / 2 + 2;
    ASSERT_EQ(SaveGame(2, lines, 0, RatingText(next)).Body, "ok");
    EXPECT_EQ(SaveGame(2, lines, 0, RatingText(next + lines / 2.0), text).Body, "no:seed-early");
    EXPECT_EQ(stored().Kon, 2);
    EXPECT_DOUBLE_EQ(stored().Rating, next);

    // Mode 3: three points a line, into the best round of mode 3.
    const TBytes shared = PlayRound(3, Seed(3), SomeKeys());
    const std::int64_t lines3 = ScoreOf(shared);
    const double end3 = next + 3.0 * lines3 / 2;
    ASSERT_EQ(SaveGame(2, lines, lines3, RatingText(end3), ReplayToText(shared)).Body, "ok");
    EXPECT_EQ(stored().Best5, lines3);
    EXPECT_NEAR(stored().Rating, end3, 1e-9);
}

TEST_F(ClubVerifiedRecords, ASeedExpiresAfterItsLifetime)
{
    const TBytes round = PlayRound(1, Seed(1), SomeKeys());
    WallNow += 3601;
    EXPECT_EQ(Write(3, ScoreOf(round), ReplayToText(round)).Body, "no:seed-expired");
    EXPECT_EQ(FStorage->CountRecords(3), 0);
}

}  // namespace
}  // namespace zandrel::test
