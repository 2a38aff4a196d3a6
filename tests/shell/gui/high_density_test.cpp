// High-density screens: every window at a scale factor of 2, 1.5 or 1.25 looks like the 1x window
// enlarged. The test program renders the windows at 1x itself and runs a copy of itself at each
// QT_SCALE_FACTOR to render them there (the factor is fixed when the application starts), then compares.

#include "tests/shell/gui/high_density.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

#include <unistd.h>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>

#include "game/game_screen_layout.h"
#include "game/gui/game_screen.h"
#include "online/gui/account_window.h"
#include "online/online_state.h"
#include "shell/gui/main_window.h"
#include "shell/gui/menu_screen.h"
#include "tests/online/fake_club.h"
#include "tests/online/gui/account_test_club.h"
#include "tests/shell/gui/main_window_fixture.h"
#include "ui/codec.h"
#include "ui/gui/sound.h"
#include "ui/install_settings.h"
#include "ui/program_state.h"

namespace zandrel::test {

namespace {

const char* const kScreens[] = {"title", "menu", "game", "account"};

void WaitForStart(TMainWindow& form)
{
    QElapsedTimer clock;
    clock.start();
    while (form.StartRequestsPending() > 0 && clock.elapsed() < 60000)
        QApplication::processEvents(QEventLoop::AllEvents, 10);
}

// A round's screen in a fixed state (the window's own pieces come from the clock).
TGameState ShownRound()
{
    TGameState s;
    s.GameMode = 2;
    s.Level = 3;
    s.Lines1 = 27;
    s.Lines2 = 14;
    s.RoundNo = 2;
    s.Wins1 = 1;
    return s;
}

}  // namespace

std::map<std::string, QImage> RenderScreens()
{
    std::map<std::string, QImage> shots;
    const std::filesystem::path root =
        std::filesystem::temp_directory_path() / ("zandrel_screens_" + std::to_string(::getpid()));
    std::filesystem::remove_all(root);
    std::filesystem::create_directories(root / "game");
    std::filesystem::create_directories(root / "tmp");
    const std::filesystem::path shipped =
        std::filesystem::path(std::getenv("ZANDREL_SOURCE_DIR")) / "resources" / "shipped";
    for (const char* name : {"Zandrel.clb", "Zandrel.cl3"})
        std::filesystem::copy_file(shipped / name, root / "game" / name);
    const bool hadTmp = qEnvironmentVariableIsSet("TMPDIR");
    const QByteArray savedTmp = qgetenv("TMPDIR");
    qputenv("TMPDIR", QByteArray::fromStdString((root / "tmp").string()));
    const TInstallSettings savedSettings = InstallSettings;
    Language = 0;
    SoundOn = false;
    MusicOn = false;
    Online = TOnlineState{};
    {
        auto form = std::make_unique<TMainWindow>();
        ProgramDir = (root / "game").string() + "/";
        UserFileDir = root.string() + "/";
        InstallSettings = ClubAt("http://127.0.0.1:" + std::to_string(testing::ClosedPort()));
        form->AskYesNo = [](const QString&) { return true; };
        form->ShowError = [](const QString&) {};
        // The title's letters come in one step at a time, each step a tick: the same number of steps in
        // both renderings.
        form->TickTimer->stop();
        form->FirstPaint();
        form->TickTimer->stop();
        form->show();
        WaitForStart(*form);
        for (int step = 0; step < 400; ++step)
            form->AnimateTitle();
        QApplication::processEvents();
        shots["title"] = form->grab().toImage();

        form->OnTitleClicked();
        form->TickTimer->stop();
        form->MenuScreen()->StopAnimations();
        QApplication::processEvents();
        shots["menu"] = form->grab().toImage();

        form->MenuScreen()->BitBtn1Click();  // a round of two players: no dialog before it
        form->TickTimer->stop();
        const TGameState round = ShownRound();
        TGameView& painter = form->OwnGameScreen()->Painter();
        painter.DrawEmptyScreen(round);
        painter.DrawPiece(TWellPicture::Tab1, TPieceType(3), 5, 6);
        painter.DrawPreview(TNextPicture::Next1, TPieceType(2));
        painter.DrawPreview(TNextPicture::Next2, TPieceType(5));
        painter.DrawLevelPanels(round);
        painter.DrawInfoPanels(round);
        QApplication::processEvents();
        shots["game"] = form->grab().toImage();
        form->close();
    }
    {
        testing::FakeSender sender;
        TOnlineClient client(sender, [] { return TEndpoints{}; });
        TOnlineState state;
        TAccountData data;
        testing::RecordingAccountUi ui;
        TAccountWindow window(TAccountContext{client, state, data, ui, root.string() + "/"}, false, {});
        window.show();
        QApplication::processEvents();
        shots["account"] = window.grab().toImage();
    }
    InstallSettings = savedSettings;
    if (hadTmp)
        qputenv("TMPDIR", savedTmp);
    else
        qunsetenv("TMPDIR");
    std::filesystem::remove_all(root);
    return shots;
}

int RenderScreensInto(const QString& folder)
{
    for (const auto& [name, image] : RenderScreens())
        if (!image.save(QDir(folder).filePath(QString::fromStdString(name) + ".png")))
            return 1;
    return 0;
}

}  // namespace zandrel::test

