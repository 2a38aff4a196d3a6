// The zandrel-club program itself: it says where it listens, serves, and stops cleanly on SIGTERM; a
// port already served is refused at once; a kill loses no acknowledged write.

#include <gtest/gtest.h>
#include <httplib.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <regex>
#include <set>
#include <thread>

#include "server/club_storage.h"

// Passed to posix_spawn so the child inherits this process's environment.
extern char** environ;

namespace zandrel {
namespace {

// Pid stays -1 when the spawn failed; Output is the read end of the child's pipe.
struct TProgram {
    pid_t Pid = -1;
    FILE* Output = nullptr;  // standard output and error together
};

// Looks for zandrel-club in ZANDREL_BINARY_DIR, or in the current directory when that is unset.
TProgram StartProgram(const std::vector<std::string>& args)
{
    const char* binaryDir = std::getenv("ZANDREL_BINARY_DIR");
    const std::string program = std::string(binaryDir ? binaryDir : ".") + "/zandrel-club";
    int pipeFds[2];
    // A failed pipe yields Pid -1 and a null Output, which the callers' ASSERT_GT on Pid catches.
    if (pipe(pipeFds) != 0)
        return {};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Standard output and standard error both go into the one pipe, so lines from both arrive in
    // the order the child wrote them.
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 1);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 2);
    // The child must not hold the read end open.
    posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
    // argv[0] is the program's path; the strings outlive the spawn, and posix_spawn takes char*
    // without changing it.
    std::vector<char*> argv{const_cast<char*>(program.c_str())};
    for (const std::string& arg : args)
        argv.push_back(const_cast<char*>(arg.c_str()));
    // posix_spawn needs a null-terminated argv.
    argv.push_back(nullptr);
    TProgram started;
    if (posix_spawn(&started.Pid, program.c_str(), &actions, nullptr, argv.data(), environ) != 0)
        started.Pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    // The parent's copy of the write end must be closed, or reading would never reach end of file
    // after the child exits.
    close(pipeFds[1]);
    // Output is opened even when the spawn failed.
    started.Output = fdopen(pipeFds[0], "r");
    return started;
}

// Returns one line with its newline, at most 511 bytes; an empty string means end of file or an
// error.
std::string ReadLine(FILE* file)
{
    char buffer[512];
    return fgets(buffer, sizeof buffer, file) ? std::string(buffer) : std::string();
}

