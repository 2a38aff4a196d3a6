#pragma once
// Loading the HTTP transport module (net/http_transport.h), one of the program's modules
// (module/program_module.h: where it is looked for, how a stale one is refused).

#include <string>

#include "net/http_transport.h"

namespace zandrel {

struct THttpTransportLoad {
    const THttpTransportEntry* Entry = nullptr;  // null when it could not be loaded
    std::string Error;                           // why, naming what was tried
};

// Loads the module from `file`: a path, or a bare name that the dynamic linker searches for. The module
// stays loaded for the rest of the program.
THttpTransportLoad LoadHttpTransport(const std::string& file);

// The module of this program, loaded by the first call (any thread). A failure is not kept: the next
// call tries again.
THttpTransportLoad HttpTransport();

}  // namespace zandrel
