#include "server/http_server.h"

// Before Asio: Boost 1.74 uses std::exchange under C++20 without including <utility> itself.
#include <optional>
#include <utility>

#include <algorithm>
#include <atomic>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/thread_pool.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/http/file_body.hpp>
#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <stdexcept>
#include <thread>

namespace zandrel {

namespace net = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using tcp = net::ip::tcp;
using TClock = std::chrono::steady_clock;
// A connection belongs to one network thread's own context for its whole life, so its handlers run one at
// a time without a strand, and its executor is not type-erased: a strand per connection on one shared
// context cost a fifth of a points read's processor time in locks and reference counts.
using TExecutor = net::io_context::executor_type;
using TSocket = net::basic_stream_socket<tcp, TExecutor>;
using TStream = beast::basic_stream<tcp, TExecutor>;

namespace {

// A refused connection's unread bytes are drained this long at most before it is closed, so the client
// reads the refusal instead of a reset; a client that keeps sending is cut off all the same. A client
// writes its whole body before it reads, so the budget covers a body of a few MiB: with 64 KiB, a 1 MiB
// body met the reset or the refusal by the luck of the socket buffers.
constexpr std::size_t kDrainBytes = 2 * 1024 * 1024;
constexpr auto kDrainTime = std::chrono::seconds(2);

std::string Trimmed(std::string_view text)
{
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos)
        return {};
    return std::string(text.substr(first, text.find_last_not_of(" \t") - first + 1));
}

std::string AddressText(const net::ip::address& address)
{
    if (address.is_v6() && address.to_v6().is_v4_mapped())
        return net::ip::make_address_v4(net::ip::v4_mapped, address.to_v6()).to_string();
    return address.to_string();
}

// The most any request may carry: the parser is set to it before the target is known, and to the
// request's own limit once the head is in.
std::size_t LargestBody(const THttpLimits& limits)
{
    std::size_t largest = limits.MaxBodyBytes;
    for (const THttpLimits::TLargerBody& larger : limits.LargerBodies)
        largest = std::max(largest, larger.MaxBytes);
    return largest;
}

std::size_t BodyLimitFor(const THttpLimits& limits, std::string_view method, std::string_view target)
{
    for (const THttpLimits::TLargerBody& larger : limits.LargerBodies)
        if (method == larger.Method && target.substr(0, larger.PathPrefix.size()) == larger.PathPrefix)
            return larger.MaxBytes;
    return limits.MaxBodyBytes;
}

bool Contains(const std::vector<std::string>& list, const std::string& item)
{
    for (const std::string& entry : list)
        if (entry == item)
            return true;
    return false;
}

// Open connections, in total and per address.
class TConnectionCount {
public:
    TConnectionCount(int total, int perAddress) : FTotal(total), FPerAddress(perAddress) {}

    bool Admit(const std::string& address, bool exempt)
    {
        std::lock_guard lock(FMutex);
        if (FOpen >= FTotal)
            return false;
        int& mine = FByAddress[address];
        if (!exempt && mine >= FPerAddress) {
            if (mine == 0)
                FByAddress.erase(address);
            return false;
        }
        ++mine;
        ++FOpen;
        return true;
    }

    void Release(const std::string& address)
    {
        std::lock_guard lock(FMutex);
        --FOpen;
        auto found = FByAddress.find(address);
        if (found != FByAddress.end() && --found->second <= 0)
            FByAddress.erase(found);
    }

private:
    const int FTotal;
    const int FPerAddress;
    std::mutex FMutex;
    std::map<std::string, int> FByAddress;
    int FOpen = 0;
};

// Replies handed on by a handler and not yet given or dropped: the server outlives them.
class TOutstandingReplies {
public:
    void Add()
    {
        std::lock_guard lock(FMutex);
        ++FCount;
    }

    void Remove()
    {
        std::lock_guard lock(FMutex);
        if (--FCount == 0)
            FNone.notify_all();
    }

    void WaitForNone()
    {
        std::unique_lock lock(FMutex);
        FNone.wait(lock, [&] { return FCount == 0; });
    }

private:
    std::mutex FMutex;
    std::condition_variable FNone;
    long FCount = 0;
};

// Replies given on threads outside the network context (a record writer tells a whole transaction's
// replies at once). One task on the network context hands out all that are waiting, instead of a
// wake-up of a network thread for each: on a virtual machine a wake-up costs more than a reply.
class TForeignReplies {
public:
    explicit TForeignReplies(net::io_context& io) : FIo(io) {}

