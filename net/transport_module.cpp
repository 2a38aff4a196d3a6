#include "net/transport_module.h"

#include <dlfcn.h>
#include <unistd.h>

#include <cstdlib>
#include <memory>
#include <mutex>
#include <vector>

namespace zandrel {

namespace {

#ifdef ZANDREL_MODULES_FROM_PROGRAM
std::string ProgramFolder()
{
    std::vector<char> path(4096);
    const ssize_t n = readlink("/proc/self/exe", path.data(), path.size());
    if (n <= 0 || static_cast<std::size_t>(n) >= path.size())
        return {};
    std::string program(path.data(), static_cast<std::size_t>(n));
    const auto slash = program.rfind('/');
    return slash == std::string::npos ? std::string() : program.substr(0, slash);
}
#endif

// The folders the dynamic linker searches for the program's own libraries: LD_LIBRARY_PATH, the
// program's run path (a build tree's, which the install drops) and the system's. Asked of the program
// itself: dlopen searches a bare name with its caller's run path, and under the sanitizers the caller
// is their interceptor, not the program.
std::vector<std::string> ProgramLibraryFolders()
{
    std::vector<std::string> folders;
    void* program = dlopen(nullptr, RTLD_LAZY);
    if (!program)
        return folders;
    Dl_serinfo size{};
    if (dlinfo(program, RTLD_DI_SERINFOSIZE, &size) == 0 && size.dls_size >= sizeof(Dl_serinfo)) {
        const std::unique_ptr<Dl_serinfo, decltype(&std::free)> info(
            static_cast<Dl_serinfo*>(std::malloc(size.dls_size)), &std::free);
        if (info) {
            *info = size;
            if (dlinfo(program, RTLD_DI_SERINFO, info.get()) == 0)
                for (unsigned i = 0; i < info->dls_cnt; ++i)
                    folders.emplace_back(info->dls_serpath[i].dls_name);
        }
    }
    dlclose(program);
    return folders;
}

std::vector<std::string> Candidates()
{
    std::vector<std::string> files;
#ifdef ZANDREL_MODULES_FROM_PROGRAM
    const std::string folder = ProgramFolder();
    if (!folder.empty())
        files.push_back(folder + "/" ZANDREL_MODULES_FROM_PROGRAM "/" + kHttpTransportModule);
#endif
    for (const std::string& folder : ProgramLibraryFolders())
        files.push_back(folder + "/" + kHttpTransportModule);
    return files;
}

}  // namespace

THttpTransportLoad LoadHttpTransport(const std::string& file)
{
    THttpTransportLoad load;
    void* module = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!module) {
        const char* why = dlerror();
        load.Error = why ? why : file + ": cannot be loaded";
        return load;
    }
    using Entry = const THttpTransportEntry* (*)();
    const auto entry = reinterpret_cast<Entry>(dlsym(module, kHttpTransportEntry));
    const THttpTransportEntry* e = entry ? entry() : nullptr;
    if (!e || e->Abi != kHttpTransportAbi || !e->NewConnection) {
        load.Error = file + ": not the network module of this build of the game";
        dlclose(module);
        return load;
    }
    load.Entry = e;  // never closed: its connections and libcurl live as long as the program
    return load;
}

THttpTransportLoad HttpTransport()
{
    static std::mutex mutex;
    static const THttpTransportEntry* loaded = nullptr;
    std::lock_guard lock(mutex);
    if (loaded)
        return {loaded, {}};
    std::string failures;
    std::string looked;
    for (const std::string& file : Candidates()) {
        if (access(file.c_str(), F_OK) != 0) {
            looked += (looked.empty() ? "" : ", ") + file.substr(0, file.rfind('/'));
            continue;
        }
        THttpTransportLoad result = LoadHttpTransport(file);
        if (result.Entry) {
            loaded = result.Entry;
            return result;
        }
        failures += (failures.empty() ? "" : "; ") + result.Error;
    }
    THttpTransportLoad result;
    result.Error =
        "the network module " + std::string(kHttpTransportModule) +
        (failures.empty() ? " was not found (looked in " + looked + ")" : " could not be loaded: " + failures);
    return result;
}

}  // namespace zandrel
