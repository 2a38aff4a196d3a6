// Reading the club services' replies (every account window opening reads six of them, every records
// view two), the worst a hostile reply can cost, and a login round trip against a local zandrel-club.
#include <benchmark/benchmark.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "online/replies.h"
#include "ui/install_settings.h"

// Passed to posix_spawn so the server inherits this process's environment.
extern char** environ;

namespace {

using namespace zandrel;

// Fixed sample replies; every iteration reads the same string.
const std::string kLogin = "$Sonora Unknown 3-000 W ann@mail.mx 01.02.2024 xxx xxx xxx 150 0 0$";
const std::string kGame = "$12 180 64 143.25 0 #$";
const std::string kInfo = "$Ann~Lee~About me and my games~+371 100~a@b.lv~ann.lv~ann.sk~ok~vk~@ann~fb~tw~ig~yt$";
const std::string kStats = "$120345 30211 771 Ann 10 20 30 40 50 60 70 80 90 100 0 0 0 #*";

// Ten entries, each opened by "$" and closed by "*", with scores 299 down to 290.
std::string TopTen()
{
    std::string s;
    for (int i = 1; i <= 10; ++i) {
        const std::string n = std::to_string(i);
        s.append("$").append(n).append(" Player").append(n).append(" Riga Latvia 1-020 M ");
        s.append(std::to_string(300 - i)).append(".125*");
    }
    return s;
}

// Ten entries, the first "$1 7 499 Player1 …", each field counting from i (i*7, 500-i).
std::string Records()
{
    std::string s;
    for (int i = 1; i <= 10; ++i) {
        const std::string n = std::to_string(i);
        s.append("$").append(n).append(" ").append(std::to_string(i * 7)).append(" ");
        s.append(std::to_string(500 - i)).append(" Player").append(n).append(" 1-020 Riga M 3.1 # #*");
    }
    return s;
}

// Each iteration reads the same reply, and DoNotOptimize keeps the result from being dropped.
// Bytes processed is iterations times size, so 1000 iterations of a 40-byte reply report 40000
// bytes and the output shows bytes per second.
template <typename Read>
void Run(benchmark::State& state, const std::string& reply, Read read)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(read(reply));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * reply.size()));
}

void BM_ReadLogin(benchmark::State& s)
{
    Run(s, kLogin, [](const std::string& r) { return ReadLoginReply(r, "Ann", "pw"); });
}
void BM_ReadGame(benchmark::State& s)
{
    Run(s, kGame, [](const std::string& r) { return ReadGameReply(r); });
}
void BM_ReadInfo(benchmark::State& s)
{
    Run(s, kInfo, [](const std::string& r) { return ReadInfoReply(r); });
}
void BM_ReadTopTen(benchmark::State& s)
{
    Run(s, TopTen(), [](const std::string& r) { return ReadTopTenReply(r); });
}
void BM_ReadRecords(benchmark::State& s)
{
    Run(s, Records(), [](const std::string& r) { return ReadRecordsReply(r, 3); });
}
void BM_ReadStats(benchmark::State& s)
{
    Run(s, kStats, [](const std::string& r) { return ReadStatsReply(r, 3); });
}
void BM_ReadCount(benchmark::State& s)
{
    Run(s, "$1234$", [](const std::string& r) { return ReadCountReply(r); });
}
void BM_ReadPoints(benchmark::State& s)
{
    Run(s, "$1234$", [](const std::string& r) { return ReadPointsReply(r); });
}
void BM_ReadStatus(benchmark::State& s)
{
    Run(s, "$ ok#", [](const std::string& r) { return ReadStatusReply(r); });
}
void BM_ReadCreateAccount(benchmark::State& s)
{
    Run(s, "ok", [](const std::string& r) { return ReadCreateAccountReply(r); });
}
BENCHMARK(BM_ReadLogin);
BENCHMARK(BM_ReadGame);
BENCHMARK(BM_ReadInfo);
BENCHMARK(BM_ReadTopTen);
BENCHMARK(BM_ReadRecords);
BENCHMARK(BM_ReadStats);
BENCHMARK(BM_ReadCount);
BENCHMARK(BM_ReadPoints);
BENCHMARK(BM_ReadStatus);
BENCHMARK(BM_ReadCreateAccount);

