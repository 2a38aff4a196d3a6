#pragma once
// HTTP/1.1 for the club on Boost.Beast: a connection is a small object on a few network threads, never a
// thread of its own, so slow, idle and hostile connections cost memory they cannot grow, not service.
// Every request head has a deadline from its first byte, header lines are capped in number and size, the
// body is capped for every transfer encoding while it arrives, connections are capped per address and
// in total. The handler runs on a pool of workers and only ever sees a complete request: a worker never
// waits for a client, and need not wait for its reply either (it may hand the reply on).

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace zandrel {

struct THttpLimits {
    int IoThreads = 1;      // threads that move bytes
    int Workers = 8;        // threads that run the handler (which may block on a database)
    int IdleSeconds = 5;    // an open connection with no request begun
    int HeadSeconds = 10;   // from the first byte of a request to its last (head and body)
    int WriteSeconds = 10;  // sending one reply
    std::size_t MaxHeaderBytes = 8192;
    int MaxHeaderLines = 64;
    std::size_t MaxBodyBytes = 16384;
    int MaxConnections = 10000;
    int MaxConnectionsPerAddress = 64;
    int KeepAliveMax = 100;  // requests on one connection
    int ListenBacklog = 1024;
    std::vector<std::string> TrustedProxies;  // peers whose X-Forwarded-For names the client
    // Requests whose target begins with PathPrefix and whose method is Method may carry up to MaxBytes
    // instead of MaxBodyBytes (a member's photo); every other request keeps MaxBodyBytes.
    struct TLargerBody {
        std::string Method;
        std::string PathPrefix;
        std::size_t MaxBytes = 0;
    };
    std::vector<TLargerBody> LargerBodies;
};

struct THttpRequest {
    std::string Method;
    std::string Target;  // as sent: path, "?" and query
    std::string UserAgent;
    std::string Body;
    std::string ClientAddress;  // the peer, or the client a trusted proxy names
};

struct THttpResponse {
    int Status = 200;
    std::string ContentType = "text/plain";
    std::string Body;
    std::vector<std::pair<std::string, std::string>> Headers;  // beside the type and the length
    // When set, the body is this file instead of Body, read a few KiB at a time as the client takes it, so
    // a large file never sits in memory whole. A file that cannot be opened is answered 404.
    std::string BodyFile;
};

// Told once per request, answered or refused (never with a body, a password or a cookie).
struct THttpLogEntry {
    std::string ClientAddress;
    std::string Method;
    std::string Path;  // without the query
    int Status = 0;
    std::size_t Bytes = 0;  // of the reply body
    long long Microseconds = 0;
};

// Gives one request its reply: once, from any thread, at once or later (the first call counts). Copies
// stand for the same request; when the last one goes without a reply, the connection closes unanswered.
using THttpReply = std::function<void(THttpResponse)>;
// Runs on a worker. It may reply before it returns or hand `reply` on to whatever finishes the request (a
// write that waits for a commit elsewhere), so the worker does not wait with it.
using THttpHandler = std::function<void(const THttpRequest&, const THttpReply& reply)>;
using THttpLogger = std::function<void(const THttpLogEntry&)>;
// Runs on a network thread, so it must never block: true when it took the request (it replied, or handed
// `reply` on), false to hand the request to the workers.
using THttpQuickHandler = std::function<bool(const THttpRequest&, const THttpReply& reply)>;

// The client a request comes from: the peer, unless the peer is a trusted proxy, in which case the last
// address of X-Forwarded-For that is not itself a trusted proxy (the ones before it are the client's own
// word and could be anything).
std::string ClientAddressOf(const std::string& peer, const std::string& forwardedFor,
                            const std::vector<std::string>& trustedProxies);

class THttpServer {
public:
    // The failure bodies the server writes by itself (413, 431, 503 and so on).
    THttpServer(THttpLimits limits, THttpHandler handler, THttpLogger logger, std::string failureBody);
    ~THttpServer();

    THttpServer(const THttpServer&) = delete;
    THttpServer& operator=(const THttpServer&) = delete;

    // Tried before a request goes to the workers; set before Serve.
    void SetQuickHandler(THttpQuickHandler quick);
    // Binds and listens; returns the port (the free one chosen for 0). Throws std::runtime_error.
    int Bind(const std::string& host, int port);
    // Serves until Stop: the calling thread is one of the network threads.
    void Serve();
    // Safe from any thread and before Serve; requests being handled finish first.
    void Stop();
    // Destroying the server waits until every reply handed on has been given or dropped.

private:
    class TImpl;
    std::unique_ptr<TImpl> FImpl;
};

}  // namespace zandrel
