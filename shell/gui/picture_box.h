#pragma once
// Small picture controls of the main window: a still picture (the icons and the caption picture) and an
// animated one (the GIF animations of the menu).

#include <QImage>
#include <QLabel>
#include <QWidget>
#include <functional>
#include <memory>
#include <vector>

class QMovie;

namespace zandrel {

class TServerPictures;
class TServerTimeline;
class TAnimationClock;

// A picture drawn at (0, 0) over whatever the parent shows; a click calls OnClick.
class TPictureBox : public QWidget {
    Q_OBJECT
public:
    explicit TPictureBox(QWidget* parent = nullptr);
    void SetPicture(const QImage& picture);
    const QImage& Picture() const { return FPicture; }
    std::function<void()> OnClick;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    QImage FPicture;
};

// An animated GIF. Hover animations stop themselves on chosen frames (see TMainMenuScreen). Given the
// picture behind it, it paints each frame over that on its own, without the window painting the
// background and the widgets beneath it first. The movie only decodes: one clock for all the animations
// moves them on, each frame shown for its own delay, so that frames due together cost one wake.
class TAnimatedPicture : public QLabel {
    Q_OBJECT
public:
    // `resourceName` names the GIF among the resources.
    TAnimatedPicture(const QString& resourceName, QWidget* parent = nullptr);
    ~TAnimatedPicture() override;
    QMovie* Movie() const { return FMovie; }
    // Runs the animation: the first start moves to the next frame at once (as a movie's start does), a
    // later one after the present frame's delay.
    void Start();
    // Holds the present frame.
    void Pause();
    bool Running() const { return FRunning; }
    // Holds it, and the next start begins from the first frame.
    void Stop();
    // Stops the animation and shows no frame any more (the backdrop alone, or whatever lies behind).
    void Clear();
    // The picture behind the animation, as large as the widget; none: the parent's shows through.
    void SetBackdrop(const QImage& backdrop);
    // Nothing watches its frames (no handler of the movie's frame changes): while it stands in the X
    // server whole, it may move on there from a thread of the clock's own, the movie catching up only when
    // the widget is painted through Qt.
    void SetRunsFree(bool free) { FRunsFree = free; }
    std::function<void()> OnClick;
    std::function<void()> OnEnter;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    friend class TAnimationClock;
    // Shows the next frame; the server's copy is sent with the clock's other frames.
    void Advance();
    // Whether the clock's thread may move it: it runs freely and every frame is in the server (they are
    // sent now if not); window's thread.
    bool ReadyToRunAlone();
    // Shows the next frame by the server's copy alone, sent now or queued on `timeline` for `now`; on the
    // clock's thread.
    void AdvanceOnServer(qint64 now, TServerTimeline* timeline = nullptr);
    // The bounding rectangle of the pixels that differ between two pictures of one size (RGB32).
    static QRect ChangedRect(const QImage& from, const QImage& to);
    // The movie moves to the frame on the screen.
    void FollowShownFrame();
    // How long `frame` shows, in milliseconds.
    int FrameDelay(int frame);

    // The movie's present frame over the backdrop, as the paint event draws it.
    QImage Composed() const;
    // Has the X server show the present frame, keeping each frame it was sent; false when it cannot.
    bool DrawOnServer();
    TServerPictures* Server() const { return FServer.get(); }
    // Lets the X server free the frames it holds; they are sent again when next drawn there.
    void DropServerFrames();

    QMovie* FMovie = nullptr;
    QImage FBackdrop;
    bool FShowing = true;
    bool FRunning = false;
    bool FStarted = false;
    // When the present frame's delay ends, on the clock's time.
    qint64 FDue = 0;
    // The frame on the screen (the movie's may lag behind it while the clock's thread moves it).
    int FShown = 0;
    bool FRunsFree = false;
    // The movie moves for a reason other than showing the frame.
    bool FQuietJump = false;
    std::vector<int> FDelays;
    // Within a clock's tick: the frame's copy waits for the tick's single hand-over.
    bool FHoldFlush = false;
    // The frames side by side in the X server, each over the backdrop, sent when first shown.
    std::unique_ptr<TServerPictures> FServer;
    bool FServerTried = false;
    int FServerFrames = -1;
    QSize FServerSize;
    std::vector<bool> FServerHas;
    // Per frame, where it differs from the frame before it (the last for the first); empty until known.
    std::vector<QRect> FServerChanges;
    // The next frame queued on the server's timeline is drawn whole.
    bool FServerWhole = true;
};

}  // namespace zandrel
