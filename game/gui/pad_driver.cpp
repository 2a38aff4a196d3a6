/*
 * Turns game-controller input into game keys and pause requests, and repeats a held control as a
 * held key repeats. TPadRepeat keeps, for each pad place, the one control being held and when it
 * is next due. TPadDriver::Poll reads events from TGamepads and feeds presses and releases into
 * that repeat state. It acts on each press at once and on each due repeat, then Schedule sets the
 * poll timer from whether a round runs and whether any pad is present. The pads are opened only by
 * SetRoundRunning(true), and Stop closes them for good.
 */
#include "game/gui/pad_driver.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QStyleHints>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <memory>

namespace zandrel {

TGameKey GameKeyOfPad(int pad, TPadControl control, int gameMode)
{
    // Only pad 1 outside mode 1 plays player 2; every other case plays player 1. For example, pad
    // 1's Drop gives Drop2 in mode 2 but Drop1 in mode 1.
    const bool second = pad == 1 && gameMode != 1;
    switch (control) {
    case TPadControl::Left: return second ? TGameKey::Left2 : TGameKey::Left1;
    case TPadControl::Right: return second ? TGameKey::Right2 : TGameKey::Right1;
    case TPadControl::Drop: return second ? TGameKey::Drop2 : TGameKey::Drop1;
    // The pause has no game key; Act handles it before it gets here.
    case TPadControl::Pause: break;
    }
    return TGameKey::None;
}

void TPadRepeat::Press(int pad, TPadControl control, std::int64_t nowMs)
{
    // An out-of-range pad is ignored, which also keeps the FHeld index in bounds.
    if (pad < 0 || pad >= kPadPlaces)
        return;
    if (control == TPadControl::Pause)
        return;
    // A new press replaces whatever this pad held, so only the latest control repeats. Its first
    // repeat comes after the delay, e.g. a press at 1000 with a 500 ms delay is due at 1500.
    FHeld[pad] = THeld{true, control, nowMs + FDelay};
}

void TPadRepeat::Release(int pad, TPadControl control)
{
    // Releasing a control other than the held one leaves the newer hold alone: press Left, press
    // Right, release Left, and Right keeps repeating.
    if (pad >= 0 && pad < kPadPlaces && FHeld[pad].Active && FHeld[pad].Control == control)
        FHeld[pad].Active = false;
}

std::vector<std::pair<int, TPadControl>> TPadRepeat::Due(std::int64_t nowMs)
{
    std::vector<std::pair<int, TPadControl>> due;
    for (int pad = 0; pad < kPadPlaces; ++pad) {
        THeld& h = FHeld[pad];
        if (!h.Active || nowMs < h.Next)
            continue;
        due.emplace_back(pad, h.Control);
        // The next repeat moves one interval on. If a late poll left that still in the past, it
        // restarts from now. E.g. Next 1500, interval 33, polled at 1600: this fires once, 1533 <=
        // 1600, so Next becomes 1633.
        h.Next += FInterval;
        if (h.Next <= nowMs)
            h.Next = nowMs + FInterval;
    }
    return due;
}

std::int64_t TPadRepeat::NextDue() const
{
    std::int64_t next = -1;
    for (const THeld& h : FHeld)
        if (h.Active && (next < 0 || h.Next < next))
            next = h.Next;
    return next;
}

namespace {

int RepeatIntervalMs()
{
    // The hint is repeats per second, so 30 gives 1000 / 30 = 33 ms. max keeps rates above 1000 at
    // 1 ms, and a rate of 0 or less falls back to 33 ms.
    const int rate = QGuiApplication::styleHints()->keyboardAutoRepeatRate();
    return rate > 0 ? std::max(1, 1000 / rate) : 33;
}

}  // namespace

TPadDriver::TPadDriver(QObject* parent) : QObject(parent), FRepeat(kRepeatDelayMs, RepeatIntervalMs())
{
    PollTimer = new QTimer(this);
    connect(PollTimer, &QTimer::timeout, this, &TPadDriver::Poll);
    // The lambda shares ownership of the clock, so it lives as long as Now does.
    auto clock = std::make_shared<QElapsedTimer>();
    clock->start();
    Now = [clock] { return clock->elapsed(); };
}

TPadDriver::~TPadDriver() = default;

void TPadDriver::SetRoundRunning(bool running)
{
    FRoundRunning = running;
    // Dropping every hold at a round's edge keeps a control held across it from firing into the
    // next state.
    FRepeat.Clear();
    // The pads are opened only for a running round, only once, and never after Stop. If opening
    // fails, it is logged and the round goes on without pads.
    if (running && !FPads.IsOpen() && !FStopped && !FPads.Open())
        std::fprintf(stderr, "zandrel: no game controllers: %s\n", FPads.Error().c_str());
    // Poll reschedules itself at its end; outside a round only the timer needs adjusting.
    if (running)
        Poll();
    else
        Schedule();
}

void TPadDriver::Stop()
{
    FStopped = true;
    PollTimer->stop();
    FRepeat.Clear();
    FPads.Close();
}

void TPadDriver::Act(int pad, TPadControl control)
{
    // Input is dropped outside a round or while Accepting refuses; an unset Accepting accepts
    // everything. Repeats pass through here too, so they are dropped the same way.
    if (!FRoundRunning || (Accepting && !Accepting()))
        return;
    if (control == TPadControl::Pause) {
        if (OnPause)
            OnPause();
        return;
    }
    // An unset GameMode counts as mode 1.
    const TGameKey key = GameKeyOfPad(pad, control, GameMode ? GameMode() : 1);
    if (OnGameKey)
        OnGameKey(key);
}

void TPadDriver::Poll()
{
    // With no pads open, it neither acts nor touches the timer.
    if (!FPads.IsOpen())
        return;
    const std::int64_t now = Now();
    for (const TPadEvent& e : FPads.Poll()) {
        // The hold is recorded before acting, so the first action comes with the press and repeats
        // follow after the delay.
        if (!e.Down) {
            FRepeat.Release(e.Pad, e.Control);
            continue;
        }
        FRepeat.Press(e.Pad, e.Control, now);
        Act(e.Pad, e.Control);
    }
    // Due runs after the batch, so a press from this batch is not yet due: its Next is now plus
    // the delay.
    for (const auto& [pad, control] : FRepeat.Due(now))
        Act(pad, control);
    Schedule();
}

void TPadDriver::Schedule()
{
    // 15 ms in a round with a pad, 500 ms in a round without one or outside a round with one, and
    // otherwise the timer stops.
    int interval = 0;
    if (FPads.IsOpen()) {
        const bool pads = FPads.PadCount() > 0;
        if (FRoundRunning)
            interval = pads ? kFastPollMs : kSlowPollMs;
        else if (pads)
            interval = kSlowPollMs;
    }
    if (interval == 0) {
        PollTimer->stop();
        return;
    }
    // start() on a running timer restarts its countdown, so it is called only when the interval
    // changes.
    if (!PollTimer->isActive() || PollTimer->interval() != interval)
        PollTimer->start(interval);
}

}  // namespace zandrel
