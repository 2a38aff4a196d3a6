#include "shell/gui/picture_box.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QMouseEvent>
#include <QMovie>
#include <QPainter>
#include <QPointer>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <deque>

#include "ui/gui/resources.h"
#include "ui/gui/server_pictures.h"
#include "ui/gui/server_ticker.h"
#include "ui/gui/server_timeline.h"

namespace zandrel {

TPictureBox::TPictureBox(QWidget* parent) : QWidget(parent)
{
    setAttribute(Qt::WA_NoSystemBackground);
}

void TPictureBox::SetPicture(const QImage& picture)
{
    FPicture = picture;
    update();
}

void TPictureBox::paintEvent(QPaintEvent*)
{
    if (FPicture.isNull())
        return;
    QPainter p(this);
    p.drawImage(0, 0, FPicture);
}

void TPictureBox::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && OnClick) {
        event->accept();
        OnClick();
        return;
    }
    QWidget::mousePressEvent(event);
}

// The one clock of the animations: it wakes when the earliest frame is due and moves on every animation
// whose frame is due by then, handing their copies to the X server in one write. While every running
// animation runs freely and has all its frames in the X server, the clock runs on a thread of its own
// (TServerTicker) and the window's thread is not woken for them at all; otherwise, or once something
// covers them, a timer of the window's thread moves them through their movies. Where the X server can
// wait on its own clock (TServerTimeline), that thread queues their frames there a few seconds ahead and
// wakes only to queue more: per frame nothing of the program wakes.
class TAnimationClock : public QObject {
public:
    static TAnimationClock& Of()
    {
        static QPointer<TAnimationClock> clock;
        if (clock == nullptr)
            clock = new TAnimationClock(QCoreApplication::instance());
        return *clock;
    }

    ~TAnimationClock() override
    {
        FTicker.reset();
        FTimeline.reset();
    }

    qint64 Now() const
    {
        return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - FOrigin)
            .count();
    }

    void Add(TAnimatedPicture* a)
    {
        TakeBack();
        if (std::find(FRunning.begin(), FRunning.end(), a) == FRunning.end())
            FRunning.push_back(a);
        Schedule();
    }

    void Remove(TAnimatedPicture* a)
    {
        TakeBack();
        FRunning.erase(std::remove(FRunning.begin(), FRunning.end(), a), FRunning.end());
        Schedule();
    }

    // The time animations started now count from: the same for all that start in one pass of the event
    // loop, so that their frames due at the same moment share a wake (the menu starts the star and the
    // cube together, a few milliseconds of decoding apart: they had a wake each every 180 ms).
    qint64 StartMoment()
    {
        if (!FMomentKept) {
            FMoment = Now();
            FMomentKept = true;
            QTimer::singleShot(0, this, [this] { FMomentKept = false; });
        }
        return FMoment;
    }

    // The frames are moved on by the clock's own thread.
    bool Alone() const { return FAlone; }

