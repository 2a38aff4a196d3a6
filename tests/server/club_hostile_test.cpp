// Clients as an attacker on the open internet would be: slow, idle, flooding, oversized. Each is refused
// or left to time out on its own while everybody else is answered at once, and none of them makes the
// server hold more than its limits.

#include <arpa/inet.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "club_test_support.h"
#include "server/http_server.h"

namespace zandrel::test {
namespace {

// A plain TCP connection to the club, from a loopback address of the test's choosing (the whole of
// 127.0.0.0/8 is this machine), so per-address limits can be tried from many addresses.
class TRawConnection {
public:
    TRawConnection(int port, const std::string& from = "127.0.0.1")
    {
        FFd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in local{};
        local.sin_family = AF_INET;
        inet_pton(AF_INET, from.c_str(), &local.sin_addr);
        ::bind(FFd, reinterpret_cast<sockaddr*>(&local), sizeof local);
        // A small send buffer, so what the server has not read stays with the sender and is counted there.
        int small = 64 * 1024;
        ::setsockopt(FFd, SOL_SOCKET, SO_SNDBUF, &small, sizeof small);
        sockaddr_in server{};
        server.sin_family = AF_INET;
        server.sin_port = htons(static_cast<uint16_t>(port));
        inet_pton(AF_INET, "127.0.0.1", &server.sin_addr);
        Connected = ::connect(FFd, reinterpret_cast<sockaddr*>(&server), sizeof server) == 0;
    }
    ~TRawConnection() { ::close(FFd); }
    TRawConnection(const TRawConnection&) = delete;
    TRawConnection& operator=(const TRawConnection&) = delete;

    // False once the server has closed (or reset) the connection.
    bool Send(std::string_view bytes)
    {
        while (!bytes.empty()) {
            const ssize_t sent = ::send(FFd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
            if (sent <= 0)
                return false;
            bytes.remove_prefix(static_cast<std::size_t>(sent));
        }
        return true;
    }

    // Everything the server sends until it closes the connection (or `limit` passes: a hung test fails
    // instead of hanging).
    std::string ReadToClose(std::chrono::seconds limit = std::chrono::seconds(30))
    {
        std::string out;
        const auto end = std::chrono::steady_clock::now() + limit;
        while (std::chrono::steady_clock::now() < end) {
            pollfd p{FFd, POLLIN, 0};
            if (::poll(&p, 1, 100) <= 0)
                continue;
            char buffer[4096];
            const ssize_t got = ::recv(FFd, buffer, sizeof buffer, 0);
            if (got <= 0)
                return out;
            out.append(buffer, static_cast<std::size_t>(got));
        }
        out += "<still open>";
        return out;
    }

    // True while the server keeps the connection open (nothing arrived, no end).
    bool StillOpen()
    {
        char byte;
        const ssize_t got = ::recv(FFd, &byte, 1, MSG_DONTWAIT | MSG_PEEK);
        return got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK);
    }