// "$" and then n times c.
std::string Opened(int64_t n, char c)
{
    // Opened(3, 'x') gives "$xxx", n+1 characters in all.
    std::string s(static_cast<std::size_t>(n) + 1, c);
    s[0] = '$';
    return s;
}

// The costliest replies a server could send for the list and record readers: every reader stays linear.
void BM_HostileRecordsDollars(benchmark::State& s)
{
    // A reply made only of "$" characters, range(0) of them.
    Run(s, std::string(static_cast<std::size_t>(s.range(0)), '$'),
        [](const std::string& r) { return ReadRecordsReply(r, 3); });
}
void BM_HostileLoginOneField(benchmark::State& s)
{
    Run(s, Opened(s.range(0), 'x'), [](const std::string& r) { return ReadLoginReply(r, "Ann", "pw"); });
}
void BM_HostileNumberDigits(benchmark::State& s)
{
    Run(s, Opened(s.range(0), '7'), [](const std::string& r) { return ReadCountReply(r); });
}
// The sizes 1 KiB and 1 MiB differ 1024-fold. A linear reader shows about the same bytes per
// second at both, while a quadratic one would fall by about that factor.
BENCHMARK(BM_HostileRecordsDollars)->Arg(1 << 10)->Arg(1 << 20);
BENCHMARK(BM_HostileLoginOneField)->Arg(1 << 10)->Arg(1 << 20);
BENCHMARK(BM_HostileNumberDigits)->Arg(1 << 10)->Arg(1 << 20);

// --- login round trip -------------------------------------------------------------------------------

std::string ClubProgram()
{
    // The environment variable wins. Otherwise the server is looked for two folders above this
    // executable: /b/bench/x gives /b/zandrel-club. An empty result makes LocalClub give up with
    // Port 0.
    if (const char* dir = std::getenv("ZANDREL_BINARY_DIR"))
        return std::string(dir) + "/zandrel-club";
    char self[PATH_MAX];
    // readlink does not add a terminating NUL, hence the size minus one and the explicit NUL
    // below.
    const ssize_t n = ::readlink("/proc/self/exe", self, sizeof self - 1);
    if (n <= 0)
        return {};
    self[n] = '\0';
    return (std::filesystem::path(self).parent_path().parent_path() / "zandrel-club").string();
}

// A zandrel-club on a free loopback port with its data in a fresh folder, for the benchmark's run.
struct LocalClub {
    pid_t Pid = -1;
    int Port = 0;
    std::string Data;

