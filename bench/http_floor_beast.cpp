// The HTTP library's floor for bench/server_load.sh, and one side of the choice of library: Boost.Beast
// on Asio answering "ok" to any form POST, one io_context run by THREADS threads, with the body limit the
// club server uses. Usage: zandrel-http-floor PORT THREADS
#include <signal.h>

#include <optional>
#include <utility>  // before Asio: Boost 1.74 uses std::exchange without it under C++20

#include <boost/asio.hpp>
#include <boost/beast.hpp>
#include <cstdlib>
#include <memory>
#include <thread>
#include <vector>

namespace net = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using tcp = net::ip::tcp;

namespace {

// Each accepted connection gets one session, kept alive only by the shared_ptr captured in its
// pending read or write handler. Once no handler is pending (after an error, or after a reply
// without keep-alive), the session and its socket are destroyed.
class TSession : public std::enable_shared_from_this<TSession> {
public:
    explicit TSession(tcp::socket socket) : FStream(std::move(socket)) {}
    void Start() { Read(); }

private:
    void Read()
    {
        // A request_parser handles a single message, so each request gets a new one, and emplace
        // destroys the previous parser. A body over 16384 bytes makes async_read fail, so Reply
        // returns and the session ends.
        FParser.emplace();
        FParser->body_limit(16384);
        // The timer is re-armed before every read, including keep-alive reads. If a client stays
        // silent for 10 seconds the read fails the same way.
        FStream.expires_after(std::chrono::seconds(10));
        http::async_read(FStream, FBuffer, *FParser,
                         [self = shared_from_this()](beast::error_code error, std::size_t) { self->Reply(error); });
    }
    void Reply(beast::error_code error)
    {
        if (error)
            return;
        auto request = FParser->release();
        // The response is a member, not a local, because it must outlive async_write. It is
        // cleared so that headers from the previous keep-alive request do not carry over.
        FResponse = {};
        FResponse.result(http::status::ok);
        FResponse.version(request.version());
        FResponse.set(http::field::content_type, "text/plain; charset=windows-1251");
        FResponse.body() = "ok";
        FResponse.keep_alive(request.keep_alive());
        // Sets Content-Length from the two-byte body.
        FResponse.prepare_payload();
        http::async_write(FStream, FResponse, [self = shared_from_this()](beast::error_code error, std::size_t) {
            // Reads again only on keep-alive; otherwise this handler releases the last reference.
            if (!error && self->FResponse.keep_alive())
                self->Read();
        });
    }
    beast::tcp_stream FStream;
    beast::flat_buffer FBuffer;
    std::optional<http::request_parser<http::string_body>> FParser;
    http::response<http::string_body> FResponse;
};

// Every completion re-arms the accept, even after an error, so accepting never stops. The acceptor
// is main's local and outlives io.run().
void Accept(tcp::acceptor& acceptor)
{
    acceptor.async_accept([&](beast::error_code error, tcp::socket socket) {
        if (!error) {
            // Disables Nagle's algorithm so the small reply leaves at once.
            socket.set_option(tcp::no_delay(true));
            std::make_shared<TSession>(std::move(socket))->Start();
        }
        Accept(acceptor);
    });
}

}  // namespace

int main(int argc, char** argv)
{
    // Missing arguments fall back to port 8091 and two threads.
    const int port = argc > 1 ? std::atoi(argv[1]) : 8091;
    const int threads = argc > 2 ? std::atoi(argv[2]) : 2;
    net::io_context io(threads);
    tcp::acceptor acceptor(io, {net::ip::make_address("127.0.0.1"), static_cast<unsigned short>(port)});
    acceptor.listen(1024);
    Accept(acceptor);
    // Stopping io makes every run() return, so the pool can be joined.
    net::signal_set signals(io, SIGINT, SIGTERM);
    signals.async_wait([&](beast::error_code, int) { io.stop(); });
    std::vector<std::thread> pool;
    // Starts at 1 because the main thread also runs io, giving THREADS threads in total.
    for (int i = 1; i < threads; ++i)
        pool.emplace_back([&] { io.run(); });
    io.run();
    for (auto& t : pool)
        t.join();
}
