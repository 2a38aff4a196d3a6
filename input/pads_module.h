#pragma once
// What the program and the game controller module (zandrel-pads.so, built from input/sdl/) share. The
// module holds SDL's game controller code and SDL's libraries with it; TGamepads (gamepads.h) loads it
// when it is first opened, at the first round, so the start does without them.

#include <string>
#include <vector>

#include "input/gamepads.h"

namespace zandrel {

// One set of pads inside the module, behind an opaque handle; one entry per function of TGamepads.
struct TPadsEntry {
    int Abi = 0;
    void* (*New)() = nullptr;  // null only when memory ran out
    void (*Delete)(void* pads) = nullptr;
    bool (*Open)(void* pads, std::string* error) = nullptr;
    void (*Close)(void* pads) = nullptr;
    void (*Poll)(void* pads, std::vector<TPadEvent>* events) = nullptr;
    int (*PadCount)(const void* pads) = nullptr;
    bool (*HasPad)(const void* pads, int pad) = nullptr;
};

inline constexpr int kPadsAbi = 1;
inline constexpr const char* kPadsModule = "zandrel-pads.so";
inline constexpr const char* kPadsEntry = "ZandrelPads";

}  // namespace zandrel

// The module's one exported symbol (named by kPadsEntry).
extern "C" const zandrel::TPadsEntry* ZandrelPads();
