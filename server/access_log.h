#pragma once
// One line per request: time (UTC), client address, method, path, status, reply bytes, microseconds.
// Never a body, a query, a password or a cookie.

#include <cstdio>
#include <mutex>
#include <string>

#include "server/http_server.h"

namespace zandrel {

class TAccessLog {
public:
    // "-": standard error; "off": nothing; else a file, appended to (created 0600). Throws
    // std::runtime_error when the file cannot be opened.
    explicit TAccessLog(const std::string& where);
    ~TAccessLog();

    TAccessLog(const TAccessLog&) = delete;
    TAccessLog& operator=(const TAccessLog&) = delete;

    bool Enabled() const { return FFd >= 0; }
    void Write(const THttpLogEntry& entry);

private:
    int FFd = -1;
    bool FOwned = false;
};

// The line for one entry, ending in "\n"; characters outside printable ASCII in the path as %XX.
std::string AccessLogLine(const THttpLogEntry& entry, long long unixMicroseconds);

}  // namespace zandrel
