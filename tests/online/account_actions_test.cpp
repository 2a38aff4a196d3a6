/*
 * Drives the account actions through a TOnlineClient whose sender is a FakeSender answered by
 * MiniClub, a club kept in memory: opening the window, creating an account, signing in and out,
 * the user file, transfers, refreshes and profile saves. MiniClub tells each request's kind from
 * the fields it carries, records the kinds in order and applies each request to its member map, so
 * a test can check both the sequence of requests and the state they leave. RecordingUi collects
 * the messages and questions shown and answers them from fixed fields. Each test starts from two
 * members and a temporary folder for the user file.
 */
#include "online/account_actions.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <map>

#include "online/user_file.h"
#include "tests/online/fake_club.h"
#include "ui/codec.h"
#include "ui/program_state.h"

namespace zandrel {
namespace {

using testing::FakeSender;
using testing::Reply;
using testing::SentRequest;

// A club of a few members that answers the account requests as the club server does.
struct MiniClub {
    // The defaults give every member a city, a profile record and a game record in the
    // dollar-and-tilde form the club replies use; points start at zero.
    struct Member {
        std::string Pw;
        int Points = 0;
        std::string City = "Riga";
        std::string Info = "$Ann~Lee~~~~~~~~~~~~$";
        std::string Game = "$4 90 20 104 7 keep$";
    };
    std::map<std::string, Member> Members;
    bool Down = false;
    // A kind is recorded even while Down, so tests can count requests that were attempted but
    // failed.
    std::vector<std::string> Seen;  // the kind of every request, in order

    // While Down, every request fails; otherwise nick selects the target member, and signedBy
    // needs both a known nick and a matching pw.
    TReply Answer(const SentRequest& s)
    {
        const std::string kind = Kind(s);
        Seen.push_back(kind);
        if (Down)
            return TReply{false, {}, "down"};
        const std::string nick = s.Field("nick");
        const auto it = Members.find(nick);
        const bool known = it != Members.end();
        const bool signedBy = known && s.Field("pw") == it->second.Pw;
        if (kind == "create") {
            // A nick that already exists answers "is" and leaves that member untouched.
            if (known)
                return Reply("is");
            // Members[nick] inserts the new member; only the password and city are stored, so
            // points, profile and game record keep their defaults.
            Members[nick].Pw = s.Field("pw");
            Members[nick].City = s.Field("city");
            return Reply("ok");
        }
        // The login record puts the city first and the points near its end; a wrong password fails
        // as a refusal rather than as an answer.
        if (kind == "login")
            return signedBy ? Reply("$" + it->second.City + " Latvia 1-026 W a@b.lv 01.02.2024 xxx xxx xxx " +
                                    std::to_string(it->second.Points) + " 0 0$")
                            : TReply{false, "no:auth", "403"};
        if (kind == "count")
            return Reply("$" + std::to_string(Members.size()) + "$");
        if (kind == "points")
            return known ? Reply("$" + std::to_string(it->second.Points) + "$") : Reply("no");
        // The checks run in order: sender's password, then recipient, then balance. Points move
        // only when all three pass, e.g. 30 - 25 leaves the sender 5 and takes the recipient from
        // 5 to 30.
        if (kind == "transfer") {
            const auto from = Members.find(s.Field("from"));
            if (from == Members.end() || from->second.Pw != s.Field("pw"))
                return TReply{false, "no:auth", "403"};
            const int amount = std::stoi(s.Field("R04"));
            if (!known)
                return Reply("no:nick");
            if (from->second.Points < amount)
                return Reply("no:balance");
            from->second.Points -= amount;
            it->second.Points += amount;
            return Reply("ok");
        }
        if (kind == "info")
            return known ? Reply(it->second.Info) : Reply("no");
        if (kind == "saveinfo") {
            if (!signedBy)
                return TReply{false, "no:auth", "403"};
            // Only namei and name2 are kept; the record's other fields are rebuilt empty.
            it->second.Info = "$" + s.Field("namei") + "~" + s.Field("name2") + "~~~~~~~~~~~~$";
            return Reply("ok");
        }
        if (kind == "game")
            return signedBy ? Reply(it->second.Game) : TReply{false, "no:auth", "403"};
        // Rows are separated by '*', and the first row is the one the window data treats as
        // chairman.
        if (kind == "top")
            return Reply("$1 Ann Riga Latvia 1-026 W 104*$2 Bob Oslo Norway 1-035 M 50*");
        if (kind == "place")
            return Reply("$3$");
        return Reply("no");
    }

