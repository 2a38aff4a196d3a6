/*
 * Tests the online steps around a game: start statistics, sign-in from the remembered user file,
 * the rated game start and end, the world record offer, and leaving rated play. A FakeSender
 * builds a reply for every request through its Answer callback and logs what is sent. A FakeUi
 * logs account window offers, attentions, questions and submit windows, and supplies scripted
 * answers. TOnlineState carries the account state through the steps, moving between kSignedOut,
 * kSignedIn and kPlayingRated. Reads and saves of the member's game record are told apart only by
 * which fields a request carries.
 */
#include "online/online_steps.h"

#include <gtest/gtest.h>

#include <unistd.h>
#include <filesystem>

#include "online/user_file.h"
#include "tests/online/fake_club.h"
#include "ui/codec.h"

namespace zandrel {
namespace {

using testing::FakeSender;
using testing::FakeUi;
using testing::Reply;
using testing::SentRequest;

// The account endpoint is given enciphered with AccountKey, while the records and stats endpoints
// are plain text.
TEndpoints Local()
{
    return {EncipherText("http://club.test/account", AccountKey), "http://club.test/records", "http://club.test/stats",
            "Tag"};
}

// A read of the game record carries anyzlbest but not anyzlkon, whereas a save carries both
// anyzlkon and pw.
bool IsReadGame(const SentRequest& s)
{
    return s.Has("anyzlbest") && !s.Has("anyzlkon");
}
bool IsSaveGame(const SentRequest& s)
{
    return s.Has("anyzlkon") && s.Has("pw");
}

class OnlineSteps : public ::testing::Test {
protected:
    // FSender is declared before FClient, so it is already constructed when FClient is initialized
    // with it. Local is passed as a function, not called here.
    OnlineSteps() : FClient(FSender, Local) {}

    // A signed-in member who ticks "Play global rating" when the account window offers it.
    void SignedInPlayingRated()
    {
        FState.User.Nick = "Ann";
        FState.User.Pw = "pw12";
        FState.AccountState = kSignedIn;
        // When the account window is offered, the box is ticked and the state becomes
        // kPlayingRated. When it is not offered, the state stays kSignedIn.
        FUi.AccountWindow = [this](bool offered) {
            if (offered)
                FState.AccountState = kPlayingRated;
        };
    }

    FakeSender FSender;
    FakeUi FUi;
    TOnlineClient FClient;
    TOnlineState FState;
};

TEST_F(OnlineSteps, AUniqueStartIsSentUntilOneReportSucceeds)
{
    bool uniqueStartSent = false;
    SendStartStatistics(FClient, uniqueStartSent);  // the service is down
    EXPECT_FALSE(uniqueStartSent);
    // From here on every request is answered with a success reply.
    FSender.Answer = [](const auto&) { return Reply("$ ok#"); };
    SendStartStatistics(FClient, uniqueStartSent);
    EXPECT_TRUE(uniqueStartSent);
    // A start is still reported after the unique one has succeeded.
    SendStartStatistics(FClient, uniqueStartSent);
    ASSERT_EQ(FSender.Sent.size(), 3u);
    // stat2 is 1 while the unique start is still unreported, both before and on the send that
    // succeeds, and 0 once a report has succeeded.
    const char* stat2[] = {"1", "1", "0"};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(FSender.Sent[i].Field("gid"), "3");
        EXPECT_EQ(FSender.Sent[i].Field("stat1"), "1");
        EXPECT_EQ(FSender.Sent[i].Field("stat2"), stat2[i]) << i;
    }
}

class AutoSignInTest : public OnlineSteps {
protected:
    void SetUp() override
    {
        // The directory name includes the process id so that concurrent runs do not share it. It
        // is removed before creation and again in TearDown.
        FRoot = std::filesystem::temp_directory_path() / ("zandrel-autosignin-" + std::to_string(::getpid()));
        std::filesystem::remove_all(FRoot);
        std::filesystem::create_directories(FRoot);
        // Starting from kPlayingRated with UserFileSaved true shows that the sign-in resets both.
        FState.AccountState = kPlayingRated;  // whatever came before, the sign-in starts signed out
        FState.UserFileSaved = true;
    }
    void TearDown() override { std::filesystem::remove_all(FRoot); }

