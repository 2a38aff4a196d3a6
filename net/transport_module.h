#pragma once
// Loading the HTTP transport module (net/http_transport.h). The installed game finds it in its library
// folder, by the relative path from the program's folder compiled in; a build tree finds it by name,
// through the run path the build gives its programs (or LD_LIBRARY_PATH).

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
