#include "server/access_log.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <ctime>
#include <stdexcept>

namespace zandrel {

namespace {

// A path is the client's text: whatever could end a line or fake a field goes in escaped.
std::string Printable(const std::string& text)
{
    std::string out;
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte <= 0x20 || byte >= 0x7F || c == '%') {
            char escaped[4];
            std::snprintf(escaped, sizeof escaped, "%%%02X", byte);
            out += escaped;
        } else {
            out += c;
        }
    }
    return out;
}

}  // namespace

TAccessLog::TAccessLog(const std::string& where)
{
    if (where == "off")
        return;
    if (where != "-") {
        FFd = ::open(where.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
        if (FFd < 0)
            throw std::runtime_error("cannot open the access log " + where + ": " + std::strerror(errno));
        FOwned = true;
    } else {
        FFd = STDERR_FILENO;
    }
    FFlusher = std::thread([this] { Flush(); });
}

TAccessLog::~TAccessLog()
{
    if (FFlusher.joinable()) {
        {
            std::lock_guard lock(FMutex);
            FStopping = true;
        }
        FWake.notify_one();
        FFlusher.join();
    }
    if (FOwned)
        ::close(FFd);
}

void TAccessLog::Write(const THttpLogEntry& entry)
{
    if (FFd < 0)
        return;
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    const std::string line = AccessLogLine(entry, std::chrono::duration_cast<std::chrono::microseconds>(now).count());
    bool full = false;
    {
        std::lock_guard lock(FMutex);
        FWaiting += line;
        full = FWaiting.size() >= kFlushBytes;
    }
    if (full)
        FWake.notify_one();
}

void TAccessLog::Flush()
{
    std::string text;
    std::unique_lock lock(FMutex);
    for (;;) {
        FWake.wait_for(lock, kFlushInterval, [&] { return FStopping || FWaiting.size() >= kFlushBytes; });
        const bool last = FStopping;
        text.clear();
        text.swap(FWaiting);
        lock.unlock();
        WriteOut(text);
        lock.lock();
        if (last && FWaiting.empty())
            return;
    }
}

void TAccessLog::WriteOut(const std::string& text)
{
    // Whole lines in one write each time, with O_APPEND: other processes' lines never land inside one.
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t written = ::write(FFd, text.data() + done, text.size() - done);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return;  // a full disk or a closed standard error: the lines are lost, the service goes on
        done += static_cast<std::size_t>(written);
    }
}

std::string AccessLogLine(const THttpLogEntry& entry, long long unixMicroseconds)
{
    const std::time_t seconds = static_cast<std::time_t>(unixMicroseconds / 1000000);
    std::tm utc{};
    gmtime_r(&seconds, &utc);
    char time[40];
    std::snprintf(time, sizeof time, "%04d-%02d-%02dT%02d:%02d:%02d.%06lldZ", utc.tm_year + 1900, utc.tm_mon + 1,
                  utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec, unixMicroseconds % 1000000);
    std::string line = time;
    line += ' ';
    line += Printable(entry.ClientAddress);
    line += ' ';
    line += Printable(entry.Method);
    line += ' ';
    line += Printable(entry.Path);
    line += ' ';
    line += std::to_string(entry.Status);
    line += ' ';
    line += std::to_string(entry.Bytes);
    line += ' ';
    line += std::to_string(entry.Microseconds);
    line += '\n';
    return line;
}

}  // namespace zandrel
