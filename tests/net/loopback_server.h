#pragma once
// Real servers on loopback for the transport tests: a cpp-httplib server on a free port, run on its own
// thread and stopped at scope exit, and a listener that accepts connections but never answers.
#include <httplib.h>

#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>

namespace zandrel::test {

class LoopbackHttpServer {
public:
    httplib::Server Server;

    // Call after the routes are set up.
    void Start()
    {
        FPort = Server.bind_to_any_port("127.0.0.1");
        FThread = std::thread([this] { Server.listen_after_bind(); });
        while (!Server.is_running())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ~LoopbackHttpServer()
    {
        Server.stop();
        if (FThread.joinable())
            FThread.join();
    }
    std::string Url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(FPort) + path; }

private:
    int FPort = 0;
    std::thread FThread;
};

// Listens on a free port and never calls accept: the kernel completes every connection, and then nothing
// is ever read or written.
class SilentListener {
public:
    SilentListener()
    {
        FSocket = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(FSocket, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
        ::listen(FSocket, 16);
        socklen_t len = sizeof addr;
        ::getsockname(FSocket, reinterpret_cast<sockaddr*>(&addr), &len);
        FPort = ntohs(addr.sin_port);
    }
    ~SilentListener() { ::close(FSocket); }
    std::string Url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(FPort) + path; }
    int Port() const { return FPort; }
    // A connection is waiting in the backlog (the kernel has completed it; nobody ever accepts it).
    bool HasWaitingConnection() const
    {
        pollfd p{FSocket, POLLIN, 0};
        return ::poll(&p, 1, 0) == 1 && (p.revents & POLLIN) != 0;
    }

private:
    int FSocket = -1;
    int FPort = 0;
};

}  // namespace zandrel::test
