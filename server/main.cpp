// zandrel-club: the club server the game's online features talk to.

#include <pthread.h>
#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <exception>
#include <iostream>
#include <string_view>
#include <thread>

#include "server/club_config.h"
#include "server/club_grant.h"
#include "server/club_http_server.h"

int main(int argc, char** argv)
{
    using namespace zandrel;
    if (argc >= 2 && std::string_view(argv[1]) == "grant")
        return RunGrant(std::vector<std::string>(argv + 2, argv + argc), std::cout, std::cerr);
    const TClubCommandLine commandLine = ParseClubCommandLine(std::vector<std::string>(argv + 1, argv + argc));
    if (commandLine.Help) {
        std::cout << ClubUsage();
        return 0;
    }
    std::vector<std::string> problems = commandLine.Problems;
    for (const std::string& problem : CheckClubConfig(commandLine.Config))
        problems.push_back(problem);
    if (!problems.empty()) {
        for (const std::string& problem : problems)
            std::cerr << "zandrel-club: " << problem << "\n";
        if (!commandLine.CheckOnly)
            std::cerr << ClubUsage();
        return 2;
    }
    if (commandLine.CheckOnly) {
        std::cout << "zandrel-club: the settings are usable\n";
        return 0;
    }

    // SIGINT and SIGTERM are taken by one waiting thread, never by a handler in the middle of a request;
    // every thread started from here on inherits the blocked mask.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
    signal(SIGPIPE, SIG_IGN);
    // Every connection is a descriptor; the soft limit (often 1024) would refuse clients long before the
    // connection limits do.
    rlimit files{};
    if (getrlimit(RLIMIT_NOFILE, &files) == 0 && files.rlim_cur < files.rlim_max) {
        files.rlim_cur = files.rlim_max;
        setrlimit(RLIMIT_NOFILE, &files);
    }

    try {
        TClubHttpServer server(commandLine.Config);
        const int port = server.Bind();
        std::thread waiter([&] {
            int received = 0;
            sigwait(&stopSignals, &received);
            server.Stop();
        });
        const std::string& host = commandLine.Config.ListenHost;
        std::cout << "listening on http://" << (host.find(':') != std::string::npos ? "[" + host + "]" : host) << ":"
                  << port << std::endl;
        const bool served = server.Serve();
        // Serve also ends without a signal when serving fails: wake the waiter so it can be joined. When it
        // is gone already this signal just stays pending, blocked, until the process ends.
        kill(getpid(), SIGTERM);
        waiter.join();
        return served ? 0 : 1;
    } catch (const std::exception& e) {
        std::cerr << "zandrel-club: " << e.what() << "\n";
        return 1;
    }
}
