#pragma once
// The game controllers in the window: a pad's controls become the game keys the rules already know
// (pad 0 plays player 1, pad 1 player 2; in mode 1 either plays the one player), and a held control
// repeats as a held key does. The pads never make key events, so they cannot type into an edit.
//
// An idle window pays nothing for them: SDL's controller subsystem starts with the first round, the pads
// are read often only during a round with a pad plugged in, slowly while a round runs without one (to
// see a pad plugged in) or while a pad is plugged in outside a round (to see it go), and not at all
// otherwise.

#include <QObject>
#include <array>
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

#include "game/game_view.h"
#include "input/gamepads.h"

class QTimer;

namespace zandrel {

// The game key of a pad's control in a mode; None for the pause.
TGameKey GameKeyOfPad(int pad, TPadControl control, int gameMode);

// The repeat of held controls, as the keyboard repeats a held key: a first repeat after `delayMs`, then one
// every `intervalMs`; only the control pressed last on a pad repeats, and the pause never does.
class TPadRepeat {
public:
    TPadRepeat(int delayMs, int intervalMs) : FDelay(delayMs), FInterval(intervalMs) {}
    void Press(int pad, TPadControl control, std::int64_t nowMs);
    void Release(int pad, TPadControl control);
    void Clear() { FHeld = {}; }
    // The controls due again at `nowMs`, each once at most: a late look does not fire a burst.
    std::vector<std::pair<int, TPadControl>> Due(std::int64_t nowMs);
    // When the next repeat is due; -1 when nothing is held.
    std::int64_t NextDue() const;

private:
    struct THeld {
        bool Active = false;
        TPadControl Control = TPadControl::Left;
        std::int64_t Next = 0;
    };
    int FDelay;
    int FInterval;
    std::array<THeld, kPadPlaces> FHeld{};
};

class TPadDriver : public QObject {
    Q_OBJECT

public:
    static constexpr int kFastPollMs = 15;
    static constexpr int kSlowPollMs = 500;
    // The keyboard's first repeat comes after half a second on most desktops; its rate is the platform's.
    static constexpr int kRepeatDelayMs = 500;

    explicit TPadDriver(QObject* parent = nullptr);
    ~TPadDriver() override;

    // What the pads act on. OnGameKey gets the slides and drops, OnPause the Start button; both only while
    // Accepting() (the window has the input: active, no menu open).
    std::function<void(TGameKey)> OnGameKey;
    std::function<void()> OnPause;
    std::function<int()> GameMode;
    std::function<bool()> Accepting;
    // Milliseconds of a steady clock; tests set their own.
    std::function<std::int64_t()> Now;

    // A round is on the screen (from its start to the return to the menu).
    void SetRoundRunning(bool running);
    // Reads the pads and acts on them; the poll timer calls it.
    void Poll();
    // Lets go of the pads and stops reading them (the window closes).
    void Stop();

    TGamepads& Pads() { return FPads; }
    QTimer* PollTimer = nullptr;

private:
    void Act(int pad, TPadControl control);
    void Schedule();

    TGamepads FPads;
    TPadRepeat FRepeat;
    bool FRoundRunning = false;
    bool FStopped = false;
};

}  // namespace zandrel
