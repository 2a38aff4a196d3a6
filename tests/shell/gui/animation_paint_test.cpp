// What the animations hand to the screen. They repaint only what changed, straight into the window: after
// any number of ticks or frames the window must hold exactly what a full paint of the same state draws.

#include <gtest/gtest.h>
#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QMovie>
#include <QPainter>
#include <QScreen>
#include <QThread>
#include <QTimer>
#include <tuple>
#include <vector>

#include "gui_test_support.h"
#include "shell/gui/picture_box.h"
#include "shell/gui/title_screen.h"
#include "ui/gui/resources.h"

namespace zandrel {
namespace {

// The window's pixels as the screen has them (the offscreen platform's copy of its backing store).
QImage OnScreen(QWidget& w)
{
    return w.screen()->grabWindow(w.winId()).toImage().convertToFormat(QImage::Format_RGB32);
}

QImage Painted(QWidget& w)
{
    return w.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// Across the letters' colour changes (every 11 ticks) and the pictures' turns at the corners, the title on
// the screen is the title drawn afresh, and each picture stands on silver where the animation put it.
TEST(TitleScreenPaint, EveryTickLeavesTheScreenAsAFullPaint)
{
    TTitleScreen screen;
    screen.show();
    screen.ShowTitleScreen("ZANDREL");
    QApplication::processEvents();
    const QList<QImage> pictures = ResourceImageList(QStringLiteral("ImageList1"));
    ASSERT_EQ(pictures.size(), 6);

    for (int tick = 1; tick <= 70; ++tick) {
        const std::array<TTitlePoint, 6> shown = screen.Animation().Points();
        screen.AnimateTitle("ZANDREL");
        if (tick % 6 != 1 && tick != 12 && tick != 23)
            continue;
        const QImage full = Painted(screen);
        ASSERT_EQ(OnScreen(screen), full) << "after tick " << tick;
        for (int k = 0; k < 6; ++k) {
            QImage expected(52, 52, QImage::Format_RGB32);
            expected.fill(QColor(192, 192, 192));
            QPainter(&expected).drawImage(0, 0, pictures[k]);
            EXPECT_EQ(full.copy(shown[k].X, shown[k].Y, 52, 52), expected) << "picture " << k << ", tick " << tick;
        }
    }
}

// Several steps in one paint leave the screen as the same steps taken one paint each: the states in
// between are skipped, not the letters' colour changes or the pictures' turns.
TEST(TitleScreenPaint, StepsTakenTogetherEndWhereSingleStepsDo)
{
    TTitleScreen single;
    TTitleScreen batched;
    for (TTitleScreen* s : {&single, &batched}) {
        s->show();
        s->ShowTitleScreen("ZANDREL");
    }
    QApplication::processEvents();
    int total = 0;
    for (const int steps : {2, 1, 3, 11, 2, 12, 40}) {
        batched.AnimateTitle("ZANDREL", steps);
        for (int i = 0; i < steps; ++i)
            single.AnimateTitle("ZANDREL");
        total += steps;
        ASSERT_EQ(batched.Animation().Points(), single.Animation().Points()) << "after " << total;
        ASSERT_EQ(OnScreen(batched), OnScreen(single)) << "after " << total << " steps";
        ASSERT_EQ(OnScreen(batched), Painted(batched)) << "after " << total << " steps";
    }
}

// A frame of a menu animation is painted over the piece of background it was given, and a cleared one
// shows that piece alone.
TEST(AnimatedPicturePaint, FramesStandOnTheirBackdrop)
{
    QWidget window;
    window.resize(100, 80);
    auto* animation = new TAnimatedPicture(QStringLiteral("RxGIFAnCube"), &window);
    animation->setGeometry(5, 6, 85, 64);
    QImage backdrop(85, 64, QImage::Format_RGB32);
    for (int y = 0; y < backdrop.height(); ++y)
        for (int x = 0; x < backdrop.width(); ++x)
            backdrop.setPixel(x, y, qRgb(3 * x, 4 * y, 90));
    animation->SetBackdrop(backdrop);
    window.show();
    QApplication::processEvents();

    for (const int frame : {1, 2, 17, 35}) {
        ASSERT_TRUE(animation->Movie()->jumpToFrame(frame));
        QImage expected = backdrop;
        QPainter(&expected).drawPixmap(0, 0, animation->Movie()->currentPixmap());
        EXPECT_EQ(OnScreen(window).copy(animation->geometry()), expected) << "frame " << frame;
    }
    EXPECT_NE(OnScreen(window).copy(animation->geometry()), backdrop) << "the cube covers part of its backdrop";

    animation->Clear();
    QApplication::processEvents();
    EXPECT_EQ(OnScreen(window).copy(animation->geometry()), backdrop);
}

// The animations share one clock: each still goes through its frames in order, none before its delay is
// over; a hover animation runs from its rest to frame 4 and holds there, and from there back to its rest.
TEST(AnimatedPicturePaint, EachAnimationKeepsItsOwnPaceOnTheSharedClock)
{
    QWidget window;
    window.resize(300, 100);
    auto* cube = new TAnimatedPicture(QStringLiteral("RxGIFAnCube"), &window);
    cube->setGeometry(0, 0, 85, 64);
    auto* star = new TAnimatedPicture(QStringLiteral("RxGIFAnT"), &window);
    star->setGeometry(100, 0, 25, 28);
    auto* hover = new TAnimatedPicture(QStringLiteral("RxGIFAnL"), &window);
    hover->setGeometry(150, 0, 74, 84);
    QObject::connect(hover->Movie(), &QMovie::frameChanged, hover, [hover](int frame) {
        if (frame == 0 || frame == 4)
            hover->Pause();
    });
    window.show();

    struct Seen {
        QElapsedTimer clock;
        std::vector<std::pair<int, qint64>> frames;  // frame, ms since the start
    };
    Seen cubeSeen, starSeen;
    QElapsedTimer common;
    common.start();
    std::vector<qint64> cubeAt, starAt;  // on one clock
    // Which wake showed each frame: a millisecond's timer counts between wakes, never within one, whatever
    // the load.
    qint64 passes = 0;
    QTimer between;
    between.setTimerType(Qt::PreciseTimer);
    QObject::connect(&between, &QTimer::timeout, [&passes] { ++passes; });
    between.start(1);
    std::vector<qint64> cubePass, starPass;
    for (auto [a, seen, at, pass] :
         {std::tuple{cube, &cubeSeen, &cubeAt, &cubePass}, std::tuple{star, &starSeen, &starAt, &starPass}}) {
        QObject::connect(a->Movie(), &QMovie::frameChanged, a, [seen, at, pass, &common, &passes](int frame) {
            seen->frames.push_back({frame, seen->clock.elapsed()});
            at->push_back(common.elapsed());
            pass->push_back(passes);
        });
        seen->clock.start();
        a->Start();
        QThread::msleep(6);  // decoding, in the menu's start of both
    }
    ASSERT_TRUE(test::WaitUntil([&] { return cubeSeen.frames.size() > 40 && starSeen.frames.size() > 12; }));
    for (auto [a, seen, at] : {std::tuple{cube, &cubeSeen, &cubeAt}, std::tuple{star, &starSeen, &starAt}}) {
        const int count = a->Movie()->frameCount();
        ASSERT_EQ(seen->frames.front().first, 1) << "the first start moves on at once";
        const qint64 delay = a == cube ? 60 : 90;
        for (std::size_t i = 1; i < seen->frames.size(); ++i) {
            EXPECT_EQ(seen->frames[i].first, (seen->frames[i - 1].first + 1) % count);
            // Never ahead of the frames' own delays since the animations were started (a late frame does
            // not push the later ones back either, which this does not check: it would depend on the
            // machine's load). The clock's milliseconds and these are cut from different starts: 2 ms
            // either way.
            EXPECT_GE((*at)[i], static_cast<qint64>(i) * delay - 2) << i;
        }
        a->Pause();
    }
    // Started in one pass of the event loop, they count from one moment: every third cube frame and every
    // second star frame (each 180 ms) are due together and shown by one wake of the clock. (Counted in
    // wakes, not milliseconds: a loaded machine may stretch one wake's work; a late wake may also catch
    // frames due apart, which only lets this pass where it should not.)
    for (std::size_t k = 1; 3 * k < cubePass.size() && 2 * k < starPass.size(); ++k)
        EXPECT_EQ(cubePass[3 * k], starPass[2 * k]) << k;

    EXPECT_EQ(hover->Movie()->currentFrameNumber(), 0);
    hover->Start();
    ASSERT_TRUE(test::WaitUntil([&] { return !hover->Running(); }));
    EXPECT_EQ(hover->Movie()->currentFrameNumber(), 4);
    hover->Start();
    ASSERT_TRUE(test::WaitUntil([&] { return !hover->Running(); }));
    EXPECT_EQ(hover->Movie()->currentFrameNumber(), 0);
}

}  // namespace
}  // namespace zandrel