private:
    explicit TAnimationClock(QObject* parent) : QObject(parent), FOrigin(std::chrono::steady_clock::now())
    {
        FTimer.setSingleShot(true);
        FTimer.setTimerType(Qt::PreciseTimer);
        connect(&FTimer, &QTimer::timeout, this, [this] { Tick(); });
    }

    qint64 FirstDue() const
    {
        qint64 first = FRunning.front()->FDue;
        for (const TAnimatedPicture* a : FRunning)
            first = std::min(first, a->FDue);
        return first;
    }

    void Schedule()
    {
        if (FRunning.empty()) {
            FTimer.stop();
            return;
        }
        FTimer.start(static_cast<int>(std::max<qint64>(0, FirstDue() - Now())));
    }

    void Tick()
    {
        const qint64 now = Now();
        TServerPictures* server = nullptr;
        // A copy: a frame's own handlers may stop an animation.
        const std::vector<QPointer<TAnimatedPicture>> running(FRunning.begin(), FRunning.end());
        for (const QPointer<TAnimatedPicture>& a : running) {
            if (a == nullptr || !a->FRunning || a->FDue > now)
                continue;
            a->FHoldFlush = true;
            a->Advance();
            if (a != nullptr) {
                a->FHoldFlush = false;
                if (a->Server() != nullptr)
                    server = a->Server();
            }
        }
        if (server != nullptr)
            server->Flush();
        if (!HandOver())
            Schedule();
    }

    bool AllRunAlone()
    {
        if (FRunning.empty())
            return false;
        for (TAnimatedPicture* a : FRunning)
            if (!a->ReadyToRunAlone())
                return false;
        return true;
    }

    // Hands the running animations to the clock's thread, when they can all go on there.
    bool HandOver()
    {
        if (!AllRunAlone())
            return false;
        QWidget* widget = FRunning.front();
        if (FTicker == nullptr || FTickerWidget != widget) {
            FTicker.reset();
            FTimeline.reset();
            FPlan.clear();
            FTicker = std::make_unique<TServerTicker>(
                widget, [this] { return ThreadTick(); }, [this] { return AllRunAlone() && StartTimeline(); },
                [this] {
                    TakeBack();
                    Schedule();
                },
                [this] { CallOffTimeline(); });
            FTickerWidget = widget;
            FTimelineTried = false;
        }
        FTimer.stop();
        FAlone = true;
        StartTimeline();
        FTicker->Run(FTimeline != nullptr ? std::chrono::steady_clock::now()
                                          : FOrigin + std::chrono::milliseconds(FirstDue()));
        return true;
    }

    // Before the clock's thread runs (the ticker held): the server's timeline, where it has one, takes
    // the frames queued from now on. Always true: without it the thread sends each frame when due.
    bool StartTimeline()
    {
        if (!FTimelineTried) {
            FTimelineTried = true;
            if (TServerPictures* server = FRunning.front()->Server())
                FTimeline = TServerTimeline::For(*server);
        }
        if (FTimeline != nullptr && !FTimeline->Start())
            FTimeline.reset();
        // Whatever the screen holds now, the first frame queued is drawn whole.
        for (TAnimatedPicture* a : FRunning)
            a->FServerWhole = true;
        FAhead = kAheadFirst;
        return true;
    }

    // The ticker was held: what the server has queued draws nothing more, and each animation goes back
    // to the frame the screen shows, undoing the frames queued after it.
    void CallOffTimeline()
    {
        if (FTimeline == nullptr)
            return;
        const std::int64_t drawn = FTimeline->Cancel();
        for (; !FPlan.empty() && FPlan.back().Mark > drawn; FPlan.pop_back()) {
            const TPlanned& undo = FPlan.back();
            undo.Animation->FShown = undo.Shown;
            undo.Animation->FDue = undo.Due;
        }
        FPlan.clear();
    }

    // Back to the window's thread: each movie shows the frame its animation shows.
    void TakeBack()
    {
        if (!FAlone)
            return;
        FTicker->Hold();
        FAlone = false;
        for (TAnimatedPicture* a : FRunning)
            a->FollowShownFrame();
    }

    // On the clock's thread, while the window's thread leaves the animations alone.
    std::chrono::steady_clock::time_point ThreadTick()
    {
        const qint64 now = Now();
        if (FTimeline != nullptr)
            return QueueOnServer(now);
        TServerPictures* server = nullptr;
        for (TAnimatedPicture* a : FRunning) {
            if (a->FDue > now)
                continue;
            a->AdvanceOnServer(now);
            server = a->Server();
        }
        if (server != nullptr)
            server->Flush();
        return FOrigin + std::chrono::milliseconds(FirstDue());
    }

    // Queues on the server every frame due within the next few seconds, at its own moment (frames due
    // together at one), and sleeps until half of them have passed. Each wake of this thread costs more
    // than the frames it queues, so while nothing calls the frames off the queue grows to a quarter of a
    // minute; a pointer moving over the menu calls them off often, and each call drops what was queued.
    std::chrono::steady_clock::time_point QueueOnServer(qint64 now)
    {
        // What was queued long enough ago has been drawn.
        constexpr qint64 kDrawnBy = 4000;
        while (!FPlan.empty() && FPlan.front().Due + kDrawnBy < now)
            FPlan.pop_front();
        const qint64 ahead = FAhead;
        FAhead = std::min(FAhead * 2, kAheadMost);
        for (;;) {
            const qint64 due = FirstDue();
            if (due > now + ahead)
                break;
            // A frame already late (a resume) goes now, as the window's timer would show it.
            const qint64 at = std::max(due, now);
            const std::int64_t mark = FTimeline->At(FOrigin + std::chrono::milliseconds(at));
            for (TAnimatedPicture* a : FRunning) {
                if (a->FDue > at)
                    continue;
                FPlan.push_back({a, mark, a->FShown, a->FDue});
                a->AdvanceOnServer(at, FTimeline.get());
            }
        }
        FTimeline->Flush();
        return FOrigin + std::chrono::milliseconds(now + ahead / 2);
    }

    static constexpr qint64 kAheadFirst = 4000;
    static constexpr qint64 kAheadMost = 16000;

    const std::chrono::steady_clock::time_point FOrigin;
    QTimer FTimer;
    std::vector<TAnimatedPicture*> FRunning;
    std::unique_ptr<TServerTicker> FTicker;
    QPointer<QWidget> FTickerWidget;
    // The frames queued on the server, each with the animation's state before it, to undo those the
    // server had not drawn when called off. The clock's thread's while it runs, else the window's.
    struct TPlanned {
        TAnimatedPicture* Animation;
        std::int64_t Mark;
        int Shown;
        qint64 Due;
    };
    std::deque<TPlanned> FPlan;
    std::unique_ptr<TServerTimeline> FTimeline;
    bool FTimelineTried = false;
    // How far ahead the next refill queues, in ms.
    qint64 FAhead = kAheadFirst;
    bool FAlone = false;
    qint64 FMoment = 0;
    bool FMomentKept = false;
};

