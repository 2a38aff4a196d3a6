/*
 * Starts a real zandrel-club process for tests and supplies loopback ports for failure cases. The
 * constructor spawns the binary on a port the server chooses, with a fresh temporary data folder.
 * It reads that port from the first line the child writes to a pipe on its stdout, and records a
 * problem text instead when any step fails. The destructor sends SIGTERM, reaps the child and
 * deletes the folder. GrantPoints runs the same binary's grant command and returns its exit
 * status, while ClosedPort and SilentListener take their ports from BoundSocket, which binds to
 * port 0 so the kernel picks a free one.
 */
#include "tests/online/gui/club_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>
#include <cstdlib>
#include <filesystem>

#include <chrono>
#include <vector>

extern char** environ;

namespace zandrel::testing {

namespace {

int BoundSocket(int& port)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = 0;
    socklen_t len = sizeof a;
    if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 ||
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len) != 0) {
        if (fd >= 0)
            ::close(fd);
        port = 0;
        return -1;
    }
    // getsockname gives the port in network byte order; ntohs turns it into the number a URL uses.
    port = ntohs(a.sin_port);
    return fd;
}

}  // namespace

ClubServer::ClubServer(bool verifiedRecords)
{
    const char* bin = std::getenv("ZANDREL_BINARY_DIR");
    // Without ZANDREL_BINARY_DIR the binary is looked for relative to the current directory.
    const std::string program = std::string(bin ? bin : ".") + "/zandrel-club";
    if (!std::filesystem::exists(program)) {
        FProblem = program + " is not built";
        return;
    }
    // mkdtemp replaces the six X's in place, so the pattern must be a writable array rather than a
    // string literal.
    char pattern[] = "/tmp/zandrel-club-test-XXXXXX";
    if (::mkdtemp(pattern) == nullptr) {
        FProblem = "no temporary folder";
        return;
    }
    FDataDir = pattern;
    int out[2];
    if (::pipe(out) != 0) {
        FProblem = "no pipe";
        return;
    }
    // Port 0 lets the server pick a free port that it then prints; the tiny password limits keep
    // hashing fast in tests.
    std::vector<std::string> args = {program, "--listen", "127.0.0.1:0", "--data", FDataDir, "--threads", "8",
                                     "--password-opslimit", "1", "--password-memlimit", "8192",
                                     // a stop waits for open keep-alive connections (the shared client's)
                                     "--keep-alive-timeout", "1"};
    if (!verifiedRecords) {
        args.push_back("--records-without-replay");
        args.push_back("1");
    }
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // In the child, stdout becomes the pipe's write end and the read end is closed, so only the
    // parent reads.
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    const int spawned = ::posix_spawn(&FPid, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    if (spawned != 0) {
        FPid = -1;
        ::close(out[0]);
        FProblem = "cannot start " + program;
        return;
    }
    // The server tells its port on its first line: "listening on http://127.0.0.1:PORT".
    std::string line;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    // Reads until a newline arrives or 20 seconds pass; each poll waits at most 200 ms so the
    // deadline keeps being checked.
    while (line.find('\n') == std::string::npos && std::chrono::steady_clock::now() < deadline) {
        pollfd p{out[0], POLLIN, 0};
        if (::poll(&p, 1, 200) <= 0)
            continue;
        char buffer[256];
        const ssize_t n = ::read(out[0], buffer, sizeof buffer);
        if (n <= 0)
            break;
        line.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(out[0]);
    const auto colon = line.rfind(':');
    if (line.rfind("listening on", 0) != 0 || colon == std::string::npos) {
        FProblem = "the server did not start: \"" + line + "\"";
        return;
    }
    // Ok() tests FPort > 0, and every earlier return leaves FPort at 0.
    FPort = std::atoi(line.c_str() + colon + 1);
}

ClubServer::~ClubServer()
{
    // FPid stays -1 unless the spawn succeeded, so only a started child is signalled; waiting for
    // it keeps it from lingering as a zombie.
    if (FPid > 0) {
        ::kill(FPid, SIGTERM);
        int status = 0;
        ::waitpid(FPid, &status, 0);
    }
    if (!FDataDir.empty()) {
        std::error_code ec;
        std::filesystem::remove_all(FDataDir, ec);
    }
}

int ClubServer::Grant(const std::string& nick, int amount) const
{
    return GrantPoints(FDataDir, nick, amount);
}

int GrantPoints(const std::string& dataDir, const std::string& nick, int amount)
{
    const char* bin = std::getenv("ZANDREL_BINARY_DIR");
    std::vector<std::string> args = {
        std::string(bin ? bin : ".") + "/zandrel-club", "grant", nick, std::to_string(amount), "--data", dataDir};
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = -1;
    // argv[0] is used as the path, and posix_spawn does not search PATH.
    if (::posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0)
        return -1;
    int status = 0;
    // A child ended by a signal counts as -1, the same as one that could not be started.
    if (::waitpid(pid, &status, 0) != pid || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
}

// The socket is closed at once, so nothing listens on the returned port right then, though another
// process could take it later.
int ClosedPort()
{
    int port = 0;
    const int fd = BoundSocket(port);
    if (fd >= 0)
        ::close(fd);
    return port;
}

SilentListener::SilentListener()
{
    FFd = BoundSocket(FPort);
    if (FFd >= 0)
        ::listen(FFd, 16);  // the kernel completes the connections; nobody ever reads or writes
}

SilentListener::~SilentListener()
{
    if (FFd >= 0)
        ::close(FFd);
}

}  // namespace zandrel::testing