namespace zandrel {
namespace {

// How far the picture at `factor` strays from the 1x picture, judged at 1x: the scaled picture is brought
// down by averaging, and the two are compared block by block (mean difference of the colour channels,
// 0..255), so that a text drawn at the wrong size or a part clipped or moved shows in its block, while
// the finer letters of a sharper text do not count.
struct TStray {
    double Worst = 0;
    QPoint WorstAt;
};

TStray Stray(const QImage& one, const QImage& scaled)
{
    constexpr int kBlock = 16;
    const QImage a = one.convertToFormat(QImage::Format_RGB32);
    QImage b =
        scaled.scaled(a.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation).convertToFormat(QImage::Format_RGB32);
    TStray stray;
    for (int by = 0; by < a.height(); by += kBlock)
        for (int bx = 0; bx < a.width(); bx += kBlock) {
            double sum = 0;
            int count = 0;
            for (int y = by; y < std::min(by + kBlock, a.height()); ++y)
                for (int x = bx; x < std::min(bx + kBlock, a.width()); ++x) {
                    const QRgb p = a.pixel(x, y);
                    const QRgb q = b.pixel(x, y);
                    sum +=
                        std::abs(qRed(p) - qRed(q)) + std::abs(qGreen(p) - qGreen(q)) + std::abs(qBlue(p) - qBlue(q));
                    count += 3;
                }
            const double mean = sum / count;
            if (mean > stray.Worst) {
                stray.Worst = mean;
                stray.WorstAt = QPoint(bx, by);
            }
        }
    return stray;
}

// The share of the 2x2 squares of `twice` inside `logical` (1x pixels) whose four pixels are not all alike:
// none when the 1x picture was merely enlarged, many where letters were drawn at the screen's resolution.
double FineShare(const QImage& twice, const QRect& logical)
{
    int fine = 0;
    int all = 0;
    for (int y = logical.top(); y <= logical.bottom(); ++y)
        for (int x = logical.left(); x <= logical.right(); ++x) {
            const QRgb p = twice.pixel(2 * x, 2 * y);
            fine += p != twice.pixel(2 * x + 1, 2 * y) || p != twice.pixel(2 * x, 2 * y + 1) ||
                    p != twice.pixel(2 * x + 1, 2 * y + 1);
            ++all;
        }
    return double(fine) / all;
}

// At a scale factor of 2 the menu's member buttons showed tiny letters with wide gaps: texts drawn into
// pictures kept their 1x sizes while the positions doubled. The fractional factors resample, so their
// pictures are compared the same way.
TEST(HighDensity, EveryWindowAtAHigherScaleIsTheOneTimesWindowEnlarged)
{
    const std::map<std::string, QImage> one = test::RenderScreens();
    const QString keep = qEnvironmentVariable("ZANDREL_KEEP_SCREENS");
    for (const char* factor : {"2", "1.5", "1.25"}) {
        SCOPED_TRACE(std::string("QT_SCALE_FACTOR=") + factor);
        QTemporaryDir folder;
        ASSERT_TRUE(folder.isValid());
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_SCALE_FACTOR"), QString::fromLatin1(factor));
        env.insert(QStringLiteral("ZANDREL_RENDER_SCREENS"), folder.path());
        child.setProcessEnvironment(env);
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        child.start(QCoreApplication::applicationFilePath(), {});
        ASSERT_TRUE(child.waitForFinished(300000));
        ASSERT_EQ(child.exitStatus(), QProcess::NormalExit);
        ASSERT_EQ(child.exitCode(), 0);

        const double scale = QString::fromLatin1(factor).toDouble();
        for (const char* name : test::kScreens) {
            const QImage& a = one.at(name);
            const QImage b(QDir(folder.path()).filePath(QString::fromLatin1(name) + ".png"));
            ASSERT_FALSE(b.isNull()) << name;
            EXPECT_NEAR(b.width(), a.width() * scale, 1.0) << name << ": the whole window, enlarged";
            EXPECT_NEAR(b.height(), a.height() * scale, 1.0) << name << ": the whole window, enlarged";
            const TStray stray = Stray(a, b);
            if (!keep.isEmpty()) {
                a.save(QDir(keep).filePath(QString::fromLatin1(name) + "-1x.png"));
                b.save(QDir(keep).filePath(QString::fromLatin1(name) + "-" + QString::fromLatin1(factor) + "x.png"));
            }
            std::printf("%s at %s: worst block %.1f at (%d, %d)\n", name, factor, stray.Worst, stray.WorstAt.x(),
                        stray.WorstAt.y());
            EXPECT_LT(stray.Worst, 40.0) << name << ": the block at (" << stray.WorstAt.x() << ", " << stray.WorstAt.y()
                                         << ") differs";
            // Texts drawn into pictures: the title's inner box and the game screen's level panel.
            const int menuBar = a.height() - 500;
            const std::map<std::string, QRect> texts = {{"title", QRect(240, 160, 280, 180)},
                                                        {"game", QRect(10, 30, 120, 130)}};
            if (scale == 2.0 && texts.count(name) != 0) {
                const double share = FineShare(b, texts.at(name).translated(0, menuBar));
                std::printf("%s at 2: %.3f of the squares finer than a pixel\n", name, share);
                EXPECT_GT(share, 0.02) << name << ": its letters were drawn at 1x and enlarged";
            }
        }
    }
}

}  // namespace
}  // namespace zandrel