    // The order of checks matters because a request can carry several marker fields: labelnaxsave
    // with from is a transfer, anyzlkon with pw is not a top-ten read, and anything unmatched
    // answers "no".
    static std::string Kind(const SentRequest& s)
    {
        if (s.Has("dater"))
            return "create";
        if (s.Has("label0"))
            return "login";
        if (s.Has("label1"))
            return "count";
        if (s.Has("labelnaxread"))
            return "points";
        if (s.Has("labelnaxsave"))
            return s.Has("from") ? "transfer" : "add";
        if (s.Has("labelinforead"))
            return "info";
        if (s.Has("labelinfosave"))
            return "saveinfo";
        if (s.Has("anyzlbest") && !s.Has("anyzlkon"))
            return "game";
        if (s.Has("anyzlkon") && !s.Has("pw"))
            return "top";
        if (s.Has("anyzlrating") && !s.Has("nick"))
            return "place";
        return "other";
    }
};

struct RecordingUi : TAccountUi {
    std::vector<std::string> Messages;
    std::vector<std::string> Questions;
    // Every AskYesNo returns Answer and every LoadAvatar returns AvatarFound, so a test sets them
    // before the action runs.
    bool Answer = true;
    std::vector<std::pair<std::string, int>> Avatars;
    bool AvatarFound = false;

    void ShowAttention(const std::string& text) override { Messages.push_back(text); }
    bool AskYesNo(const std::string& text) override
    {
        Questions.push_back(text);
        return Answer;
    }
    bool LoadAvatar(const std::string& nick, int slot) override
    {
        Avatars.emplace_back(nick, slot);
        return AvatarFound;
    }
};

// Only the account address is set, enciphered with AccountKey; the other two addresses are empty.
TEndpoints Local()
{
    return {EncipherText("http://club.test/account", AccountKey), "", "", "Tag"};
}

class AccountActions : public ::testing::Test {
protected:
    // FSender is declared before FClient, so it exists when the client takes it; the brace lists
    // set only Pw and Points, and the other Member fields keep their defaults.
    AccountActions() : FClient(FSender, Local)
    {
        FSender.Answer = [this](const SentRequest& s) { return FClub.Answer(s); };
        FClub.Members["Ann"] = {"pw12", 30};
        FClub.Members["Bob"] = {"bobpw", 5};
        FRoot = std::filesystem::temp_directory_path() / ("zandrel-account-" + std::to_string(::getpid()));
        std::filesystem::create_directories(FRoot / "game");
        // Language is global, so each test resets it before comparing message texts.
        Language = 0;
    }
    ~AccountActions() override { std::filesystem::remove_all(FRoot); }

    // The root ends in a slash because the user file's name is appended to it directly, giving
    // FRoot/NaxUser.nax.
    TAccountContext Context() { return {FClient, FState, FData, FUi, FRoot.string() + "/"}; }

    // Sets the signed-in state locally without a request; R04 of 30 matches the points the club
    // holds for this member.
    void SignInAnn()
    {
        FState.User.Nick = "Ann";
        FState.User.Pw = "pw12";
        FState.User.R04 = 30;
        FState.AccountState = kSignedIn;
    }

