// The animations drawn by the X server from the pictures it holds. The test program runs on the offscreen
// platform, so each test here runs a copy of the program on a private Xvfb and checks there what the X
// window really holds: after any number of ticks or frames, what a full paint of the same state draws,
// without a paint through Qt; after an expose, still that; with a widget over it, that widget.

#include <gtest/gtest.h>
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QMovie>
#include <QPainter>
#include <QProcess>
#include <QScreen>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <QWindow>
#include <chrono>

#include "gui_test_support.h"
#include "shell/gui/picture_box.h"
#include "shell/gui/title_screen.h"

namespace zandrel {
namespace {

bool OnX()
{
    return QGuiApplication::platformName() == QStringLiteral("xcb");
}

// Runs this test in a copy of the program on its own Xvfb; false (and the reason) when that cannot be.
void RunOnX(const char* test)
{
    const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
    if (xvfb.isEmpty())
        GTEST_SKIP() << "Xvfb is not installed";
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString displayFile = dir.filePath(QStringLiteral("display"));
    QProcess server;
    server.setProgram(QStringLiteral("/bin/sh"));
    server.setArguments({QStringLiteral("-c"),
                         QStringLiteral("exec \"$0\" -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>\"$1\""), xvfb,
                         displayFile});
    server.start();
    ASSERT_TRUE(server.waitForStarted());
    QString display;
    QElapsedTimer clock;
    clock.start();
    while (display.isEmpty() && clock.elapsed() < 30000 && server.state() == QProcess::Running) {
        QFile f(displayFile);
        if (f.open(QIODevice::ReadOnly))
            display = QString::fromLatin1(f.readAll()).trimmed();
        if (display.isEmpty())
            server.waitForFinished(50);
    }
    ASSERT_FALSE(display.isEmpty()) << "Xvfb did not start";

    // What the X platform's session-bus connection leaves behind at exit is libdbus's, not ours.
    QFile suppressions(dir.filePath(QStringLiteral("lsan.supp")));
    ASSERT_TRUE(suppressions.open(QIODevice::WriteOnly));
    suppressions.write("leak:libdbus-1.so\n");
    suppressions.close();

    QProcess copy;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("LSAN_OPTIONS"), QStringLiteral("suppressions=") + suppressions.fileName());
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    env.insert(QStringLiteral("DISPLAY"), QStringLiteral(":") + display);
    copy.setProcessEnvironment(env);
    copy.setProcessChannelMode(QProcess::MergedChannels);
    copy.start(QCoreApplication::applicationFilePath(),
               {QStringLiteral("--gtest_filter=") + QString::fromLatin1(test)});
    const bool finished = copy.waitForFinished(240000);
    const QByteArray output = copy.readAll();
    server.terminate();
    server.waitForFinished(10000);
    ASSERT_TRUE(finished) << output.toStdString();
    EXPECT_EQ(copy.exitStatus(), QProcess::NormalExit) << output.toStdString();
    EXPECT_EQ(copy.exitCode(), 0) << output.toStdString();
    EXPECT_TRUE(output.contains("[  PASSED  ] 1 test")) << output.toStdString();
}

// The window's pixels as the X server has them.
QImage OnScreen(QWidget& w)
{
    return w.screen()->grabWindow(w.window()->winId()).toImage().convertToFormat(QImage::Format_RGB32);
}

QImage Painted(QWidget& w)
{
    return w.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// Counts the paint events a widget gets.
class TPaintCounter : public QObject {
public:
    explicit TPaintCounter(QWidget* w) { w->installEventFilter(this); }
    int Paints = 0;

protected:
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::Paint)
            ++Paints;
        return false;
    }
};

void ShowAndWait(QWidget& w)
{
    w.move(0, 0);
    w.show();
    ASSERT_TRUE(test::WaitUntil([&] { return w.windowHandle() != nullptr && w.windowHandle()->isExposed(); }));
    // The first paint has reached the server once the screen holds it.
    ASSERT_TRUE(test::WaitUntil([&] { return OnScreen(w) == Painted(w); }));
}

