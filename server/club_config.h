#pragma once
// The club server's settings: built-in defaults that match the game's built-in addresses, then a
// settings file (--config), then the command line. Every setting has a file key ("client_tag") and the
// same command-line option ("--client-tag").

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "server/password_hash.h"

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

    int Threads = 64;  // a thread serves one connection at a time
    int KeepAliveMax = 100;
    int KeepAliveTimeoutSeconds = 5;
    int ListenBacklog = 1024;
    std::size_t MaxBodyBytes = 16384;
    int DatabaseConnections = 4;   // PostgreSQL; default twice the processors (more only queue inside the database)
    TPasswordCost PasswordCost{};  // default: libsodium's interactive limits
    int PasswordParallel = 4;      // hashes computed at once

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
    std::vector<std::string> Problems;
};

// Reads the arguments after the program name; a --config file is applied first, the other options over it.
TClubCommandLine ParseClubCommandLine(const std::vector<std::string>& arguments);

std::string ClubUsage();

// Problems that stop the server from starting (unusable paths, directory texts and so on).
std::vector<std::string> CheckClubConfig(const TClubConfig& config);

// The address the game reaches this server at, without a trailing "/".
std::string ClubBaseUrl(const TClubConfig& config, int boundPort);

}  // namespace zandrel
