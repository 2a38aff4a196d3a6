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
    xcb_connection_t* own = xcb_connect(nullptr, nullptr);
    if (own == nullptr)
        return nullptr;
    std::unique_ptr<TServerTimeline> timeline(new TServerTimeline);
    timeline->FOwn = own;
    if (xcb_connection_has_error(own) != 0)
        return nullptr;
    const xcb_query_extension_reply_t* sync = xcb_get_extension_data(own, &xcb_sync_id);
    if (sync == nullptr || sync->present == 0)
        return nullptr;
    xcb_sync_initialize_reply_t* version = xcb_sync_initialize_reply(
        own, xcb_sync_initialize(own, XCB_SYNC_MAJOR_VERSION, XCB_SYNC_MINOR_VERSION), nullptr);
    if (version == nullptr)
        return nullptr;
    std::free(version);
    xcb_sync_list_system_counters_reply_t* counters =
        xcb_sync_list_system_counters_reply(own, xcb_sync_list_system_counters(own), nullptr);
    if (counters == nullptr)
        return nullptr;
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
            timeline->FServerTime = counter;
        entry += (14 + length + 3) & ~std::size_t{3};
    }
    std::free(counters);
    if (timeline->FServerTime == 0)
        return nullptr;

    timeline->FWindow = pictures.WindowId();
    timeline->FCalledOff = xcb_generate_id(own);
    xcb_sync_create_counter(own, timeline->FCalledOff, SyncValue(0));
    timeline->FMarked = xcb_generate_id(own);
    xcb_sync_create_counter(own, timeline->FMarked, SyncValue(0));
    timeline->FGc = xcb_generate_id(own);
    // No graphics exposures: each copy would send an event back.
    const std::uint32_t noExposures = 0;
    xcb_create_gc(own, timeline->FGc, timeline->FWindow, XCB_GC_GRAPHICS_EXPOSURES, &noExposures);
    // The same server as Qt's (DISPLAY could name another): Qt's connection sees the counter just made.
    std::int64_t value = 0;
    if (!QueryCounter(own, timeline->FCalledOff, value) ||
        !QueryCounter(X(pictures.Connection()), timeline->FCalledOff, value))
        return nullptr;
    timeline->FQt = pictures.Connection();
    return timeline;
}

TServerTimeline::~TServerTimeline()
{
    if (FOwn == nullptr)
        return;
    // Whatever is still queued would be drawn after this connection closes: the server reads on.
    if (FQueued && FQt != nullptr && QtConnection() == X(FQt))
        CallOff();
    xcb_disconnect(X(FOwn));
}

bool TServerTimeline::Start()
{
    if (xcb_connection_has_error(X(FOwn)) != 0)
        return false;
    const std::int64_t before = MonotonicNs(TClock::now());
    std::int64_t server = 0;
    if (!QueryCounter(X(FQt), FServerTime, server))
        return false;
    const std::int64_t after = MonotonicNs(TClock::now());
    FOffset = ServerClockOffset(server, before, after);
    // Called off before, the copies drew nothing since.
    const std::uint32_t none = XCB_NONE;
    xcb_change_gc(X(FOwn), FGc, XCB_GC_CLIP_MASK, &none);
    return true;
}

std::int64_t TServerTimeline::At(TClock::time_point due)
{
    const std::int64_t ms = (MonotonicNs(due) + 999999) / 1000000 + FOffset;
    constexpr std::int64_t kNever = std::numeric_limits<std::int64_t>::max();
    xcb_sync_waitcondition_t waits[2] = {};
    waits[0].trigger = {FServerTime, XCB_SYNC_VALUETYPE_ABSOLUTE, SyncValue(ms), XCB_SYNC_TESTTYPE_POSITIVE_COMPARISON};
    waits[0].event_threshold = SyncValue(kNever);
    waits[1].trigger = {FCalledOff, XCB_SYNC_VALUETYPE_ABSOLUTE, SyncValue(FCancels + 1),
                        XCB_SYNC_TESTTYPE_POSITIVE_COMPARISON};
    waits[1].event_threshold = SyncValue(kNever);
    xcb_sync_await(X(FOwn), 2, waits);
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
    FQueued = false;
    xcb_connection_t* qt = X(FQt);
    // One request after another with nothing of this connection's between: the copies let through after
    // the clip draw nothing, those before it are counted.
    xcb_grab_server(qt);
    xcb_set_clip_rectangles(qt, XCB_CLIP_ORDERING_UNSORTED, FGc, 0, 0, 0, nullptr);
    xcb_sync_change_counter(qt, FCalledOff, SyncValue(1));
    const xcb_sync_query_counter_cookie_t marked = xcb_sync_query_counter(qt, FMarked);
    xcb_ungrab_server(qt);
    ++FCancels;
    xcb_sync_query_counter_reply_t* reply = xcb_sync_query_counter_reply(qt, marked, nullptr);
    if (reply == nullptr)
        return FMarks;
    const std::int64_t last = FromSync(reply->counter_value);
    std::free(reply);
    return last;
}

}  // namespace zandrel
