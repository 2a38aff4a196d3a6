#include "ui/gui/server_timeline.h"

#include <QtGui/qguiapplication_platform.h>
#include <xcb/sync.h>
#include <xcb/xcb.h>
#include <QGuiApplication>
#include <cstdlib>
#include <cstring>
#include <limits>

#include "ui/gui/server_pictures.h"

namespace zandrel {

namespace {

xcb_connection_t* X(void* connection)
{
    return static_cast<xcb_connection_t*>(connection);
}

xcb_sync_int64_t SyncValue(std::int64_t value)
{
    return {static_cast<std::int32_t>(value >> 32), static_cast<std::uint32_t>(value & 0xffffffffU)};
}

std::int64_t FromSync(const xcb_sync_int64_t& value)
{
    return static_cast<std::int64_t>((static_cast<std::uint64_t>(static_cast<std::uint32_t>(value.hi)) << 32) |
                                     value.lo);
}

std::int64_t MonotonicNs(TServerTimeline::TClock::time_point t)
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(t.time_since_epoch()).count();
}

// A counter's value as `c` reads it; false when the server refused (no such counter there).
bool QueryCounter(xcb_connection_t* c, std::uint32_t counter, std::int64_t& value)
{
    xcb_sync_query_counter_reply_t* reply =
        xcb_sync_query_counter_reply(c, xcb_sync_query_counter(c, counter), nullptr);
    if (reply == nullptr)
        return false;
    value = FromSync(reply->counter_value);
    std::free(reply);
    return true;
}

// Qt's connection, while Qt still has one.
xcb_connection_t* QtConnection()
{
    if (qGuiApp == nullptr)
        return nullptr;
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 != nullptr ? x11->connection() : nullptr;
}

}  // namespace

std::int64_t ServerClockOffset(std::int64_t server, std::int64_t beforeNs, std::int64_t afterNs)
{
    // The server's clock is the monotonic clock in whole milliseconds (read while the request was on its
    // way: between `from` and `to`, or up to a tick behind with a coarse clock), its low 32 bits wrapping
    // on and the counter carrying the wraps. A server elsewhere has a clock of its own: its offset is
    // taken so that a frame is never early, at most the round trip late.
    const std::int64_t from = beforeNs / 1000000;
    const std::int64_t to = (afterNs + 999999) / 1000000;
    constexpr std::int64_t kWrap = std::int64_t{1} << 32;
    const std::int64_t d = server - to;
    const std::int64_t wraps = (d >= 0 ? d + kWrap / 2 : d - kWrap / 2 + 1) / kWrap;
    const std::int64_t rest = d - wraps * kWrap;
    return rest <= 0 && rest >= from - to - 2 ? wraps * kWrap : server - from + 1;
}

std::unique_ptr<TServerTimeline> TServerTimeline::For(const TServerPictures& pictures)
{
    if (pictures.Connection() == nullptr || pictures.WindowId() == 0)
        return nullptr;
    std::unique_ptr<TServerTimeline> timeline(new TServerTimeline);
    timeline->FQt = pictures.Connection();
    timeline->FWindow = pictures.WindowId();
    if (!timeline->Connect())
        return nullptr;
    return timeline;
}

TServerTimeline::~TServerTimeline()
{
    // Whatever is still queued would be drawn after this connection closes: the server reads on.
    if (FOwn != nullptr && FQueued && FQt != nullptr && QtConnection() == X(FQt))
        CallOff();
    Disconnect();
}

bool TServerTimeline::Connect()
{
    xcb_connection_t* own = xcb_connect(nullptr, nullptr);
    if (own == nullptr)
        return false;
    FOwn = own;
    if (xcb_connection_has_error(own) != 0)
        return false;
    const xcb_query_extension_reply_t* sync = xcb_get_extension_data(own, &xcb_sync_id);
    if (sync == nullptr || sync->present == 0)
        return false;
    xcb_sync_initialize_reply_t* version = xcb_sync_initialize_reply(
        own, xcb_sync_initialize(own, XCB_SYNC_MAJOR_VERSION, XCB_SYNC_MINOR_VERSION), nullptr);
    if (version == nullptr)
        return false;
    std::free(version);
    if (FServerTime == 0) {
        xcb_sync_list_system_counters_reply_t* counters =
            xcb_sync_list_system_counters_reply(own, xcb_sync_list_system_counters(own), nullptr);
        if (counters == nullptr)
            return false;
        // Read by hand: libxcb-sync's accessor takes the name from two bytes too far on (the entry's C
        // structure is padded where the wire's is not). Each entry: counter, 8 bytes of resolution, the
        // name's length, the name, padded to 4 bytes.
        const auto* entry = reinterpret_cast<const std::uint8_t*>(counters + 1);
        const std::uint8_t* end = entry + std::size_t{counters->length} * 4;
        for (std::uint32_t i = 0; i < counters->counters_len && entry + 14 <= end; ++i) {
            std::uint32_t counter = 0;
            std::uint16_t length = 0;
            std::memcpy(&counter, entry, 4);
            std::memcpy(&length, entry + 12, 2);
            if (entry + 14 + length > end)
                break;
            if (length == 10 && std::memcmp(entry + 14, "SERVERTIME", 10) == 0)
                FServerTime = counter;
            entry += (14 + length + 3) & ~std::size_t{3};
        }
        std::free(counters);
        if (FServerTime == 0)
            return false;
    }

    // The marks go on from where the last connection's stopped: Cancel's answers keep ascending.
    FMarked = xcb_generate_id(own);
    xcb_sync_create_counter(own, FMarked, SyncValue(FMarks));
    FGc = xcb_generate_id(own);
    // No graphics exposures: each copy would send an event back.
    const std::uint32_t noExposures = 0;
    xcb_create_gc(own, FGc, FWindow, XCB_GC_GRAPHICS_EXPOSURES, &noExposures);
    // The same server as Qt's (DISPLAY could name another): Qt's connection sees the counter just made.
    std::int64_t value = 0;
    return QueryCounter(own, FMarked, value) && QueryCounter(X(FQt), FMarked, value);
}

