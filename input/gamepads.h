#pragma once
// The game controllers, through SDL's game controller interface: the first pad plugged in is pad 0
// (player 1), the second pad 1 (player 2); a pad plugged in later takes the first free place, so an
// unplugged pad never moves the other player's. What the game needs of a pad is four controls: the D-pad
// or the left stick to the left and to the right, A or down to drop, Start to pause.
//
// Plain C++ on SDL, for one thread (the program's GUI thread); nothing here knows the game or a window.
// SDL lives in a module that the first Open() loads (pads_module.h); a module that cannot be loaded fails
// the opening like SDL itself would.

#include <cstdint>
#include <string>
#include <vector>

namespace zandrel {

enum class TPadControl : std::uint8_t { Left, Right, Drop, Pause };
inline constexpr int kPadControls = 4;
inline constexpr int kPadPlaces = 2;

// A control of pad `Pad` went down or up. A pad unplugged lets go of every control it held.
struct TPadEvent {
    int Pad = 0;
    TPadControl Control = TPadControl::Left;
    bool Down = false;
    bool operator==(const TPadEvent&) const = default;
};

struct TPadsEntry;

class TGamepads {
public:
    TGamepads();
    ~TGamepads();
    TGamepads(const TGamepads&) = delete;
    TGamepads& operator=(const TGamepads&) = delete;

    // Starts SDL's game controller subsystem and takes the pads already plugged in. False when SDL
    // cannot start it; Error() says why, and Poll() then gives nothing.
    bool Open();
    // Lets go of the pads and stops the subsystem. Safe when nothing is open.
    void Close();
    bool IsOpen() const { return FOpen; }
    const std::string& Error() const { return FError; }

    // What happened since the last call: pads plugged in or out, controls pressed and released.
    std::vector<TPadEvent> Poll();

    // How many of the two places hold a pad, and whether `pad` does.
    int PadCount() const;
    bool HasPad(int pad) const;

private:
    const TPadsEntry* FModule = nullptr;  // the game controller module, loaded by the first Open()
    void* FPads = nullptr;                // this object's pads inside it
    bool FOpen = false;
    std::string FError;
};

}  // namespace zandrel
