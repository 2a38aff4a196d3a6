#pragma once
// Moves an animation on a thread of its own while the X server draws it (TServerPictures): a frame there
// is a few copy requests, and sent from this thread it wakes nothing else of the program. Through Qt's
// event loop each frame woke the window's thread, ran its dispatcher and timers and polled twice; this
// thread sleeps until the frame is due, sends it and sleeps again.
//
// The widget's thread keeps everything that changes what the widget shows or what covers it: the ticker
// holds (no frame is being drawn once Hold returns) whenever the widget is painted through Qt, and on
// any show, hide, move, resize or restacking of a widget in its window and any expose of the window;
// afterwards it asks its owner, on the widget's thread, whether it may go on.

#include <QObject>
#include <QPointer>
#include <QWidget>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>

namespace zandrel {

class TServerTicker : public QObject {
public:
    using TClock = std::chrono::steady_clock;

    // `frame` draws one frame on the ticker's thread and returns when the next is due (TClock's
    // time_point::max(): none). `mayRun` is asked on the widget's thread, after something changed,
    // whether the frames may go on (the owner's pictures can still be drawn straight onto the window);
    // when it says no, the ticker stays held and `stopped` is called, for the owner to animate through
    // Qt again. The owner's state that `frame` changes may be read and changed on the widget's thread
    // only while the ticker is held. `held`, if any, is called on the widget's thread each time the frames
    // stop (a hold or a pause while they ran), once the thread draws no more: for frames the owner had
    // the server queue ahead.
    TServerTicker(QWidget* widget, std::function<TClock::time_point()> frame, std::function<bool()> mayRun,
                  std::function<void()> stopped, std::function<void()> held = {});
    ~TServerTicker() override;

    // Runs the frames, the first at `due`.
    void Run(TClock::time_point due);
    // Holds the frames until the next Run; returns once no frame is being drawn.
    void Hold();
    // Holds them, and runs them again once the widget's thread is back in its event loop, if the owner
    // says they may: for a paint through Qt, which hands its pixels to the server after the paint event.
    void Pause();
    // Whether the frames run (or will once a pause has passed).
    bool Running() const { return FWanted; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Loop();
    void Resume();
    void Stop();
    void SetFilter(bool on);

    QPointer<QWidget> FWidget;
    std::function<TClock::time_point()> FFrame;
    std::function<bool()> FMayRun;
    std::function<void()> FStopped;
    std::function<void()> FHeld;
    bool FWanted = false;  // widget's thread only
    bool FResumePosted = false;
    bool FFiltering = false;

    std::mutex FMutex;                     // held by the thread while it draws a frame
    std::atomic<std::uint32_t> FWakes{0};  // a futex: counts the wakes of the thread's sleep
    bool FRun = false;
    bool FQuit = false;
    TClock::time_point FDue;
    std::thread FThread;
};

}  // namespace zandrel
