#pragma once
// The transport of every server request: synchronous HTTP GET and POST on libcurl, which lives in a module
// loaded with the first request (net/http_transport.h); a module that cannot be loaded fails the request
// with the reason, like any other failure. A request never throws and never waits without bound: it has a connect
// time-out and a total time-out, and every failure (no connection, time-out, HTTP error status, a reply too large)
// comes back as a flag and a reason.
//
// One client keeps its cookies and its open connection from request to request, like the shared client
// the main window owns. Requests on one client run one at a time (a second caller waits for the first);
// any thread may call, so the window can run a request on a worker thread and keep painting.

#include <atomic>
#include <chrono>
#include <cstddef>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

#include "net/form_encoding.h"
#include "net/http_transport.h"

namespace zandrel {

inline constexpr std::size_t kDefaultMaxReplyBytes = 16u << 20;

class THttpClient {
public:
    explicit THttpClient(TNetTimeouts timeouts = {});
    ~THttpClient();
    THttpClient(const THttpClient&) = delete;
    THttpClient& operator=(const THttpClient&) = delete;

    // Sent as the User-Agent of every later request.
    void SetUserAgent(std::string_view userAgent);
    void SetTimeouts(TNetTimeouts timeouts);
    // A request also fails when no byte moves for this long; zero (the start) means no such limit.
    void SetReadTimeout(std::chrono::milliseconds timeout);
    // A reply larger than this fails instead of filling the memory.
    void SetMaxReplyBytes(std::size_t bytes);
    void ClearCookies();

    TNetResult Get(const std::string& url);
    // The raw form (net/form_encoding.h); `tail` is appended to the body as it is, after the last value.
    TNetResult PostRawForm(const std::string& url, const TFormFields& fields, std::string_view tail = {});
    // The field-list form: UTF-8, escaped as an HTML form does.
    TNetResult PostFieldList(const std::string& url, const TFormFields& fields);
    // A body sent as it is, with the content type of a form.
    TNetResult PostBody(const std::string& url, std::string_view body);

private:
    TNetResult Perform(const std::string& url, const std::string* body);

    std::mutex FMutex;
    std::unique_ptr<IHttpConnection> FConnection;  // made by the first request
    std::string FUserAgent;
    TNetTimeouts FTimeouts;
    std::chrono::milliseconds FReadTimeout{0};
    std::size_t FMaxReplyBytes = kDefaultMaxReplyBytes;
};

// While a scope lives, the requests its thread makes end, failed, as soon as `abandon` becomes true: one
// that has not started yet fails at once, one under way within about a second (libcurl's progress
// cadence on a silent connection). A worker that must not outlive its window sets one, so closing the
// window never waits out a server that does not answer.
class TAbandonScope {
public:
    explicit TAbandonScope(const std::atomic<bool>& abandon);
    ~TAbandonScope();
    TAbandonScope(const TAbandonScope&) = delete;
    TAbandonScope& operator=(const TAbandonScope&) = delete;

private:
    const std::atomic<bool>* FPrevious;
};

}  // namespace zandrel
