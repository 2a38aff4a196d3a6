// The start against servers that answer late or never: the title paints and takes clicks while the start's
// requests are under way, and what they bring is applied when it arrives, in the start's order.

#include <gtest/gtest.h>
#include <QImage>
#include <QMenu>
#include <QMouseEvent>

#include <condition_variable>
#include <mutex>
#include <set>

#include "online/gui/online_session.h"
#include "online/user_file.h"
#include "shell/gui/menu_screen.h"
#include "shell/gui/picture_box.h"
#include "shell/gui/title_screen.h"
#include "shell/options.h"
#include "tests/club/club_fixture.h"
#include "tests/net/loopback_server.h"
#include "tests/shell/gui/main_window_fixture.h"
#include "ui/gui/attention.h"

namespace zandrel {
namespace {

// The service directory, holding its answer until the test releases it.
class HeldDirectory {
public:
    explicit HeldDirectory(std::string text)
    {
        FServer.Server.Get("/directory", [this, text](const httplib::Request&, httplib::Response& res) {
            std::unique_lock lock(FMutex);
            ++FAsked;
            FChanged.wait(lock, [this] { return FReleased; });
            res.set_content(text, "text/plain");
        });
        FServer.Start();
    }
    ~HeldDirectory() { Release(); }
    void Release()
    {
        std::lock_guard lock(FMutex);
        FReleased = true;
        FChanged.notify_all();
    }
    int Asked()
    {
        std::lock_guard lock(FMutex);
        return FAsked;
    }
    std::string Url() const { return FServer.Url("/directory"); }

private:
    std::mutex FMutex;
    std::condition_variable FChanged;
    bool FReleased = false;
    int FAsked = 0;
    test::LoopbackHttpServer FServer;
};

class MainWindowStart : public test::MainWindowFixture {
protected:
    void TearDown() override
    {
        test::MainWindowFixture::TearDown();
        RecordsEndpoint = {};
        StatsEndpoint = {};
        DirectoryNews = {};
        UniqueStartSent = LikeSent = true;
    }

    // A whole options file, so that the start consults the directory for the addresses too.
    void WriteWholeOptions()
    {
        WriteClubOptions([](TOptionValues& options) {
            options.SoundOn = options.MusicOn = false;
            options.UniqueStartSent = false;
        });
    }

    // A click on the title as the window system delivers one: through the event queue.
    void ClickTitle()
    {
        TTitleScreen* title = Form->TitleScreen();
        const QPointF at(380, 250);
        QCoreApplication::postEvent(title, new QMouseEvent(QEvent::MouseButtonPress, at, title->mapToGlobal(at),
                                                           Qt::LeftButton, Qt::LeftButton, Qt::NoModifier));
        QCoreApplication::postEvent(title, new QMouseEvent(QEvent::MouseButtonRelease, at, title->mapToGlobal(at),
                                                           Qt::LeftButton, Qt::NoButton, Qt::NoModifier));
    }

