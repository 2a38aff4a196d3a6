#pragma once
// zandrel-club on HTTP: the service directory, the three request services, members' pictures and a
// health check on one port.

#include <memory>
#include <string>

#include "server/club_config.h"

namespace zandrel {

class TClubHttpServer {
public:
    // Opens the storage (creating the data folder and tables when missing) and prepares the routes.
    // Throws std::runtime_error with a message fit for the user (no password in it).
    explicit TClubHttpServer(const TClubConfig& config);
    ~TClubHttpServer();

    TClubHttpServer(const TClubHttpServer&) = delete;
    TClubHttpServer& operator=(const TClubHttpServer&) = delete;

    // Binds the listening socket; returns the port (the free one chosen for port 0). Throws
    // std::runtime_error when the address cannot be bound (a taken port is reported here, at once).
    int Bind();
    // The address the game reaches this server at (known after Bind).
    std::string BaseUrl() const;
    // Serves until Stop; returns false when serving failed.
    bool Serve();
    // Safe from any thread; Serve returns soon after.
    void Stop();

private:
    class TImpl;
    std::unique_ptr<TImpl> FImpl;
};

}  // namespace zandrel
