/*
 * Replaces a file by writing a hidden temporary file beside it, flushing it, renaming it over the
 * target and flushing the folder, and reads a whole file with one retry. SetError adds the system
 * message for the last failed call, so each failure path records it before closing or unlinking
 * can change errno.
 */
#include "club/atomic_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>

namespace zandrel {

namespace {

void SetError(std::string* error, const std::string& what)
{
    if (error) {
        *error = what + ": " + std::strerror(errno);
    }
}

}  // namespace

bool WriteFileAtomically(const std::filesystem::path& target, std::string_view data, std::string* error)
{
    std::error_code ec;
    std::filesystem::path real = target;
    // canonical resolves the whole chain of links, so the rename replaces the final file and the
    // links keep pointing at it; a path that is not a link, or does not exist yet, is used as
    // given.
    if (std::filesystem::is_symlink(target, ec)) {
        real = std::filesystem::canonical(target, ec);
        if (ec) {
            if (error) {
                *error = "cannot follow the link " + target.string();
            }
            return false;
        }
    }
    std::filesystem::path folder = real.parent_path();
    if (folder.empty()) {
        folder = ".";
    }
    std::string pattern = (folder / ("." + real.filename().string() + ".XXXXXX")).string();
    // mkstemp fills in the six X's in place, so pattern then holds the real temporary name that
    // the later rename and unlinks use.
    int fd = mkstemp(pattern.data());
    if (fd < 0) {
        SetError(error, "cannot create a temporary file in " + folder.string());
        return false;
    }
    auto fail = [&](const std::string& what) {
        SetError(error, what);
        close(fd);
        unlink(pattern.c_str());
        return false;
    };

    struct stat old {};
    // Mode bits, setuid, setgid and sticky included, are copied only when an old file exists; a
    // new file keeps the mode mkstemp gave it.
    if (stat(real.c_str(), &old) == 0 && fchmod(fd, old.st_mode & 07777) != 0) {
        return fail("cannot set the permissions of " + pattern);
    }
    std::size_t done = 0;
    while (done < data.size()) {
        // write may take fewer bytes than asked, so the loop goes on from done; empty data skips
        // the loop and still yields an empty file.
        ssize_t n = write(fd, data.data() + done, data.size() - done);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            return fail("cannot write " + pattern);
        }
        done += static_cast<std::size_t>(n);
    }
    if (fsync(fd) != 0) {
        return fail("cannot flush " + pattern);
    }
    if (close(fd) != 0) {
        SetError(error, "cannot close " + pattern);
        unlink(pattern.c_str());
        return false;
    }
    if (rename(pattern.c_str(), real.c_str()) != 0) {
        SetError(error, "cannot replace " + real.string());
        unlink(pattern.c_str());
        return false;
    }
    // The rename itself is only durable once the folder's entry is on the disk.
    int dir = open(folder.c_str(), O_RDONLY | O_DIRECTORY);
    if (dir >= 0) {
        fsync(dir);
        close(dir);
    }
    return true;
}

bool ReadWholeFile(const std::filesystem::path& path, std::string& out)
{
    // out is changed only on success; an empty file succeeds with an empty out.
    for (int attempt = 0; attempt < 2; ++attempt) {
        std::ifstream in(path, std::ios::binary);
        if (!in) {
            continue;
        }
        std::ostringstream text;
        text << in.rdbuf();
        if (in.bad()) {
            continue;
        }
        out = text.str();
        return true;
    }
    return false;
}

}  // namespace zandrel