    test::ModalAnswerer Modals;
};

// A server that accepted and never answered held the black window for a minute: the directory, the start
// report and the sign-in ran on the window's thread, one time-out after the other.
TEST_F(MainWindowStart, TheTitleTakesAClickWhileEveryServerIsSilent)
{
    test::SilentListener silent;
    Settings = test::ClubAt(silent.Url(""));
    WriteWholeOptions();
    ASSERT_TRUE(WriteUserFile(UserFilePath(FDir.string() + "/"), "Rater", EncipherText("pw12", AccountKey)));

    TMainWindow& f = StartWithoutWaiting();
    ASSERT_TRUE(WaitUntil([&] { return f.isVisible() && f.TitleScreen()->isVisible(); }));
    ASSERT_GT(f.StartRequestsPending(), 0);
    const QImage title = f.TitleScreen()->grab().toImage();
    std::set<QRgb> colours;
    for (int y = 0; y < title.height(); y += 7)
        for (int x = 0; x < title.width(); x += 7)
            colours.insert(title.pixel(x, y));
    EXPECT_GT(colours.size(), 2u) << "the title is painted, not left black";

    ClickTitle();
    ASSERT_TRUE(WaitUntil([&] { return f.MenuShown(); }));
    EXPECT_GT(f.StartRequestsPending(), 0) << "the click was taken while the directory still hangs";
    EXPECT_EQ(Online.AccountState, kSignedOut);
    EXPECT_TRUE(f.GameMenu->isEnabled());

    // Closing gives the hanging request up instead of waiting out its time-out.
    f.close();
    Form.reset();
}

// The directory answers after the player has reached the menu: its addresses and links apply then, the
// start report and the sign-in follow it, and its announcement waits for the end of a round.
TEST_F(MainWindowStart, LateAnswersApplyInTheStartsOrder)
{
    testing::ClubServer club;
    ASSERT_TRUE(club.Ok()) << club.Problem();
    const std::string records = EncipherText(club.BaseUrl() + "/records", ServiceKey);
    HeldDirectory directory("NewsZandrel3.0=Y#Late news#second line#http://news.test/#DEVedezPatt=" + records +
                            "#Google_Play_Link_Zandrel=http://store.test/zandrel#");
    Settings = test::ClubAt(club.BaseUrl());
    Settings.ServiceDirectory = EncipherText(directory.Url(), ServiceKey);
    Settings.RecordsEndpoint = EncipherText("http://127.0.0.1:9/records-from-the-file", ServiceKey);
    WriteWholeOptions();
    ASSERT_TRUE(CreateMember());
    QStringList attention;
    Modals.Handlers["zandrel::TAttentionWindow"] = [&](QDialog& d) {
        attention << static_cast<TAttentionWindow&>(d).Line1Label->text();
    };
    Answer = true;

    TMainWindow& f = StartWithoutWaiting();
    ASSERT_TRUE(WaitUntil([&] { return directory.Asked() == 1; }));
    ClickTitle();
    ASSERT_TRUE(WaitUntil([&] { return f.MenuShown(); }));
    f.MenuScreen()->BitBtn1Click();  // a round of mode 2: no club, no account window
    ASSERT_FALSE(f.MenuShown());
    EXPECT_TRUE(DirectoryNews.StoreLink.empty());
    EXPECT_EQ(Online.AccountState, kSignedOut);

    directory.Release();
    ASSERT_TRUE(WaitUntil([&] { return f.StartRequestsPending() == 0; }));
    EXPECT_EQ(directory.Asked(), 1) << "one fetch per start";
    EXPECT_EQ(DirectoryNews.StoreLink, "http://store.test/zandrel");
    EXPECT_EQ(RecordsEndpoint.Enciphered, records);
    EXPECT_TRUE(UniqueStartSent) << "the unique start was reported";
    const auto stats = SharedOnlineClient().SrvReadStats(kStatsGame);
    ASSERT_TRUE(stats.Ok);
    EXPECT_EQ(stats.Value.Stat2, 1);
    EXPECT_EQ(Online.AccountState, kSignedIn) << "signed in from the user file";
    EXPECT_EQ(Online.User.Nick, "Rater");
    EXPECT_TRUE(attention.isEmpty()) << "no announcement over a round";

    f.OnExitToMenuItemClicked();
    ASSERT_TRUE(f.MenuShown());
    EXPECT_EQ(attention, QStringList{QStringLiteral("Late news")});
    EXPECT_EQ(f.MenuScreen()->ImAc->toolTip(), QStringLiteral("You are logged in to your account!"));
}

// A sign-in that answers after the player opened the account window must not replace the player's choice.
TEST_F(MainWindowStart, ALateSignInLeavesTheAccountWindowsChoice)
{
    testing::ClubServer club;
    ASSERT_TRUE(club.Ok()) << club.Problem();
    HeldDirectory directory("NewsZandrel3.0=N#a#b#c#");
    Settings = test::ClubAt(club.BaseUrl());
    Settings.ServiceDirectory = EncipherText(directory.Url(), ServiceKey);
    ASSERT_TRUE(CreateMember());

    TMainWindow& f = StartWithoutWaiting();
    ClickTitle();
    ASSERT_TRUE(WaitUntil([&] { return f.MenuShown(); }));
    f.MenuScreen()->ImAcClick();  // opened and closed unanswered: the player stays signed out
    EXPECT_EQ(Modals.Opened["zandrel::TAccountWindow"], 1);

    directory.Release();
    ASSERT_TRUE(WaitUntil([&] { return f.StartRequestsPending() == 0; }));
    EXPECT_EQ(Online.AccountState, kSignedOut);
}

// The directory request waits for the title's first paint; a window that is never painted (minimised at
// the start) asks all the same, a moment later.
TEST_F(MainWindowStart, AWindowNeverPaintedStillAsksTheDirectory)
{
    HeldDirectory directory("NewsZandrel3.0=N#a#b#c#");
    Settings.ServiceDirectory = EncipherText(directory.Url(), ServiceKey);

    TMainWindow& f = StartWithoutWaiting(false);
    EXPECT_FALSE(f.TitleScreen()->isVisible());
    EXPECT_GT(f.StartRequestsPending(), 0) << "the request waiting for the paint counts as pending";
    ASSERT_TRUE(WaitUntil([&] { return directory.Asked() == 1; }));
    directory.Release();
    EXPECT_TRUE(WaitUntil([&] { return f.StartRequestsPending() == 0; }));
}

}  // namespace
}  // namespace zandrel
