#include "server/club_photos.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <vector>

namespace zandrel {

bool WritePhotoFile(const std::string& folder, const std::string& nick, std::string_view bytes)
{
    // Starts with a dot and does not end in ".jpg": never served, whatever its random part.
    std::string pattern = folder + "/.upload-XXXXXX";
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    const int fd = ::mkstemp(name.data());
    if (fd < 0)
        return false;
    bool ok = ::fchmod(fd, 0644) == 0;  // the pictures are public; mkstemp makes the file 0600
    std::size_t written = 0;
    while (ok && written < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + written, bytes.size() - written);
        if (n <= 0)
            ok = false;
        else
            written += static_cast<std::size_t>(n);
    }
    ok = ok && ::fsync(fd) == 0;
    ok = ::close(fd) == 0 && ok;
    const std::string target = folder + "/" + nick + ".jpg";
    ok = ok && std::rename(name.data(), target.c_str()) == 0;
    if (!ok)
        ::unlink(name.data());
    return ok;
}

}  // namespace zandrel