TAnimatedPicture::TAnimatedPicture(const QString& resourceName, QWidget* parent) : QLabel(parent)
{
    setAttribute(Qt::WA_NoSystemBackground);
    FMovie = ResourceMovie(resourceName, this);
    // Each frame is painted as it comes, within the movie's own timer event: an update would wake the
    // event loop once more for every frame.
    connect(FMovie, &QMovie::updated, this, [this] {
        if (!FQuietJump && !DrawOnServer())
            repaint();
    });
    FMovie->jumpToFrame(0);
}

TAnimatedPicture::~TAnimatedPicture()
{
    if (FRunning)
        Pause();
}

void TAnimatedPicture::Advance()
{
    const int count = FMovie->frameCount();
    const qint64 was = FDue;
    FMovie->jumpToFrame(count > 0 ? (FMovie->currentFrameNumber() + 1) % count : 0);
    FShown = std::max(0, FMovie->currentFrameNumber());
    // On from when the last frame was due, so that the frames keep their pace; after a stall, from now;
    // at the start, from when the animations started.
    TAnimationClock& clock = TAnimationClock::Of();
    const qint64 now = was == 0 ? clock.StartMoment() : clock.Now();
    FDue = (was > 0 && now - was < 1000 ? was : now) + FrameDelay(FMovie->currentFrameNumber());
}

