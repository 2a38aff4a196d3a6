/*
 * TGamepads forwards every call to the game controller module's table, which LoadPads loads the
 * first time Open needs it. The module-side handle FPads is made once and kept across Close and
 * Open, and is freed only in the destructor. Until Open succeeds, Poll gives no events, PadCount
 * gives 0 and HasPad gives false.
 */
#include "input/gamepads.h"

#include "input/pads_module.h"
#include "module/program_module.h"

namespace zandrel {

namespace {

const void* AcceptPads(void* symbol)
{
    using Entry = const TPadsEntry* (*)();
    // Calls the module's exported function. A null table, or one built with another ABI number, is
    // refused so that LoadModuleFile closes the file.
    const TPadsEntry* e = reinterpret_cast<Entry>(symbol)();
    return e && e->Abi == kPadsAbi ? e : nullptr;
}

constexpr TProgramModule kModule{kPadsModule, kPadsEntry, "the game controller module", &AcceptPads};

// Loaded once for the program; a failure is not kept, so the next opening tries again.
const TPadsEntry* LoadPads(std::string& error)
{
    static const TPadsEntry* loaded = nullptr;
    if (!loaded) {
        const TModuleLoad load = LoadProgramModule(kModule);
        loaded = static_cast<const TPadsEntry*>(load.Table);
        error = load.Error;
    }
    return loaded;
}

}  // namespace

TGamepads::TGamepads() = default;

TGamepads::~TGamepads()
{
    // Closes first, so the module stops its subsystem while the pads handle still exists.
    Close();
    if (FPads != nullptr)
        FModule->Delete(FPads);
}

bool TGamepads::Open()
{
    if (FOpen)
        return true;
    if (FPads == nullptr) {
        FModule = LoadPads(FError);
        FPads = FModule != nullptr ? FModule->New() : nullptr;
        if (FPads == nullptr) {
            // New returns null only when memory ran out; with no module, FError already holds
            // LoadPads's message.
            if (FModule != nullptr)
                FError = "out of memory";
            return false;
        }
    }
    // The module writes its error on every attempt, so FError describes the latest Open.
    FOpen = FModule->Open(FPads, &FError);
    return FOpen;
}

void TGamepads::Close()
{
    if (!FOpen)
        return;
    FModule->Close(FPads);
    FOpen = false;
}

std::vector<TPadEvent> TGamepads::Poll()
{
    std::vector<TPadEvent> events;
    if (FOpen)
        FModule->Poll(FPads, &events);
    return events;
}

int TGamepads::PadCount() const
{
    return FOpen ? FModule->PadCount(FPads) : 0;
}

bool TGamepads::HasPad(int pad) const
{
    return FOpen && FModule->HasPad(FPads, pad);
}

}  // namespace zandrel
