/*
 * Locates, reads, writes and deletes the small three-line user file. ReadUserFile checks the path,
 * loads a bounded number of bytes and hands them to ParseUserFile, which splits them with
 * NextLine; WriteUserFile writes the same three CR LF lines, so a written file parses back to the
 * same nick and password.
 */
#include "online/user_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <cstdio>
#include <filesystem>

namespace zandrel {

namespace {

// A user file is three short lines; anything much longer is not one.
constexpr std::size_t kMaxUserFileBytes = 64 * 1024;

// Reads in 4096-byte chunks and stops once more than kMaxUserFileBytes have gathered, so at most
// one chunk beyond the limit is held. A short read ends the loop, and ferror tells a read error
// from the end of the file.
bool ReadSmallFile(const std::string& path, std::string& out)
{
    std::FILE* f = nullptr;
    for (int attempt = 0; attempt < 2 && !f; ++attempt)
        f = std::fopen(path.c_str(), "rb");
    if (!f)
        return false;
    out.clear();
    char buffer[4096];
    bool ok = true;
    while (true) {
        const std::size_t n = std::fread(buffer, 1, sizeof buffer, f);
        out.append(buffer, n);
        if (out.size() > kMaxUserFileBytes) {
            ok = false;
            break;
        }
        if (n < sizeof buffer) {
            ok = !std::ferror(f);
            break;
        }
    }
    std::fclose(f);
    return ok;
}

// The next line of `text` from `pos` without its CR LF (or LF) ending; an empty text past the end.
std::string NextLine(const std::string& text, std::size_t& pos)
{
    if (pos >= text.size())
        return {};
    std::size_t end = text.find('\n', pos);
    if (end == std::string::npos)
        end = text.size();
    std::string line = text.substr(pos, end - pos);
    // Skipping the '\n' leaves pos past the text after a last line without one: "H\r\nn" gives "H"
    // (pos 3), "n" (pos 5), then "".
    pos = end + 1;
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    return line;
}

}  // namespace

std::string UserFilePath(std::string programDir)
{
    if (programDir.empty() || programDir.back() != '/')
        programDir += '/';
    // Example: "/games/zandrel" becomes "/games/zandrel/", last is 14, the previous '/' is at 6,
    // so the parent is "/games/". For "/" last is 0 and the root is its own parent.
    const std::size_t last = programDir.size() - 1;
    const std::size_t previous = last == 0 ? std::string::npos : programDir.rfind('/', last - 1);
    const std::string parent = previous == std::string::npos ? programDir : programDir.substr(0, previous + 1);
    return parent + kUserFileName;
}

TUserFile ReadUserFile(const std::string& path)
{
    TUserFile result;
    std::error_code ec;
    // A missing path or a directory gives Ok false, without an exception.
    if (!std::filesystem::is_regular_file(path, ec))
        return result;
    std::string text;
    if (!ReadSmallFile(path, text))
        return result;
    return ParseUserFile(text);
}

TUserFile ParseUserFile(const std::string& text)
{
    TUserFile result;
    if (text.size() > kMaxUserFileBytes)
        return result;
    std::size_t pos = 0;
    if (NextLine(text, pos) != kUserFileHeading)
        return result;
    // A missing nick or password line comes back empty with Ok still true; only the heading
    // decides.
    result.Nick = NextLine(text, pos);
    result.PwC = NextLine(text, pos);
    result.Ok = true;
    return result;
}

bool WriteUserFile(const std::string& path, const std::string& nick, const std::string& pwC)
{
    const std::string text = std::string(kUserFileHeading) + "\r\n" + nick + "\r\n" + pwC + "\r\n";
    const std::filesystem::path target(path);
    std::filesystem::path folder = target.parent_path();
    if (folder.empty())
        folder = ".";
    // The temporary file is in the target's own folder, so the rename stays on one file system and
    // swaps the files in one step.
    std::string temp = (folder / ("." + target.filename().string() + ".XXXXXX")).string();
    // mkstemp makes the file for its owner only, before a byte of the password is in it
    const int fd = mkstemp(temp.data());
    if (fd < 0)
        return false;
    bool ok = fchmod(fd, S_IRUSR | S_IWUSR) == 0;
    std::size_t done = 0;
    while (ok && done < text.size()) {
        const ssize_t n = write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            ok = false;
        else
            done += static_cast<std::size_t>(n);
    }
    ok = ok && fsync(fd) == 0;
    // close runs even after a failed write, so the descriptor is always released.
    ok = close(fd) == 0 && ok;
    ok = ok && std::rename(temp.c_str(), path.c_str()) == 0;
    if (!ok) {
        // On any failure the temporary file is removed and the old user file stays as it was.
        unlink(temp.c_str());
        return false;
    }
    // Syncing the folder makes the rename itself durable; its failure does not change the result.
    const int dir = open(folder.c_str(), O_RDONLY | O_DIRECTORY);
    if (dir >= 0) {
        fsync(dir);
        close(dir);
    }
    return true;
}

bool DeleteUserFile(const std::string& path)
{
    std::error_code ec;
    std::filesystem::remove(path, ec);
    // symlink_status does not follow links, so a dangling link left at path still counts as
    // present.
    return !std::filesystem::exists(std::filesystem::symlink_status(path, ec));
}

}  // namespace zandrel