    // Any failure leaves Port at 0, which BM_LoginRoundTrip reports as a skip. Port 0 in --listen
    // lets the system pick a free port, which the server then prints.
    LocalClub()
    {
        const std::string program = ClubProgram();
        char pattern[] = "/tmp/zandrel-club-bench-XXXXXX";
        int out[2];
        if (!std::filesystem::exists(program) || ::mkdtemp(pattern) == nullptr || ::pipe(out) != 0)
            return;
        Data = pattern;
        // the server's default password hashing: what a real login costs
        std::vector<std::string> args = {program, "--listen", "127.0.0.1:0", "--data", Data};
        // These pointers point into args, so args must live until posix_spawn has returned.
        std::vector<char*> argv;
        for (std::string& a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        // The child's stdout becomes the pipe's write end, and its copy of the read end is closed.
        posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
        posix_spawn_file_actions_addclose(&actions, out[0]);
        if (::posix_spawn(&Pid, program.c_str(), &actions, nullptr, argv.data(), environ) != 0)
            Pid = -1;
        posix_spawn_file_actions_destroy(&actions);
        ::close(out[1]);
        // The parent's write end is already closed, so EOF arrives if the child exits. The loop
        // waits for a whole first line, up to 100 polls of 100 ms each (about 10 s).
        std::string line;
        for (int tries = 0; Pid > 0 && tries < 100 && line.find('\n') == std::string::npos; ++tries) {
            pollfd p{out[0], POLLIN, 0};
            if (::poll(&p, 1, 100) <= 0)
                continue;
            char buffer[256];
            const ssize_t n = ::read(out[0], buffer, sizeof buffer);
            if (n <= 0)
                break;
            line.append(buffer, static_cast<std::size_t>(n));
        }
        ::close(out[0]);
        const auto colon = line.rfind(':');
        if (line.rfind("listening on", 0) == 0 && colon != std::string::npos)
            Port = std::atoi(line.c_str() + colon + 1);
    }
    // SIGTERM, then waitpid so the child is reaped before its data folder is removed.
    ~LocalClub()
    {
        if (Pid > 0) {
            ::kill(Pid, SIGTERM);
            int status = 0;
            ::waitpid(Pid, &status, 0);
        }
        if (!Data.empty())
            std::filesystem::remove_all(Data);
    }
};

// One keep-alive HTTP/1.1 connection, as the shared client keeps one (the core bench has no libcurl).
struct Connection {
    // Stays -1 when connect fails, and then every Post fails.
    int Fd = -1;
    explicit Connection(int port)
    {
        Fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        a.sin_port = htons(static_cast<uint16_t>(port));
        const int one = 1;
        ::setsockopt(Fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
        if (::connect(Fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
            ::close(Fd);
            Fd = -1;
        }
    }
    ~Connection()
    {
        if (Fd >= 0)
            ::close(Fd);
    }
    // The reply body, or nothing when the exchange failed.
    bool Post(const std::string& body, std::string& reply)
    {
        // No Connection header: HTTP/1.1 defaults to keep-alive, so one connection serves the
        // whole run.
        const std::string request =
            "POST /account HTTP/1.1\r\nHost: 127.0.0.1\r\nUser-Agent: " + BuiltInClientTag() +
            "\r\nContent-Type: application/x-www-form-urlencoded\r\nContent-Length: " + std::to_string(body.size()) +
            "\r\n\r\n" + body;
        // MSG_NOSIGNAL turns a closed peer into an error return instead of SIGPIPE. A partial send
        // also counts as failure.
        if (::send(Fd, request.data(), request.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(request.size()))
            return false;
        std::string in;
        char buffer[4096];
        // Receives until the headers end and the whole body has arrived. With the blank line at
        // 100 and Content-Length 5, at least 109 bytes are needed.
        while (true) {
            const auto end = in.find("\r\n\r\n");
            if (end != std::string::npos) {
                // The length only counts when it appears before the blank line; 16 is the length
                // of "Content-Length: ".
                const auto cl = in.find("Content-Length: ");
                if (cl != std::string::npos && cl < end) {
                    const std::size_t length = std::strtoul(in.c_str() + cl + 16, nullptr, 10);
                    if (in.size() >= end + 4 + length) {
                        reply = in.substr(end + 4, length);
                        return true;
                    }
                }
            }
            // 0 means the server closed the connection, and a negative value is an error; both end
            // the exchange.
            const ssize_t n = ::recv(Fd, buffer, sizeof buffer, 0);
            if (n <= 0)
                return false;
            in.append(buffer, static_cast<std::size_t>(n));
        }
    }
};

void BM_LoginRoundTrip(benchmark::State& state)
{
    // Static, so one server is started on first use, shared by every run of this benchmark, and
    // stopped at program exit.
    static LocalClub club;
    if (club.Port <= 0) {
        state.SkipWithError("zandrel-club is not built next to the benchmarks");
        return;
    }
    // Creates the account once; each timed iteration is then one login, including the server's
    // password check.
    Connection c(club.Port);
    std::string reply;
    // the account (ASCII nick and password: no escaping needed in the form body)
    c.Post(
        "nick=Bench&pw=pw1234&city=Riga&country1=Latvia&country2=1-020&sex=W&email=b%40c.lv&dater=00.00.0000"
        "&R01=xxx&R02=xxx&R03=xxx&R04=0&R05=0&R06=0",
        reply);
    for (auto _ : state) {
        // On the first failed exchange or refused login the benchmark is marked skipped and the
        // loop ends.
        if (!c.Post("nick=Bench&pw=pw1234&label0=0", reply) || !ReadLoginReply(reply, "Bench", "pw1234").Ok) {
            state.SkipWithError("the login failed");
            break;
        }
    }
}
// Real time, because most of each iteration is spent waiting on the server rather than on this
// thread's CPU.
BENCHMARK(BM_LoginRoundTrip)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