    std::filesystem::path FRoot;
};

TEST_F(AutoSignInTest, WithoutAUserFileNothingIsSent)
{
    AutoSignIn(FClient, FState, FRoot.string() + "/");
    EXPECT_EQ(FState.AccountState, kSignedOut);
    EXPECT_FALSE(FState.UserFileSaved);
    EXPECT_TRUE(FSender.Sent.empty());
}

TEST_F(AutoSignInTest, SignsInWithTheRememberedPasswordWithoutReplySeparators)
{
    // The remembered password contains a space, '#' and '$'. The nick and password are sent with
    // those characters replaced by '-', and the replaced form is kept in memory.
    ASSERT_TRUE(WriteUserFile((FRoot / "NaxUser.nax").string(), "Ann", EncipherText("a b#c$d", AccountKey)));
    // From this reply the test checks only the first field, taken as City, and the tenth, taken as
    // R04 (40).
    FSender.Answer = [](const auto&) { return Reply("$Riga Latvia 1-020 W a@b.lv 01.02.2024 xxx xxx xxx 40 0 0$"); };
    AutoSignIn(FClient, FState, FRoot.string() + "/");
    ASSERT_EQ(FSender.Sent.size(), 1u);
    EXPECT_EQ(FSender.Sent[0].Field("nick"), "Ann");
    EXPECT_EQ(FSender.Sent[0].Field("pw"), "a-b-c-d");
    EXPECT_EQ(FState.AccountState, kSignedIn);
    EXPECT_TRUE(FState.UserFileSaved);
    EXPECT_EQ(FState.User.Pw, "a-b-c-d");
    EXPECT_EQ(FState.User.PwC, EncipherText("a-b-c-d", AccountKey));  // in memory; the file stays
    // The file is not rewritten: it still holds the password enciphered in its original form.
    EXPECT_EQ(ReadUserFile((FRoot / "NaxUser.nax").string()).PwC, EncipherText("a b#c$d", AccountKey));
    EXPECT_EQ(FState.User.City, "Riga");
    EXPECT_EQ(FState.User.R04, 40);
}

TEST_F(AutoSignInTest, AFailedLoginLeavesTheDefaultsWithTheRememberedNick)
{
    ASSERT_TRUE(WriteUserFile((FRoot / "NaxUser.nax").string(), "Ann", EncipherText("pw12", AccountKey)));
    FState.User.City = "Old";
    // A reply that is not a '$'-framed record counts as a failed login.
    FSender.Answer = [](const auto&) { return Reply("no:auth"); };
    AutoSignIn(FClient, FState, FRoot.string() + "/");
    EXPECT_EQ(FState.AccountState, kSignedOut);
    // The file was read, so UserFileSaved stays true. The nick and password are kept, the other
    // member fields fall back to defaults such as "#" and "00.00.0000", and no attention is shown.
    EXPECT_TRUE(FState.UserFileSaved);
    EXPECT_EQ(FState.User.Nick, "Ann");
    EXPECT_EQ(FState.User.Pw, "pw12");
    EXPECT_EQ(FState.User.City, "#");
    EXPECT_EQ(FState.User.DateR, "00.00.0000");
    EXPECT_TRUE(FUi.Attentions.empty());
}

TEST_F(OnlineSteps, ARatedStartCountsTheGameWithZeroPoints)
{
    SignedInPlayingRated();
    // The read gives Kon 4, best 90 and rating 104, followed by two values carried back unchanged.
    // The third field, 20, is not checked here.
    FSender.Answer = [](const SentRequest& s) { return IsReadGame(s) ? Reply("$4 90 20 104 7 keep$") : Reply("ok"); };
    // Mode 1 offers the account window, and the ticked box makes the start rated. The result is
    // true once the save succeeds.
    EXPECT_TRUE(RatedGameStart(FClient, FState, FUi, 1));
    EXPECT_EQ(FUi.AccountWindowOffers, std::vector<bool>{true});
    ASSERT_EQ(FSender.Sent.size(), 2u);
    const SentRequest& save = FSender.Sent[1];
    ASSERT_TRUE(IsSaveGame(save));
    EXPECT_EQ(save.Field("nick"), "Ann");
    EXPECT_EQ(save.Field("pw"), "pw12");
    EXPECT_EQ(save.Field("anyzlkon"), "5");
    // Kon 4 with rating 104 stands for an average of 100. The start counts a game of zero points:
    // (4 × 100 + 0) / 5 = 80, plus the new Kon 5, gives 85.
    EXPECT_EQ(save.Field("anyzlrating"), "85");
    EXPECT_EQ(save.Field("anyzlbest"), "90");
    EXPECT_EQ(save.Field("anyzlR1"), "7");  // carried back unchanged
    EXPECT_EQ(save.Field("anyzlR2"), "keep");
    EXPECT_EQ(FState.AccountState, kPlayingRated);
    EXPECT_TRUE(FUi.Attentions.empty());
}

TEST_F(OnlineSteps, ARatedStartThatCannotBeStoredSignsTheMemberOut)
{
    SignedInPlayingRated();
    FSender.Answer = [](const SentRequest& s) { return IsReadGame(s) ? Reply("$4 90 20 104 7 #$") : Reply("no"); };
    // The save is refused, so the start returns false, the member is signed out and one attention
    // reports it.
    EXPECT_FALSE(RatedGameStart(FClient, FState, FUi, 3));
    EXPECT_EQ(FState.AccountState, kSignedOut);
    EXPECT_EQ(FState.Game.Kon, 4);  // the old values are put back
    EXPECT_DOUBLE_EQ(FState.Game.Rating, 104.0);
    ASSERT_EQ(FUi.Attentions.size(), 1u);
    EXPECT_EQ(FUi.Attentions[0].first, "Could not connect to server!");
    EXPECT_EQ(FUi.Attentions[0].second, "The game is not on the rating!");
}

TEST_F(OnlineSteps, AnUnratedStartSendsNothing)
{
    // The box stays unticked because SignedInPlayingRated was not called, so the account window
    // callback does nothing.
    FState.AccountState = kSignedIn;  // the member leaves the box unticked
    EXPECT_FALSE(RatedGameStart(FClient, FState, FUi, 1));
    EXPECT_EQ(FUi.AccountWindowOffers.size(), 1u);
    EXPECT_FALSE(RatedGameStart(FClient, FState, FUi, 2));  // mode 2 is never rated
    EXPECT_EQ(FUi.AccountWindowOffers.size(), 1u);
    EXPECT_TRUE(FSender.Sent.empty());
    EXPECT_EQ(FState.AccountState, kSignedIn);
}

TEST_F(OnlineSteps, ARatedEndAddsThePointsAndRaisesTheModesBestRound)
{
    struct Case {
        int mode;
        int lines;
        const char* stored;  // the reply of the read
        const char* rating;
        const char* best;
        const char* best5;
    };
    // Rating runs from average plus Kon. In the first case, Kon 1 and rating 1 give an average of
    // 0, and 0 + 120/1 + 1 = 121. In mode 1 anyzlbest rises to the lines only if they are higher,
    // while anyzlbest5 keeps the third read field. In mode 3 that third field rises from 10 to 50
    // while best stays at 100, and the rating is 85 + 150/5 = 115.
    const Case cases[] = {
        {1, 120, "$1 100 10 1 0 #$", "121", "120", "10"},
        {1, 80, "$1 100 10 1 0 #$", "81", "100", "10"},    // best stays higher
        {3, 50, "$5 100 10 85 0 #$", "115", "100", "50"},  // three points a line
    };
    for (const Case& c : cases) {
        FSender.Sent.clear();
        SignedInPlayingRated();
        // RatedGameEnd needs kPlayingRated, which SignedInPlayingRated does not set by itself.
        FState.AccountState = kPlayingRated;
        // c is captured by reference; the callback is only used within this iteration.
        FSender.Answer = [&](const SentRequest& s) { return IsReadGame(s) ? Reply(c.stored) : Reply("ok"); };
        bool ratedGameActive = true;
        RatedGameEnd(FClient, FState, FUi, c.mode, c.lines, ratedGameActive);
        EXPECT_FALSE(ratedGameActive);
        const auto saves = FSender.With("anyzlkon");
        ASSERT_EQ(saves.size(), 1u) << c.mode << " " << c.lines;
        EXPECT_EQ(saves[0].Field("anyzlrating"), c.rating);
        EXPECT_EQ(saves[0].Field("anyzlbest"), c.best);
        EXPECT_EQ(saves[0].Field("anyzlbest5"), c.best5);
    }
    EXPECT_TRUE(FUi.Questions.empty());
}

TEST_F(OnlineSteps, ARatedEndAsksToRepeatUntilStoredOrGivenUp)
{
    SignedInPlayingRated();
    FState.AccountState = kPlayingRated;
    int saves = 0;
    FSender.Answer = [&](const SentRequest& s) {
        if (IsReadGame(s))
            return Reply("$1 0 0 1 0 #$");
        // Saves 1 and 2 are refused and the third succeeds, so two "Repeat?" answers are enough.
        return Reply(++saves < 3 ? "no" : "ok");
    };
    FUi.Answers = {true, true};
    bool ratedGameActive = true;
    RatedGameEnd(FClient, FState, FUi, 1, 100, ratedGameActive);
    EXPECT_EQ(saves, 3);
    ASSERT_EQ(FUi.Questions.size(), 2u);
    EXPECT_EQ(FUi.Questions[0].first, "Could not connect to server!");
    EXPECT_EQ(FUi.Questions[0].second, "Repeat?");
    // Kon 1 and rating 1, plus 100 lines over 1 game, give 101.
    EXPECT_DOUBLE_EQ(FState.Game.Rating, 101.0);

    // giving up keeps the values read before the failed store
    FUi.Questions.clear();
    FUi.Answers = {false};
    // Starting the counter at -100 keeps every save in this run refused.
    saves = -100;
    ratedGameActive = true;
    RatedGameEnd(FClient, FState, FUi, 1, 100, ratedGameActive);
    EXPECT_EQ(FUi.Questions.size(), 1u);
    EXPECT_FALSE(ratedGameActive);
    EXPECT_DOUBLE_EQ(FState.Game.Rating, 1.0);
    EXPECT_EQ(FState.Game.Best, 0);
}

TEST_F(OnlineSteps, ARatedEndOnARecordWithoutGamesStoresNothing)
{
    SignedInPlayingRated();
    FState.AccountState = kPlayingRated;
    // With Kon 0 the rating cannot take the end update, so nothing is saved. One question is still
    // asked.
    FSender.Answer = [](const SentRequest& s) { return IsReadGame(s) ? Reply("$0 0 0 0 0 #$") : Reply("ok"); };
    bool ratedGameActive = true;
    RatedGameEnd(FClient, FState, FUi, 1, 150, ratedGameActive);  // the member answers No
    EXPECT_TRUE(FSender.With("anyzlkon").empty());
    EXPECT_EQ(FUi.Questions.size(), 1u);
    EXPECT_FALSE(ratedGameActive);
}

TEST_F(OnlineSteps, ARatedEndRunsOnlyForAnActiveRatedGameOfMode1Or3)
{
    SignedInPlayingRated();
    bool active = true;
    // Each of the three calls breaks one requirement: a state other than kPlayingRated, mode 2, or
    // an inactive flag.
    FState.AccountState = kSignedIn;
    RatedGameEnd(FClient, FState, FUi, 1, 100, active);
    FState.AccountState = kPlayingRated;
    RatedGameEnd(FClient, FState, FUi, 2, 100, active);
    active = false;
    RatedGameEnd(FClient, FState, FUi, 1, 100, active);
    EXPECT_TRUE(FSender.Sent.empty());
}

TEST_F(OnlineSteps, AQualifyingRoundOpensTheSubmitWindowAndARatedPlaceEarnsPoints)
{
    struct Case {
        int mode, lines;
        std::uint8_t state;
        int place;
        bool window;
        int award;
        const char* replay = "WlJQTAEB";
    };
    // The window opens for mode 1 from 100 lines and for mode 3 from 50, never for mode 2, and
    // never for a round without a replay text. An award is paid only when rated: 25 Naxs for place
    // 1 and 10 for place 10. Place 11, or no record written (place -1), gets nothing.
    const Case cases[] = {
        {1, 99, kPlayingRated, 1, false, 0},
        {1, 100, kPlayingRated, 1, true, 25},
        {3, 49, kPlayingRated, 1, false, 0},
        {3, 50, kPlayingRated, 10, true, 10},
        {1, 150, kPlayingRated, 11, true, 0},
        {1, 150, kPlayingRated, -1, true, 0},  // nothing written
        {1, 150, kSignedIn, 1, true, 0},       // unrated games earn nothing
        {2, 150, kPlayingRated, 1, false, 0},
        {1, 150, kPlayingRated, 1, false, 0, ""},  // a round on a local seed stays local
    };
    for (const Case& c : cases) {
        FSender.Sent.clear();
        // FUi is rebuilt for each case, so the window, click and attention counts are per case.
        FUi = FakeUi{};
        FState.RoundReplay = c.replay;
        FState.User.Nick = "Ann";
        FState.User.Pw = "pw12";
        FState.User.R04 = 5;
        FState.AccountState = c.state;
        FSender.Answer = [](const SentRequest& s) { return s.Has("labelnaxread") ? Reply("$30$") : Reply("ok"); };
        // The window receives the score with the place reset to -1, and the place it writes
        // decides the award.
        FUi.SubmitWindow = [&](TOnlineState& st) {
            EXPECT_EQ(st.SubmitScore, c.lines);
            EXPECT_EQ(st.SubmitPlace, -1);
            st.SubmitPlace = c.place;
        };
        OfferWorldRecord(FClient, FState, FUi, c.mode, c.lines);
        const std::string what = std::to_string(c.mode) + "/" + std::to_string(c.lines) + "/" + std::to_string(c.place);
        EXPECT_EQ(FUi.SubmitWindows, c.window ? 1 : 0) << what;
        EXPECT_EQ(FUi.Clicks, c.window ? 1 : 0) << what;
        // The club credited the award with the signed record; the game never names an amount to add.
        EXPECT_TRUE(FSender.With("labelnaxsave").empty()) << what;
        if (c.award == 0) {
            // When nothing is awarded, no request at all is sent, including the read of the Naxs.
            EXPECT_TRUE(FSender.Sent.empty()) << what;
            EXPECT_TRUE(FUi.Attentions.empty()) << what;
            EXPECT_EQ(FState.User.R04, 5) << what;
            continue;
        }
        ASSERT_EQ(FUi.Attentions.size(), 1u);
        EXPECT_EQ(FUi.Attentions[0].first, "You get " + std::to_string(c.award) + " Naxs!!!");
        // R04 takes the amount read back from labelnaxread (30), not 5 plus the award.
        EXPECT_EQ(FState.User.R04, 30) << what;
    }
}

TEST(EndRatedPlay, ARatedMemberGoesBackToSignedInOthersStay)
{
    // Only kPlayingRated moves to kSignedIn; every other state is left as it is.
    for (const auto& [before, after] :
         {std::pair{kPlayingRated, kSignedIn}, std::pair{kSignedIn, kSignedIn}, std::pair{kSignedOut, kSignedOut}}) {
        TOnlineState s;
        s.AccountState = before;
        EndRatedPlay(s);
        EXPECT_EQ(s.AccountState, after);
    }
}

}  // namespace
}  // namespace zandrel