bool TAnimatedPicture::ReadyToRunAlone()
{
    const int count = FMovie->frameCount();
    if (!FRunsFree || !FRunning || FBackdrop.isNull() || FBackdrop.size() != size() || !FShowing || count <= 0)
        return false;
    if (FServer == nullptr || FServerFrames < 0 || FServerSize != size() ||
        FServerHas.size() != static_cast<std::size_t>(count) || !FServer->CanDraw())
        return false;
    FrameDelay(0);
    // Every frame, for the thread to copy: decoded and sent once, while the screen goes on showing this
    // one; and where each differs from the one before it, for the copies that follow a whole frame.
    if (std::find(FServerHas.begin(), FServerHas.end(), false) != FServerHas.end() ||
        FServerChanges.size() != static_cast<std::size_t>(count)) {
        const int keep = FMovie->currentFrameNumber();
        FQuietJump = true;
        FServerChanges.assign(static_cast<std::size_t>(count),
                              FServerSize.isEmpty() ? QRect() : QRect(QPoint(), FServerSize));
        QImage first;
        QImage before;
        for (int frame = 0; frame < count; ++frame) {
            if (!FMovie->jumpToFrame(frame)) {
                FServerChanges.clear();
                continue;
            }
            QImage composed = Composed();
            if (!FServerHas[static_cast<std::size_t>(frame)]) {
                FServer->Upload(FServerFrames, composed, QPoint(FServerSize.width() * frame, 0));
                FServerHas[static_cast<std::size_t>(frame)] = true;
            }
            if (frame == 0)
                first = composed;
            else if (!FServerChanges.empty())
                FServerChanges[static_cast<std::size_t>(frame)] = ChangedRect(before, composed);
            before = std::move(composed);
        }
        if (!FServerChanges.empty())
            FServerChanges[0] = ChangedRect(before, first);
        FMovie->jumpToFrame(keep);
        FQuietJump = false;
        FServer->Flush();
    }
    return std::find(FServerHas.begin(), FServerHas.end(), false) == FServerHas.end();
}

void TAnimatedPicture::AdvanceOnServer(qint64 now, TServerTimeline* timeline)
{
    const int count = static_cast<int>(FServerHas.size());
    const qint64 was = FDue;
    FShown = (FShown + 1) % count;
    FDue = (was > 0 && now - was < 1000 ? was : now) + FDelays[static_cast<std::size_t>(FShown) % FDelays.size()];
    const QRect frame(FServerSize.width() * FShown, 0, FServerSize.width(), FServerSize.height());
    if (timeline == nullptr) {
        FServer->Copy(FServerFrames, frame, QPoint(0, 0));
        return;
    }
    // The frames queued one after another: once the screen holds a whole frame, each next one is drawn
    // by copying where it differs from the one before it.
    QRect part(QPoint(), FServerSize);
    if (!FServerWhole && FServerChanges.size() == static_cast<std::size_t>(count))
        part = FServerChanges[static_cast<std::size_t>(FShown)];
    FServerWhole = false;
    if (!part.isEmpty())
        timeline->Copy(*FServer, FServerFrames, part.translated(frame.topLeft()), part.topLeft());
}

QRect TAnimatedPicture::ChangedRect(const QImage& from, const QImage& to)
{
    if (from.size() != to.size() || from.format() != QImage::Format_RGB32 || to.format() != QImage::Format_RGB32)
        return to.rect();
    int left = to.width();
    int right = -1;
    int top = -1;
    int bottom = -1;
    for (int y = 0; y < to.height(); ++y) {
        const auto* a = reinterpret_cast<const QRgb*>(from.constScanLine(y));
        const auto* b = reinterpret_cast<const QRgb*>(to.constScanLine(y));
        for (int x = 0; x < to.width(); ++x) {
            if (a[x] == b[x])
                continue;
            left = std::min(left, x);
            right = std::max(right, x);
            if (top < 0)
                top = y;
            bottom = y;
        }
    }
    return top < 0 ? QRect() : QRect(QPoint(left, top), QPoint(right, bottom));
}

void TAnimatedPicture::FollowShownFrame()
{
    if (FMovie->currentFrameNumber() == FShown)
        return;
    FQuietJump = true;
    FMovie->jumpToFrame(FShown);
    FQuietJump = false;
}

int TAnimatedPicture::FrameDelay(int frame)
{
    // The file's own delays: the movie's next-frame delay is what is left of it after decoding the frame.
    if (FDelays.empty()) {
        FDelays = PictureFrameDelays(FMovie->fileName());
        if (FDelays.empty())
            FDelays.push_back(100);
    }
    return FDelays[static_cast<std::size_t>(frame) % FDelays.size()];
}

QImage TAnimatedPicture::Composed() const
{
    QImage picture = FBackdrop.convertToFormat(QImage::Format_RGB32);
    const QPixmap frame = FMovie->currentPixmap();
    if (!frame.isNull()) {
        QPainter p(&picture);
        p.drawPixmap(0, (height() - frame.deviceIndependentSize().toSize().height()) / 2, frame);
    }
    return picture;
}

