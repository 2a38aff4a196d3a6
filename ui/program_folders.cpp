/*
 * Decides and prepares the game's folders. UserDataHome turns the environment into a data home,
 * IsPortableCopy looks at the disk to choose the layout, and ChooseProgramFolders combines both
 * without touching the disk. PrepareDataFolder comes after it: it creates the per-user folder and
 * seeds it with the first-start files through CopyAtomically. A portable layout leaves the disk
 * untouched at every step.
 */
#include "ui/program_folders.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <system_error>

namespace zandrel {

namespace {

// An empty string stays empty, so an empty folder never turns into the root "/".
std::string WithSlash(std::string dir)
{
    if (!dir.empty() && dir.back() != '/')
        dir += '/';
    return dir;
}

std::string ParentDir(const std::string& dir)
{
    std::filesystem::path p(dir);
    // A trailing slash leaves the path without a file name, so that slash is dropped first. For
    // example, "/games/zandrel/" becomes "/games/zandrel", then its parent "/games", which is
    // returned as "/games/".
    if (!p.empty() && !p.has_filename())
        p = p.parent_path();
    return WithSlash(p.parent_path().string());
}

// Copies source to target through a temporary file in the target's folder, so a crash or a full disk
// never leaves half a club file where the game would refuse it as damaged.
bool CopyAtomically(const std::filesystem::path& source, const std::filesystem::path& target, std::string& problem)
{
    std::ifstream in(source, std::ios::binary);
    if (!in) {
        problem = "cannot read " + source.string();
        return false;
    }
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The temporary file sits beside the target, so the rename below stays on one file system and
    // replaces the target in one step. O_TRUNC discards a ".new" file left by an earlier failed
    // run.
    const std::string temp = target.string() + ".new";
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) {
        problem = "cannot write " + temp + ": " + std::strerror(errno);
        return false;
    }
    size_t done = 0;
    bool ok = true;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        // A write cut short by a signal is retried, and a partial write carries on from where it
        // stopped. A write of zero bytes counts as failure, so the loop cannot spin forever.
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            ok = false;
            break;
        }
        done += static_cast<size_t>(n);
    }
    // The data must reach the disk before the rename makes it the target. close runs even after a
    // failure, so the descriptor is always released.
    ok = ok && ::fsync(fd) == 0;
    ok = (::close(fd) == 0) && ok;
    // On any failure the target keeps its old content and the temporary file is removed.
    if (!ok || ::rename(temp.c_str(), target.c_str()) != 0) {
        problem = "cannot write " + target.string() + ": " + std::strerror(errno);
        ::unlink(temp.c_str());
        return false;
    }
    return true;
}

}  // namespace

std::string UserDataHome(const char* xdgDataHome, const char* home)
{
    // The base directory rules ignore a relative XDG_DATA_HOME.
    if (xdgDataHome && xdgDataHome[0] == '/')
        return WithSlash(xdgDataHome);
    if (home && home[0] == '/')
        return WithSlash(home) + ".local/share/";
    return {};
}

TProgramFolders ChooseProgramFolders(const std::string& programDir, std::string_view shippedFromProgram, bool portable,
                                     const std::string& userDataHome)
{
    TProgramFolders f;
    const std::string program = WithSlash(programDir);
    if (portable || userDataHome.empty()) {
        // Portable: the game's files beside the program and the user file in its parent, as always.
        f.ShippedDir = program;
        f.DataDir = program;
        f.UserFileDir = ParentDir(program);
        return f;
    }
    f.PerUser = true;
    f.ShippedDir =
        shippedFromProgram.empty()
            ? program
            : WithSlash((std::filesystem::path(program) / std::string(shippedFromProgram)).lexically_normal().string());
    f.DataDir = WithSlash(userDataHome) + "zandrel/";
    f.UserFileDir = f.DataDir;
    return f;
}

std::vector<std::string> PrepareDataFolder(const TProgramFolders& folders)
{
    std::vector<std::string> problems;
    // A portable layout needs no folder made and nothing copied.
    if (!folders.PerUser)
        return problems;
    std::error_code ec;
    const std::filesystem::path data(folders.DataDir);
    std::filesystem::create_directories(data, ec);
    if (ec) {
        problems.push_back("cannot create " + folders.DataDir + ": " + ec.message());
        return problems;
    }
    // The clubs' passwords and the online account live here: the player's alone.
    ::chmod(folders.DataDir.c_str(), 0700);
    for (std::string_view name : kFirstStartFiles) {
        const std::filesystem::path target = data / std::string(name);
        // symlink_status does not follow links, so any existing entry, a dangling link included,
        // is kept and never overwritten.
        if (std::filesystem::exists(std::filesystem::symlink_status(target, ec)))
            continue;
        const std::filesystem::path source = std::filesystem::path(folders.ShippedDir) / std::string(name);
        // A shipped file that is absent is skipped without adding a problem.
        if (!std::filesystem::is_regular_file(source, ec))
            continue;
        std::string problem;
        if (!CopyAtomically(source, target, problem))
            problems.push_back(problem);
    }
    return problems;
}

bool IsPortableCopy(const std::string& programDir, std::string_view shippedFromProgram)
{
    if (programDir.empty() || ::access(programDir.c_str(), W_OK | X_OK) != 0)
        return false;
    std::error_code ec;
    const std::string marker(kFirstStartFiles[0]);
    // The first of the first-start files serves as the marker that shipped files are present.
    if (std::filesystem::exists(std::filesystem::path(programDir) / marker, ec))
        return true;
    return shippedFromProgram.empty() ||
           !std::filesystem::exists(std::filesystem::path(programDir) / std::string(shippedFromProgram) / marker, ec);
}

}  // namespace zandrel
