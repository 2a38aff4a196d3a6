/*
 * Implements THttpClient. Every request method builds its body and then calls Perform. Perform
 * takes the client's mutex, creates the transport connection on first use and hands it a
 * THttpExchange built from the client's current settings. The setters take the same mutex, so a
 * change made during a request applies from the next request on. Abandoning works through a
 * thread-local pointer that TAbandonScope installs and restores, so each request picks up the flag
 * of the thread that makes it without the flag being passed in.
 */
#include "net/http_client.h"

#include <exception>

#include "net/transport_module.h"

namespace zandrel {

namespace {

// Each thread has its own pointer, and null means no scope is active.
thread_local const std::atomic<bool>* ThreadAbandon = nullptr;

bool Abandoned(const std::atomic<bool>* flag)
{
    return flag != nullptr && flag->load();
}

}  // namespace

// The previous pointer is saved, so scopes nest. They must be destroyed in reverse order on the
// thread that made them, which block scoping gives.
TAbandonScope::TAbandonScope(const std::atomic<bool>& abandon) : FPrevious(ThreadAbandon)
{
    ThreadAbandon = &abandon;
}

TAbandonScope::~TAbandonScope()
{
    ThreadAbandon = FPrevious;
}

THttpClient::THttpClient(TNetTimeouts timeouts) : FTimeouts(timeouts)
{}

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

// Holding the lock keeps cookies from being cleared in the middle of a request.
void THttpClient::ClearCookies()
{
    std::lock_guard lock(FMutex);
    if (FConnection)  // before the first request there are none
        FConnection->ClearCookies();
}

TNetResult THttpClient::Get(const std::string& url)
{
    return Perform(url, nullptr);
}

// The body is encoded before Perform takes the lock. An allocation failure is caught here and
// returned as a failed result, so the method never throws. The tail is appended unescaped.
TNetResult THttpClient::PostRawForm(const std::string& url, const TFormFields& fields, std::string_view tail)
{
    try {
        std::string body = EncodeRawForm(fields);
        body += tail;
        return Perform(url, &body);
    } catch (const std::exception& e) {
        // Ok, Error, Status and Body, in the order TNetResult declares them.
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
        // Perform takes a pointer to a std::string, and the bytes must stay valid for the whole
        // transfer, so the view is copied into a string on this frame.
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
    // The pointer is read once, so both checks and the exchange use the same flag.
    const std::atomic<bool>* abandon = ThreadAbandon;
    // The flag is checked before taking the lock, so an abandoned thread does not queue behind
    // another caller. It is checked again after the lock, because the wait for the lock can last
    // as long as another request's total time-out.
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
        // The module is loaded only here, on the first request. If the load fails, FConnection
        // stays null, and the next request tries again, because HttpTransport does not keep
        // failures.
        if (!FConnection) {
            const THttpTransportLoad transport = HttpTransport();
            if (!transport.Entry) {
                result.Error = transport.Error;
                return result;
            }
            FConnection.reset(transport.Entry->NewConnection());
            if (!FConnection) {
                result.Error = "the HTTP client could not be created";
                return result;
            }
        }
        THttpExchange exchange;
        exchange.Url = &url;
        exchange.Body = body;
        // The exchange holds pointers to url, body and FUserAgent. These stay valid because the
        // exchange is used only inside this call, and SetUserAgent cannot change the agent while
        // the lock is held.
        exchange.UserAgent = &FUserAgent;
        exchange.Timeouts = FTimeouts;
        exchange.ReadTimeout = FReadTimeout;
        exchange.MaxReplyBytes = FMaxReplyBytes;
        exchange.Abandon = abandon;
        return FConnection->Perform(exchange);
    } catch (const std::exception& e) {
        result.Error = e.what();
    } catch (...) {
        result.Error = "unexpected failure";
    }
    return result;
}

}  // namespace zandrel
