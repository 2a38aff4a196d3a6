#pragma once
// The game controllers on SDL, as the module (zandrel-pads.so) holds them; the program reaches them
// through TGamepads (input/gamepads.h), which documents what they do.

#include <string>
#include <vector>

#include "input/gamepads.h"
#include "input/pads_module.h"

namespace zandrel {

class TSdlPads {
public:
    TSdlPads() = default;
    ~TSdlPads();
    TSdlPads(const TSdlPads&) = delete;
    TSdlPads& operator=(const TSdlPads&) = delete;

    bool Open();
    void Close();
    const std::string& Error() const { return FError; }
    std::vector<TPadEvent> Poll();
    int PadCount() const;
    bool HasPad(int pad) const;

private:
    struct TPad;
    void TakeFreePads();
    void ReleasePad(int pad, std::vector<TPadEvent>& events);
    void Update(int pad, std::vector<TPadEvent>& events);

    bool FOpen = false;
    std::string FError;
    std::vector<TPad> FPads;
};

}  // namespace zandrel
