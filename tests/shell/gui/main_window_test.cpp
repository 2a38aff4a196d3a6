#include "shell/gui/main_window.h"

#include <gtest/gtest.h>
#include <httplib.h>
#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QTimer>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <thread>
#include <vector>

#include "audio/mixer.h"
#include "club/gui/club_windows.h"
#include "game/gui/game_screen.h"
#include "gui_test_support.h"
#include "shell/gui/menu_screen.h"
#include "shell/gui/picture_box.h"
#include "shell/gui/title_screen.h"
#include "shell/options.h"
#include "tests/shell/gui/main_window_fixture.h"
#include "ui/codec.h"
#include "ui/gui/about_box.h"
#include "ui/gui/resources.h"
#include "ui/gui/sound.h"
#include "ui/gui/super_button.h"
#include "ui/program_state.h"

namespace zandrel {
namespace {

namespace fs = std::filesystem;

class MainWindowTest : public test::MainWindowFixture {};

// Every caption the language changes, by a name.
std::map<std::string, QString> Captions(TMainWindow& f)
{
    TMainMenuScreen& m = *f.MenuScreen();
    std::map<std::string, QString> c = {
        {"window", f.windowTitle()},
        {"GameMenu", f.GameMenu->title()},
        {"ClubMenu", f.ClubMenu->title()},
        {"OptionsMenu", f.OptionsMenu->title()},
        {"HelpMenu", f.HelpMenu->title()},
        {"PauseItem", f.PauseItem->text()},
        {"ExitToMenuItem", f.ExitToMenuItem->text()},
        {"ExitToSystemItem", f.ExitToSystemItem->text()},
        {"TopTenMode1Item", f.TopTenMode1Item->text()},
        {"TopTenMode3Item", f.TopTenMode3Item->text()},
        {"ChangeNameItem", f.ChangeNameItem->text()},
        {"HelpItem", f.HelpItem->text()},
        {"AboutItem", f.AboutItem->text()},
        {"SoundItem", f.SoundItem->text()},
        {"MusicItem", f.MusicItem->text()},
        {"EnglishItem", f.EnglishItem->text()},
        {"RussianItem", f.RussianItem->text()},
        {"NewPlayer1Button", m.NewPlayer1Button->text()},
        {"NewPlayer3Button", m.NewPlayer3Button->text()},
        {"ExitButton", m.ExitButton->text()},
        {"Panel4", m.Panels1[3]->text()},
        {"Panel4n", m.Panels3[3]->text()},
        {"Mode1Label", m.Mode1Label->text()},
        {"Mode3Label", m.Mode3Label->text()},
        {"BitBtn1", m.BitBtn1->text()},
    };
    return c;
}

QImage CaptionPicture(const QString& name, const QImage& bg2)
{
    QImage picture(300, 65, QImage::Format_RGB32);
    QPainter p(&picture);
    p.drawImage(QPoint(0, 0), bg2, QRect(230, 10, 300, 65));
    p.drawImage(0, 0, ResourceImage(name));
    return picture;
}

TEST_F(MainWindowTest, StartsOnTheTitleWithTheMenusDisabledAndAClickLeavesIt)
{
    TMainWindow& f = Start();
    EXPECT_TRUE(f.TitleShown());
    EXPECT_FALSE(f.MenuShown());
    EXPECT_TRUE(f.TitleScreen()->isVisible());
    EXPECT_TRUE(f.TitleScreen()->Painted());
    // One paint per refresh of the offscreen platform's 60 Hz screen (the steps go by the clock).
    EXPECT_EQ(f.TickTimer->interval(), 16);
    for (QMenu* m : {f.GameMenu, f.ClubMenu, f.OptionsMenu, f.HelpMenu})
        EXPECT_FALSE(m->isEnabled());
    // A function key does nothing while its menu is disabled.
    f.RussianItem->trigger();
    EXPECT_EQ(Language, 0);

    f.OnTitleClicked();
    EXPECT_FALSE(f.TitleShown());
    EXPECT_TRUE(f.MenuShown());
    EXPECT_FALSE(f.TitleScreen()->isVisible());
    EXPECT_TRUE(f.MenuScreen()->ExitButton->isVisible());
    EXPECT_EQ(f.TickTimer->interval(), 165);
    EXPECT_TRUE(f.TickTimer->isActive());
    for (QMenu* m : {f.GameMenu, f.ClubMenu, f.OptionsMenu, f.HelpMenu})
        EXPECT_TRUE(m->isEnabled());
    EXPECT_FALSE(f.PauseItem->isEnabled());
    EXPECT_FALSE(f.ExitToMenuItem->isEnabled());
    EXPECT_FALSE(f.ChangeNameItem->isEnabled());
    EXPECT_TRUE(f.ExitToSystemItem->isEnabled());
    EXPECT_EQ(f.PauseItem->shortcut(), QKeySequence(Qt::Key_F3));
    EXPECT_EQ(f.AboutItem->shortcut(), QKeySequence(Qt::Key_F2));
    // The member buttons show the first club file's members (an empty slot shows its "#").
    EXPECT_EQ(f.MenuScreen()->Buttons1[4]->text().left(20), QString(20, QLatin1Char('#')));
}

TEST_F(MainWindowTest, TheLanguageSwitchChangesEveryCaptionAndTheCaptionPictureAtOnce)
{
    TMainWindow& f = Start();
    f.OnTitleClicked();
    const auto english = Captions(f);
    EXPECT_EQ(english.at("window"), QStringLiteral("Zandrel"));
    EXPECT_EQ(english.at("HelpItem"), QStringLiteral("Help"));
    EXPECT_EQ(english.at("TopTenMode3Item"), QStringLiteral("Top Ten - 3"));
    EXPECT_EQ(english.at("EnglishItem"), QStringLiteral("+ English"));
    EXPECT_EQ(english.at("RussianItem"), QStringLiteral("   Russian"));
    EXPECT_EQ(english.at("Mode3Label"), QStringLiteral("Mode 3"));
    const QImage bg2 = f.BackgroundMenu();
    EXPECT_EQ(f.MenuScreen()->ImageTr->Picture(), CaptionPicture(QStringLiteral("CapEng"), bg2));

    f.RussianItem->trigger();
    EXPECT_EQ(Language, 1);
    const auto russian = Captions(f);
    for (const auto& [name, text] : english)
        EXPECT_NE(russian.at(name), text) << name;
    EXPECT_EQ(russian.at("window"), QStringLiteral("Зандрел"));
    EXPECT_EQ(russian.at("HelpMenu"), QStringLiteral("Помощь"));
    EXPECT_EQ(russian.at("HelpItem"), QStringLiteral("Помощь"));
    EXPECT_EQ(russian.at("TopTenMode1Item"), QStringLiteral("Чемпионы - 1"));
    EXPECT_EQ(russian.at("RussianItem"), QStringLiteral("+ Русский"));
    EXPECT_EQ(russian.at("EnglishItem"), QStringLiteral("   Английский"));
    EXPECT_EQ(russian.at("BitBtn1"), QStringLiteral("Режим 2"));
    EXPECT_EQ(f.MenuScreen()->ImageTr->Picture(), CaptionPicture(QStringLiteral("CapRus"), bg2));

    // Choosing the active language again changes and redraws nothing.
    const qint64 pictureKey = f.MenuScreen()->ImageTr->Picture().cacheKey();
    f.RussianItem->trigger();
    EXPECT_EQ(f.MenuScreen()->ImageTr->Picture().cacheKey(), pictureKey);
    EXPECT_EQ(Captions(f), russian);

    f.EnglishItem->trigger();
    EXPECT_EQ(Captions(f), english);
}

TEST_F(MainWindowTest, ClosingAsksOnlyDuringAGame)
{
    EXPECT_TRUE(Start().close());  // from the title
    EXPECT_TRUE(Questions.isEmpty());

    TMainWindow& f = Start();
    f.OnTitleClicked();
    EXPECT_TRUE(f.close());
    EXPECT_TRUE(Questions.isEmpty());
    EXPECT_TRUE(f.Closing());
    // Closing saved the options.
    EXPECT_TRUE(fs::exists(FDir / kOptionsFileName));

    TMainWindow& g = Start();
    g.OnTitleClicked();
    g.MenuScreen()->BitBtn1Click();  // mode 2 starts at once, no dialog
    ASSERT_FALSE(g.TitleShown());
    ASSERT_FALSE(g.MenuShown());
    EXPECT_EQ(g.Game().GameMode, 2);
    EXPECT_TRUE(g.Game().GameRunning);
    EXPECT_FALSE(g.OptionsMenu->isEnabled());
    EXPECT_TRUE(g.ExitToMenuItem->isEnabled());
    EXPECT_FALSE(g.ChangeNameItem->isEnabled());

    Answer = false;
    EXPECT_FALSE(g.close());
    ASSERT_EQ(Questions.size(), 1);
    EXPECT_EQ(Questions[0], QStringLiteral("You want to leave from game? All datas for want of it will be lost!"));
    EXPECT_TRUE(g.isVisible());
    EXPECT_FALSE(g.Closing());
    EXPECT_TRUE(g.Game().GameRunning);

    Answer = true;
    EXPECT_TRUE(g.close());
    EXPECT_EQ(Questions.size(), 2);
    EXPECT_TRUE(g.Closing());
}

TEST_F(MainWindowTest, AnEmptyMemberSlotStartsNothing)
{
    TMainWindow& f = Start();
    f.OnTitleClicked();
    const std::string& line = f.MenuScreen()->ClubLines(1)[4];
    ASSERT_EQ(line.substr(0, 33), std::string(33, '#'));
    f.MenuScreen()->MemberClick(1, 5);
    EXPECT_TRUE(f.MenuShown());
    EXPECT_EQ(f.Game().GameMode, 1);
}

TEST_F(MainWindowTest, OptionsOfTheFileAreAppliedBeforeTheTitle)
{
    TOptionValues v;
    v.Language = 1;
    v.SoundOn = false;
    v.MusicOn = false;
    {
        std::ofstream out(FDir / kOptionsFileName, std::ios::binary);
        out << BuildOptionsText(v);
    }
    TMainWindow& f = Start();
    EXPECT_EQ(Language, 1);
    EXPECT_FALSE(SoundOn);
    EXPECT_EQ(f.windowTitle(), QStringLiteral("Зандрел"));
    EXPECT_EQ(f.SoundItem->text(), QStringLiteral("   Звук"));
}

// What the client area paints itself, without the screens over it.
QImage ClientAreaPaint(TMainWindow& f)
{
    QImage image(f.ClientArea()->size(), QImage::Format_RGB32);
    image.fill(Qt::black);
    f.ClientArea()->render(&image, QPoint(), QRegion(), QWidget::DrawWindowBackground);
    return image;
}

// Each background is 1.5 MB decoded, the same pixels the window's picture on the screen holds: the window
// lets go of it a moment after a paint drew it, and the next paint decodes it again. The game screen's copy
// and the pictures its round drew from go too once the round is left, and come back for the next.
TEST_F(MainWindowTest, TheBackgroundsGoOnceDrawnAndPaintTheSameAfterwards)
{
    TMainWindow& f = Start();
    f.OnTitleClicked();
    const QImage menu = ResourceImage(QStringLiteral("BG2")).convertToFormat(QImage::Format_RGB32);
    EXPECT_EQ(ClientAreaPaint(f), menu);
    EXPECT_TRUE(f.BackgroundsHeld());
    ASSERT_TRUE(WaitUntil([&] { return !f.BackgroundsHeld(); }));
    EXPECT_EQ(ClientAreaPaint(f), menu);

    f.MenuScreen()->BitBtn1Click();  // mode 2: no dialog before the round
    ASSERT_FALSE(f.MenuShown());
    EXPECT_TRUE(f.OwnGameScreen()->HoldsPictures());
    const QImage round = f.OwnGameScreen()->grab().toImage();
    Answer = true;
    f.ExitToMenuItem->trigger();
    ASSERT_TRUE(f.MenuShown());
    ASSERT_TRUE(WaitUntil([&] { return !f.BackgroundsHeld(); }));
    EXPECT_EQ(ClientAreaPaint(f), menu);
    f.MenuScreen()->BitBtn1Click();
    EXPECT_EQ(f.OwnGameScreen()->grab().toImage(), round);
}

// With the music off and nothing sounding, the music timer has nothing to do and must not wake the program
// every second on the quiet menu; an effect gives it work again (letting the output rest afterwards).
TEST_F(MainWindowTest, TheMusicTimerRestsWithTheMusicOffUntilASoundStarts)
{
    TOptionValues v;
    v.MusicOn = false;
    {
        std::ofstream out(FDir / kOptionsFileName, std::ios::binary);
        out << BuildOptionsText(v);
    }
    TMainWindow& f = Start();
    f.OnTitleClicked();
    ASSERT_TRUE(WaitUntil([] { return AudioOutputOpen(); }));
    ASSERT_TRUE(WaitUntil([&] { return !f.MusicTimer->isActive(); }));
    PlayResourceSound(QStringLiteral("WavDing"), false, true);
    EXPECT_TRUE(f.MusicTimer->isActive());
    ASSERT_TRUE(WaitUntil([&] { return !f.MusicTimer->isActive(); }));
    EXPECT_TRUE(AudioOutputResting()) << "the timer stopped before the output rested";
}

// The top ten's window held its table and animations (~4 MB) for the rest of the run once opened, the About
// box its pictures: each goes when closed, and each opening shows its own club's table all the same.
TEST_F(MainWindowTest, TheTopTenWindowGoesWhenClosedAndShowsItsTableEachTime)
{
    TMainWindow& f = Start();
    f.OnTitleClicked();
    test::ModalAnswerer modals;
    std::vector<std::pair<int, QImage>> shown;
    modals.Handlers["zandrel::TTopTenWindow"] = [&](QDialog& d) {
        auto& window = static_cast<TTopTenWindow&>(d);
        shown.emplace_back(window.TopTenMode(), window.Picture());
    };
    for (QAction* item : {f.TopTenMode1Item, f.TopTenMode3Item, f.TopTenMode1Item}) {
        item->trigger();
        EXPECT_TRUE(f.findChildren<TTopTenWindow*>().isEmpty());
    }
    // The About box likewise.
    f.AboutItem->trigger();
    f.AboutItem->trigger();
    EXPECT_EQ(modals.Opened["zandrel::TAboutBox"], 2);
    EXPECT_TRUE(f.findChildren<TAboutBox*>().isEmpty());
    ASSERT_EQ(shown.size(), 3u);
    EXPECT_EQ(shown[0].first, 1);
    EXPECT_EQ(shown[1].first, 3);
    EXPECT_EQ(shown[2].first, 1);
    EXPECT_FALSE(shown[0].second.isNull());
    EXPECT_NE(shown[0].second, shown[1].second) << "each club's own table";
    EXPECT_EQ(shown[2].second, shown[0].second);
}

// The start fetched the service directory four times in a row (the announcement in the window's creation,
// then the records, statistics and account addresses), each up to the client's time-out, before the window
// took a click. It is fetched once, with the title already showing, and everything is read from that text.
TEST_F(MainWindowTest, TheStartFetchesTheDirectoryOnce)
{
    httplib::Server directory;
    std::atomic<int> fetches{0};
    const std::string records = EncipherText("http://127.0.0.1:9/records-moved", ServiceKey);
    ASSERT_EQ(records.find('#'), std::string::npos);
    directory.Get("/directory", [&](const httplib::Request&, httplib::Response& res) {
        ++fetches;
        res.set_content(
            "NewsZandrel3.0=N#a#b#c#DEVedezPatt=" + records + "#Google_Play_Link_Zandrel=http://store.test/zandrel#",
            "text/plain");
    });
    const int port = directory.bind_to_any_port("127.0.0.1");
    std::thread serving([&] { directory.listen_after_bind(); });
    while (!directory.is_running())
        std::this_thread::yield();
    const std::string base = "http://127.0.0.1:" + std::to_string(port);
    Settings = test::ClubAt(base);

    WriteClubOptions([](TOptionValues& v) { v.SoundOn = v.MusicOn = false; });
    Start();
    EXPECT_EQ(fetches.load(), 1);
    EXPECT_EQ(DirectoryNews.StoreLink, "http://store.test/zandrel");
    EXPECT_EQ(RecordsEndpoint.Enciphered, records) << "the addresses come from the same text";
    EXPECT_TRUE(RecordsAvailable);

    directory.stop();
    serving.join();
    RecordsEndpoint = {};
    StatsEndpoint = {};
    DirectoryNews = {};
    UniqueStartSent = LikeSent = true;
}

}  // namespace
}  // namespace zandrel
