#pragma once
// What the program and the HTTP transport module (zandrel-http.so, built from net/curl/) share. The module
// holds libcurl and everything it pulls in (TLS, Kerberos, LDAP, SSH...), dozens of libraries that only
// requests need; the program loads it with the first request instead of at start (net/transport_module.h).
//
// Both sides are built together, from these declarations; kHttpTransportAbi changes whenever they do, so a
// module left over from another build is refused instead of called with the wrong layout.

#include <atomic>
#include <chrono>
#include <cstddef>
#include <string>

namespace zandrel {

struct TNetResult {
    bool Ok = false;
    std::string Error;  // why it failed; empty on success
    long Status = 0;    // HTTP status (also set when the status itself was the failure)
    std::string Body;   // the reply's bytes as received (Windows-1251 for the services)
};

struct TNetTimeouts {
    std::chrono::milliseconds Connect{5000};
    std::chrono::milliseconds Total{20000};
};

// One request as the client hands it to its connection.
struct THttpExchange {
    const std::string* Url = nullptr;
    const std::string* Body = nullptr;  // null: a GET
    const std::string* UserAgent = nullptr;
    TNetTimeouts Timeouts;
    std::chrono::milliseconds ReadTimeout{0};  // zero: no limit on a silent connection
    std::size_t MaxReplyBytes = 0;
    const std::atomic<bool>* Abandon = nullptr;  // the request fails as soon as it is true
};

// One client's connection: its cookies and its open connection, kept from request to request. Called by
// one thread at a time.
class IHttpConnection {
public:
    virtual ~IHttpConnection() = default;
    virtual TNetResult Perform(const THttpExchange& exchange) = 0;
    virtual void ClearCookies() = 0;
};

struct THttpTransportEntry {
    int Abi = 0;
    // Null only when memory ran out; a connection that could not be set up fails its requests with the reason.
    IHttpConnection* (*NewConnection)() = nullptr;
};

inline constexpr int kHttpTransportAbi = 1;
inline constexpr const char* kHttpTransportModule = "zandrel-http.so";
inline constexpr const char* kHttpTransportEntry = "ZandrelHttpTransport";

}  // namespace zandrel

// The module's one exported symbol (named by kHttpTransportEntry).
extern "C" const zandrel::THttpTransportEntry* ZandrelHttpTransport();
