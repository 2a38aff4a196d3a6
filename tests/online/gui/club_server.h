#pragma once
// A real zandrel-club for a test: started on a free loopback port with its data in a fresh folder, fast
// password hashing, and stopped (SIGTERM, then waited for) when the object goes away.

#include <sys/types.h>
#include <string>

namespace zandrel::testing {

class ClubServer {
public:
    // Starts the server; Ok() tells whether it came up, Problem() why not. Unless `verifiedRecords`, it takes
    // world records without their rounds, so a test may write chosen scores.
    explicit ClubServer(bool verifiedRecords = false);
    ~ClubServer();
    ClubServer(const ClubServer&) = delete;
    ClubServer& operator=(const ClubServer&) = delete;

    bool Ok() const { return FPort > 0; }
    const std::string& Problem() const { return FProblem; }
    std::string BaseUrl() const { return "http://127.0.0.1:" + std::to_string(FPort); }
    const std::string& DataDir() const { return FDataDir; }
    std::string PicturesDir() const { return FDataDir + "/pictures"; }
    // Grants points on this club (GrantPoints below).
    int Grant(const std::string& nick, int amount) const;

private:
    pid_t FPid = -1;
    int FPort = 0;
    std::string FDataDir;
    std::string FProblem;
};

// Runs `zandrel-club grant NICK AMOUNT --data DATADIR` beside the running server, as an operator does; the
// exit status (-1 when it could not run).
int GrantPoints(const std::string& dataDir, const std::string& nick, int amount);

// A loopback port on which nothing listens (taken and released again).
int ClosedPort();

// A loopback socket that takes connections but never answers; closed with the object.
class SilentListener {
public:
    SilentListener();
    ~SilentListener();
    int Port() const { return FPort; }

private:
    int FFd = -1;
    int FPort = 0;
};

}  // namespace zandrel::testing
