#pragma once
// A game controller made by SDL itself (a virtual joystick with the standard controller layout), so the
// tests press buttons and push sticks without hardware. Needs SDL's joystick subsystem running (a
// TGamepads that is open). The state changes reach the pads at their next Poll().

#include <SDL.h>

namespace zandrel::test {

class VirtualPad {
public:
    VirtualPad()
    {
        const int device = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                                     SDL_CONTROLLER_BUTTON_MAX, 0);
        FJoystick = device >= 0 ? SDL_JoystickOpen(device) : nullptr;
        FId = FJoystick != nullptr ? SDL_JoystickInstanceID(FJoystick) : -1;
    }
    ~VirtualPad() { Unplug(); }
    VirtualPad(const VirtualPad&) = delete;
    VirtualPad& operator=(const VirtualPad&) = delete;

    bool Plugged() const { return FJoystick != nullptr; }
    void Button(SDL_GameControllerButton button, bool down)
    {
        SDL_JoystickSetVirtualButton(FJoystick, button, down ? SDL_PRESSED : SDL_RELEASED);
    }
    void Axis(SDL_GameControllerAxis axis, int value)
    {
        SDL_JoystickSetVirtualAxis(FJoystick, axis, static_cast<Sint16>(value));
    }
    void Unplug()
    {
        if (FJoystick == nullptr)
            return;
        for (int i = 0; i < SDL_NumJoysticks(); ++i)
            if (SDL_JoystickGetDeviceInstanceID(i) == FId)
                SDL_JoystickDetachVirtual(i);
        SDL_JoystickClose(FJoystick);
        FJoystick = nullptr;
    }

private:
    SDL_Joystick* FJoystick = nullptr;
    SDL_JoystickID FId = -1;
};

}  // namespace zandrel::test
