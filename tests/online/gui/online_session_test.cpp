// The main window's online steps as it calls them: on the shared client, to the addresses held in the
// program-wide values, through the responsive wait, with the windows reached by their hooks.

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QTimer>
#include <filesystem>

#include "gui_test_support.h"
#include "online/gui/account_window.h"
#include "online/gui/avatar.h"
#include "online/gui/online_session.h"
#include "online/user_file.h"
#include "tests/online/gui/club_server.h"
#include "ui/codec.h"
#include "ui/install_settings.h"
#include "ui/program_state.h"

namespace zandrel {
namespace {

class OnlineSession : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(FServer.Ok()) << FServer.Problem();
        FSaved = {AccountEndpoint, RecordsEndpoint, StatsEndpoint, InstallSettings,
                  ProgramDir,      UniqueStartSent, Online};
        const std::string base = FServer.BaseUrl();
        AccountEndpoint = EncipherText(base + "/account", AccountKey);
        RecordsEndpoint = {EncipherText(base + "/records", ServiceKey), base + "/records"};
        StatsEndpoint = {EncipherText(base + "/stats", ServiceKey), base + "/stats"};
        InstallSettings = BuiltInInstallSettings();
        InstallSettings.AvatarBase = EncipherText(base + "/pictures/", AccountKey);
        std::filesystem::create_directories(FServer.DataDir() + "/install/game");
        ProgramDir = FServer.DataDir() + "/install/game/";
        UserFileDir = FServer.DataDir() + "/install/";
        Online = TOnlineState{};
    }
    void TearDown() override
    {
        AccountEndpoint = FSaved.Account;
        RecordsEndpoint = FSaved.Records;
        StatsEndpoint = FSaved.Stats;
        InstallSettings = FSaved.Install;
        ProgramDir = FSaved.Dir;
        UniqueStartSent = FSaved.Unique;
        Online = FSaved.State;
        OpenSubmitWindowHook = nullptr;
    }

    struct Saved {
        std::string Account;
        TEndpoint Records, Stats;
        TInstallSettings Install;
        std::string Dir;
        bool Unique;
        TOnlineState State;
    } FSaved;
    testing::ClubServer FServer;
};

TEST_F(OnlineSession, StartUpRoundStartAndEndReachTheClubOfTheProgramsAddresses)
{
    UniqueStartSent = false;
    OnlineSendStartStatistics(nullptr);
    EXPECT_TRUE(UniqueStartSent);

    TNaxUser u;
    u.Nick = "Ann";
    u.Pw = "pw12";
    u.City = "Riga";
    u.Country1 = "Latvia";
    u.Country2 = "1-020";
    u.Sex = 'W';
    u.EMail = "a@b.lv";
    ASSERT_EQ(SharedOnlineClient().SrvCreateAccount(u), 0);
    ASSERT_TRUE(WriteUserFile(UserFileDir + kUserFileName, "Ann", EncipherText("pw12", AccountKey)));
    OnlineAutoSignIn(nullptr);
    EXPECT_EQ(Online.AccountState, kSignedIn);
    EXPECT_EQ(Online.User.City, "Riga");

    // the account window offers rated play before the round; closed without ticking it, the round is unrated
    int accountWindows = 0;
    QTimer closer;
    QObject::connect(&closer, &QTimer::timeout, [&] {
        if (auto* window = qobject_cast<TAccountWindow*>(QApplication::activeModalWidget())) {
            ++accountWindows;
            window->reject();
        }
    });
    closer.start(1);
    EXPECT_FALSE(OnlineRatedGameStart(nullptr, 1));
    closer.stop();
    EXPECT_EQ(accountWindows, 1);
    EXPECT_EQ(Online.AccountState, kSignedIn);

    int submitted = 0;
    OpenSubmitWindowHook = [&](QWidget*, TOnlineState& state) {
        ++submitted;
        EXPECT_EQ(state.SubmitScore, 130);
        state.SubmitPlace =
            SharedOnlineClient().SrvWriteRecord(kRecordsMode1, "Ann", "Riga", "1-020", 130, "W", "#", "#").Value;
    };
    Online.RoundReplay = "WlJQTAEB";  // the test club takes the chosen score without playing it again
    OnlineOfferWorldRecord(nullptr, 1, 130);
    EXPECT_EQ(submitted, 1);
    EXPECT_EQ(Online.SubmitPlace, 1);
    // The shared client lives for the whole test run, so an earlier test may already have read records;
    // that the time-out starts at 0 on a fresh client is the client's own test.
    EXPECT_TRUE(SharedOnlineClient().SrvReadRecords(kRecordsMode1).Ok);
    EXPECT_EQ(SharedOnlineClient().ReadTimeoutMs(), kRecordsReadTimeoutMs);

    std::filesystem::create_directories(FServer.PicturesDir());
    QImage photo(16, 12, QImage::Format_RGB32);
    photo.fill(Qt::blue);
    ASSERT_TRUE(photo.save(QString::fromStdString(FServer.PicturesDir() + "/Ann.jpg"), "JPEG"));
    ASSERT_TRUE(SrvLoadAvatar("Ann", 1));
    EXPECT_EQ(OwnPhoto.size(), QSize(16, 12));
    EXPECT_FALSE(SrvLoadAvatar("Nobody", 2));
}

}  // namespace
}  // namespace zandrel
