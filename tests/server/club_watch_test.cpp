// Watching a world record: the records service hands out the round a verified record was written with, and
// says plainly when a record has none.

#include <gtest/gtest.h>

#include "club_test_support.h"
#include "game/null_game_view.h"
#include "game/round_recorder.h"
#include "online/replay_text.h"
#include "online/replies.h"
#include "server/club_service.h"
#include "server/club_storage.h"

namespace zandrel::test {
namespace {

// Opens a fresh club database in a temporary folder for each test and builds a records service
// over it that accepts records without a round. PlayedRound asks the service for a seed and plays
// a mode 1 round on it through a recorder, and Write posts a game 3 record with or without that
// round's text. The test writes one record with a round and one without, then reads the table back
// and asks to watch each. The record with a round returns its text between dollar signs, a record
// without one or an unknown id gives "no:replay none" with status 200, and a malformed id gives
// status 400.
class ClubWatch : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The process id in the folder name keeps test processes running side by side from sharing
        // one database.
        FDir = std::filesystem::temp_directory_path() / ("zandrel-club-watch-" + std::to_string(::getpid()));
        // Anything left from an earlier run with the same id is removed, so the storage always
        // starts empty.
        std::filesystem::remove_all(FDir);
        std::filesystem::create_directories(FDir);
        FStorage = OpenClubStorage("", (FDir / "club.sqlite3").string(), 1);
        FHasher = std::make_unique<TPasswordHasher>(MinimalPasswordCost(), 2);
        TClubGuardSettings guard;
        guard.RecordsWithoutReplay = true;  // so a record without a round can be written too
        FService = std::make_unique<TClubService>(*FStorage, *FHasher, BuiltInClientTag(), guard);
    }

    void TearDown() override
    {
        // The service was built over *FStorage, so it is destroyed before the storage and the
        // folder.
        FService.reset();
        FStorage.reset();
        std::filesystem::remove_all(FDir);
    }

    // Write sends its fields with raw set, and every other request goes as a list body.
    TClubReply Records(const TUtf8Fields& fields, bool raw = false)
    {
        return FService->Handle(TClubServiceKind::Records, BuiltInClientTag(), raw ? RawBody(fields) : ListBody(fields),
                                "198.51.100.7");
    }

    // A round of mode 1 on a seed from the club, every piece dropped at once.
    std::vector<std::uint8_t> PlayedRound()
    {
        const auto seed = ReadSeedReply(Records({{"newseed", "1"}}).Body);
        EXPECT_TRUE(seed.Ok);
        TNullGameView view;
        TRoundRecorder recorder;
        TGameCore core{view, recorder.PieceSource()};
        core.State().GameMode = 1;
        core.StartRound(false);
        recorder.Begin(core, seed.Value);
        // The 5000-tick bound ends the loop even if the round never ends, and each tick moves the
        // piece right and then drops it.
        for (int tick = 0; tick < 5000 && !recorder.Ended(); ++tick) {
            recorder.Key(core, TGameKey::Right1);
            recorder.Key(core, TGameKey::Drop1);
            recorder.Tick(core);
        }
        return recorder.Bytes();
    }

    TClubReply Write(const std::string& score, const std::string* replay)
    {
        TUtf8Fields fields{{"gid", "3"}, {"nick", "Ann"}, {"city", "Riga"}, {"country", "1-020"}, {"score", score},
                           {"R7", "W"},  {"R8", "3.1"},   {"R9", "#"},      {"R10", "#*"}};
        if (replay)
            fields.emplace_back("replay", *replay);
        return Records(fields, true);
    }

    std::filesystem::path FDir;
    std::unique_ptr<TClubStorage> FStorage;
    std::unique_ptr<TPasswordHasher> FHasher;
    std::unique_ptr<TClubService> FService;
};

TEST_F(ClubWatch, AVerifiedRecordGivesBackItsRoundAndOneWithoutSaysSo)
{
    const std::vector<std::uint8_t> round = PlayedRound();
    TReplay replay;
    std::string reason;
    ASSERT_TRUE(ReadReplay(round, 1, replay, reason)) << reason;
    const std::string text = ReplayToText(round);
    // The score is the recorded round's own line count, so the record agrees with the round it
    // carries.
    ASSERT_EQ(Write(std::to_string(replay.Recorded.Lines1), &text).Status, 200);
    ASSERT_EQ(Write("900000", nullptr).Body, "$1$");  // a test club's record with no round, placed first

    const auto table = ReadRecordsReply(Records({{"gid", "3"}}).Body, 3);
    ASSERT_TRUE(table.Ok);
    // The record scoring 900000 comes first in the table, so index 0 is the one without a round.
    const TNaxRecord& unverified = table.Value[0];
    const TNaxRecord& verified = table.Value[1];
    ASSERT_EQ(verified.Score, static_cast<int>(replay.Recorded.Lines1));
    ASSERT_GT(verified.RID, 0);

    const TClubReply watched = Records({{"watch", std::to_string(verified.RID)}});
    EXPECT_EQ(watched.Status, 200);
    EXPECT_EQ(watched.Body, "$" + text + "$");

    // An id 100 past the only record with a round names no record, and it answers the same as a
    // record without a round.
    for (const int rid : {unverified.RID, verified.RID + 100}) {
        const TClubReply none = Records({{"watch", std::to_string(rid)}});
        EXPECT_EQ(none.Status, 200) << rid;
        EXPECT_EQ(none.Body, "no:replay none") << rid;
    }
    // Zero, a negative number, a non-number and an empty value are refused with 400, unlike a
    // well-formed id that finds nothing.
    for (const char* bad : {"0", "-1", "x", ""})
        EXPECT_EQ(Records({{"watch", bad}}).Status, 400) << bad;
}

}  // namespace
}  // namespace zandrel::test