    void Give(std::function<void()> send)
    {
        {
            std::lock_guard lock(FMutex);
            FWaiting.push_back(std::move(send));
            if (FPosted)
                return;
            FPosted = true;
        }
        net::post(FIo, [this] { HandOut(); });
    }

    // Drops what is waiting (the network context has stopped): the connections close unanswered.
    void Drop()
    {
        std::lock_guard lock(FMutex);
        FWaiting.clear();
    }

private:
    void HandOut()
    {
        std::vector<std::function<void()>> sends;
        {
            std::lock_guard lock(FMutex);
            sends.swap(FWaiting);
            FPosted = false;
        }
        for (auto& send : sends)
            send();
    }

    net::io_context& FIo;
    std::mutex FMutex;
    std::vector<std::function<void()>> FWaiting;
    bool FPosted = false;
};

struct TShared {
    THttpLimits Limits;
    THttpHandler Handler;
    THttpLogger Logger;
    THttpQuickHandler Quick;
    std::string FailureBody;
    TConnectionCount Connections;
    std::atomic<bool> Stopping{false};
    TOutstandingReplies Outstanding;
    net::thread_pool Workers;

    TShared(THttpLimits limits, THttpHandler handler, THttpLogger logger, std::string failureBody)
        : Limits(std::move(limits)), Handler(std::move(handler)), Logger(std::move(logger)),
          FailureBody(std::move(failureBody)), Connections(Limits.MaxConnections, Limits.MaxConnectionsPerAddress),
          Workers(static_cast<std::size_t>(Limits.Workers < 1 ? 1 : Limits.Workers))
    {}
};

// One network thread: its context (run by that thread alone) and the replies other threads give to its
// connections.
struct TNetThread {
    net::io_context Io{1};
    TForeignReplies ForeignReplies{Io};
    // Keeps run() going while the thread has no connection.
    net::executor_work_guard<TExecutor> Busy{Io.get_executor()};
};

class TSession : public std::enable_shared_from_this<TSession> {
public:
    // admitted: false for a connection over a limit, which only gets a refusal.
    TSession(TShared& shared, TNetThread& thread, TSocket socket, std::string peer, bool admitted)
        : FShared(shared), FThread(thread), FStream(std::move(socket)), FPeer(std::move(peer)), FClient(FPeer),
          FAdmitted(admitted), FBuffer(shared.Limits.MaxHeaderBytes + shared.Limits.MaxBodyBytes + 16384)
    {}

    ~TSession()
    {
        if (FAdmitted)
            FShared.Connections.Release(FPeer);
    }

    void Start()
    {
        if (!FAdmitted) {
            FStarted = TClock::now();
            Refuse(503);
            return;
        }
        WaitForRequest();
    }

private:
    const THttpLimits& Limits() const { return FShared.Limits; }

    // An idle connection has IdleSeconds to begin a request; from its first byte the request has
    // HeadSeconds to arrive whole, however slowly the bytes trickle.
    void WaitForRequest()
    {
        if (FBuffer.size() > 0) {
            BeginRequest();
            return;
        }
        FStream.expires_after(std::chrono::seconds(Limits().IdleSeconds));
        FStream.async_read_some(FBuffer.prepare(4096),
                                [self = shared_from_this()](beast::error_code error, std::size_t bytes) {
                                    if (error) {
                                        self->Close();
                                        return;
                                    }
                                    self->FBuffer.commit(bytes);
                                    self->BeginRequest();
                                });
    }

    void BeginRequest()
    {
        FStarted = TClock::now();
        FMethod.clear();
        FPath.clear();
        FParser.emplace();
        FParser->header_limit(static_cast<std::uint32_t>(Limits().MaxHeaderBytes));
        FParser->body_limit(LargestBody(Limits()));
        FStream.expires_after(std::chrono::seconds(Limits().HeadSeconds));
        http::async_read_header(
            FStream, FBuffer, *FParser,
            [self = shared_from_this()](beast::error_code error, std::size_t) { self->OnHead(error); });
    }

    void OnHead(beast::error_code error)
    {
        if (error) {
            Failed(error);
            return;
        }
        const auto& head = FParser->get();
        FMethod = std::string(head.method_string());
        FPath = std::string(head.target().substr(0, head.target().find('?')));
        if (std::distance(head.begin(), head.end()) > Limits().MaxHeaderLines) {
            Refuse(431);
            return;
        }
        // The head named the target: from here on the body is held to that target's own limit (a chunked
        // body is counted against it as it arrives; a stated length is checked now).
        const std::size_t bodyLimit =
            BodyLimitFor(Limits(), FMethod, std::string_view(head.target().data(), head.target().size()));
        if (const auto length = FParser->content_length(); length && *length > bodyLimit) {
            Refuse(413);
            return;
        }
        FParser->body_limit(bodyLimit);
        if (!FParser->is_done() && beast::iequals(head[http::field::expect], "100-continue")) {
            static const std::string kContinue = "HTTP/1.1 100 Continue\r\n\r\n";
            net::async_write(FStream, net::buffer(kContinue),
                             [self = shared_from_this()](beast::error_code error, std::size_t) {
                                 if (error)
                                     self->Close();
                                 else
                                     self->ReadBody();
                             });
            return;
        }
        ReadBody();
    }

