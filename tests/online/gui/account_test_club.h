/*
 * Starts the club server program as a child process for the window tests and tears it down again.
 * The constructor spawns it on a loopback address whose port the system chooses, then reads its
 * first output line to learn the base address. Any failure goes into Problem instead of throwing,
 * so fixtures call Ok() and skip. Endpoints and AvatarBaseEnciphered turn that base into the
 * addresses the client expects, with the account and picture addresses enciphered the way the
 * client deciphers them. RecordingAccountUi and ClubClient connect the account code to such a
 * club.
 */
#pragma once
// A real zandrel-club for the account window tests: started on a free loopback port with a fresh data
// folder (its pictures in a folder of the test's choice, or in the data folder), stopped at the end. Also a
// recording TAccountUi that fetches pictures from that club.

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "net/http_client.h"
#include "online/account_actions.h"
#include "online/gui/avatar.h"
#include "online/gui/net_sender.h"
#include "tests/online/gui/club_server.h"
#include "ui/codec.h"
#include "ui/install_settings.h"

// environ is handed to posix_spawn, so the child inherits this process's environment.
extern char** environ;

namespace zandrel::testing {

// Returns an empty string for an unset variable.
inline std::string Env(const char* name)
{
    const char* v = std::getenv(name);
    return v ? v : "";
}

class TestClub {
public:
    // Points for a member, as the operator grants them.
    int Grant(const std::string& nick, int amount) const { return GrantPoints(FData.string(), nick, amount); }

    // `picturesDir` empty: the club's own folder.
    explicit TestClub(const std::string& picturesDir = {})
    {
        // The folder name joins the process id with a per-process counter, so parallel test
        // processes and several clubs in one process keep their data apart. Anything left under
        // the same name is removed first.
        FData = std::filesystem::temp_directory_path() /
                ("zandrel-acwin-club-" + std::to_string(::getpid()) + "-" + std::to_string(++Counter()));
        std::filesystem::remove_all(FData);
        const std::string program = Env("ZANDREL_BINARY_DIR") + "/zandrel-club";
        if (!std::filesystem::exists(program)) {
            FProblem = "no " + program + " (build the zandrel-club target)";
            return;
        }
        // Port 0 lets the system pick a free port, which the club reports on its first output
        // line.
        std::vector<std::string> args{program,
                                      "--listen",
                                      "127.0.0.1:0",
                                      "--data",
                                      FData.string(),
                                      "--password-opslimit",
                                      "1",
                                      "--password-memlimit",
                                      "8192",
                                      "--records-without-replay",
                                      "1"};
        FPictures = picturesDir;
        if (!picturesDir.empty()) {
            args.push_back("--pictures-dir");
            args.push_back(picturesDir);
        }
        // The child's stdout and stderr both go to the pipe's write end, and the read end is
        // closed in the child.
        int fds[2];
        if (pipe(fds) != 0) {
            FProblem = "pipe";
            return;
        }
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
        posix_spawn_file_actions_adddup2(&actions, fds[1], 2);
        posix_spawn_file_actions_addclose(&actions, fds[0]);
        std::vector<char*> argv;
        for (std::string& a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        if (posix_spawn(&FPid, program.c_str(), &actions, nullptr, argv.data(), environ) != 0)
            FPid = -1;
        posix_spawn_file_actions_destroy(&actions);
        // The parent closes its own copy of the write end. Without that, fgets would wait forever
        // if the club exited without printing, instead of seeing end of file.
        close(fds[1]);
        FOutput = fdopen(fds[0], "r");
        char line[512] = {};
        std::smatch match;
        std::string text;
        // If spawning failed, FPid is -1 and nothing is read. The empty text then fails the match
        // below and becomes the problem.
        if (FPid > 0 && FOutput && fgets(line, sizeof line, FOutput))
            text = line;
        if (!std::regex_search(text, match, std::regex(R"(listening on (http://127\.0\.0\.1:\d+))"))) {
            FProblem = "the club did not start: " + text;
            return;
        }
        // The captured base address has no trailing slash, and the service paths are appended to
        // it.
        FBase = match[1];
    }
    ~TestClub()
    {
        // Asks the club to stop with SIGTERM, then polls up to 100 times at 50 ms, about five
        // seconds. If it is still running, it is killed with SIGKILL and waited for, so no server
        // or zombie outlives the object. The data folder is removed afterwards.
        if (FPid > 0) {
            kill(FPid, SIGTERM);
            int status = 0;
            for (int i = 0; i < 100 && waitpid(FPid, &status, WNOHANG) == 0; ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
            if (waitpid(FPid, &status, WNOHANG) == 0) {
                kill(FPid, SIGKILL);
                waitpid(FPid, &status, 0);
            }
        }
        if (FOutput)
            fclose(FOutput);
        std::filesystem::remove_all(FData);
    }
    // Copying is removed because each object owns one child process and one folder, which its
    // destructor ends and deletes.
    TestClub(const TestClub&) = delete;
    TestClub& operator=(const TestClub&) = delete;

    bool Ok() const { return FProblem.empty(); }
    const std::string& Problem() const { return FProblem; }
    const std::string& Base() const { return FBase; }

    TEndpoints Endpoints() const
    {
        return {EncipherText(FBase + "/account", AccountKey), FBase + "/records", FBase + "/stats", BuiltInClientTag()};
    }
    std::string AvatarBaseEnciphered() const { return EncipherText(FBase + "/pictures/", AccountKey); }
    // Without a chosen folder, the club keeps its pictures in the data folder's "pictures".
    std::filesystem::path PicturesDir() const { return FPictures.empty() ? FData / "pictures" : FPictures; }

private:
    // A function-local static gives all TestClub objects one counter without a definition outside
    // the header.
    static int& Counter()
    {
        static int n = 0;
        return n;
    }

    std::filesystem::path FData;
    std::filesystem::path FPictures;
    pid_t FPid = -1;
    FILE* FOutput = nullptr;
    std::string FBase;
    std::string FProblem;
};

// The account steps' windows, recorded: messages and questions are kept (and answered), pictures come
// from the test club into the program's two slots.
struct RecordingAccountUi : TAccountUi {
    std::vector<std::string> Messages;
    std::vector<std::string> Questions;
    bool Answer = true;
    std::string AvatarBase;  // enciphered; empty: no picture store

    void ShowAttention(const std::string& text) override { Messages.push_back(text); }
    bool AskYesNo(const std::string& text) override
    {
        Questions.push_back(text);
        return Answer;
    }
    bool LoadAvatar(const std::string& nick, int slot) override
    {
        // Slot 1 loads the member's own photo and any other slot the chairman's. With no picture
        // address nothing is loaded and false is returned.
        return !AvatarBase.empty() && zandrel::LoadAvatar(AvatarBase, nick, slot == 1 ? OwnPhoto : ChairmanPhoto);
    }
};

// A client of the test club on a client of its own.
struct ClubClient {
    // Members are built in declaration order, so Http exists before Sender uses it, and Sender
    // before Client. The lambda copies the endpoints once, so later changes to the club object are
    // not seen.
    explicit ClubClient(const TestClub& club) : Sender(Http), Client(Sender, [e = club.Endpoints()] { return e; }) {}
    THttpClient Http;
    TNetRequestSender Sender;
    TOnlineClient Client;
};

}  // namespace zandrel::testing