// The exit status, or -1 when the program had to be killed after the time-out.
int WaitForExit(pid_t pid, std::chrono::seconds limit)
{
    // Polls without blocking every 50 ms, so a hung program costs at most the limit.
    const auto end = std::chrono::steady_clock::now() + limit;
    int status = 0;
    while (std::chrono::steady_clock::now() < end) {
        if (waitpid(pid, &status, WNOHANG) == pid)
            return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    // After the time-out the child is killed and reaped, leaving no process behind.
    kill(pid, SIGKILL);
    waitpid(pid, &status, 0);
    return -1;
}

// Ends only at end of file, which comes once the child has exited and closed its pipe; it must be
// read before WaitForExit, or a chatty child could block on a full pipe.
std::string ReadAll(FILE* file)
{
    std::string text;
    for (std::string line = ReadLine(file); !line.empty(); line = ReadLine(file))
        text += line;
    return text;
}

// What the service's start checks before it serves: a usable file passes, a bad setting is named and
// fails the start, and neither serves nor writes anything.
TEST(ClubProgram, CheckConfigNamesEveryBadSettingAndServesNothing)
{
    // The process id keeps parallel runs from sharing a folder.
    const auto dir = std::filesystem::temp_directory_path() / ("zandrel-check-" + std::to_string(getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    const std::string good = (dir / "good.ini").string(), bad = (dir / "bad.ini").string();
    std::FILE* f = std::fopen(good.c_str(), "w");
    // The port is never bound, because a check does not serve.
    std::fputs("listen = 127.0.0.1:1\ndata = unused\n", f);
    std::fclose(f);
    f = std::fopen(bad.c_str(), "w");
    // Two faults in one file: both must be named, not only the first.
    std::fputs("listen = 127.0.0.1:1\npublic_url = ftp://club.example.org\nno_such_key = 1\n", f);
    std::fclose(f);

    TProgram ok = StartProgram({"--config", good, "--check-config"});
    ASSERT_GT(ok.Pid, 0);
    const std::string okText = ReadAll(ok.Output);
    EXPECT_EQ(WaitForExit(ok.Pid, std::chrono::seconds(30)), 0) << okText;
    std::fclose(ok.Output);

    TProgram refused = StartProgram({"--config", bad, "--check-config"});
    ASSERT_GT(refused.Pid, 0);
    const std::string refusedText = ReadAll(refused.Output);
    // Exit status 2 means a refused configuration.
    EXPECT_EQ(WaitForExit(refused.Pid, std::chrono::seconds(30)), 2);
    std::fclose(refused.Output);
    EXPECT_NE(refusedText.find("public_url"), std::string::npos) << refusedText;
    EXPECT_NE(refusedText.find("no_such_key"), std::string::npos) << refusedText;
    EXPECT_FALSE(std::filesystem::exists(dir / "unused")) << "a check must not make the data folder";
    std::filesystem::remove_all(dir);
}

TEST(ClubProgram, ListensServesAndStopsCleanlyOnSigterm)
{
    ::umask(022);
    const auto data = std::filesystem::temp_directory_path() / ("zandrel-club-program-" + std::to_string(getpid()));
    // Port 0 lets the system choose a port, and the program's first line reports it.
    TProgram club = StartProgram({"--listen", "127.0.0.1:0", "--data", data.string(), "--password-opslimit", "1",
                                  "--password-memlimit", "8192"});
    ASSERT_GT(club.Pid, 0);
    const std::string line = ReadLine(club.Output);
    std::smatch match;
    ASSERT_TRUE(std::regex_match(line, match, std::regex(R"(listening on http://127\.0\.0\.1:(\d+)\n)"))) << line;
    const int port = std::stoi(match[1]);

    httplib::Client client("127.0.0.1", port);
    const auto health = client.Get("/health");
    ASSERT_TRUE(health);
    EXPECT_EQ(health->status, 200);
    EXPECT_TRUE(std::filesystem::exists(data / "club.sqlite3"));
    EXPECT_TRUE(std::filesystem::is_directory(data / "pictures"));
    // Hashes, e-mails and phone numbers: private whatever the umask (the test runs under 022).
    namespace fs = std::filesystem;
    EXPECT_EQ(fs::status(data).permissions() & fs::perms::all, fs::perms::owner_all);
    // The WAL and SHM files exist only at times, so each is checked only when present.
    for (const char* file : {"club.sqlite3", "club.sqlite3-wal", "club.sqlite3-shm"})
        if (fs::exists(data / file))
            EXPECT_EQ(fs::status(data / file).permissions() & fs::perms::all,
                      fs::perms::owner_read | fs::perms::owner_write)
                << file;
    // The access log goes to the standard error by default: one line for that request.
    EXPECT_NE(ReadLine(club.Output).find(" 127.0.0.1 GET /health 200 2 "), std::string::npos);

    // A second server on the same port is refused at once, saying why.
    TProgram second = StartProgram({"--listen", "127.0.0.1:" + std::to_string(port), "--data", data.string()});
    // This second program must fail to bind the port the first one holds.
    ASSERT_GT(second.Pid, 0);
    EXPECT_NE(ReadLine(second.Output).find("cannot listen"), std::string::npos);
    EXPECT_EQ(WaitForExit(second.Pid, std::chrono::seconds(30)), 1);
    fclose(second.Output);

    // SIGTERM must end the program with status 0 within the time-out.
    kill(club.Pid, SIGTERM);
    EXPECT_EQ(WaitForExit(club.Pid, std::chrono::seconds(30)), 0);
    fclose(club.Output);
    std::filesystem::remove_all(data);
}

// A record write is acknowledged only once its transaction has committed: killed at any moment while
// writes stream in, the program leaves every acknowledged record in its file.
TEST(ClubProgram, AcknowledgedRecordWritesSurviveAKill)
{
    const auto data = std::filesystem::temp_directory_path() / ("zandrel-club-kill-" + std::to_string(getpid()));
    // Clears anything left by an earlier run with the same process id.
    std::filesystem::remove_all(data);
    const std::string tag = "zandrel-kill-test";
    TProgram club =
        StartProgram({"--listen", "127.0.0.1:0", "--data", data.string(), "--client-tag", tag,
                      "--records-without-replay", "1", "--limit-record-write", "off", "--access-log", "off"});
    ASSERT_GT(club.Pid, 0);
    const std::string line = ReadLine(club.Output);
    std::smatch match;
    ASSERT_TRUE(std::regex_match(line, match, std::regex(R"(listening on http://127\.0\.0\.1:(\d+)\n)"))) << line;
    const int port = std::stoi(match[1]);

    constexpr int kThreads = 4;
    std::atomic<int> acknowledged{0};
    // Each thread writes only its own list, so only the counter needs to be atomic.
    std::vector<std::vector<std::string>> mine(kThreads);
    std::vector<std::thread> writers;
    for (int t = 0; t < kThreads; ++t)
        writers.emplace_back([&, t] {
            httplib::Client client("127.0.0.1", port);
            // Bounds how long a reply cut off by the kill is waited for.
            client.set_read_timeout(10);
            // Until the kill cuts the connection.
            for (int i = 0; i < 100000; ++i) {
                const std::string nick = "K" + std::to_string(t) + "n" + std::to_string(i);
                const auto reply =
                    client.Post("/records", {{"User-Agent", tag}},
                                "gid=81&nick=" + nick + "&city=Tver&country=1-001&score=" + std::to_string(i % 50) +
                                    "&R7=M&R8=3.1&R9=%23&R10=%23*",
                                "application/x-www-form-urlencoded");
                // The first failed or non-200 reply ends the thread; only nicks answered with 200
                // count as acknowledged.
                if (!reply || reply->status != 200)
                    return;
                mine[t].push_back(nick);
                ++acknowledged;
            }
        });
    // At least 200 acknowledged writes before the kill, so it lands while writes are in flight.
    while (acknowledged < 200)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    kill(club.Pid, SIGKILL);
    for (std::thread& writer : writers)
        writer.join();
    // 128 + SIGKILL, i.e. 137, shows the program was killed, not that it stopped on its own.
    EXPECT_EQ(WaitForExit(club.Pid, std::chrono::seconds(30)), 128 + SIGKILL);
    std::fclose(club.Output);

    std::set<std::string> stored;
    {
        // The file is read only after the program is dead; the block closes the storage before the
        // folder is removed.
        auto storage = OpenClubStorage("", (data / "club.sqlite3").string(), 1);
        // The limit exceeds the 4 × 100000 writes that could ever be sent, so every stored record
        // is returned.
        for (const TWorldRecord& record : storage->ReadRecords(81, 1000000))
            stored.insert(record.Nick);
    }
    // Only acknowledged nicks that are missing count as lost; a write stored without its reply
    // reaching the client is allowed.
    std::size_t lost = 0;
    for (const auto& nicks : mine)
        for (const std::string& nick : nicks)
            lost += stored.count(nick) ? 0 : 1;
    EXPECT_EQ(lost, 0u) << "of " << acknowledged << " acknowledged writes";
    std::filesystem::remove_all(data);
}

}  // namespace
}  // namespace zandrel
