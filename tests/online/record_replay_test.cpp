// Fetching a world record's round to watch it: the request, and every reply the records service can give.

#include "online/record_replay.h"

#include <gtest/gtest.h>

#include "game/null_game_view.h"
#include "game/round_recorder.h"
#include "online/replay_text.h"

namespace zandrel {
namespace {

// A finished round of `mode`: every piece dropped where it comes in.
std::vector<std::uint8_t> RecordedRound(int mode)
{
    // The mode is set before StartRound and the recording begins afterwards. The value 7 passed to
    // Begin is used as given.
    TNullGameView view;
    TRoundRecorder recorder;
    TGameCore core{view, recorder.PieceSource()};
    core.State().GameMode = mode;
    core.StartRound(false);
    recorder.Begin(core, 7);
    // The loop is capped at 5000 ticks so that a round that never ends cannot hang the test; the
    // check below then fails instead.
    for (int tick = 0; tick < 5000 && !recorder.Ended(); ++tick) {
        recorder.Key(core, TGameKey::Left1);
        recorder.Key(core, TGameKey::Drop1);
        recorder.Tick(core);
    }
    EXPECT_TRUE(recorder.Ended());
    return recorder.Bytes();
}

TEST(RecordReplay, TheRequestNamesTheRecordOnTheRecordsService)
{
    // The request goes to the records service as a field list with one watch field holding the
    // record number.
    const TRequest r = BuildReadReplay(42);
    EXPECT_EQ(r.Service, TService::Records);
    EXPECT_EQ(r.Form, TBodyForm::FieldList);
    EXPECT_EQ(r.Fields, (std::vector<TField>{{"watch", "42"}}));
}

TEST(RecordReplay, EveryReplyGivesTheRoundOrSaysWhyNot)
{
    const std::vector<std::uint8_t> mode1 = RecordedRound(1);
    const std::vector<std::uint8_t> mode3 = RecordedRound(3);
    const std::string text1 = "$" + ReplayToText(mode1) + "$";
    std::string tampered = text1;
    // The character at index 10 is swapped between 'A' and 'B', so it always changes.
    tampered[10] = tampered[10] == 'A' ? 'B' : 'A';
    const struct {
        const char* what;
        std::string reply;
        int mode;
        TReplayFetch outcome;
    } cases[] = {
        {"the round of a mode 1 record", text1, 1, TReplayFetch::Replay},
        {"any mode asked for", text1, 0, TReplayFetch::Replay},
        {"a mode 3 round for the mode 1 table", "$" + ReplayToText(mode3) + "$", 1, TReplayFetch::NoReplay},
        {"the club keeps none", "no:replay none", 1, TReplayFetch::NoReplay},
        {"a damaged round", tampered, 1, TReplayFetch::NoReplay},
        {"not base64url", "$Zm9v!$", 1, TReplayFetch::NoReplay},
        {"a refusal", "no", 1, TReplayFetch::Failed},
        {"nothing", "", 1, TReplayFetch::Failed},
        {"no closing mark", "$" + ReplayToText(mode1), 1, TReplayFetch::Failed},
    };
    // NoReplay covers replies that arrive but hold no usable round of the asked mode. Failed
    // covers a refusal, an empty reply or a reply missing its closing '$'. Mode 0 accepts any
    // mode.
    for (const auto& c : cases)
        EXPECT_EQ(ReadReplayReply(c.reply, c.mode).Outcome, c.outcome) << c.what;

    TReplay expected;
    std::string reason;
    // The expected round comes from decoding the recorded bytes directly, and the reply's round
    // must equal it.
    ASSERT_TRUE(ReadReplay(mode1, 1, expected, reason)) << reason;
    EXPECT_EQ(ReadReplayReply(text1, 1).Replay, expected);
}

}  // namespace
}  // namespace zandrel
