#pragma once
// Inside the audio module: what the mixer (mixer.cpp) and the tune (music.cpp) share. The mixer owns the
// device and mixes every buffer on SDL's audio thread; the tune is written first into each buffer, the
// effect and the clicks are added over it.
#include <SDL.h>

namespace zandrel::output {

// The open device, 0 while the output is closed or resting.
SDL_AudioDeviceID Device();

// Holds the mixing (SDL's device lock, which the audio thread holds while it mixes) for its lifetime, so
// what the mixing reads can change; a no-op while no device is open.
class TMixingHeld {
public:
    TMixingHeld() : FDevice(Device())
    {
        if (FDevice != 0)
            SDL_LockAudioDevice(FDevice);
    }
    ~TMixingHeld()
    {
        if (FDevice != 0)
            SDL_UnlockAudioDevice(FDevice);
    }
    TMixingHeld(const TMixingHeld&) = delete;
    TMixingHeld& operator=(const TMixingHeld&) = delete;

private:
    SDL_AudioDeviceID FDevice;
};

// Writes the tune's next `len` bytes over the (silent) buffer; called by the mixing, device lock held.
void MixTune(Uint8* stream, int len);
// Whether a tune is still to be heard; device lock held or no device open.
bool TuneSounding();

}  // namespace zandrel::output
