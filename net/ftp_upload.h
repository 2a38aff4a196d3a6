#pragma once
// Puts one file on the photo server by FTP in passive mode.

#include <string>
#include <string_view>

#include "net/http_client.h"

namespace zandrel {

struct TFtpTarget {
    std::string Host;
    int Port = 21;
    std::string User;
    std::string Password;
    std::string Folder;  // "/" or "/photos/": from the server's root; "photos/": from the login folder
};

// Stores `data` as Folder + fileName. Names are Windows-1251 bytes, as every text of the core, and are
// sent in UTF-8, so a Cyrillic nick lands as a UTF-8 file name on the server. The file name is one name, not a path:
// one with "/", "\\", a control character, or that is "." or "..", is refused before anything is sent, so a member's
// nick can never place a file outside the folder. Never throws; the password never appears in the reason.
TNetResult FtpUpload(const TFtpTarget& target, std::string_view fileName, std::string_view data,
                     TNetTimeouts timeouts = {});

}  // namespace zandrel