    void ReadBody()
    {
        if (FParser->is_done()) {
            Dispatch();
            return;
        }
        http::async_read(FStream, FBuffer, *FParser, [self = shared_from_this()](beast::error_code error, std::size_t) {
            if (error)
                self->Failed(error);
            else
                self->Dispatch();
        });
    }

    void Failed(beast::error_code error)
    {
        // The request line may be in even when the head is not (a refused length comes in the head).
        if (FMethod.empty() && FParser) {
            const auto& head = FParser->get();
            FMethod = std::string(head.method_string());
            FPath = std::string(head.target().substr(0, head.target().find('?')));
        }
        if (error == http::error::header_limit || error == net::error::no_buffer_space ||
            error == http::error::buffer_overflow)
            Refuse(431);
        else if (error == http::error::body_limit)
            Refuse(413);
        else if (error == beast::error::timeout || error == http::error::end_of_stream || error == net::error::eof ||
                 error == http::error::partial_message || error == net::error::connection_reset ||
                 error == net::error::operation_aborted)
            Close();  // gone, or out of time: nobody to answer
        else
            Refuse(400);
    }

    void Dispatch()
    {
        auto& message = FParser->get();
        THttpRequest request;
        request.Method = FMethod;
        request.Target = std::string(message.target());
        request.UserAgent = std::string(message[http::field::user_agent]);
        request.Body = std::move(message.body());
        request.ClientAddress = FClient =
            ClientAddressOf(FPeer, std::string(message["X-Forwarded-For"]), Limits().TrustedProxies);
        FVersion = message.version();
        FKeepAlive = message.keep_alive() && ++FServed < Limits().KeepAliveMax;
        FStream.expires_never();
        const THttpReply reply = ReplyOnce();
        if (FShared.Quick) {
            // A thread hop each way costs more than a reply from memory or a hand-over to a writer.
            bool taken = false;
            try {
                taken = FShared.Quick(request, reply);
            } catch (...) {
                // the workers answer it
            }
            if (taken)
                return;
        }
        net::post(FShared.Workers, [self = shared_from_this(), request = std::move(request), reply] {
            if (self->FShared.Stopping)
                return;  // never begun, so never acknowledged
            try {
                self->FShared.Handler(request, reply);
            } catch (...) {
                reply({500, "text/plain", self->FShared.FailureBody, {}, {}});
            }
        });
    }

    // The reply of the request being handled, given on the connection's own network thread (the stream is
    // not shared between threads): at once when given there, handed to it from any other thread.
    THttpReply ReplyOnce()
    {
        struct TPending {
            std::shared_ptr<TSession> Session;
            TShared& Shared;
            std::atomic<bool> Given{false};

            TPending(std::shared_ptr<TSession> session) : Session(std::move(session)), Shared(Session->FShared)
            {
                Shared.Outstanding.Add();
            }
            ~TPending()
            {
                // The session may end here, and it still uses the shared state: it goes first.
                Session.reset();
                Shared.Outstanding.Remove();
            }
        };
        auto pending = std::make_shared<TPending>(shared_from_this());
        return [pending](THttpResponse response) {
            if (pending->Given.exchange(true))
                return;
            auto self = pending->Session;
            if (self->FStream.get_executor().running_in_this_thread()) {
                self->Send(std::move(response));
                return;
            }
            self->FThread.ForeignReplies.Give(
                [self, response = std::move(response)]() mutable { self->Send(std::move(response)); });
        };
    }

    void Refuse(int status)
    {
        FKeepAlive = false;
        Send({status, "text/plain", FShared.FailureBody, {}, {}});
    }

    void Send(THttpResponse response)
    {
        if (!response.BodyFile.empty()) {
            http::file_body::value_type file;
            beast::error_code error;
            file.open(response.BodyFile.c_str(), beast::file_mode::scan, error);
            if (!error) {
                FFileResponse = {};
                Prepare(FFileResponse, response);
                FFileResponse.body() = std::move(file);
                Write(FFileResponse);
                return;
            }
            response = {404, "text/plain", FShared.FailureBody, {}, {}};
        }
        FResponse = {};
        Prepare(FResponse, response);
        FResponse.body() = std::move(response.Body);
        Write(FResponse);
    }

