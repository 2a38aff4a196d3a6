#include "module/program_module.h"

#include <dlfcn.h>
#include <unistd.h>

#include <cstdlib>
#include <memory>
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

std::vector<std::string> Candidates(const char* file)
{
    std::vector<std::string> files;
#ifdef ZANDREL_MODULES_FROM_PROGRAM
    const std::string folder = ProgramFolder();
    if (!folder.empty())
        files.push_back(folder + "/" ZANDREL_MODULES_FROM_PROGRAM "/" + file);
#endif
    for (const std::string& folder : ProgramLibraryFolders())
        files.push_back(folder + "/" + file);
    return files;
}

}  // namespace

TModuleLoad LoadModuleFile(const TProgramModule& module, const std::string& file)
{
    TModuleLoad load;
    void* handle = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        const char* why = dlerror();
        load.Error = why ? why : file + ": cannot be loaded";
        return load;
    }
    void* symbol = dlsym(handle, module.Entry);
    const void* table = symbol ? module.Accept(symbol) : nullptr;
    if (!table) {
        load.Error = file + ": not " + module.What + " of this build of the game";
        dlclose(handle);
        return load;
    }
    load.Table = table;  // never closed: what it set up (threads, devices, libraries) lives as long as the program
    return load;
}

TModuleLoad LoadProgramModule(const TProgramModule& module)
{
    std::string failures;
    std::string looked;
    for (const std::string& file : Candidates(module.File)) {
        if (access(file.c_str(), F_OK) != 0) {
            looked += (looked.empty() ? "" : ", ") + file.substr(0, file.rfind('/'));
            continue;
        }
        TModuleLoad result = LoadModuleFile(module, file);
        if (result.Table)
            return result;
        failures += (failures.empty() ? "" : "; ") + result.Error;
    }
    TModuleLoad result;
    result.Error =
        std::string(module.What) + " " + module.File +
        (failures.empty() ? " was not found (looked in " + looked + ")" : " could not be loaded: " + failures);
    return result;
}

}  // namespace zandrel
