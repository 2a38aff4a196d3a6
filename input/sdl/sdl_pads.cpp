/*
 * TSdlPads keeps two places, one per player, each holding a pad's raw button and stick state plus
 * the four controls last reported for it. Poll drains SDL's controller events, records them in
 * that raw state, and Update turns the raw state into press and release events by comparing it
 * with what was reported before. TakeFreePads fills empty places on Open and whenever a device is
 * added or removed. Open must succeed before Poll reports anything. ZandrelPads exposes these
 * methods to the program through the module's table.
 */
#include "input/sdl/sdl_pads.h"

#include <SDL.h>

#include <array>
#include <cstdlib>
#include <new>

namespace zandrel {

namespace {

// The left stick counts as a pressed direction past half way, and lets go only below a smaller
// deflection, so a stick held near the line does not chatter. Down asks for a firmer push: a drop cannot
// be taken back, and a stick pushed sideways often strays a little downwards.
constexpr int kSidePress = 16384;
constexpr int kSideRelease = 12000;
constexpr int kDownPress = 24576;
constexpr int kDownRelease = 16384;

// With held false, 13000 does not pass 16384, so the control stays up; with held true, 13000 is
// above 12000, so it stays down.
bool Crossed(bool held, int value, int press, int release)
{
    return held ? value > release : value > press;
}

}  // namespace

struct TSdlPads::TPad {
    SDL_GameController* Controller = nullptr;
    // Id is -1 while the place is empty. Held is kept in TPadControl order.
    SDL_JoystickID Id = -1;
    bool DpadLeft = false, DpadRight = false, DpadDown = false, A = false, Start = false;
    int StickX = 0, StickY = 0;
    bool StickLeft = false, StickRight = false, StickDown = false;
    std::array<bool, kPadControls> Held{};
};

TSdlPads::~TSdlPads()
{
    Close();
}

bool TSdlPads::Open()
{
    if (FOpen)
        return true;
    // On failure FOpen stays false, so Close does nothing and Poll returns no events.
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
        FError = SDL_GetError();
        return false;
    }
    FOpen = true;
    FError.clear();
    // Both places start empty, then pads already plugged in take them in device order.
    FPads.assign(kPadPlaces, TPad{});
    TakeFreePads();
    return true;
}

void TSdlPads::Close()
{
    if (!FOpen)
        return;
    // Every controller is closed before its subsystem is quit.
    for (TPad& pad : FPads)
        if (pad.Controller != nullptr)
            SDL_GameControllerClose(pad.Controller);
    FPads.clear();
    SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    FOpen = false;
}

int TSdlPads::PadCount() const
{
    int n = 0;
    for (const TPad& pad : FPads)
        n += pad.Controller != nullptr ? 1 : 0;
    return n;
}

bool TSdlPads::HasPad(int pad) const
{
    return pad >= 0 && pad < static_cast<int>(FPads.size()) && FPads[pad].Controller != nullptr;
}

void TSdlPads::TakeFreePads()
{
    const int devices = SDL_NumJoysticks();
    for (int device = 0; device < devices; ++device) {
        if (!SDL_IsGameController(device))
            continue;
        const SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(device);
        // Skips a device whose instance id a place already holds. A new device goes to the first
        // empty place; when both places are full it is not opened. When opening fails, the place
        // stays empty with Id -1.
        bool taken = false;
        for (const TPad& pad : FPads)
            taken = taken || (pad.Controller != nullptr && pad.Id == id);
        if (taken)
            continue;
        for (TPad& pad : FPads) {
            if (pad.Controller != nullptr)
                continue;
            pad = TPad{};
            pad.Controller = SDL_GameControllerOpen(device);
            pad.Id = pad.Controller != nullptr ? id : -1;
            break;
        }
    }
}

void TSdlPads::ReleasePad(int index, std::vector<TPadEvent>& events)
{
    TPad& pad = FPads[index];
    // Reports a release for each control still held before the place is reset, so the game never
    // keeps a control pressed on an unplugged pad.
    for (int c = 0; c < kPadControls; ++c)
        if (pad.Held[c])
            events.push_back({index, static_cast<TPadControl>(c), false});
    if (pad.Controller != nullptr)
        SDL_GameControllerClose(pad.Controller);
    pad = TPad{};
}