    template <class TMessage>
    void Prepare(TMessage& message, const THttpResponse& response)
    {
        message.version(FVersion);
        message.result(static_cast<unsigned>(response.Status));
        message.set(http::field::content_type, response.ContentType);
        for (const auto& [name, value] : response.Headers)
            message.set(name, value);
        message.keep_alive(FKeepAlive);
    }

    // The message is a member, so it lives until the write is done.
    template <class TMessage>
    void Write(TMessage& message)
    {
        message.prepare_payload();
        // Logged as the reply is handed over: a line per request even when the server stops meanwhile.
        Log(static_cast<int>(message.result_int()), message.payload_size().value_or(0));
        FStream.expires_after(std::chrono::seconds(Limits().WriteSeconds));
        http::async_write(FStream, message, [self = shared_from_this()](beast::error_code error, std::size_t) {
            if (error)
                self->Close();
            else if (self->FKeepAlive)
                self->WaitForRequest();
            else
                self->Finish();
        });
    }

    void Log(int status, std::uint64_t bytes)
    {
        if (!FShared.Logger)
            return;
        THttpLogEntry entry;
        entry.ClientAddress = FClient;
        entry.Method = FMethod.empty() ? "-" : FMethod;
        entry.Path = FPath.empty() ? "-" : FPath;
        entry.Status = status;
        entry.Bytes = static_cast<std::size_t>(bytes);
        entry.Microseconds = std::chrono::duration_cast<std::chrono::microseconds>(TClock::now() - FStarted).count();
        FShared.Logger(entry);
    }

    // The last reply is out: stop sending, read away what the client still sends (a refused body) for a
    // short while, then close.
    void Finish()
    {
        beast::error_code ignored;
        FStream.socket().shutdown(tcp::socket::shutdown_send, ignored);
        FStream.expires_after(kDrainTime);
        Drain();
    }

    void Drain()
    {
        FBuffer.consume(FBuffer.size());
        FStream.async_read_some(FBuffer.prepare(4096),
                                [self = shared_from_this()](beast::error_code error, std::size_t bytes) {
                                    self->FDrained += bytes;
                                    if (error || self->FDrained > kDrainBytes)
                                        self->Close();
                                    else
                                        self->Drain();
                                });
    }

    void Close()
    {
        beast::error_code ignored;
        FStream.socket().close(ignored);
    }

    TShared& FShared;
    TNetThread& FThread;
    TStream FStream;
    const std::string FPeer;
    std::string FClient;
    const bool FAdmitted;
    beast::flat_buffer FBuffer;
    std::optional<http::request_parser<http::string_body>> FParser;
    http::response<http::string_body> FResponse;
    http::response<http::file_body> FFileResponse;
    std::string FMethod;
    std::string FPath;
    unsigned FVersion = 11;
    bool FKeepAlive = false;
    int FServed = 0;
    std::size_t FDrained = 0;
    TClock::time_point FStarted;
};

}  // namespace

std::string ClientAddressOf(const std::string& peer, const std::string& forwardedFor,
                            const std::vector<std::string>& trustedProxies)
{
    if (forwardedFor.empty() || !Contains(trustedProxies, peer))
        return peer;
    std::vector<std::string> hops;
    std::size_t start = 0;
    while (start <= forwardedFor.size()) {
        std::size_t comma = forwardedFor.find(',', start);
        if (comma == std::string::npos)
            comma = forwardedFor.size();
        hops.push_back(Trimmed(std::string_view(forwardedFor).substr(start, comma - start)));
        start = comma + 1;
    }
    for (auto hop = hops.rbegin(); hop != hops.rend(); ++hop) {
        if (hop->empty())
            return peer;  // a list the proxy did not write
        if (!Contains(trustedProxies, *hop)) {
            beast::error_code error;
            const auto address = net::ip::make_address(*hop, error);
            return error ? peer : AddressText(address);
        }
    }
    return peer;
}

class THttpServer::TImpl {
public:
    TImpl(THttpLimits limits, THttpHandler handler, THttpLogger logger, std::string failureBody)
        : FShared(std::move(limits), std::move(handler), std::move(logger), std::move(failureBody)),
          FNet(MakeNetThreads(FShared.Limits.IoThreads)), FAcceptor(FNet.front()->Io), FRetry(FNet.front()->Io)
    {}

