/*
 * Loads the HTTP transport module through the generic program-module loader and checks its entry
 * table before use. HttpTransport keeps the first successful entry in a static for the rest of the
 * program. A failure is only returned, so the next call tries again.
 */
#include "net/transport_module.h"

#include <mutex>

#include "module/program_module.h"

namespace zandrel {

namespace {

// Calls the exported function and accepts only a table whose Abi matches and whose NewConnection
// is set. Returning null makes the loader treat the module as refused.
const void* AcceptTransport(void* symbol)
{
    using Entry = const THttpTransportEntry* (*)();
    const THttpTransportEntry* e = reinterpret_cast<Entry>(symbol)();
    return e && e->Abi == kHttpTransportAbi && e->NewConnection ? e : nullptr;
}

constexpr TProgramModule kTransportModule{kHttpTransportModule, kHttpTransportEntry, "the network module",
                                          &AcceptTransport};

THttpTransportLoad FromModule(const TModuleLoad& load)
{
    // The loader hands the table back as a pointer to void, which is cast back to the type
    // AcceptTransport checked.
    return {static_cast<const THttpTransportEntry*>(load.Table), load.Error};
}

}  // namespace

THttpTransportLoad LoadHttpTransport(const std::string& file)
{
    return FromModule(LoadModuleFile(kTransportModule, file));
}

THttpTransportLoad HttpTransport()
{
    // Two threads making their first request at the same time load the module only once, and the
    // second one gets the stored entry.
    static std::mutex mutex;
    static const THttpTransportEntry* loaded = nullptr;
    std::lock_guard lock(mutex);
    if (loaded)
        return {loaded, {}};
    THttpTransportLoad result = FromModule(LoadProgramModule(kTransportModule));
    loaded = result.Entry;  // its connections and libcurl live as long as the program
    return result;
}

}  // namespace zandrel