    FakeSender FSender;
    MiniClub FClub;
    TOnlineClient FClient;
    TOnlineState FState;
    TAccountData FData;
    RecordingUi FUi;
    std::filesystem::path FRoot;
};

TEST_F(AccountActions, OpeningSignedInLoadsEverythingInOrder)
{
    SignInAnn();
    FUi.AvatarFound = true;
    auto c = Context();
    LoadAccountWindowData(c);
    EXPECT_EQ(FClub.Seen, (std::vector<std::string>{"top", "game", "place", "count", "info", "info"}));
    EXPECT_EQ(FUi.Avatars, (std::vector<std::pair<std::string, int>>{{"Ann", 1}, {"Ann", 2}}));
    EXPECT_TRUE(FData.TopTenReadOk);
    EXPECT_EQ(FData.Chairman().Nick, "Ann");
    EXPECT_EQ(FData.TopTenTable[1].Nick, "Bob");
    EXPECT_TRUE(FData.GameReadOk);
    // Kon 4 is the first number of the default game record, and Place 3 is the place reply.
    EXPECT_EQ(FState.Game.Kon, 4);
    EXPECT_EQ(FState.Game.Place, 3);
    // Two members are in the club when it is counted.
    EXPECT_EQ(FData.ClubMembersCount, 2);
    EXPECT_EQ(FState.User.Info.Name2, "Lee");
    EXPECT_EQ(FData.ChairmanInfo.Name1, "Ann");
    EXPECT_TRUE(FData.OwnPhotoLoaded);
    EXPECT_TRUE(FData.ChairmanPhotoLoaded);
}

// Signed out, the window reads only the club: top ten, member count and the chairman's profile.
// The remembered nick stays, the "#" city is cleared and new-account defaults fill the rest.
TEST_F(AccountActions, OpeningSignedOutAsksOnlyForTheClubAndGivesNewAccountDefaults)
{
    FState.User.Nick = "Remembered";
    FState.User.City = "#";
    auto c = Context();
    LoadAccountWindowData(c);
    EXPECT_EQ(FClub.Seen, (std::vector<std::string>{"top", "count", "info"}));
    EXPECT_EQ(FState.User.Nick, "Remembered");
    EXPECT_EQ(FState.User.City, "");
    EXPECT_EQ(FState.User.Country2, "1-001");
    EXPECT_EQ(FState.User.Country1, "Russia");
    EXPECT_EQ(FState.User.Sex, 'M');
    EXPECT_EQ(FState.User.DateR, "00.00.0000");
}

// Flags raised beforehand must fall, while the sign-in state stays and no message is shown.
TEST_F(AccountActions, OpeningWithTheClubDownClearsTheFlagsOnly)
{
    SignInAnn();
    FData.TopTenReadOk = FData.GameReadOk = FData.MembersReadOk = true;
    FClub.Down = true;
    auto c = Context();
    LoadAccountWindowData(c);
    EXPECT_FALSE(FData.TopTenReadOk);
    EXPECT_FALSE(FData.GameReadOk);
    EXPECT_FALSE(FData.MembersReadOk);
    EXPECT_EQ(FState.AccountState, kSignedIn);
    EXPECT_TRUE(FUi.Messages.empty());
    // a game record that was not read is not followed by a place query that would mark it read
    EXPECT_EQ(std::count(FClub.Seen.begin(), FClub.Seen.end(), "place"), 0);
}

// CreateAccount returns 0 on success and then signs in, so the new member's game, place and
// profile are read; the count of 3 includes the new account.
TEST_F(AccountActions, CreatingAnAccountSignsInAndReadsTheNewAccount)
{
    FState.User.Nick = "Cid";
    FState.User.Pw = "cidpw";
    FState.User.City = "Kyiv";
    auto c = Context();
    EXPECT_EQ(CreateAccount(c, "03.04.2024"), 0);
    EXPECT_EQ(FUi.Messages, std::vector<std::string>{"Your account has been successfully created!"});
    EXPECT_EQ(FState.AccountState, kSignedIn);
    ASSERT_FALSE(FSender.Sent.empty());
    EXPECT_EQ(FSender.Sent[0].Field("dater"), "03.04.2024");
    EXPECT_EQ(FSender.Sent[0].Field("R01"), "xxx");
    EXPECT_EQ(FClub.Seen, (std::vector<std::string>{"create", "count", "login", "game", "place", "info"}));
    EXPECT_EQ(FState.User.Nick, "Cid");
    EXPECT_EQ(FState.User.PwC, EncipherText("cidpw", AccountKey));
    EXPECT_EQ(FData.ClubMembersCount, 3);
    // the user file then holds the enciphered password just typed
    EXPECT_TRUE(SaveUserFile(c));
    const TUserFile file = ReadUserFile((FRoot / "NaxUser.nax").string());
    EXPECT_EQ(file.Nick, "Cid");
    EXPECT_EQ(DecipherText(file.PwC, AccountKey), "cidpw");
}

// A taken nick returns 1 and a failed request returns 2; in both cases DateR goes back to
// 00.00.0000 and the member stays signed out.
TEST_F(AccountActions, ATakenNickOrAFailureLeavesTheMemberSignedOut)
{
    struct Case {
        bool Down;
        int Result;
        const char* Message;
    };
    const Case cases[] = {{false, 1, "The club already has a player with the same Nick!"},
                          {true, 2, "Could not create account!"}};
    for (const Case& k : cases) {
        FUi.Messages.clear();
        FClub.Down = k.Down;
        FState.User.Nick = "Bob";
        FState.User.Pw = "other";
        auto c = Context();
        EXPECT_EQ(CreateAccount(c, "03.04.2024"), k.Result);
        EXPECT_EQ(FUi.Messages, std::vector<std::string>{k.Message});
        EXPECT_EQ(FState.AccountState, kSignedOut);
        EXPECT_EQ(FState.User.DateR, "00.00.0000");
    }
}

// A failed login keeps the city the member typed and clears the read flags; a successful one takes
// the city and the 30 points from the login record.
TEST_F(AccountActions, LoginAndItsFailure)
{
    FState.User.Nick = "Ann";
    FState.User.Pw = "wrong";
    FState.User.City = "Typed";
    FData.GameReadOk = FData.MembersReadOk = true;
    auto c = Context();
    EXPECT_FALSE(Login(c));
    EXPECT_EQ(FUi.Messages, std::vector<std::string>{"Login failed!"});
    EXPECT_EQ(FState.AccountState, kSignedOut);
    EXPECT_EQ(FState.User.City, "Typed");
    EXPECT_FALSE(FData.GameReadOk);
    EXPECT_FALSE(FData.MembersReadOk);

    FState.User.Pw = "pw12";
    EXPECT_TRUE(Login(c));
    EXPECT_EQ(FState.AccountState, kSignedIn);
    EXPECT_EQ(FState.User.City, "Riga");
    EXPECT_EQ(FState.User.R04, 30);
    EXPECT_EQ(FState.User.PwC, EncipherText("pw12", AccountKey));
    RefreshTopTen(c);  // so there is a chairman to read
    FClub.Seen.clear();
    // Without the top-ten read, the sequence starts at the game record and ends with the own and
    // the chairman's profiles.
    LoadAfterLogin(c);
    EXPECT_EQ(FClub.Seen, (std::vector<std::string>{"game", "place", "count", "info", "info"}));
    EXPECT_TRUE(FData.GameReadOk);

    // Signing out zeroes the local balance and forgets the loaded photo.
    SignOut(c);
    EXPECT_EQ(FState.AccountState, kSignedOut);
    EXPECT_EQ(FState.User.R04, 0);
    EXPECT_FALSE(FData.OwnPhotoLoaded);
}

TEST_F(AccountActions, UserFileSaveAndDelete)
{
    SignInAnn();
    FState.User.PwC = EncipherText("pw12", AccountKey);
    auto c = Context();
    EXPECT_TRUE(SaveUserFile(c));
    EXPECT_TRUE(FState.UserFileSaved);
    EXPECT_TRUE(std::filesystem::exists(FRoot / "NaxUser.nax"));
    // DeleteUserFileOfMember returns false here even though the file is removed, and it returns
    // false again when the file is already gone.
    EXPECT_FALSE(DeleteUserFileOfMember(c));
    EXPECT_FALSE(std::filesystem::exists(FRoot / "NaxUser.nax"));
    // a file that is already gone counts as deleted
    FState.UserFileSaved = true;
    EXPECT_FALSE(DeleteUserFileOfMember(c));
    // a file that cannot be created changes nothing
    TAccountContext nowhere{FClient, FState, FData, FUi, "/proc/zandrel-no-such/dir/"};
    EXPECT_FALSE(SaveUserFile(nowhere));
    EXPECT_FALSE(FState.UserFileSaved);
}

// An amount above the local balance (11 > 10) and an amount of zero are refused before any request
// is sent; the recipient is still recorded while the amount stays 0.
TEST_F(AccountActions, TransferRefusalsBeforeAnythingIsSent)
{
    SignInAnn();
    FState.User.R04 = 10;
    auto c = Context();
    EXPECT_EQ(TransferPoints(c, 11, "Bob"), TTransferOutcome::Refused);
    EXPECT_EQ(TransferPoints(c, 0, "Bob"), TTransferOutcome::Refused);
    EXPECT_EQ(FUi.Messages, (std::vector<std::string>{"You do not have enough Naxs to transfer!",
                                                      "I can not make an empty transfer!"}));
    EXPECT_TRUE(FSender.Sent.empty());
    EXPECT_EQ(FData.TransferAmount, 0);
    EXPECT_EQ(FData.TransferRecipient, "Bob");
    FUi.Answer = false;
    // Answering no to the question declines the transfer, again without sending anything.
    EXPECT_EQ(TransferPoints(c, 5, "Bob"), TTransferOutcome::Declined);
    EXPECT_EQ(FUi.Questions.back(), "Do you really want to transfer to a club member \"Bob\" 5 Naxs?");
    EXPECT_TRUE(FSender.Sent.empty());
}

// The balance is read, the transfer goes out as one request, and the balance is read again, so the
// local R04 of 5 comes from the club.
TEST_F(AccountActions, TransferMovesThePointsInOneRequest)
{
    SignInAnn();
    auto c = Context();
    EXPECT_EQ(TransferPoints(c, 25, "Bob"), TTransferOutcome::Done);
    EXPECT_EQ(FClub.Seen, (std::vector<std::string>{"points", "transfer", "points"}));
    EXPECT_EQ(FUi.Messages, std::vector<std::string>{"Transfer is successful!"});
    EXPECT_EQ(FClub.Members["Bob"].Points, 30);
    EXPECT_EQ(FClub.Members["Ann"].Points, 5);
    EXPECT_EQ(FState.User.R04, 5);
    const SentRequest& sent = FSender.Sent[1];
    EXPECT_EQ(sent.Field("nick"), "Bob");
    EXPECT_EQ(sent.Field("from"), "Ann");
    EXPECT_EQ(sent.Field("pw"), "pw12");
    EXPECT_EQ(sent.Field("R04"), "25");
}

// In every case the first balance read succeeds and sets R04, no points move, and the message
// matches the outcome. DownAfterRead makes the club fail from the transfer request on, so only
// that request goes unanswered.
TEST_F(AccountActions, TransferFailures)
{
    struct Case {
        const char* Name;
        int LocalBalance;
        int ServerBalance;
        const char* Recipient;
        bool DownAfterRead;
        TTransferOutcome Outcome;
        const char* Message;
    };
    const Case cases[] = {
        // the balance read back is smaller than the spin allowed
        {"stale balance", 30, 10, "Bob", false, TTransferOutcome::NotEnough,
         "You do not have enough Naxs to transfer!"},
        {"no such member", 30, 30, "Nobody", false, TTransferOutcome::NoSuchMember,
         "There is no club member with that nick!"},
        {"service gone", 30, 30, "Bob", true, TTransferOutcome::NoConnect, "No Connect!"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.Name);
        SignInAnn();
        FClub.Down = false;
        FClub.Members["Ann"].Points = k.ServerBalance;
        FClub.Members["Bob"].Points = 5;
        FState.User.R04 = k.LocalBalance;
        FUi.Messages.clear();
        FClub.Seen.clear();
        // k refers to an element of cases, which lives until the test ends, so the replacement
        // answer still has its case when the last part of the test runs.
        FSender.Answer = [this, &k](const SentRequest& s) {
            if (k.DownAfterRead && MiniClub::Kind(s) == "transfer")
                FClub.Down = true;
            return FClub.Answer(s);
        };
        auto c = Context();
        EXPECT_EQ(TransferPoints(c, 25, k.Recipient), k.Outcome);
        EXPECT_EQ(FUi.Messages, std::vector<std::string>{k.Message});
        EXPECT_EQ(FClub.Members["Ann"].Points, k.ServerBalance);
        EXPECT_EQ(FClub.Members["Bob"].Points, 5);
        EXPECT_EQ(FState.User.R04, k.ServerBalance);
    }
    // with the service down from the start the balance cannot be checked
    FClub.Down = true;
    FUi.Messages.clear();
    FState.User.R04 = 30;
    auto c = Context();
    EXPECT_EQ(TransferPoints(c, 5, "Bob"), TTransferOutcome::NoConnect);
    EXPECT_EQ(FUi.Messages, std::vector<std::string>{"No Connect!"});
    EXPECT_EQ(FState.User.R04, 30);
}

// Signed out, RefreshResults and RefreshPoints send nothing, while RefreshTopTen still asks the
// club.
TEST_F(AccountActions, RefreshesOnlyWhileSignedInWhereTheySay)
{
    auto c = Context();
    RefreshResults(c);
    RefreshPoints(c);
    EXPECT_TRUE(FClub.Seen.empty());
    RefreshTopTen(c);
    EXPECT_EQ(FClub.Seen, std::vector<std::string>{"top"});
    SignInAnn();
    FClub.Members["Ann"].Points = 44;
    RefreshPoints(c);
    EXPECT_EQ(FState.User.R04, 44);
    FClub.Down = true;
    RefreshPoints(c);
    EXPECT_EQ(FState.User.R04, 44);  // a failed read keeps the old balance
    RefreshResults(c);
    EXPECT_FALSE(FData.GameReadOk);
}

// The $ and ~ in the first name become spaces before sending, which is why the club's rebuilt
// record reads back as "a b c".
TEST_F(AccountActions, ProfileSaveSendsCleanTextsAndReadsThemBack)
{
    SignInAnn();
    auto c = Context();
    TInfo14 info;
    info.Name1 = "a$b~c";
    info.Name2 = "Smith";
    EXPECT_TRUE(SaveProfile(c, info));
    EXPECT_EQ(FSender.Sent[0].Field("namei"), "a b c");
    EXPECT_EQ(FSender.Sent[0].Field("pw"), "pw12");
    EXPECT_EQ(FState.User.Info.Name1, "a b c");
    EXPECT_EQ(FState.User.Info.Name2, "Smith");
    // a refused save keeps what the member had
    FState.User.Pw = "stolen";
    info.Name1 = "Changed";
    EXPECT_FALSE(SaveProfile(c, info));
    EXPECT_EQ(FState.User.Info.Name1, "a b c");
}

}  // namespace
}  // namespace zandrel