TEST(ServerDrawing, TitleTicksReachTheScreenWithoutAPaintAndSurviveAnExpose)
{
    if (!OnX())
        return RunOnX("ServerDrawing.TitleTicksReachTheScreenWithoutAPaintAndSurviveAnExpose");
    TTitleScreen screen;
    screen.ShowTitleScreen("ZANDREL");
    ShowAndWait(screen);
    TPaintCounter counter(&screen);
    const QImage start = OnScreen(screen);

    for (const int steps : {1, 1, 2, 1, 7, 3, 11, 1, 30}) {
        const int paints = counter.Paints;
        screen.AnimateTitle("ZANDREL", steps);
        // The grab is a round trip: the server has carried out the copies before it answers.
        const QImage shown = OnScreen(screen);
        ASSERT_EQ(counter.Paints, paints) << "the tick went through Qt's paint";
        ASSERT_EQ(shown, Painted(screen));
    }
    EXPECT_NE(OnScreen(screen), start);

    // Another window over the title and gone again: the server asks for the uncovered part, and Qt hands
    // it over from its backing store, which the ticks left behind.
    QWidget cover(nullptr, Qt::Tool | Qt::FramelessWindowHint);
    cover.setGeometry(screen.geometry());
    cover.show();
    ASSERT_TRUE(test::WaitUntil([&] { return cover.windowHandle()->isExposed(); }));
    cover.hide();
    EXPECT_TRUE(test::WaitUntil([&] { return OnScreen(screen) == Painted(screen); }));
    QApplication::processEvents();
    EXPECT_EQ(OnScreen(screen), Painted(screen));
}

// A widget over part of the title (a sibling raised above it) keeps its pixels: the title goes back to
// Qt's paint while it is covered.
TEST(ServerDrawing, AWidgetOverTheTitleStaysOnTop)
{
    if (!OnX())
        return RunOnX("ServerDrawing.AWidgetOverTheTitleStaysOnTop");
    QWidget window;
    window.resize(760, 500);
    auto* screen = new TTitleScreen(&window);
    auto* over = new QLabel(&window);
    over->setGeometry(140, 50, 200, 120);  // over the top-left corner the pictures run through
    over->setAutoFillBackground(true);
    over->setStyleSheet(QStringLiteral("background: rgb(10, 200, 30);"));
    over->raise();
    screen->ShowTitleScreen("ZANDREL");
    ShowAndWait(window);
    for (int tick = 0; tick < 60; ++tick)
        screen->AnimateTitle("ZANDREL");
    ASSERT_TRUE(test::WaitUntil([&] { return OnScreen(window) == Painted(window); }));
    QImage green(over->size(), QImage::Format_RGB32);
    green.fill(qRgb(10, 200, 30));
    EXPECT_EQ(OnScreen(window).copy(over->geometry()), green);
}