void TSdlPads::Update(int index, std::vector<TPadEvent>& events)
{
    TPad& pad = FPads[index];
    // X is negated so that a push to the left is positive. StickX -20000 gives 20000, which is
    // above 16384, so StickLeft turns on.
    pad.StickLeft = Crossed(pad.StickLeft, -pad.StickX, kSidePress, kSideRelease);
    pad.StickRight = Crossed(pad.StickRight, pad.StickX, kSidePress, kSideRelease);
    pad.StickDown = Crossed(pad.StickDown, pad.StickY, kDownPress, kDownRelease);
    // Drop comes from A, D-pad down or stick down. An event is pushed only for a control whose
    // combined state changed.
    const std::array<bool, kPadControls> held = {
        pad.DpadLeft || pad.StickLeft,
        pad.DpadRight || pad.StickRight,
        pad.A || pad.DpadDown || pad.StickDown,
        pad.Start,
    };
    for (int c = 0; c < kPadControls; ++c) {
        if (held[c] != pad.Held[c])
            events.push_back({index, static_cast<TPadControl>(c), held[c]});
    }
    pad.Held = held;
}

std::vector<TPadEvent> TSdlPads::Poll()
{
    std::vector<TPadEvent> events;
    if (!FOpen)
        return events;
    // SDL_PeepEvents reads only the queue, so the queue is filled first.
    SDL_PumpEvents();
    // Maps an instance id to its place, or -1 for a controller that holds no place, such as a
    // third pad.
    const auto placeOf = [this](SDL_JoystickID id) {
        for (int i = 0; i < static_cast<int>(FPads.size()); ++i)
            if (FPads[i].Controller != nullptr && FPads[i].Id == id)
                return i;
        return -1;
    };
    SDL_Event batch[32];
    int count;
    // Takes only the controller event types, 32 at a time, and leaves every other event type in
    // the queue.
    while ((count = SDL_PeepEvents(batch, 32, SDL_GETEVENT, SDL_CONTROLLERAXISMOTION, SDL_CONTROLLERDEVICEREMAPPED)) >
           0) {
        for (int k = 0; k < count; ++k) {
            const SDL_Event& e = batch[k];
            switch (e.type) {
            case SDL_CONTROLLERDEVICEADDED: TakeFreePads(); break;
            case SDL_CONTROLLERDEVICEREMOVED:
                if (const int i = placeOf(e.cdevice.which); i >= 0) {
                    ReleasePad(i, events);
                    // The freed place can go straight to a pad that was waiting without one.
                    TakeFreePads();
                }
                break;
            case SDL_CONTROLLERBUTTONDOWN:
            case SDL_CONTROLLERBUTTONUP:
                if (const int i = placeOf(e.cbutton.which); i >= 0) {
                    const bool down = e.cbutton.state == SDL_PRESSED;
                    TPad& pad = FPads[i];
                    switch (e.cbutton.button) {
                    case SDL_CONTROLLER_BUTTON_DPAD_LEFT: pad.DpadLeft = down; break;
                    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: pad.DpadRight = down; break;
                    case SDL_CONTROLLER_BUTTON_DPAD_DOWN: pad.DpadDown = down; break;
                    case SDL_CONTROLLER_BUTTON_A: pad.A = down; break;
                    case SDL_CONTROLLER_BUTTON_START: pad.Start = down; break;
                    default: break;
                    }
                    // Called for buttons that are ignored too; with nothing changed, no event
                    // results.
                    Update(i, events);
                }
                break;
            case SDL_CONTROLLERAXISMOTION:
                if (const int i = placeOf(e.caxis.which); i >= 0) {
                    if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX)
                        FPads[i].StickX = e.caxis.value;
                    else if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTY)
                        FPads[i].StickY = e.caxis.value;
                    Update(i, events);
                }
                break;
            default: break;
            }
        }
    }
    // The joystick events beneath the controller events are not read by anyone; they must not pile up.
    SDL_FlushEvents(SDL_JOYAXISMOTION, SDL_JOYBATTERYUPDATED);
    return events;
}

}  // namespace zandrel

extern "C" __attribute__((visibility("default"))) const zandrel::TPadsEntry* ZandrelPads()
{
    using zandrel::TSdlPads;
    // Each entry casts the opaque handle back to TSdlPads. New uses nothrow, so a failed
    // allocation returns null.
    static const zandrel::TPadsEntry entry{
        zandrel::kPadsAbi,
        []() -> void* { return new (std::nothrow) TSdlPads; },
        [](void* pads) { delete static_cast<TSdlPads*>(pads); },
        [](void* pads, std::string* error) {
            auto* p = static_cast<TSdlPads*>(pads);
            // The error string is copied back on every call, whether or not the opening succeeded.
            const bool open = p->Open();
            *error = p->Error();
            return open;
        },
        [](void* pads) { static_cast<TSdlPads*>(pads)->Close(); },
        [](void* pads, std::vector<zandrel::TPadEvent>* events) { *events = static_cast<TSdlPads*>(pads)->Poll(); },
        [](const void* pads) { return static_cast<const TSdlPads*>(pads)->PadCount(); },
        [](const void* pads, int pad) { return static_cast<const TSdlPads*>(pads)->HasPad(pad); },
    };
    return &entry;
}
