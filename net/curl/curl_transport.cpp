// The HTTP transport on libcurl, built as the module zandrel-http.so (net/http_transport.h says why).
#include <curl/curl.h>

#include <exception>
#include <mutex>

#include "net/http_transport.h"

namespace zandrel {

namespace {

using Clock = std::chrono::steady_clock;

// A null flag means the request cannot be abandoned. Otherwise the current value is read, which
// another thread may set at any moment.
bool Abandoned(const std::atomic<bool>* flag)
{
    return flag != nullptr && flag->load();
}

// Holds the state of one request that the three callbacks share through their user pointer. It
// lives on Perform's stack. LastActivity starts when Perform creates it, so the read time-out
// counts from the start of the request. LastCount is the total of bytes moved in both directions
// at the last progress call.
struct Transfer {
    std::string* Body = nullptr;
    std::size_t MaxBytes = 0;
    bool TooLarge = false;
    std::chrono::milliseconds ReadTimeout{0};
    Clock::time_point LastActivity = Clock::now();
    curl_off_t LastCount = 0;
    bool Stalled = false;
    const std::atomic<bool>* Abandon = nullptr;
    bool WasAbandoned = false;
};

// libcurl hands over size*count bytes. The limit is checked before the append, so Body never grows
// past MaxBytes. With the default limit of 16777216 bytes, a body of 16777000 bytes and a chunk of
// 300 bytes, the total of 16777300 exceeds the limit, so TooLarge is set. Every call also counts
// as activity for the read time-out.
size_t WriteBody(char* data, size_t size, size_t count, void* user)
{
    auto* t = static_cast<Transfer*>(user);
    const size_t n = size * count;
    t->LastActivity = Clock::now();
    if (t->Body->size() + n > t->MaxBytes) {
        t->TooLarge = true;
        return 0;  // makes libcurl stop with a write error
    }
    // No exception may cross this C callback into libcurl, so a failed append becomes 0 and the
    // transfer stops with libcurl's write error. TooLarge stays false in that case.
    try {
        t->Body->append(data, n);
    } catch (...) {
        return 0;
    }
    return n;
}

// Header lines are not kept. A call only marks activity, and returning the full size lets the
// transfer go on.
size_t SeeHeader(char*, size_t size, size_t count, void* user)
{
    static_cast<Transfer*>(user)->LastActivity = Clock::now();
    return size * count;
}

// libcurl calls this callback even while nothing moves, so activity is measured by a change in the
// byte total, not by the call itself. With ReadTimeout 10000 ms and the total stuck at 512 for
// 10.5 s, Stalled is set. A non-zero return aborts the transfer with CURLE_ABORTED_BY_CALLBACK.
// The abandon flag is checked first, so an abandoned request is reported as abandoned, not as
// stalled.
int WatchProgress(void* user, curl_off_t, curl_off_t downloaded, curl_off_t, curl_off_t uploaded)
{
    auto* t = static_cast<Transfer*>(user);
    if (Abandoned(t->Abandon)) {
        t->WasAbandoned = true;
        return 1;
    }
    const auto now = Clock::now();
    if (downloaded + uploaded != t->LastCount) {
        t->LastCount = downloaded + uploaded;
        t->LastActivity = now;
    }
    // A ReadTimeout of zero turns this check off.
    if (t->ReadTimeout.count() > 0 && now - t->LastActivity > t->ReadTimeout) {
        t->Stalled = true;
        return 1;  // aborts the transfer
    }
    return 0;
}

// curl_global_init must run once, before any handle is made. call_once gives that even when
// several threads create their first connections at the same time.
void EnsureCurlInitialised()
{
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// Owns one easy handle for its whole life. Options set in the constructor apply to every request,
// and Perform sets the ones that change per request.
class TCurlConnection final : public IHttpConnection {
public:
    // curl_easy_init can return null. The object is still built, and each of its Perform calls
    // then fails with a reason.
    TCurlConnection()
    {
        EnsureCurlInitialised();
        FCurl = curl_easy_init();
        if (CURL* curl = FCurl) {
            // set once: what every request of this connection shares
            curl_easy_setopt(curl, CURLOPT_COOKIEFILE, "");  // keeps cookies in memory for this connection
            // addresses can come from the service directory: never let one reach a file or another protocol
            curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
            // Redirects are not followed, so a 3xx reply comes back as a status failure. An empty
            // proxy string turns proxies off, including those set in environment variables.
            // NOSIGNAL is needed because requests run on worker threads. NOPROGRESS must be 0, or
            // the progress callback is never called.
            curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 0L);
            curl_easy_setopt(curl, CURLOPT_PROXY, "");
            curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
            curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, WriteBody);
            curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, SeeHeader);
            curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, WatchProgress);
            curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
        }
    }
    // Releasing the handle also closes the kept connection and drops its cookies.
    ~TCurlConnection() override
    {
        if (FCurl)
            curl_easy_cleanup(FCurl);
    }

    // "ALL" erases every cookie held in memory for this handle. The open connection stays.
    void ClearCookies() override
    {
        if (FCurl)
            curl_easy_setopt(FCurl, CURLOPT_COOKIELIST, "ALL");
    }

    // Never throws. libcurl's code and the Transfer flags are mapped to one TNetResult. Body is
    // filled directly by WriteBody, and Status is read even when the request fails.
    TNetResult Perform(const THttpExchange& x) override
    {
        TNetResult result;
        static const char* const kAbandoned = "abandoned";
        try {
            CURL* curl = FCurl;
            if (!curl) {
                result.Error = "the HTTP client could not be created";
                return result;
            }
            // The handle is reused, so it keeps the cookies and the open connection; every option that
            // differs between requests is set again below.
            char errorText[CURL_ERROR_SIZE] = {};
            // Connected to the callbacks at 142 to 144 and cleared from the handle at 159 to 161.
            Transfer transfer;
            transfer.Body = &result.Body;
            transfer.MaxBytes = x.MaxReplyBytes;
            transfer.ReadTimeout = x.ReadTimeout;
            transfer.Abandon = x.Abandon;

            // The list is owned here. It must stay alive for the whole of curl_easy_perform and is
            // freed right after it.
            curl_slist* headers = curl_slist_append(nullptr, "Expect:");  // no wait for "100 Continue"
            if (x.Body)
                headers = curl_slist_append(headers, "Content-Type: application/x-www-form-urlencoded");

            // x.Url and x.UserAgent are used without a null check, so both must point at strings;
            // THttpClient::Perform always sets both. libcurl copies these strings.
            curl_easy_setopt(curl, CURLOPT_URL, x.Url->c_str());
            curl_easy_setopt(curl, CURLOPT_USERAGENT, x.UserAgent->c_str());
            // Connect limits only the connection setup, while Total limits the whole request, the
            // reply included.
            curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(x.Timeouts.Connect.count()));
            curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, static_cast<long>(x.Timeouts.Total.count()));
            curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorText);
            curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
            curl_easy_setopt(curl, CURLOPT_WRITEDATA, &transfer);
            curl_easy_setopt(curl, CURLOPT_HEADERDATA, &transfer);
            curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &transfer);
            // libcurl does not copy POSTFIELDS, so x.Body must outlive the perform. The explicit
            // size lets an empty body, or a body holding zero bytes, be sent exactly rather than
            // measured as a C string.
            if (x.Body) {
                curl_easy_setopt(curl, CURLOPT_POST, 1L);
                curl_easy_setopt(curl, CURLOPT_POSTFIELDS, x.Body->data());
                curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(x.Body->size()));
            } else {
                // Sets the handle back to GET after an earlier POST on the same handle.
                curl_easy_setopt(curl, CURLOPT_HTTPGET, 1L);
            }

            // Blocks until the reply is complete, a time-out fires or a callback aborts the
            // transfer.
            const CURLcode code = curl_easy_perform(curl);
            curl_slist_free_all(headers);
            // Stays 0 when no reply arrived.
            curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &result.Status);
            // the buffers given to libcurl live on this stack: make sure the handle forgets them
            curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, nullptr);
            curl_easy_setopt(curl, CURLOPT_HTTPHEADER, nullptr);
            curl_easy_setopt(curl, CURLOPT_WRITEDATA, nullptr);
            curl_easy_setopt(curl, CURLOPT_HEADERDATA, nullptr);
            curl_easy_setopt(curl, CURLOPT_XFERINFODATA, nullptr);
            // x.Body belongs to the caller, so the pointer is cleared as well. The next request
            // sets POST or GET again.
            curl_easy_setopt(curl, CURLOPT_POSTFIELDS, nullptr);

            // The aborts caused by the Transfer flags come back from libcurl as generic codes (a
            // write error, or an abort by callback), so the flags are tested first. A stall is
            // then reported as, for example, "no data for 10000 ms" instead of libcurl's abort
            // text.
            if (transfer.WasAbandoned) {
                result.Error = kAbandoned;
            } else if (transfer.TooLarge) {
                result.Error = "the reply is larger than " + std::to_string(x.MaxReplyBytes) + " bytes";
            } else if (transfer.Stalled) {
                result.Error = "no data for " + std::to_string(x.ReadTimeout.count()) + " ms";
            } else if (code != CURLE_OK) {
                // libcurl's error buffer is used when it holds a message; otherwise the generic
                // text for the code is used.
                result.Error = errorText[0] ? errorText : curl_easy_strerror(code);
            } else if (result.Status < 200 || result.Status > 299) {
                result.Error = "HTTP status " + std::to_string(result.Status);
            } else {
                result.Ok = true;
            }
        } catch (const std::exception& e) {
            result.Ok = false;
            result.Error = e.what();
        } catch (...) {
            result.Ok = false;
            result.Error = "unexpected failure";
        }
        return result;
    }

private:
    CURL* FCurl = nullptr;
};

// Ownership of the returned connection passes to the caller. Null comes back only when
// construction threw.
IHttpConnection* NewCurlConnection()
{
    try {
        return new TCurlConnection;
    } catch (...) {
        return nullptr;
    }
}

}  // namespace

}  // namespace zandrel

// The table is a function-local static, so every call returns the same address. The loader
// compares its Abi with its own and refuses a module from another build.
extern "C" __attribute__((visibility("default"))) const zandrel::THttpTransportEntry* ZandrelHttpTransport()
{
    static const zandrel::THttpTransportEntry entry{zandrel::kHttpTransportAbi, zandrel::NewCurlConnection};
    return &entry;
}