bool TAnimatedPicture::DrawOnServer()
{
    // Only an opaque animation: what shows through a transparent one is the window's to paint.
    if (FBackdrop.isNull() || FBackdrop.size() != size() || !FShowing || FMovie->frameCount() <= 0)
        return false;
    if (!FServerTried) {
        FServerTried = true;
        FServer = TServerPictures::For(this);
    }
    if (FServerFrames >= 0 && FServerSize != size()) {
        DropServerFrames();
        return DrawOnServer();
    }
    const int frame = FMovie->currentFrameNumber();
    if (FServer == nullptr || frame < 0 || frame >= FMovie->frameCount() || !FServer->CanDraw())
        return false;
    if (FServerFrames < 0) {
        FServerFrames = FServer->Create(QSize(width() * FMovie->frameCount(), height()));
        FServerSize = size();
        FServerHas.assign(static_cast<std::size_t>(FMovie->frameCount()), false);
    }
    if (!FServerHas[static_cast<std::size_t>(frame)]) {
        FServer->Upload(FServerFrames, Composed(), QPoint(width() * frame, 0));
        FServerHas[static_cast<std::size_t>(frame)] = true;
    }
    FServer->Copy(FServerFrames, QRect(width() * frame, 0, width(), height()), QPoint(0, 0));
    if (!FHoldFlush)
        FServer->Flush();
    return true;
}

void TAnimatedPicture::Start()
{
    FShowing = true;
    if (FRunning)
        return;
    FRunning = true;
    TAnimationClock& clock = TAnimationClock::Of();
    if (!FStarted) {
        FStarted = true;
        FDue = 0;
        Advance();
    } else {
        FDue = clock.StartMoment() + FrameDelay(FMovie->currentFrameNumber());
    }
    if (FRunning)
        clock.Add(this);
}

void TAnimatedPicture::Pause()
{
    FRunning = false;
    TAnimationClock::Of().Remove(this);
}

void TAnimatedPicture::Stop()
{
    Pause();
    FMovie->jumpToFrame(0);
    FShown = 0;
    FStarted = false;
}

void TAnimatedPicture::Clear()
{
    Pause();
    FShowing = false;
    update();
}

void TAnimatedPicture::SetBackdrop(const QImage& backdrop)
{
    FBackdrop = backdrop;
    // The frames the server holds stand on the old backdrop.
    FServerHas.assign(FServerHas.size(), false);
    FServerChanges.clear();
    setAttribute(Qt::WA_OpaquePaintEvent, !FBackdrop.isNull());
    update();
}

void TAnimatedPicture::paintEvent(QPaintEvent*)
{
    // The clock's thread, if it runs them, holds during a paint: the movie catches up with the screen.
    if (TAnimationClock::Of().Alone())
        FollowShownFrame();
    QPainter p(this);
    if (!FBackdrop.isNull())
        p.drawImage(0, 0, FBackdrop);
    if (!FShowing)
        return;
    const QPixmap frame = FMovie->currentPixmap();
    if (frame.isNull())
        return;
    // Where a label puts its movie: at the left, centred from top to bottom.
    p.drawPixmap(0, (height() - frame.deviceIndependentSize().toSize().height()) / 2, frame);
}

void TAnimatedPicture::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && OnClick) {
        event->accept();
        OnClick();
        return;
    }
    QLabel::mousePressEvent(event);
}

void TAnimatedPicture::hideEvent(QHideEvent* event)
{
    // The frames the server holds go with the menu (a round may last long); they are sent again when
    // shown again.
    DropServerFrames();
    QLabel::hideEvent(event);
}

void TAnimatedPicture::DropServerFrames()
{
    FServer.reset();
    FServerTried = false;
    FServerFrames = -1;
    FServerHas.clear();
    FServerChanges.clear();
}

void TAnimatedPicture::enterEvent(QEnterEvent* event)
{
    QLabel::enterEvent(event);
    if (OnEnter)
        OnEnter();
}

}  // namespace zandrel
