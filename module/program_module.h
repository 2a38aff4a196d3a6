#pragma once
// Loading the program's own modules: parts built as shared objects beside the program (the HTTP transport,
// the audio output, the game controllers) so that the libraries they bring load with their first use
// instead of at start. The installed game finds a module in its library folder, by the relative path from
// the program's folder compiled in; a build tree finds it by name, through the run path the build gives its
// programs (or LD_LIBRARY_PATH).
//
// Each module exports one function (extern "C") that returns its table of entry points; the table starts
// with the ABI number its side was built with, so a module left over from another build is refused
// instead of called with the wrong layout.

#include <string>

namespace zandrel {

struct TProgramModule {
    const char* File = nullptr;   // e.g. "zandrel-http.so"
    const char* Entry = nullptr;  // the exported function's name
    const char* What = nullptr;   // how an error names it: "the network module"
    // Calls the entry function found at `symbol` and returns its table when it is the one this build
    // expects; null refuses the file.
    const void* (*Accept)(void* symbol) = nullptr;
};

struct TModuleLoad {
    const void* Table = nullptr;  // null when it could not be loaded
    std::string Error;            // why, naming what was tried
};

// Loads `module` from `file`: a path, or a bare name that the dynamic linker searches for. A module
// accepted stays loaded for the rest of the program.
TModuleLoad LoadModuleFile(const TProgramModule& module, const std::string& file);

// Loads `module` from the first of the program's folders that holds it (see above).
TModuleLoad LoadProgramModule(const TProgramModule& module);

}  // namespace zandrel