// With its clock, the title moves itself on the X server from a thread of its own while the window's
// thread only waits; a paint holds it, so that what Qt paints is what the server shows. A widget over
// it, or a window over it and gone, stops it or has it take up again from where it stands.
TEST(ServerDrawing, TheTitleMovesItselfWhileTheWindowWaitsAndHoldsForWhatCoversIt)
{
    if (!OnX())
        return RunOnX("ServerDrawing.TheTitleMovesItselfWhileTheWindowWaitsAndHoldsForWhatCoversIt");
    QWidget window;
    window.resize(760, 500);
    auto* screen = new TTitleScreen(&window);
    QElapsedTimer elapsed;
    TTitleClock clock;
    screen->SetClock([&] { return clock.Due(elapsed.elapsed()); }, std::chrono::microseconds(16667));
    int handedOver = 0, takenBack = 0;
    screen->OnMovesItself = [&](bool itself) { ++(itself ? handedOver : takenBack); };
    screen->ShowTitleScreen("ZANDREL");
    ShowAndWait(window);
    elapsed.start();
    screen->AnimateTitle("ZANDREL");
    ASSERT_EQ(handedOver, 1);
    ASSERT_TRUE(screen->MovesItself());

    // Each wait spans colour changes of the letters (every 110 ms) and the pictures' runs.
    QImage last = Painted(window);
    QApplication::processEvents();  // the paint's hold ends
    for (int round = 0; round < 4; ++round) {
        QThread::msleep(150 + 40 * round);
        const QImage painted = Painted(window);  // the paint holds the ticker
        ASSERT_EQ(OnScreen(window), painted) << "round " << round;
        ASSERT_NE(painted, last) << "round " << round << ": it did not move";
        last = painted;
        QApplication::processEvents();  // and lets it go on
        ASSERT_TRUE(screen->MovesItself());
    }

    // Another window over it and gone: the exposed part is painted afresh, the ticker goes on.
    QWidget cover(nullptr, Qt::Tool | Qt::FramelessWindowHint);
    cover.setGeometry(QRect(window.mapToGlobal(QPoint(100, 50)), QSize(300, 200)));
    cover.show();
    ASSERT_TRUE(test::WaitUntil([&] { return cover.windowHandle()->isExposed(); }));
    cover.hide();
    QApplication::processEvents();
    QThread::msleep(100);
    ASSERT_TRUE(test::WaitUntil([&] { return OnScreen(window) == Painted(window); }));
    EXPECT_TRUE(screen->MovesItself());

    // A widget over its top-left corner: the ticker stops and the window's ticks take over.
    auto* over = new QLabel(&window);
    over->setGeometry(140, 50, 200, 120);
    over->setAutoFillBackground(true);
    over->setStyleSheet(QStringLiteral("background: rgb(10, 200, 30);"));
    over->show();
    QApplication::processEvents();
    EXPECT_FALSE(screen->MovesItself());
    EXPECT_EQ(takenBack, 1);
    QThread::msleep(300);
    ASSERT_TRUE(test::WaitUntil([&] { return OnScreen(window) == Painted(window); }));
    QImage green(over->size(), QImage::Format_RGB32);
    green.fill(qRgb(10, 200, 30));
    EXPECT_EQ(OnScreen(window).copy(over->geometry()), green);

    // Gone again: the next tick hands over once more.
    delete over;
    QApplication::processEvents();
    screen->AnimateTitle("ZANDREL", clock.Due(elapsed.elapsed()) + 1);
    EXPECT_TRUE(screen->MovesItself());
    EXPECT_EQ(handedOver, 2);
    QThread::msleep(100);
    EXPECT_EQ(OnScreen(window), Painted(window));
}

// Animations nobody watches move on from the clock's own thread once all their frames are in the server:
// the screen changes while the window's thread only waits, and a paint (which holds the thread) draws
// the frame the screen shows. One that is watched (a hover animation) takes them back to the window.
TEST(ServerDrawing, FreeMenuAnimationsMoveWhileTheWindowWaitsAndPaintWhatTheScreenShows)
{
    if (!OnX())
        return RunOnX("ServerDrawing.FreeMenuAnimationsMoveWhileTheWindowWaitsAndPaintWhatTheScreenShows");
    QWidget window;
    window.resize(220, 100);
    QImage backdrop(85, 64, QImage::Format_RGB32);
    for (int y = 0; y < backdrop.height(); ++y)
        for (int x = 0; x < backdrop.width(); ++x)
            backdrop.setPixel(x, y, qRgb(3 * x, 4 * y, 90));
    auto* cube = new TAnimatedPicture(QStringLiteral("RxGIFAnCube"), &window);
    cube->setGeometry(5, 6, 85, 64);
    cube->SetBackdrop(backdrop);
    cube->SetRunsFree(true);
    auto* star = new TAnimatedPicture(QStringLiteral("RxGIFAnT"), &window);
    star->setGeometry(100, 6, 25, 28);
    star->SetBackdrop(backdrop.copy(0, 0, 25, 28));
    star->SetRunsFree(true);
    ShowAndWait(window);
    cube->Start();
    star->Start();
    QElapsedTimer handOver;
    handOver.start();
    while (handOver.elapsed() < 300)
        QApplication::processEvents(QEventLoop::AllEvents, 20);

    for (int round = 0; round < 4; ++round) {
        const QImage before = OnScreen(window);
        QThread::msleep(200 + 30 * round);
        ASSERT_NE(OnScreen(window), before) << "round " << round << ": nothing moved while the window waited";
        const QImage painted = Painted(window);
        ASSERT_EQ(OnScreen(window), painted) << "round " << round;
        QApplication::processEvents();
    }
    // Left alone, the frames are queued further ahead at each refill (2 s, then 4 s after the start):
    // past the second, the call-off below has a long queue to take back.
    while (handOver.elapsed() < 6500)
        QApplication::processEvents(QEventLoop::AllEvents, 50);
    ASSERT_EQ(OnScreen(window), Painted(window));

    // A watched animation running beside them: all go back to the window's timer, and on from there.
    auto* hover = new TAnimatedPicture(QStringLiteral("RxGIFAnL"), &window);
    hover->setGeometry(135, 6, 74, 84);
    QImage hoverBackdrop(74, 84, QImage::Format_RGB32);
    hoverBackdrop.fill(qRgb(20, 20, 60));
    hover->SetBackdrop(hoverBackdrop);
    hover->show();
    hover->Start();
    QElapsedTimer gui;
    gui.start();
    while (gui.elapsed() < 300)
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    const QImage before = OnScreen(window);
    QThread::msleep(200);
    EXPECT_EQ(OnScreen(window), before) << "something moved without the window's thread";
    EXPECT_TRUE(test::WaitUntil([&] { return OnScreen(window) == Painted(window); }));
    hover->Stop();
}

