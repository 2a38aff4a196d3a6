#pragma once
// The club server's settings: built-in defaults that match the game's built-in addresses, then a
// settings file (--config), then the command line. Every setting has a file key ("client_tag") and the
// same command-line option ("--client-tag").

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "server/password_hash.h"
#include "server/rate_limit.h"

namespace zandrel {

struct TClubConfig {
    std::string ListenHost = "127.0.0.1";
    int ListenPort = 8717;              // 0: any free port (the start line tells which)
    std::string DataDir = "club-data";  // the SQLite file and, unless pictures_dir says otherwise, the pictures
    std::string DatabaseUrl;            // empty: SQLite in DataDir; else postgresql://...
    std::string ClientTag;              // the User-Agent the services accept
    std::string PublicUrl;              // how the game reaches this server; empty: http://<listen address>
    std::string PicturesDir;            // empty: DataDir + "/pictures"

    std::string DirectoryPath = "/directory";
    std::string AccountPath = "/account";
    std::string RecordsPath = "/records";
    std::string StatsPath = "/stats";
    std::string PicturesPath = "/pictures/";
    std::string HealthPath = "/health";

    std::uint16_t ServiceKey = 0;  // the game's codec keys (defaults: the built-in ones)
    std::uint16_t AccountKey = 0;
    bool RecordsPaused = false;
    bool NewsShow = false;
    std::string NewsLine1;
    std::string NewsLine2;
    std::string NewsLink;
    std::string StoreLink;
    std::string ApkLink;

    // Serving (see THttpLimits). Workers run the requests and may wait on the database or the password
    // hashing; the network threads never do.
    int IoThreads = 0;            // 0: one per processor
    int Workers = 0;              // 0: twice the processors plus password_parallel, at least 8
    int IdleTimeoutSeconds = 5;   // an open connection between requests
    int HeadTimeoutSeconds = 10;  // a whole request from its first byte
    int WriteTimeoutSeconds = 10;
    int MaxHeaderBytes = 8192;
    int MaxHeaderLines = 64;
    int MaxConnections = 10000;
    int MaxConnectionsPerAddress = 64;
    int KeepAliveMax = 100;
    int ListenBacklog = 1024;
    std::size_t MaxBodyBytes = 16384;
    std::vector<std::string> TrustedProxies;  // their X-Forwarded-For names the client
    std::string AccessLog = "-";              // "-": standard error; "off"; or a file

    int DatabaseConnections = 4;   // PostgreSQL; default twice the processors (more only queue inside the database)
    TPasswordCost PasswordCost{};  // default: libsodium's interactive limits
    int PasswordParallel = 4;      // hashes computed at once

    // Abuse limits per client address (and wrong passwords per nick): a bucket of Count requests
    // refilled at Count per Seconds; Count 0 switches a limit off.
    TRateLimit SignInRate{30, 60};  // requests that must check a password the sign-in cache does not know
    TRateLimit NewAccountRate{10, 600};
    TRateLimit RecordWriteRate{30, 60};
    TRateLimit StatsRate{60, 60};           // statistics sent
    TRateLimit SeedRate{60, 60};            // seeds issued for rounds
    int SeedLifetimeSeconds = 7 * 60 * 60;  // how long an issued seed can be handed in with its round
    // Takes world records without a replay, unverified, as before replays existed: only for a test club
    // that checks places and order with chosen scores, never for one the public reaches.
    bool RecordsWithoutReplay = false;
    TRateLimit WrongPasswordRate{10, 300};  // per nick
    int SignInCacheSeconds = 900;           // 0: no sign-in cache
    int SignInCacheSize = 100000;

    // The worker count in force (Workers, or its default).
    int WorkerCount() const;
    // The network thread count in force (IoThreads, or its default).
    int IoThreadCount() const;

    TClubConfig();
};

// Sets one setting by its file key; false (and a reason in `problem`) when the key is unknown or the
// value does not fit.
bool ApplyClubSetting(TClubConfig& config, std::string_view key, std::string_view value, std::string& problem);

// "key = value" lines; blank lines and lines starting with "#" or ";" are ignored.
std::vector<std::string> ApplyClubSettingsText(TClubConfig& config, std::string_view text);

struct TClubCommandLine {
    TClubConfig Config;
    bool Help = false;
    bool CheckOnly = false;  // --check-config: report the settings' problems and stop
    std::vector<std::string> Problems;
};

// Reads the arguments after the program name; a --config file is applied first, the other options over it.
TClubCommandLine ParseClubCommandLine(const std::vector<std::string>& arguments);

// Every option with its default and what it sets.
std::string ClubUsage();

// The file keys of every setting.
std::vector<std::string> ClubSettingKeys();

// Problems that stop the server from starting (unusable paths, directory texts and so on).
std::vector<std::string> CheckClubConfig(const TClubConfig& config);

// The address the game reaches this server at, without a trailing "/".
std::string ClubBaseUrl(const TClubConfig& config, int boundPort);

}  // namespace zandrel
