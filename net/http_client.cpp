#include "net/http_client.h"

#include <curl/curl.h>

#include <exception>

namespace zandrel {

namespace {

using Clock = std::chrono::steady_clock;

thread_local const std::atomic<bool>* ThreadAbandon = nullptr;

bool Abandoned(const std::atomic<bool>* flag)
{
    return flag != nullptr && flag->load();
}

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

size_t WriteBody(char* data, size_t size, size_t count, void* user)
{
    auto* t = static_cast<Transfer*>(user);
    const size_t n = size * count;
    t->LastActivity = Clock::now();
    if (t->Body->size() + n > t->MaxBytes) {
        t->TooLarge = true;
        return 0;  // makes libcurl stop with a write error
    }
    try {
        t->Body->append(data, n);
    } catch (...) {
        return 0;
    }
    return n;
}

size_t SeeHeader(char*, size_t size, size_t count, void* user)
{
    static_cast<Transfer*>(user)->LastActivity = Clock::now();
    return size * count;
}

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
    if (t->ReadTimeout.count() > 0 && now - t->LastActivity > t->ReadTimeout) {
        t->Stalled = true;
        return 1;  // aborts the transfer
    }
    return 0;
}

}  // namespace

TAbandonScope::TAbandonScope(const std::atomic<bool>& abandon) : FPrevious(ThreadAbandon)
{
    ThreadAbandon = &abandon;
}

TAbandonScope::~TAbandonScope()
{
    ThreadAbandon = FPrevious;
}

void EnsureCurlInitialised()
{
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

struct THttpClient::Handle {
    CURL* Curl = nullptr;
    ~Handle()
    {
        if (Curl)
            curl_easy_cleanup(Curl);
    }
};

THttpClient::THttpClient(TNetTimeouts timeouts) : FHandle(std::make_unique<Handle>()), FTimeouts(timeouts)
{
    EnsureCurlInitialised();
    FHandle->Curl = curl_easy_init();
    if (CURL* curl = FHandle->Curl) {
        // set once: what every request of this client shares
        curl_easy_setopt(curl, CURLOPT_COOKIEFILE, "");  // keeps cookies in memory for this client
        // addresses can come from the service directory: never let one reach a file or another protocol
        curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 0L);
        curl_easy_setopt(curl, CURLOPT_PROXY, "");
        curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, WriteBody);
        curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, SeeHeader);
        curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, WatchProgress);
        curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    }
}

THttpClient::~THttpClient() = default;

void THttpClient::SetUserAgent(std::string_view userAgent)
{
    std::lock_guard lock(FMutex);
    FUserAgent = userAgent;
}

void THttpClient::SetTimeouts(TNetTimeouts timeouts)
{
    std::lock_guard lock(FMutex);
    FTimeouts = timeouts;
}

void THttpClient::SetReadTimeout(std::chrono::milliseconds timeout)
{
    std::lock_guard lock(FMutex);
    FReadTimeout = timeout;
}

void THttpClient::SetMaxReplyBytes(std::size_t bytes)
{
    std::lock_guard lock(FMutex);
    FMaxReplyBytes = bytes;
}

void THttpClient::ClearCookies()
{
    std::lock_guard lock(FMutex);
    if (FHandle->Curl)
        curl_easy_setopt(FHandle->Curl, CURLOPT_COOKIELIST, "ALL");
}

TNetResult THttpClient::Get(const std::string& url)
{
    return Perform(url, nullptr);
}

TNetResult THttpClient::PostRawForm(const std::string& url, const TFormFields& fields, std::string_view tail)
{
    try {
        std::string body = EncodeRawForm(fields);
        body += tail;
        return Perform(url, &body);
    } catch (const std::exception& e) {
        return TNetResult{false, e.what(), 0, {}};
    }
}

TNetResult THttpClient::PostFieldList(const std::string& url, const TFormFields& fields)
{
    try {
        const std::string body = EncodeFieldList(fields);
        return Perform(url, &body);
    } catch (const std::exception& e) {
        return TNetResult{false, e.what(), 0, {}};
    }
}

TNetResult THttpClient::PostBody(const std::string& url, std::string_view body)
{
    try {
        const std::string copy(body);
        return Perform(url, &copy);
    } catch (const std::exception& e) {
        return TNetResult{false, e.what(), 0, {}};
    }
}

TNetResult THttpClient::Perform(const std::string& url, const std::string* body)
{
    TNetResult result;
    static const char* const kAbandoned = "abandoned";
    const std::atomic<bool>* abandon = ThreadAbandon;
    if (Abandoned(abandon)) {
        result.Error = kAbandoned;
        return result;
    }
    try {
        std::lock_guard lock(FMutex);
        if (Abandoned(abandon)) {
            result.Error = kAbandoned;
            return result;
        }
        CURL* curl = FHandle->Curl;
        if (!curl) {
            result.Error = "the HTTP client could not be created";
            return result;
        }
        // The handle is reused, so it keeps the cookies and the open connection; every option that
        // differs between requests is set again below.
        char errorText[CURL_ERROR_SIZE] = {};
        Transfer transfer;
        transfer.Body = &result.Body;
        transfer.MaxBytes = FMaxReplyBytes;
        transfer.ReadTimeout = FReadTimeout;
        transfer.Abandon = abandon;

        curl_slist* headers = curl_slist_append(nullptr, "Expect:");  // no wait for "100 Continue"
        if (body)
            headers = curl_slist_append(headers, "Content-Type: application/x-www-form-urlencoded");

        curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
        curl_easy_setopt(curl, CURLOPT_USERAGENT, FUserAgent.c_str());
        curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(FTimeouts.Connect.count()));
        curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, static_cast<long>(FTimeouts.Total.count()));
        curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorText);
        curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
        curl_easy_setopt(curl, CURLOPT_WRITEDATA, &transfer);
        curl_easy_setopt(curl, CURLOPT_HEADERDATA, &transfer);
        curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &transfer);
        if (body) {
            curl_easy_setopt(curl, CURLOPT_POST, 1L);
            curl_easy_setopt(curl, CURLOPT_POSTFIELDS, body->data());
            curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body->size()));
        } else {
            curl_easy_setopt(curl, CURLOPT_HTTPGET, 1L);
        }

        const CURLcode code = curl_easy_perform(curl);
        curl_slist_free_all(headers);
        curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &result.Status);
        // the buffers given to libcurl live on this stack: make sure the handle forgets them
        curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, nullptr);
        curl_easy_setopt(curl, CURLOPT_HTTPHEADER, nullptr);
        curl_easy_setopt(curl, CURLOPT_WRITEDATA, nullptr);
        curl_easy_setopt(curl, CURLOPT_HEADERDATA, nullptr);
        curl_easy_setopt(curl, CURLOPT_XFERINFODATA, nullptr);
        curl_easy_setopt(curl, CURLOPT_POSTFIELDS, nullptr);

        if (transfer.WasAbandoned) {
            result.Error = kAbandoned;
        } else if (transfer.TooLarge) {
            result.Error = "the reply is larger than " + std::to_string(FMaxReplyBytes) + " bytes";
        } else if (transfer.Stalled) {
            result.Error = "no data for " + std::to_string(FReadTimeout.count()) + " ms";
        } else if (code != CURLE_OK) {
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

}  // namespace zandrel