TEST(ServerDrawing, MenuAnimationFramesReachTheScreenWithoutAPaint)
{
    if (!OnX())
        return RunOnX("ServerDrawing.MenuAnimationFramesReachTheScreenWithoutAPaint");
    QWidget window;
    window.resize(100, 80);
    auto* animation = new TAnimatedPicture(QStringLiteral("RxGIFAnCube"), &window);
    animation->setGeometry(5, 6, 85, 64);
    QImage backdrop(85, 64, QImage::Format_RGB32);
    for (int y = 0; y < backdrop.height(); ++y)
        for (int x = 0; x < backdrop.width(); ++x)
            backdrop.setPixel(x, y, qRgb(3 * x, 4 * y, 90));
    animation->SetBackdrop(backdrop);
    ShowAndWait(window);
    TPaintCounter counter(animation);

    // Frames sent for the first time and frames the server already holds, out of order.
    for (const int frame : {1, 2, 17, 35, 2, 17, 0, 1}) {
        ASSERT_TRUE(animation->Movie()->jumpToFrame(frame));
        QImage expected = backdrop;
        QPainter(&expected).drawPixmap(0, 0, animation->Movie()->currentPixmap());
        ASSERT_EQ(OnScreen(window).copy(animation->geometry()), expected) << "frame " << frame;
    }
    EXPECT_EQ(counter.Paints, 0) << "the frames went through Qt's paint";

    // Hidden, the server lets its frames go; shown again, they are sent again.
    animation->hide();
    animation->show();
    ASSERT_TRUE(test::WaitUntil([&] { return OnScreen(window) == Painted(window); }));
    for (const int frame : {18, 2}) {
        const int paints = counter.Paints;
        ASSERT_TRUE(animation->Movie()->jumpToFrame(frame));
        QImage expected = backdrop;
        QPainter(&expected).drawPixmap(0, 0, animation->Movie()->currentPixmap());
        ASSERT_EQ(OnScreen(window).copy(animation->geometry()), expected) << "frame " << frame << " after a hide";
        EXPECT_EQ(counter.Paints, paints);
    }

    // A new backdrop: the frames the server holds stand on the old one.
    backdrop.fill(qRgb(200, 10, 10));
    animation->SetBackdrop(backdrop);
    QApplication::processEvents();
    ASSERT_TRUE(animation->Movie()->jumpToFrame(17));
    QImage expected = backdrop;
    QPainter(&expected).drawPixmap(0, 0, animation->Movie()->currentPixmap());
    EXPECT_TRUE(test::WaitUntil([&] { return OnScreen(window).copy(animation->geometry()) == expected; }));
}

}  // namespace
}  // namespace zandrel