    ~TImpl()
    {
        Stop();
        for (std::thread& t : FThreads)
            if (t.joinable())
                t.join();
        // Requests already running finish; the queued ones are dropped unanswered (none was acknowledged).
        // The network context outlives the workers, whose last act is to hand a reply to it.
        FShared.Stopping = true;
        FShared.Workers.join();
        // A reply handed on (to a record writer) posts to a network context: it must still be here.
        FShared.Outstanding.WaitForNone();
        for (auto& net : FNet)
            net->ForeignReplies.Drop();
    }

    int Bind(const std::string& host, int port)
    {
        try {
            tcp::resolver resolver(FNet.front()->Io);
            const auto endpoints =
                resolver.resolve(host == "*" ? "0.0.0.0" : host, std::to_string(port), tcp::resolver::passive);
            const tcp::endpoint endpoint = *endpoints.begin();
            FAcceptor.open(endpoint.protocol());
            // SO_REUSEADDR only: a restart may bind over connections still closing, but a second server on
            // a port already served is refused (SO_REUSEPORT would quietly share it).
            FAcceptor.set_option(net::socket_base::reuse_address(true));
            FAcceptor.bind(endpoint);
            FAcceptor.listen(FShared.Limits.ListenBacklog);
        } catch (const std::exception&) {
            throw std::runtime_error("cannot listen on " + host + ":" + std::to_string(port) +
                                     " (in use, or not an address of this machine)");
        }
        return FAcceptor.local_endpoint().port();
    }

    void Serve()
    {
        Accept();
        for (std::size_t i = 1; i < FNet.size(); ++i)
            FThreads.emplace_back([this, i] { FNet[i]->Io.run(); });
        FNet.front()->Io.run();
        // One thread's context stopping (a stop, or a fault) ends serving: the others stop with it.
        for (auto& net : FNet)
            net->Io.stop();
    }

    void SetQuickHandler(THttpQuickHandler quick) { FShared.Quick = std::move(quick); }

    void Stop()
    {
        FShared.Stopping = true;
        // Stopping a context before it runs makes run() return at once, so an early stop is not lost.
        for (auto& net : FNet)
            net->Io.stop();
    }

private:
    static std::vector<std::unique_ptr<TNetThread>> MakeNetThreads(int count)
    {
        std::vector<std::unique_ptr<TNetThread>> threads;
        for (int i = 0; i < std::max(1, count); ++i)
            threads.push_back(std::make_unique<TNetThread>());
        return threads;
    }

    void Accept()
    {
        // Connections go to the network threads in turn.
        TNetThread& thread = *FNet[FNextThread++ % FNet.size()];
        FAcceptor.async_accept(thread.Io, [this, &thread](beast::error_code error, TSocket socket) {
            if (error == net::error::operation_aborted)
                return;
            if (error) {
                // Out of descriptors, most likely: pause instead of spinning on the same failure.
                FRetry.expires_after(std::chrono::milliseconds(50));
                FRetry.async_wait([this](beast::error_code e) {
                    if (!e)
                        Accept();
                });
                return;
            }
            beast::error_code ignored;
            socket.set_option(tcp::no_delay(true), ignored);
            const auto remote = socket.remote_endpoint(ignored);
            std::string peer = AddressText(remote.address());
            const bool exempt = Contains(FShared.Limits.TrustedProxies, peer);
            const bool admitted = FShared.Connections.Admit(peer, exempt);
            // Started on its own thread, which may be another one than the acceptor's.
            net::post(
                thread.Io, [this, &thread, socket = std::move(socket), peer = std::move(peer), admitted]() mutable {
                    std::make_shared<TSession>(FShared, thread, std::move(socket), std::move(peer), admitted)->Start();
                });
            Accept();
        });
    }

    TShared FShared;
    std::vector<std::unique_ptr<TNetThread>> FNet;
    tcp::acceptor FAcceptor;
    net::steady_timer FRetry;
    std::size_t FNextThread = 0;
    std::vector<std::thread> FThreads;
};

THttpServer::THttpServer(THttpLimits limits, THttpHandler handler, THttpLogger logger, std::string failureBody)
    : FImpl(std::make_unique<TImpl>(std::move(limits), std::move(handler), std::move(logger), std::move(failureBody)))
{}

THttpServer::~THttpServer() = default;

int THttpServer::Bind(const std::string& host, int port)
{
    return FImpl->Bind(host, port);
}

void THttpServer::SetQuickHandler(THttpQuickHandler quick)
{
    FImpl->SetQuickHandler(std::move(quick));
}

void THttpServer::Serve()
{
    FImpl->Serve();
}

void THttpServer::Stop()
{
    FImpl->Stop();
}

}  // namespace zandrel