    bool Connected = false;

private:
    int FFd = -1;
};

std::string Status(const std::string& reply)
{
    return reply.substr(0, std::min<std::size_t>(reply.size(), 12));
}

// "label1=0" (the member count) padded with "&" to exactly `size` bytes: valid at any length.
std::string CountBody(std::size_t size)
{
    std::string body = "label1=0";
    body.resize(size, '&');
    return body;
}

std::string PostHead(const std::string& extra)
{
    return "POST /account HTTP/1.1\r\nHost: club\r\nUser-Agent: " + BuiltInClientTag() +
           "\r\nContent-Type: application/x-www-form-urlencoded\r\n" + extra;
}

std::string Chunked(const std::string& body)
{
    std::string out;
    for (std::size_t at = 0; at < body.size(); at += 5000) {
        const std::string piece = body.substr(at, 5000);
        char size[16];
        std::snprintf(size, sizeof size, "%zx\r\n", piece.size());
        out += size + piece + "\r\n";
    }
    return out + "0\r\n\r\n";
}

TClubConfig PatientConfig()
{
    TClubConfig config = TestClubConfig({});
    config.Workers = 2;
    config.IdleTimeoutSeconds = 120;
    config.HeadTimeoutSeconds = 120;
    return config;
}

TEST(ClubHostileClients, SlowAndIdleConnectionsDoNotDelayAnotherClient)
{
    // Two workers and 300 connections that never finish a request: a server that gave each connection a
    // thread (or a worker) would answer nobody else.
    TTestClub club(kSqlite, PatientConfig());
    std::vector<std::unique_ptr<TRawConnection>> hostile;
    for (int i = 0; i < 300; ++i) {
        // Spread over addresses, under the per-address limit.
        auto c = std::make_unique<TRawConnection>(club.Port, "127.0.1." + std::to_string(1 + i / 20));
        ASSERT_TRUE(c->Connected);
        if (i % 2)
            ASSERT_TRUE(c->Send(PostHead("X-Slow: 1\r\n")));  // a head begun, never ended
        hostile.push_back(std::move(c));
    }
    for (int i = 0; i < 20; ++i) {
        const TTestReply reply = club.Post("/account", "label1=0");
        EXPECT_EQ(reply.Status, 200);
        EXPECT_EQ(reply.Body, "$0$");
        // A slow client trickles on meanwhile.
        ASSERT_TRUE(hostile[2 * i + 1]->Send("X-More: " + std::to_string(i) + "\r\n"));
    }
    int open = 0;
    for (auto& c : hostile)
        open += c->StillOpen() ? 1 : 0;
    EXPECT_EQ(open, 300) << "the slow and idle connections were served, not merely outwaited";
}

TEST(ClubHostileClients, ARequestHeadHasADeadlineHoweverSlowlyItTrickles)
{
    TClubConfig config = TestClubConfig({});
    config.HeadTimeoutSeconds = 1;
    config.IdleTimeoutSeconds = 1;
    TTestClub club(kSqlite, config);
    TRawConnection trickling(club.Port);
    ASSERT_TRUE(trickling.Send(PostHead("")));
    // A byte every 100 ms would keep a read time-out that restarts with every byte alive for ever; the
    // deadline counts from the first byte. 300 bytes = 30 s, far past the 1 s deadline.
    bool closed = false;
    for (int i = 0; i < 300 && !closed; ++i) {
        closed = !trickling.Send("x") || !trickling.StillOpen();
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    EXPECT_TRUE(closed);
    TRawConnection idle(club.Port);
    EXPECT_EQ(idle.ReadToClose(), "");
}

TEST(ClubHostileClients, AHeaderFloodIsRefusedWithoutBeingRead)
{
    TTestClub club(kSqlite);
    TRawConnection flood(club.Port);
    ASSERT_TRUE(flood.Send("GET /health HTTP/1.1\r\nHost: club\r\n"));
    const std::string line = "X-Flood: " + std::string(1000, 'f') + "\r\n";
    std::size_t sent = 0;
    while (sent < 256u * 1024 * 1024 && flood.Send(line))
        sent += line.size();
    // The server stopped reading at its header limit and closed; what the sender got rid of is what the
    // socket buffers took, a few megabytes at most, never the quarter gigabyte.
    EXPECT_LT(sent, 32u * 1024 * 1024);

    TRawConnection many(club.Port);
    std::string head = "GET /health HTTP/1.1\r\nHost: club\r\n";
    for (int i = 0; i < 100; ++i)
        head += "X-" + std::to_string(i) + ": 1\r\n";
    ASSERT_TRUE(many.Send(head + "\r\n"));
    EXPECT_EQ(Status(many.ReadToClose()), "HTTP/1.1 431");
    EXPECT_EQ(club.Get("/health").Body, "ok");
}

TEST(ClubHostileClients, AHugeChunkedBodyIsRefusedWithoutBeingRead)
{
    TTestClub club(kSqlite);
    TRawConnection flood(club.Port);
    ASSERT_TRUE(flood.Send(PostHead("Transfer-Encoding: chunked\r\n\r\n")));
    const std::string chunk = "10000\r\n" + std::string(0x10000, 'a') + "\r\n";
    std::size_t sent = 0;
    while (sent < 200u * 1024 * 1024 && flood.Send(chunk))
        sent += chunk.size();
    EXPECT_LT(sent, 32u * 1024 * 1024);
    EXPECT_EQ(club.Post("/account", "label1=0").Body, "$0$");
}

TEST(ClubHostileClients, TheBodyLimitIs16KiBInEveryTransferEncoding)
{
    TTestClub club(kSqlite);
    const struct {
        std::size_t size;
        bool chunked;
        const char* status;
    } cases[] = {
        {16384, false, "HTTP/1.1 200"},
        {16385, false, "HTTP/1.1 413"},
        {16384, true, "HTTP/1.1 200"},
        {16385, true, "HTTP/1.1 413"},
    };
    for (const auto& c : cases) {
        TRawConnection connection(club.Port);
        const std::string body = CountBody(c.size);
        const std::string request =
            c.chunked
                ? PostHead("Transfer-Encoding: chunked\r\nConnection: close\r\n\r\n") + Chunked(body)
                : PostHead("Content-Length: " + std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n") + body;
        connection.Send(request);
        const std::string reply = connection.ReadToClose();
        EXPECT_EQ(Status(reply), c.status) << c.size << (c.chunked ? " chunked" : " with a length");
        EXPECT_EQ(reply.substr(reply.size() - 2), std::string(c.status).ends_with("200") ? "0$" : "no");
    }
    // A body announced too long is refused from its head, before any of it is sent.
    TRawConnection announced(club.Port);
    announced.Send(PostHead("Content-Length: 200000000\r\n\r\n"));
    EXPECT_EQ(Status(announced.ReadToClose()), "HTTP/1.1 413");
}

TEST(ClubHostileClients, ConnectionsArePerAddressAndKeepAliveIsCapped)
{
    TClubConfig config = PatientConfig();
    config.MaxConnectionsPerAddress = 3;
    config.KeepAliveMax = 3;
    TTestClub club(kSqlite, config);
    std::vector<std::unique_ptr<TRawConnection>> held;
    for (int i = 0; i < 3; ++i)
        held.push_back(std::make_unique<TRawConnection>(club.Port, "127.0.2.1"));
    // Held idle connections have been accepted once another connection from elsewhere is answered.
    EXPECT_EQ(club.Get("/health").Body, "ok");
    TRawConnection fourth(club.Port, "127.0.2.1");
    const std::string refused = fourth.ReadToClose();
    EXPECT_EQ(Status(refused), "HTTP/1.1 503");
    EXPECT_TRUE(refused.ends_with("\r\n\r\nno"));
    for (auto& c : held)
        EXPECT_TRUE(c->StillOpen());

    TRawConnection other(club.Port, "127.0.2.2");
    std::string three;
    for (int i = 0; i < 5; ++i)
        three += "GET /health HTTP/1.1\r\nHost: club\r\n\r\n";
    ASSERT_TRUE(other.Send(three));
    const std::string replies = other.ReadToClose();
    std::size_t count = 0;
    for (auto at = replies.find("HTTP/1.1 200"); at != std::string::npos; at = replies.find("HTTP/1.1 200", at + 1))
        ++count;
    EXPECT_EQ(count, 3u) << "three requests on a connection, then it is closed";
    EXPECT_NE(replies.find("Connection: close"), std::string::npos);
}

TEST(ClubHostileClients, ClientAddressesComeFromTrustedProxiesOnly)
{
    const std::vector<std::string> trusted = {"10.0.0.1", "10.0.0.2"};
    const struct {
        const char* peer;
        const char* forwarded;
        const char* client;
    } cases[] = {
        {"203.0.113.5", "", "203.0.113.5"},
        {"203.0.113.5", "198.51.100.7", "203.0.113.5"},  // not a proxy of ours: its header is not taken
        {"10.0.0.1", "198.51.100.7", "198.51.100.7"},
        {"10.0.0.1", "1.1.1.1, 198.51.100.7", "198.51.100.7"},   // the first is the client's own word
        {"10.0.0.1", "198.51.100.7, 10.0.0.2", "198.51.100.7"},  // through two proxies of ours
        {"10.0.0.1", "not-an-address", "10.0.0.1"},
        {"10.0.0.1", "198.51.100.7,", "10.0.0.1"},
        {"10.0.0.1", "2001:db8::1", "2001:db8::1"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ClientAddressOf(c.peer, c.forwarded, trusted), c.client) << c.peer << " / " << c.forwarded;
}

}  // namespace
}  // namespace zandrel::test
