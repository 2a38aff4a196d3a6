#pragma once
// One line per request: time (UTC), client address, method, path, status, reply bytes, microseconds.
// Never a body, a query, a password or a cookie.

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <string>
#include <thread>

#include "server/http_server.h"

namespace zandrel {

// Lines are gathered and written together, every kFlushInterval or once kFlushBytes wait: a write of its own
// cost a cheap request a fifth of its time. A crash loses at most the last interval's lines; destroying
// the log (a clean stop) writes every line.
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
    static constexpr auto kFlushInterval = std::chrono::milliseconds(100);
    static constexpr std::size_t kFlushBytes = 64 * 1024;

    void Flush();
    void WriteOut(const std::string& text);

    int FFd = -1;
    bool FOwned = false;
    std::mutex FMutex;
    std::condition_variable FWake;
    std::string FWaiting;
    bool FStopping = false;
    std::thread FFlusher;
};

// The line for one entry, ending in "\n"; characters outside printable ASCII in the path as %XX.
std::string AccessLogLine(const THttpLogEntry& entry, long long unixMicroseconds);

}  // namespace zandrel
