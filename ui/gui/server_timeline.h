#pragma once
// Frames the X server shows by itself, each at its own moment: copies queued a few seconds ahead behind
// waits on the server's clock (the SYNC extension's SERVERTIME counter), on an X connection of their own.
//
// A frame sent when it is due costs a wake of the sending thread and of the server, which reads the
// request off the socket. Queued ahead, a frame wakes nothing of the program, and the server only its
// own timer: the waits hold the connection's later requests until their moment.
//
// What was queued and is not drawn yet is called off through Qt's connection (Cancel): in order with
// whatever Qt draws afterwards there, so that nothing queued lands over a paint. The copies that a wait
// lets through mark a counter first, which tells Cancel the last of them the server may have drawn.

#include <QPoint>
#include <QRect>
#include <chrono>
#include <cstdint>
#include <memory>

namespace zandrel {

class TServerPictures;

// What to add to a moment of the monotonic clock, in whole milliseconds, for the X server's clock: `server`
// is its clock as read by a request sent at `beforeNs` and answered by `afterNs` (monotonic).
std::int64_t ServerClockOffset(std::int64_t server, std::int64_t beforeNs, std::int64_t afterNs);

class TServerTimeline {
public:
    using TClock = std::chrono::steady_clock;

    // None unless the pictures' X server has the SYNC extension with its clock and a second connection to
    // it opens (the DISPLAY Qt uses): the caller sends each frame when it is due, as before.
    static std::unique_ptr<TServerTimeline> For(const TServerPictures& pictures);
    // Calls off what is queued (through Qt's connection, while it is there) and closes the connection.
    ~TServerTimeline();

    // Before queueing after a Cancel or at first: everything Qt's connection sent so far (the pictures)
    // comes before the queued copies, and the server's clock is read (a round trip). False when the
    // server cannot run the frames (the connection broke).
    bool Start();
    // The copies queued next wait for `due`, never shown before it (the server's clock counts whole
    // milliseconds). Returns the mark of this moment: Cancel's answer counts in these marks, ascending.
    std::int64_t At(TClock::time_point due);
    // Queues what `pictures.Copy` would draw now.
    void Copy(const TServerPictures& pictures, int index, const QRect& source, QPoint to);
    // Sends what is queued; also reads away whatever the server said on this connection (nothing but
    // errors, should the window have gone before a Cancel).
    void Flush();
    // On the widget's thread while nobody queues: the copies queued and not drawn by now will draw
    // nothing. Returns the mark of the last moment the server may have drawn (a round trip).
    std::int64_t Cancel();

private:
    TServerTimeline() = default;
    std::int64_t CallOff();

    void* FOwn = nullptr;  // xcb_connection_t: this timeline's
    void* FQt = nullptr;   // xcb_connection_t: Qt's
    std::uint32_t FWindow = 0;
    std::uint32_t FGc = 0;
    std::uint32_t FServerTime = 0;  // the server's clock
    std::uint32_t FCalledOff = 0;   // counter: how many times the queue was called off
    std::uint32_t FMarked = 0;      // counter: the mark of the last moment let through
    std::int64_t FCancels = 0;
    std::int64_t FMarks = 0;
    std::int64_t FOffset = 0;  // the server's clock less ours, in milliseconds
    bool FQueued = false;
};

}  // namespace zandrel
