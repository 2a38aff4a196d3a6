/*
 * Request threads format each entry in Write and append the line to a shared buffer under FMutex.
 * One flusher thread, started by the constructor, swaps that buffer out and writes it without the
 * lock. It wakes on a timer, when the buffer fills, or when the destructor asks it to stop. The
 * destructor joins it before closing the file.
 */
#include "server/access_log.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <chrono>
#include <cstring>
#include <ctime>
#include <stdexcept>

namespace zandrel {

namespace {

// A path is the client's text: whatever could end a line or fake a field goes in escaped.
void AppendPrintable(std::string& out, const std::string& text)
{
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        // Spaces, control bytes, DEL, non-ASCII bytes and '%' itself become %XX, so every escape
        // reads one way: "a b" is written "a%20b".
        if (byte <= 0x20 || byte >= 0x7F || c == '%') {
            static constexpr char kHex[] = "0123456789ABCDEF";
            out += '%';
            out += kHex[byte >> 4];
            out += kHex[byte & 0xF];
        } else {
            out += c;
        }
    }
}

void AppendNumber(std::string& out, long long n)
{
    // Any long long needs at most 20 chars with its sign, so 24 always suffice.
    char digits[24];
    const auto end = std::to_chars(digits, digits + sizeof digits, n).ptr;
    out.append(digits, end);
}

}  // namespace

TAccessLog::TAccessLog(const std::string& where)
{
    // With "off" FFd stays -1 and no thread starts: Write returns at once and the destructor has
    // nothing to join or close.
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
    // The thread starts only once FFd is set, and it holds this, which is why the log cannot be
    // copied.
    FFlusher = std::thread([this] { Flush(); });
}

TAccessLog::~TAccessLog()
{
    if (FFlusher.joinable()) {
        {
            std::lock_guard lock(FMutex);
            // Setting FStopping under the lock ensures the flusher's wait predicate sees it.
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
        // The wait also ends when the interval runs out, so lines wait no longer than
        // kFlushInterval.
        FWake.wait_for(lock, kFlushInterval, [&] { return FStopping || FWaiting.size() >= kFlushBytes; });
        const bool last = FStopping;
        text.clear();
        // Swapping with the cleared text hands its buffer back to FWaiting for reuse, and writing
        // unlocked lets requests keep adding lines.
        text.swap(FWaiting);
        lock.unlock();
        WriteOut(text);
        lock.lock();
        // Once stopping, lines added during the last write take one more pass, because the
        // predicate stays true.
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
    // A second's date and time are formatted once: every request in it shares them.
    thread_local std::time_t formattedSecond = -1;
    thread_local char secondText[40];
    // Each thread keeps its own cached second, so the cache needs no lock.
    const std::time_t seconds = static_cast<std::time_t>(unixMicroseconds / 1000000);
    if (seconds != formattedSecond) {
        std::tm utc{};
        gmtime_r(&seconds, &utc);
        std::snprintf(secondText, sizeof secondText, "%04d-%02d-%02dT%02d:%02d:%02d", utc.tm_year + 1900,
                      utc.tm_mon + 1, utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec);
        formattedSecond = seconds;
    }
    std::string line;
    line.reserve(96 + entry.Path.size());
    line += secondText;
    char fraction[8] = {'.', '0', '0', '0', '0', '0', '0', 'Z'};
    long long micro = unixMicroseconds % 1000000;
    // Digits fill from the right, and the loop ends when micro reaches 0, so leading zeros remain:
    // 4500 microseconds gives ".004500Z".
    for (int digit = 6; digit >= 1 && micro > 0; --digit, micro /= 10)
        fraction[digit] = static_cast<char>('0' + micro % 10);
    line.append(fraction, sizeof fraction);
    line += ' ';
    AppendPrintable(line, entry.ClientAddress);
    line += ' ';
    AppendPrintable(line, entry.Method);
    line += ' ';
    AppendPrintable(line, entry.Path);
    line += ' ';
    AppendNumber(line, entry.Status);
    line += ' ';
    AppendNumber(line, static_cast<long long>(entry.Bytes));
    line += ' ';
    AppendNumber(line, static_cast<long long>(entry.Microseconds));
    line += '\n';
    return line;
}

}  // namespace zandrel