void TServerTimeline::Disconnect()
{
    if (FOwn != nullptr)
        xcb_disconnect(X(FOwn));
    FOwn = nullptr;
    FQueued = false;
}

bool TServerTimeline::Start()
{
    // Called off, the connection is gone with what it had queued: a new one takes the frames from now on.
    if (FOwn == nullptr && !Connect()) {
        Disconnect();
        return false;
    }
    if (xcb_connection_has_error(X(FOwn)) != 0)
        return false;
    const std::int64_t before = MonotonicNs(TClock::now());
    std::int64_t server = 0;
    if (!QueryCounter(X(FQt), FServerTime, server))
        return false;
    const std::int64_t after = MonotonicNs(TClock::now());
    FOffset = ServerClockOffset(server, before, after);
    return true;
}

std::int64_t TServerTimeline::At(TClock::time_point due)
{
    const std::int64_t ms = (MonotonicNs(due) + 999999) / 1000000 + FOffset;
    constexpr std::int64_t kNever = std::numeric_limits<std::int64_t>::max();
    // One condition: each further one is a trigger more for the server to make and undo at every frame.
    xcb_sync_waitcondition_t wait = {};
    wait.trigger = {FServerTime, XCB_SYNC_VALUETYPE_ABSOLUTE, SyncValue(ms), XCB_SYNC_TESTTYPE_POSITIVE_COMPARISON};
    wait.event_threshold = SyncValue(kNever);
    xcb_sync_await(X(FOwn), 1, &wait);
    xcb_sync_set_counter(X(FOwn), FMarked, SyncValue(++FMarks));
    FQueued = true;
    return FMarks;
}

void TServerTimeline::Copy(const TServerPictures& pictures, int index, const QRect& source, QPoint to)
{
    TServerPictures::TCopyArea area;
    if (!pictures.CopyArea(index, source, to, area))
        return;
    xcb_copy_area(X(FOwn), area.Pixmap, area.Window, FGc, static_cast<std::int16_t>(area.From.x()),
                  static_cast<std::int16_t>(area.From.y()), static_cast<std::int16_t>(area.To.x()),
                  static_cast<std::int16_t>(area.To.y()), static_cast<std::uint16_t>(area.To.width()),
                  static_cast<std::uint16_t>(area.To.height()));
}

void TServerTimeline::Flush()
{
    xcb_flush(X(FOwn));
    while (xcb_generic_event_t* event = xcb_poll_for_event(X(FOwn)))
        std::free(event);
}

std::int64_t TServerTimeline::Cancel()
{
    if (!FQueued)
        return FMarks;
    return CallOff();
}

std::int64_t TServerTimeline::CallOff()
{
    xcb_connection_t* qt = X(FQt);
    std::int64_t last = FMarks;
    if (xcb_connection_has_error(X(FOwn)) == 0) {
        // Through Qt's connection, in order with whatever Qt draws next: the server, grabbed, runs nothing
        // of this timeline's between reading the last mark let through and closing its connection, which
        // drops every request still queued there.
        xcb_grab_server(qt);
        const xcb_sync_query_counter_cookie_t marked = xcb_sync_query_counter(qt, FMarked);
        xcb_kill_client(qt, FGc);
        xcb_ungrab_server(qt);
        if (xcb_sync_query_counter_reply_t* reply = xcb_sync_query_counter_reply(qt, marked, nullptr)) {
            last = FromSync(reply->counter_value);
            std::free(reply);
        }
    }
    Disconnect();
    return last;
}

}  // namespace zandrel
